// The set count read (read_fixed_integer) over arbitrary file bytes, against
// the value or the condition worked out here from the first record: the
// bytes up to the first LF without a CR just before it, end of file for an
// empty file or a lone Ctrl-Z record, then columns 1 to 10 cut at a comma,
// blanks ignored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "records/integer_field.h"
#include "runtime/unit_connection.h"
#include "tabulation/table_layout.h"

namespace keldoran::fuzz {
namespace {

constexpr std::int32_t count_unit = 13;
constexpr std::uint32_t end_of_file = 0xC0000000u | 24;
constexpr std::uint32_t conversion_error = 0xC0000000u | 64;

struct Expected {
  std::uint32_t condition = 0;  // 0: the value is read
  std::int32_t value = 0;
};

Expected expected_count(std::string_view file) {
  if (file.empty()) return {end_of_file};
  std::string_view record = file.substr(0, file.find('\n'));
  if (record.size() < file.size() && !record.empty() && record.back() == '\r') record.remove_suffix(1);
  if (record == "\x1a") return {end_of_file};
  std::string_view field = record.substr(0, 10);
  field = field.substr(0, field.find(','));

  std::size_t i = 0;
  bool negative = false;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::int64_t magnitude = 0;
  for (; i < field.size(); ++i) {
    if (field[i] == ' ') continue;
    if (field[i] < '0' || field[i] > '9') return {conversion_error};
    magnitude = magnitude * 10 + (field[i] - '0');  // at most 10 digits
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return {conversion_error};
  return {0, static_cast<std::int32_t>(value)};
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  keldoran::fuzz::quiet_reports();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  namespace records = keldoran::records;
  namespace runtime = keldoran::runtime;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string path = write_scratch_file("TRANSF.WEL", file);
  std::int32_t value = 0;
  const auto ended = run_to_end([&] {
    runtime::open_unit(count_unit, path, runtime::StatusArgument::of(runtime::OpenStatus::unknown));
    value = records::read_fixed_integer(count_unit, keldoran::tabulation::set_count_columns);
  });
  const Expected expected = expected_count(file);
  if (ended.value_or(0) != expected.condition) {
    finding("read_fixed_integer ended with %08x, expected %08x", ended.value_or(0), expected.condition);
  }
  if (!ended && value != expected.value) finding("read_fixed_integer gave %d, expected %d", value, expected.value);
  return 0;
}
