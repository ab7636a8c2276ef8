"""The tables of KELDORAN runs from Python.

    import keldoran_tables as kt
    tables = kt.run("model")                  # runs keldoran there: the tables
    budget = kt.read_budget("model")          # BUDGET.CSV of a run with budget=True
    tables = kt.read_tables("model", start="1990-01-01", period_length="1MS")
    volumes = kt.read_budget("model", period_length=30.0, groups="GROUPS.TXT")
    print(kt.check("model"))                  # keldoran --check, its findings as a DataFrame
    ensemble = kt.run_many(folders, budget=True)  # on Dask: .budget, .tables, .failures

The functions import pandas when first called, so the compare and csv
commands work on a bare Python.
"""

__version__ = "1.0.0"

__all__ = ["read_tables", "read_budget", "read_names", "run", "check", "run_many", "RunError", "CheckFailed",
           "CheckResult", "EnsembleResult", "TableError"]

_HOMES = {
    "read_tables": "frames",
    "read_budget": "frames",
    "read_names": "names",
    "run": "runner",
    "RunError": "runner",
    "check": "check_report",
    "CheckResult": "check_report",
    "CheckFailed": "check_report",
    "run_many": "ensemble",
    "EnsembleResult": "ensemble",
    "TableError": "tables",
}


def __getattr__(name):
    if name not in _HOMES:
        raise AttributeError(f"module 'keldoran_tables' has no attribute {name!r}")
    import importlib
    return getattr(importlib.import_module(f"keldoran_tables.{_HOMES[name]}"), name)


def __dir__():
    return sorted(list(globals()) + __all__)
