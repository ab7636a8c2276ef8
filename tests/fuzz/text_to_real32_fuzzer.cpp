// text_to_real32 against the conversion's own rules carried out step by step
// here: the same accepted spellings, and bit for bit the same value from the
// significant digits in groups of 9, scaled in double precision by the
// nearest doubles to powers of ten (taken here from strtod, not from the
// program's table) and rounded once to single precision. The reader's short
// way (take_short_real32_at) is held to the same rules on what it takes, and
// so are its readings of runs of a known length: plain decimals, one run and
// two at a time, and the usual forms with or without an exponent.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "real_text_reference.h"
#include "numbers/conversions.h"
#include "numbers/delimited_batch.h"
#include "numbers/delimited_real32.h"
#include "numbers/plain_decimal_real32.h"
#include "numbers/short_real32.h"
#include "records/internal/four_at_a_time.h"
#include "records/internal/line_ends.h"

namespace keldoran::fuzz {
namespace {

using numbers::ParseStatus;

// The double nearest to 10^n.
double power_of_ten(int n) { return std::strtod(("1e" + std::to_string(n)).c_str(), nullptr); }

struct Outcome {
  ParseStatus status = ParseStatus::parsed;
  float value = 0;
};

Outcome signed_zero(bool negative) { return {ParseStatus::parsed, negative ? -0.0f : 0.0f}; }

// The integer of up to 9 digits.
double group_value(const std::string& digits, std::size_t from, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  return value;
}

// The significant digits (at most 27) as the double M.
double digits_to_double(const std::string& kept) {
  const std::size_t groups = (kept.size() + 8) / 9;
  const std::size_t last = kept.size() - 9 * (groups - 1);  // j, 1 to 9
  const double ten_to_last = power_of_ten(static_cast<int>(last));
  if (groups == 1) return group_value(kept, 0, last);
  if (groups == 2) {
    double m = ten_to_last * group_value(kept, 0, 9);
    return m + group_value(kept, 9, last);
  }
  double m = 1e9 * group_value(kept, 0, 9);
  m = m + group_value(kept, 9, 9);
  m = ten_to_last * m;
  return m + group_value(kept, 18, last);
}

Outcome by_the_rules(const RealText& t) {
  if (!t.accepted) return {ParseStatus::bad_character, 0};
  const std::int64_t d = static_cast<std::int64_t>(t.significant.size());
  if (d == 0) return signed_zero(t.negative);
  if (t.exponent.size() > 4) {
    if (t.exponent_negative) return signed_zero(t.negative);
    return {ParseStatus::out_of_range, 0};
  }
  const std::int64_t e = (t.exponent.empty() ? 0 : std::stoll(t.exponent)) * (t.exponent_negative ? -1 : 1);
  std::int64_t x = e - t.fraction_digits;
  if (x + d < -45) return signed_zero(t.negative);
  if (x + d > 39) return {ParseStatus::out_of_range, 0};
  std::string kept = t.significant;
  if (d > 27) {
    x += d - 27;
    kept.resize(27);
  }
  double m = digits_to_double(kept);
  if (x >= -46) {
    m = m * power_of_ten(static_cast<int>(x));
  } else {
    const int a = -x <= 66 ? 66 : 85;
    m = (power_of_ten(a + static_cast<int>(x)) * power_of_ten(-a)) * m;
  }
  const double overflow = std::ldexp(33554431.0, 103);        // 2^128 - 2^103
  const double smallest_normal = std::ldexp(33554431.0, -151);  // 2^-126 - 2^-151
  float magnitude = 0;
  if (m >= overflow) return {ParseStatus::out_of_range, 0};
  if (m >= smallest_normal) {
    magnitude = static_cast<float>(m);
  } else if (m <= std::ldexp(1.0, -150)) {
    magnitude = 0;
  } else {
    // A subnormal: the nearest multiple of 2^-149, halfway away from zero.
    magnitude = static_cast<float>(std::ldexp(std::round(std::ldexp(m, 149)), -149));
  }
  return {ParseStatus::parsed, t.negative ? -magnitude : magnitude};
}

template <class Ends>
void check_short_way(const char* text, std::size_t size) {
  if (size == 0) return;
  const keldoran::numbers::ShortReal32 taken = keldoran::numbers::take_short_real32_at<Ends>(text, text + size, text + size);
  if (taken.end == nullptr) return;
  const std::size_t length = static_cast<std::size_t>(taken.end - text);
  if (length < size) {
    const char c = text[length];
    const bool line_end = c == '\n' || (c == '\r' && length + 1 < size && text[length + 1] == '\n');
    if (!(c == ' ' || c == '\t' || c == ',' || (!Ends::separators_only && line_end))) {
      finding("take_short_real32_at stopped inside a token");
    }
  }
  const Outcome rules = by_the_rules(scan_real_text(std::string_view(text, length)));
  if (rules.status != ParseStatus::parsed ||
      std::bit_cast<std::uint32_t>(rules.value) != std::bit_cast<std::uint32_t>(taken.value)) {
    finding("take_short_real32_at: %a, the rules give %a", static_cast<double>(taken.value),
            static_cast<double>(rules.value));
  }
}

// The input as a run of known length, with digits around it that a wider
// reading would take in: taken only when the rules take it, to their value;
// and, split at its first comma, as two runs read at once, which must give
// what the runs give one at a time.
void check_plain_decimals(const char* text, std::size_t size) {
  if (size == 0 || size > 32) return;
  char placed[8 + 32 + 16];
  std::memset(placed, '7', sizeof placed);
  std::memcpy(placed + 8, text, size);
  const char* const run = placed + 8;
  const keldoran::numbers::ShortReal32 single = keldoran::numbers::take_plain_decimal_real32(run, static_cast<int>(size));
  if (single.end != nullptr) {
    if (single.end != run + size) finding("take_plain_decimal_real32 ended inside its run");
    const Outcome rules = by_the_rules(scan_real_text(std::string_view(text, size)));
    if (rules.status != ParseStatus::parsed ||
        std::bit_cast<std::uint32_t>(rules.value) != std::bit_cast<std::uint32_t>(single.value)) {
      finding("take_plain_decimal_real32: %a, the rules give %a", static_cast<double>(single.value),
              static_cast<double>(rules.value));
    }
  }
  const void* const comma = std::memchr(run, ',', size);
  if (comma == nullptr) return;
  const int a_length = static_cast<int>(static_cast<const char*>(comma) - run);
  const int b_length = static_cast<int>(size) - a_length - 1;
  if (a_length == 0 || b_length == 0) return;
  const char* const b = run + a_length + 1;
  float two[2] = {0, 0};
  const bool both = keldoran::numbers::take_two_plain_decimals(run, a_length, b, b_length, two);
  const keldoran::numbers::ShortReal32 first = keldoran::numbers::take_plain_decimal_real32(run, a_length);
  const keldoran::numbers::ShortReal32 second = keldoran::numbers::take_plain_decimal_real32(b, b_length);
  if (both != (first.end != nullptr && second.end != nullptr)) finding("take_two_plain_decimals: taken %d", both);
  if (both && (std::bit_cast<std::uint32_t>(two[0]) != std::bit_cast<std::uint32_t>(first.value) ||
               std::bit_cast<std::uint32_t>(two[1]) != std::bit_cast<std::uint32_t>(second.value))) {
    finding("take_two_plain_decimals: %a %a, one at a time %a %a", static_cast<double>(two[0]),
            static_cast<double>(two[1]), static_cast<double>(first.value), static_cast<double>(second.value));
  }
}

// The input as a run of known length, with digits after it that a wider
// reading would take in: taken only when the rules take it, to their value.
void check_delimited(const char* text, std::size_t size) {
  if (size == 0 || size > 32) return;
  char placed[32 + 17];
  std::memset(placed, '7', sizeof placed);
  std::memcpy(placed, text, size);
  const keldoran::numbers::ShortReal32 taken = keldoran::numbers::take_delimited_real32(placed, static_cast<int>(size));
  if (taken.end == nullptr) return;
  if (taken.end != placed + size) finding("take_delimited_real32 ended inside its run");
  const Outcome rules = by_the_rules(scan_real_text(std::string_view(text, size)));
  if (rules.status != ParseStatus::parsed ||
      std::bit_cast<std::uint32_t>(rules.value) != std::bit_cast<std::uint32_t>(taken.value)) {
    finding("take_delimited_real32: %a, the rules give %a", static_cast<double>(taken.value),
            static_cast<double>(rules.value));
  }
}

// The input cut into runs at its separators and read four at a time, where
// the processor can: each run as take_delimited_real32 reads it alone,
// stopping at the first it refuses, nothing stored past it.
void check_delimited_batch(const char* text, std::size_t size) {
#if KELDORAN_DELIMITED_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2 || size > 240) return;
  // Sixteen characters before the text that a reading of the first run's
  // window would take in, and seventeen after it.
  char placed[16 + 240 + 17];
  std::memset(placed, '7', sizeof placed);
  std::memcpy(placed + 16, text, size);
  auto separates = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n'; };
  const char* starts[128];
  const char* ends[128];
  std::size_t count = 0;
  for (std::size_t i = 0; i < size;) {
    if (separates(text[i])) {
      ++i;
      continue;
    }
    starts[count] = placed + 16 + i;
    while (i < size && !separates(text[i])) ++i;
    ends[count++] = placed + 16 + i;
  }
  float values[128];
  float alone[128];
  std::size_t expected = 0;
  while (expected < count) {
    const keldoran::numbers::ShortReal32 value =
        keldoran::numbers::take_delimited_real32(starts[expected], static_cast<int>(ends[expected] - starts[expected]));
    if (value.end == nullptr) break;
    alone[expected++] = value.value;
  }
  const std::size_t steps = count - count % 4;
  if (expected > steps) expected = steps;
  auto check = [&](auto take, const char* name) {
    for (float& value : values) value = 99.0f;
    const std::size_t taken = take(starts, ends, count, values);
    if (taken != expected) finding("%s: %zu taken, one at a time %zu", name, taken, expected);
    for (std::size_t i = 0; i < taken && i < expected; ++i) {
      if (std::bit_cast<std::uint32_t>(values[i]) != std::bit_cast<std::uint32_t>(alone[i])) {
        finding("%s: %a, one at a time %a", name, static_cast<double>(values[i]), static_cast<double>(alone[i]));
      }
    }
    for (std::size_t i = taken; i < count; ++i) {
      if (values[i] != 99.0f) finding("%s stored past the first run it refused", name);
    }
  };
  check(keldoran::numbers::take_delimited_runs_avx2, "take_delimited_runs_avx2");
#if KELDORAN_DELIMITED_AVX512
  if (keldoran::records::reads_eight_at_a_time()) {
    check(keldoran::numbers::take_delimited_runs_avx512, "take_delimited_runs_avx512");
  }
#endif
#else
  (void)text;
  (void)size;
#endif
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  const char* text = reinterpret_cast<const char*>(data);
  const Outcome expected = by_the_rules(scan_real_text(std::string_view(text, size)));
  const auto got = keldoran::numbers::text_to_real32(text, size);
  if (got.status != expected.status) {
    finding("text_to_real32: status %d, the rules give %d", static_cast<int>(got.status),
            static_cast<int>(expected.status));
  }
  if (got.status == ParseStatus::parsed &&
      std::bit_cast<std::uint32_t>(got.value) != std::bit_cast<std::uint32_t>(expected.value)) {
    finding("text_to_real32: %a, the rules give %a", static_cast<double>(got.value),
            static_cast<double>(expected.value));
  }
  // The reader's short way must agree wherever it takes a token: the token
  // then runs to a blank, a tab, a comma or the end of the input, and over
  // whole lines also to a line feed or a carriage return before one.
  check_short_way<keldoran::numbers::SeparatorEnds>(text, size);
  check_short_way<keldoran::records::LineEnds>(text, size);
  check_plain_decimals(text, size);
  check_delimited(text, size);
  check_delimited_batch(text, size);
  return 0;
}
