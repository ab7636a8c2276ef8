"""Lines that tell up to 50 reaches apart: the ten colours of a qualitative
palette (matplotlib's tab10, made to be told apart, also by most readers
with a colour-vision deficiency) crossed with five line styles. Neighbours in
the list always differ in colour; reaches 1 to 10 are solid, 11 to 20
dashed, and so on."""

COLOURS = ("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
           "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf")
DASHES = ("solid", (0, (5, 2)), (0, (1, 1.5)), (0, (6, 2, 1.5, 2)), (0, (3, 1, 1, 1, 1, 1)))
MOST = len(COLOURS) * len(DASHES)


def line_styles(count):
    """(colour, dash) for each of `count` lines, all different up to MOST."""
    return [(COLOURS[i % len(COLOURS)], DASHES[(i // len(COLOURS)) % len(DASHES)]) for i in range(count)]
