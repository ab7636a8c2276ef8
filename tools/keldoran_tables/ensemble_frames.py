"""The frames of an ensemble's realisations in a compact form for the trip
from a worker to the client, and joined there into one frame with the
`realisation` column in front.

A frame's text columns hold a few names repeated on every row; pickled, each
row's text costs as much as its number, and joining hundreds of frames with
pandas.concat copies them again. So a worker sends each text column as codes
into its few distinct values, each integer column in the fewest bytes that
hold it, every other column as its array, and the client builds each column
of the whole ensemble once. Frames that are not
alike (other columns or types) are joined by pandas.concat as they are.
"""

import numpy


class Packed:
    """One frame: its column names, and per column ("codes", codes, texts),
    ("ints", narrowed int64 values, Int64's mask or None), ("array",
    ndarray) or ("series", Series) for any other kind."""

    def __init__(self, names, columns, length):
        self.names, self.columns, self.length = names, columns, length

    def signature(self):
        return self.names, [(column[0], _dtype(column)) for column in self.columns]


def _dtype(column):
    if column[0] == "codes":
        return None
    if column[0] == "ints":
        return column[2] is None
    return column[1].dtype


def _pack_column(pandas, series):
    if series.dtype == object:
        values = series.to_numpy()
        codes, texts = pandas.factorize(values)  # a missing value's code is -1
        if (codes >= 0).all() and all(type(text) is str for text in texts):
            return "codes", codes.astype(numpy.min_scalar_type(len(texts))), texts
        return "array", values
    if series.dtype == numpy.int64:
        return "ints", _narrow(series.to_numpy()), None
    if isinstance(series.dtype, numpy.dtype):
        return "array", series.to_numpy()
    if series.dtype == "Int64":
        mask = series.isna().to_numpy()
        return "ints", _narrow(series.array.to_numpy(dtype=numpy.int64, na_value=0)), mask
    return "series", series


def _narrow(values):
    """Integers in the fewest bytes that hold them all (periods, reaches,
    sets and cell counts are small)."""
    if not len(values):
        return values
    smallest = numpy.promote_types(numpy.min_scalar_type(values.min()), numpy.min_scalar_type(values.max()))
    # Values that need 8 bytes stay as they are (a large unsigned type would
    # not go back into int64, and a mixed one would be a float).
    return values if smallest.kind not in "iu" or smallest.itemsize >= 8 else values.astype(smallest)


def _integers(pandas, values, mask):
    """int64 values, or Int64 ones with their mask."""
    return values if mask is None else pandas.arrays.IntegerArray(values, mask)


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
        elif column[0] == "ints":
            data[name] = _integers(pandas, column[1].astype(numpy.int64), column[2])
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
    if kind == "array":
        return numpy.concatenate([column[1] for column in columns])
    if kind == "ints":
        # (astype each: numpy.concatenate's dtype= is newer than the numpy pandas 1.1 runs on)
        values = numpy.concatenate([column[1].astype(numpy.int64) for column in columns])
        masks = None if columns[0][2] is None else numpy.concatenate([column[2] for column in columns])
        return _integers(pandas, values, masks)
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
