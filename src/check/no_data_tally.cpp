#include "check/no_data_tally.h"

#include <cmath>

namespace keldoran::check {

bool is_no_data_value(double value) {
  static constexpr float values[] = {999.0f,    -999.0f,   -999.9f, -999.99f, 9999.0f,
                                     -9999.0f,  99999.0f,  -99999.0f, 1.0e30f, -1.0e30f};
  // Compared in single precision, as a run holds RF values: -999.99 is the
  // float nearest to it, whether the value came as that float or as a double.
  if (!(std::fabs(value) <= 2.0e30)) return false;
  const float single = static_cast<float>(value);
  for (float v : values) {
    if (single == v) return true;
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
