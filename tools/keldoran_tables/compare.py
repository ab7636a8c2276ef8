"""`keldoran-tables compare`: the tables of two runs, field by field.

Without a tolerance a field matches only when its text is the same. With
--tolerance UNITS a differing field still matches when the two values are at
most UNITS apart in units of the fourth digit of the larger one (0.1234E+01
and 0.1235E+01 are 1 unit apart); an Infinity or NaN matches only itself.
"""

from dataclasses import dataclass, field
from decimal import Decimal


@dataclass
class Difference:
    table: str
    period: int
    reach: int
    value_a: str
    value_b: str
    units: float  # distance in units of the fourth digit; inf when not both finite


@dataclass
class TableComparison:
    name: str
    shape_a: tuple
    shape_b: tuple
    fields: int = 0
    differences: list = field(default_factory=list)
    outside: int = 0  # differences beyond the tolerance (all of them without one)

    @property
    def same_shape(self):
        return self.shape_a == self.shape_b

    @property
    def matches(self):
        return self.same_shape and self.outside == 0


def fourth_digit_units(text_a, text_b):
    if "E" not in text_a or "E" not in text_b:
        return float("inf")
    a, b = Decimal(text_a), Decimal(text_b)
    larger = text_a if abs(a) >= abs(b) else text_b
    exponent = int(larger.split("E")[1]) if Decimal(larger) != 0 else 0
    return float(abs(a - b).scaleb(4 - exponent))


def compare_tables(table_a, table_b, tolerance):
    shape = lambda table: (len(table.values), table.reaches)
    result = TableComparison(table_a.name, shape(table_a), shape(table_b))
    if not result.same_shape:
        return result
    for period, (row_a, row_b) in enumerate(zip(table_a.values, table_b.values), start=1):
        for reach, (value_a, value_b) in enumerate(zip(row_a, row_b), start=1):
            result.fields += 1
            if value_a == value_b:
                continue
            units = fourth_digit_units(value_a, value_b)
            result.differences.append(Difference(table_a.name, period, reach, value_a, value_b, units))
            if tolerance is None or units > tolerance:
                result.outside += 1
    return result


def compare_runs(run_a, run_b, tolerance=None):
    return [compare_tables(a, b, tolerance) for a, b in zip(run_a.tables, run_b.tables)]


def _units_text(units):
    return "not comparable" if units == float("inf") else f"{units:g}"


def report(comparisons, tolerance, shown, out):
    """Prints one verdict per table and the first differences; returns the exit status."""
    listed = []
    for c in comparisons:
        if not c.same_shape:
            print(f"{c.name}: different shape: A has {c.shape_a[0]} periods x {c.shape_a[1]} reaches, "
                  f"B has {c.shape_b[0]} x {c.shape_b[1]}", file=out)
        elif not c.differences:
            print(f"{c.name}: identical ({c.shape_a[0]} periods x {c.shape_a[1]} reaches)", file=out)
        elif c.outside == 0:
            largest = max(d.units for d in c.differences)
            print(f"{c.name}: {len(c.differences)} of {c.fields} fields differ, all within the tolerance "
                  f"of {tolerance:g} (largest {_units_text(largest)} units of the fourth digit)", file=out)
        else:
            beyond = "" if tolerance is None else f", {c.outside} beyond the tolerance of {tolerance:g}"
            print(f"{c.name}: {len(c.differences)} of {c.fields} fields differ{beyond}", file=out)
            listed.extend(d for d in c.differences if tolerance is None or d.units > tolerance)
    if listed:
        print(file=out)
        print(f"first differences ({min(shown, len(listed))} of {len(listed)}):", file=out)
        print(f"{'table':<10} {'period':>6} {'reach':>5} {'value A':>12} {'value B':>12} {'units':>8}", file=out)
        for d in listed[:shown]:
            print(f"{d.table:<10} {d.period:>6} {d.reach:>5} {d.value_a:>12} {d.value_b:>12} "
                  f"{_units_text(d.units):>8}", file=out)
    same = all(c.matches for c in comparisons)
    print(file=out)
    print("result: " + ("the tables match" if same else "the tables differ"), file=out)
    return 0 if same else 1
