// Double-precision values from text: the double nearest to the decimal value.
//
// The text is scanned exactly as for single precision (same forms, same bad
// characters), then respelled into a stack buffer as "<digits>e<exponent>",
// which std::from_chars converts with correct rounding and without regard to
// any locale. The respelling drops the forms from_chars does not know (D and
// Q exponent letters, a sign as the exponent's start, a leading '+').
//
// Only a bounded number of digits is kept. Every halfway point between two
// adjacent doubles (and the overflow threshold) is an odd multiple of a power
// of two no smaller than 2^-1075 and below 2^1024, and so has at most 768
// significant decimal digits; so has every double. Keep the first 769 digits
// of W as T: no such point lies strictly between T and T + 1 unit in T's last
// place, so replacing the dropped digits by a single 1 (when any of them is
// nonzero) keeps the value on the same side of every halfway point, and the
// rounding is unchanged.
#include <charconv>
#include <cstdint>
#include <system_error>

#include "numbers/conversions.h"
#include "numbers/real_text_scan.h"

namespace keldoran::numbers {
namespace {

constexpr int kept_digit_limit = 769;

// W x 10^X lies in [10^(X+D-1), 10^(X+D)). Above 10^310 nothing fits in a
// double; below 10^-326 (under half of 2^-1074 ~ 4.9e-324) everything is 0.
constexpr std::int64_t highest_decade = 310;
constexpr std::int64_t lowest_decade = -326;

struct DigitSpelling {
  char text[kept_digit_limit + 1 + 16];  // digits, sticky digit, 'e', exponent
  int kept = 0;
  bool dropped_nonzero = false;

  void operator()(unsigned digit) {
    if (kept < kept_digit_limit) {
      text[kept++] = static_cast<char>('0' + digit);
    } else if (digit != 0) {
      dropped_nonzero = true;
    }
  }
};

ParseResult<double> signed_zero(bool negative) {
  return {ParseStatus::parsed, negative ? -0.0 : 0.0};
}

}  // namespace

ParseResult<double> text_to_real64(const char* text, std::size_t length) {
  DigitSpelling spelling;
  const RealTextShape shape = scan_real_text(text, text + length, spelling);
  if (shape.status != ParseStatus::parsed) return {shape.status, 0.0};
  if (shape.significant_digits == 0) return signed_zero(shape.negative);

  const std::int64_t e = shape.exponent_negative ? -shape.exponent_magnitude : shape.exponent_magnitude;
  const std::int64_t x = e - shape.fraction_digits;
  const std::int64_t decade = x + shape.significant_digits;
  if (decade > highest_decade) return {ParseStatus::out_of_range, 0.0};
  if (decade < lowest_decade) return signed_zero(shape.negative);

  // The kept digits stand for W / 10^(D - kept); a sticky 1 one place further
  // stands for any nonzero dropped digits.
  int end = spelling.kept;
  std::int64_t exponent = x + (shape.significant_digits - spelling.kept);
  if (spelling.dropped_nonzero) {
    spelling.text[end++] = '1';
    --exponent;
  }
  spelling.text[end++] = 'e';
  // |exponent| < 1200 here: decade is bounded and kept <= 769.
  const auto written = std::to_chars(spelling.text + end, spelling.text + sizeof spelling.text, exponent);
  end = static_cast<int>(written.ptr - spelling.text);

  double magnitude = 0.0;
  const auto parsed =
      std::from_chars(spelling.text, spelling.text + end, magnitude, std::chars_format::scientific);
  if (parsed.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone when it over- or underflows.
    if (decade > 0) return {ParseStatus::out_of_range, 0.0};
    return signed_zero(shape.negative);
  }
  if (parsed.ec != std::errc{} || parsed.ptr != spelling.text + end) return {ParseStatus::bad_character, 0.0};
  return {ParseStatus::parsed, shape.negative ? -magnitude : magnitude};
}

}  // namespace keldoran::numbers
