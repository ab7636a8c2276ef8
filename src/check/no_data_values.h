// No-data values among the RF values: magnitudes of 1.0E+20 and more;
// -999 and the like where the file's other values stay well below them;
// and any of them that keeps its cell over several periods, whatever its
// size. A run sums them like any other value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/check_context.h"
#include "check/no_data_tally.h"

namespace keldoran::check {

class NoDataValues {
 public:
  explicit NoDataValues(CheckContext& check) : check_(check), tally_(check.findings.places_kept()) {}

  // An RF value taken: cell `cell` of the record a run reads as `period` of `set`.
  void look(const WatchedItem& item, long long set, long long period, std::size_t cell);
  // An RF value well below every no-data value (magnitude under 999), as
  // look() would take it.
  void ordinary(double magnitude) {
    if (magnitude > largest_other_) largest_other_ = magnitude;
  }
  // Once the file is read: -999 and the like, when they stand out, or
  // else those that keep their cell.
  void report();

 private:
  void report_repeated();

  CheckContext& check_;
  NoDataTally tally_;
  std::vector<Place> sentinels_;
  std::string sentinel_text_;
  long long sentinel_count_ = 0;
  double sentinel_magnitude_ = 0;
  double largest_other_ = 0;
};

}  // namespace keldoran::check
