"""The Python package carries the program's version: the wheel's version comes
from keldoran_tables.__version__, and the program's, the manual page's and the
packages' from project(keldoran VERSION ...) in CMakeLists.txt."""

import re

import keldoran_tables

from conftest import ROOT


def test_the_package_has_the_program_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    version = re.search(r"project\(keldoran VERSION ([0-9.]+)", cmake).group(1)
    assert keldoran_tables.__version__ == version
