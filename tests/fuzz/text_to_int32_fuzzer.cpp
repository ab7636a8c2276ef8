// text_to_int32 against a plain parse of the same text
// into an unbounded decimal, compared with the 32-bit limits as digit strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "numbers/conversions.h"

namespace keldoran::fuzz {
namespace {

using numbers::ParseStatus;

struct Expected {
  bool bad_character = false;  // a character that is not allowed where it stands
  bool out_of_range = false;   // the digits taken before it are out of range
  bool negative = false;
  std::string digits;          // the magnitude, without leading zeros
};

// "2147483648" for a negative value, "2147483647" otherwise.
bool beyond_limit(const std::string& digits, bool negative) {
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (digits.size() != limit.size()) return digits.size() > limit.size();
  return digits > limit;
}

// Leading blanks are skipped, then one sign and the blanks after it; the rest
// is digits and blanks (skipped), and a tab anywhere is refused.
Expected parse(std::string_view text) {
  Expected e;
  if (text.find('\t') != std::string_view::npos) e.bad_character = true;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    e.negative = text[i] == '-';
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') {
      e.bad_character = true;
      break;
    }
    if (e.digits.empty() && c == '0') continue;
    e.digits += c;
  }
  e.out_of_range = beyond_limit(e.digits, e.negative);
  return e;
}

std::int64_t value_of(const Expected& e) {
  std::int64_t magnitude = 0;
  for (char c : e.digits) magnitude = magnitude * 10 + (c - '0');
  return e.negative ? -magnitude : magnitude;
}

void check(std::string_view text) {
  const auto got = numbers::text_to_int32(text.data(), text.size());
  const Expected e = parse(text);
  if (e.bad_character) {
    // With both faults either rejection may come back.
    const bool allowed = got.status == ParseStatus::bad_character ||
                         (got.status == ParseStatus::out_of_range && e.out_of_range);
    if (!allowed) finding("text_to_int32 accepted or misjudged a bad character: status %d", static_cast<int>(got.status));
    return;
  }
  if (e.out_of_range) {
    if (got.status != ParseStatus::out_of_range) {
      finding("text_to_int32: expected out_of_range, got status %d value %d", static_cast<int>(got.status), got.value);
    }
    return;
  }
  const std::int64_t expected = value_of(e);
  if (got.status != ParseStatus::parsed || got.value != expected) {
    finding("text_to_int32: expected %lld, got status %d value %d", static_cast<long long>(expected),
            static_cast<int>(got.status), got.value);
  }
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's buffer has exactly the input's size and no terminator, so a
  // read past its end is caught.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  keldoran::fuzz::check(text);
  return 0;
}
