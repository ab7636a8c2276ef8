"""The frames of an ensemble's realisations in a compact form for the trip
from a worker to the client, and joined there into one frame with the
`realisation` column in front.

A frame's text columns hold a few names repeated on every row; pickled, each
row's text costs as much as its number, and joining hundreds of frames with
pandas.concat copies them again. So a worker sends each text column as codes
into its few distinct values, every other column as its array, and the
client builds each column of the whole ensemble once. Frames that are not
alike (other columns or types) are joined by pandas.concat as they are.
"""

import numpy


class Packed:
    """One frame: its column names, and per column ("codes", codes, texts),
    ("array", ndarray) or ("series", Series) for any other kind."""

    def __init__(self, names, columns, length):
        self.names, self.columns, self.length = names, columns, length

    def signature(self):
        return self.names, [(column[0], _dtype(column)) for column in self.columns]


def _dtype(column):
    return None if column[0] == "codes" else column[1].dtype


def _pack_column(pandas, series):
    if series.dtype == object:
        values = series.to_numpy()
        if pandas.api.types.infer_dtype(values, skipna=False) == "string":
            codes, texts = pandas.factorize(values)
            return "codes", codes.astype(numpy.min_scalar_type(len(texts))), texts
        return "array", values
    if isinstance(series.dtype, numpy.dtype):
        return "array", series.to_numpy()
    if isinstance(series.array, pandas.arrays.IntegerArray):
        return "array", series.array
    return "series", series


def pack(pandas, frame):
    """`frame` (a default RangeIndex) in the compact form; None stays None."""
    if frame is None:
        return None
    return Packed(list(frame.columns), [_pack_column(pandas, frame[name]) for name in frame.columns], len(frame))


def unpack(pandas, packed):
    """The frame that pack() was given."""
    data = {}
    for name, column in zip(packed.names, packed.columns):
        if column[0] == "codes":
            data[name] = column[2][column[1]]
        elif column[0] == "array":
            data[name] = column[1]
        else:
            data[name] = column[1].reset_index(drop=True)
    return pandas.DataFrame(data, index=pandas.RangeIndex(packed.length), columns=packed.names)


def _joined_column(pandas, columns):
    kind = columns[0][0]
    if kind == "codes":
        offsets = numpy.cumsum([0] + [len(column[2]) for column in columns[:-1]])
        texts = numpy.concatenate([numpy.asarray(column[2], dtype=object) for column in columns])
        codes = numpy.concatenate([column[1].astype(numpy.intp) + offset for column, offset in zip(columns, offsets)])
        return texts[codes]
    if kind == "array" and isinstance(columns[0][1], numpy.ndarray):
        return numpy.concatenate([column[1] for column in columns])
    if kind == "array":
        return type(columns[0][1])._concat_same_type([column[1] for column in columns])
    return pandas.concat([column[1] for column in columns], ignore_index=True)


def _labelled_concat(pandas, pieces):
    labelled = []
    for realisation, packed in pieces:
        frame = unpack(pandas, packed)
        frame.insert(0, "realisation", realisation)
        labelled.append(frame)
    return pandas.concat(labelled, ignore_index=True)


def join(pandas, pieces):
    """One frame of (realisation, packed frame) pairs, in their order, with
    a `realisation` column first: what pandas.concat gives of the frames
    each with the realisation's name inserted in front."""
    if not pieces:
        return pandas.DataFrame({"realisation": pandas.Series([], dtype="object")})
    first = pieces[0][1].signature()
    if any(packed.signature() != first for _, packed in pieces[1:]):
        return _labelled_concat(pandas, pieces)
    lengths = [packed.length for _, packed in pieces]
    names = numpy.empty(len(pieces), dtype=object)
    names[:] = [realisation for realisation, _ in pieces]
    data = {"realisation": numpy.repeat(names, lengths)}
    for index, name in enumerate(pieces[0][1].names):
        data[name] = _joined_column(pandas, [packed.columns[index] for _, packed in pieces])
    # Every column is new: no copy into shared blocks (which alone took
    # longer than building the columns).
    return pandas.DataFrame(data, index=pandas.RangeIndex(sum(lengths)), columns=["realisation"] + first[0],
                            copy=False)
