// text_to_real32 in two steps, for a caller that has scanned the text itself
// with scan_real_prefix (the free-format reader, which has to find where a
// value ends anyway): the scan gathers the digits, real32_from_scan gives
// the value.
#pragma once

#include <cstdint>

#include "numbers/conversions.h"
#include "numbers/real_text_scan.h"

namespace keldoran::numbers {

// The first 27 significant digits, in groups of 9 from the left; a digit
// sink for the scan. The group being filled stays in `current` (a register
// in the scan loop); full groups are stored.
struct Real32Digits {
  static constexpr int kept_digit_limit = 27;
  static constexpr int group_digits = 9;

  std::uint32_t full[3] = {0, 0, 0};
  int full_groups = 0;
  std::uint32_t current = 0;
  int in_current = 0;

  void operator()(unsigned digit) {
    if (full_groups == kept_digit_limit / group_digits) return;
    current = current * 10 + digit;
    if (++in_current == group_digits) {
      full[full_groups++] = current;
      current = 0;
      in_current = 0;
    }
  }
  int kept() const { return full_groups * group_digits + in_current; }
};

// The value of a parsed shape and its digits, exactly as text_to_real32
// gives it for the same text.
ParseResult<float> real32_from_scan(const RealTextShape& shape, const Real32Digits& digits);

}  // namespace keldoran::numbers
