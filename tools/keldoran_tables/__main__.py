"""python3 -m keldoran_tables: the same as the keldoran-tables command."""
import sys

from keldoran_tables.cli import main

# Guarded: the ensemble's worker processes import this module again.
if __name__ == "__main__":
    sys.exit(main())
