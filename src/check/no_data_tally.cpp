#include "check/no_data_tally.h"

namespace keldoran::check {

bool is_no_data_value(double value) {
  static constexpr double values[] = {999.0,    -999.0,   -999.9, -999.99, 9999.0,
                                      -9999.0,  99999.0,  -99999.0, 1.0e30, -1.0e30};
  // RF values are read in single precision: -999.99 in the file is the float
  // nearest it, which is not the double -999.99.
  for (double v : values) {
    if (value == v || value == static_cast<double>(static_cast<float>(v))) return true;
  }
  return false;
}

void NoDataTally::add(std::int32_t cell, long long set, long long period, double value, const Place& at) {
  CellNoData& found = cells_[{cell, value}];
  if (found.count++ == 0) {
    found.cell = cell;
    found.value = value;
    found.first_set = set;
    found.first_period = period;
    found.first = at;
  } else if (found.more.size() < places_kept_) {
    found.more.push_back(at);
  }
  found.last_set = set;
  found.last_period = period;
}

std::vector<CellNoData> NoDataTally::repeated(long long periods) const {
  std::vector<CellNoData> found;
  for (const auto& [key, cell] : cells_) {
    if (cell.count >= periods) found.push_back(cell);
  }
  return found;
}

}  // namespace keldoran::check
