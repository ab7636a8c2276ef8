// text_to_real64 against strtod (correctly rounded, "C" locale) on the same
// number respelled as strtod reads it: the same accepted spellings, and
// wherever both accept, the same double, bit for bit; too large for a double
// is out_of_range, too small is a zero of the text's sign.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "real_text_reference.h"
#include "numbers/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  using keldoran::numbers::ParseStatus;
  const char* text = reinterpret_cast<const char*>(data);
  const RealText t = scan_real_text(std::string_view(text, size));
  const auto got = keldoran::numbers::text_to_real64(text, size);

  if (!t.accepted) {
    if (got.status != ParseStatus::bad_character) finding("text_to_real64 accepted a bad spelling");
    return 0;
  }
  double expected = t.negative ? -0.0 : 0.0;
  if (!t.significant.empty()) {
    // "<mantissa>e<exponent>": the D and Q letters, a sign standing for the
    // letter and an empty exponent are all respelled.
    const std::string respelled = (t.negative ? "-" : "") + t.mantissa + "e" + (t.exponent_negative ? "-" : "") +
                                  (t.exponent.empty() ? "0" : t.exponent);
    expected = std::strtod(respelled.c_str(), nullptr);
  }
  if (std::isinf(expected)) {
    if (got.status != ParseStatus::out_of_range) finding("text_to_real64: expected out_of_range, got status %d",
                                                         static_cast<int>(got.status));
    return 0;
  }
  if (got.status != ParseStatus::parsed) {
    finding("text_to_real64: status %d, strtod gives %a", static_cast<int>(got.status), expected);
  }
  if (std::bit_cast<std::uint64_t>(got.value) != std::bit_cast<std::uint64_t>(expected)) {
    finding("text_to_real64: %a, strtod gives %a", got.value, expected);
  }
  return 0;
}
