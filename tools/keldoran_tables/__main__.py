"""python3 -m keldoran_tables: the same as the keldoran-tables command."""
import sys

from keldoran_tables.cli import main

sys.exit(main())
