// TRANSF.RIV: the header and the cell records, read through the run's own
// reader, each statement handed over as it ends.
#pragma once

#include <cstdint>
#include <vector>

#include "check/check_context.h"

namespace keldoran::check {

class ReachCheck {
 public:
  explicit ReachCheck(CheckContext& check) : check_(check) {}

  // Reads the header and the cells; true when every cell a run reads was read.
  bool check_file();
  void statement(const WatchedStatement& s);

 private:
  void header_statement(const WatchedStatement& s);
  void cell_statement(const WatchedStatement& s, long long cell);
  void short_cell_line(const WatchedStatement& s, long long cell);
  void more_than_five_values(const WatchedStatement& s, long long cell);
  void cut_short(const WatchedStatement& s, long long cell);
  void cells_beyond_store();
  void reach_beyond_option();
  void find_leftover_cells();

  CheckContext& check_;
  bool header_read_ = false;
  Place cell_count_place_;
  std::int32_t cells_read_ = 0;
  std::int32_t cell_lines_ = 0;  // lines of the first cell record
  std::vector<Place> reach_places_;  // of each cell read
};

}  // namespace keldoran::check
