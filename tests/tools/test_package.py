"""The package's metadata: one version for the program and the wheel."""

import re

from conftest import TOOLS
import keldoran_tables


def test_version_is_the_programs():
    cmake = (TOOLS.parent / "CMakeLists.txt").read_text()
    assert re.search(r"project\(keldoran VERSION ([0-9.]+)", cmake).group(1) == keldoran_tables.__version__


def test_functions_are_at_the_top_and_loaded_when_used():
    assert set(keldoran_tables.__all__) <= set(dir(keldoran_tables))
    assert callable(keldoran_tables.read_budget) and issubclass(keldoran_tables.RunError, Exception)
