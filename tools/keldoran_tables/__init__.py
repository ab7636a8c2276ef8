"""keldoran-tables: the tables of a KELDORAN run as CSV, as a plot, and
compared with the tables of another run."""
