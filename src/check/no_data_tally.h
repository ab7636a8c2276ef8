// No-data values: the numbers model exports and spreadsheets write where a
// cell has no value (-999, -9999, 1.0E+30 and the like). A run sums them
// like any other value. Such a value is told by what it is, wherever it
// stands, and it is worth a warning where it keeps its cell over several
// periods; a single one among values of its size may be a good value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "check/findings.h"

namespace keldoran::check {

// +-999, -999.9, -999.99, +-9999, +-99999, +-1.0E+30, however spelled: the
// value, not its text, is compared.
bool is_no_data_value(double value);

// One no-data value standing in one cell, and the periods it stands in.
struct CellNoData {
  std::int32_t cell = 0;  // from 1
  double value = 0;
  long long count = 0;  // periods it stands in
  long long first_set = 0, first_period = 0;
  long long last_set = 0, last_period = 0;
  Place first;  // where it stands first
  std::vector<Place> more;  // the next places, as many as were kept
};

// Gathers the no-data values of a file, cell by cell.
class NoDataTally {
 public:
  explicit NoDataTally(std::size_t places_kept) : places_kept_(places_kept) {}

  void add(std::int32_t cell, long long set, long long period, double value, const Place& at);
  // The cells where one no-data value stands in `periods` periods or more,
  // in cell order.
  std::vector<CellNoData> repeated(long long periods) const;
  bool empty() const { return cells_.empty(); }

 private:
  std::size_t places_kept_;
  std::map<std::pair<std::int32_t, double>, CellNoData> cells_;
};

// Periods that make a repeat: a good value equal to a no-data value may
// come once or twice; three times in the same cell is the export's mark.
inline constexpr long long no_data_repeats = 3;

}  // namespace keldoran::check
