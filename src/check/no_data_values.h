// No-data values among the RF values: magnitudes of 1.0E+20 and more, and
// -999 and the like where the file's other values stay well below them. A
// run sums them like any other value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/check_context.h"

namespace keldoran::check {

class NoDataValues {
 public:
  explicit NoDataValues(CheckContext& check) : check_(check) {}

  // An RF value taken: cell `cell` of the record a run reads as `period` of `set`.
  void look(const WatchedItem& item, long long set, long long period, std::size_t cell);
  // Once the file is read: -999 and the like, when they stand out.
  void report();

 private:
  CheckContext& check_;
  std::vector<Place> sentinels_;
  std::string sentinel_text_;
  long long sentinel_count_ = 0;
  double sentinel_magnitude_ = 0;
  double largest_other_ = 0;
};

}  // namespace keldoran::check
