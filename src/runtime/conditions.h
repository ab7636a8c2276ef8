// Condition values and the message catalogue of the run-time reports.
#pragma once

#include <cstdint>

namespace keldoran::runtime {

// A condition is a 32-bit value: severity in bits 31-30, message number in
// bits 15-0. The value itself is the exit status of a severe report.
enum class Severity : std::uint32_t { none = 0, info = 1, error = 2, severe = 3 };

struct Condition {
  std::uint32_t value = 0;

  constexpr Severity severity() const { return static_cast<Severity>(value >> 30); }
  constexpr std::uint32_t number() const { return value & 0xFFFFu; }
};

constexpr Condition make_condition(Severity severity, std::uint32_t number) {
  return Condition{(static_cast<std::uint32_t>(severity) << 30) | (number & 0xFFFFu)};
}

namespace conditions {
inline constexpr Condition permission_denied = make_condition(Severity::severe, 9);
inline constexpr Condition cannot_overwrite = make_condition(Severity::severe, 10);
inline constexpr Condition record_too_long = make_condition(Severity::severe, 22);
inline constexpr Condition end_of_file = make_condition(Severity::severe, 24);
inline constexpr Condition close_error = make_condition(Severity::severe, 28);
inline constexpr Condition file_not_found = make_condition(Severity::severe, 29);
inline constexpr Condition open_failure = make_condition(Severity::severe, 30);
inline constexpr Condition invalid_unit = make_condition(Severity::severe, 32);
inline constexpr Condition write_error = make_condition(Severity::severe, 38);
inline constexpr Condition read_error = make_condition(Severity::severe, 39);
inline constexpr Condition recursive_io = make_condition(Severity::severe, 40);
inline constexpr Condition no_memory = make_condition(Severity::severe, 41);
inline constexpr Condition no_such_device = make_condition(Severity::severe, 42);
inline constexpr Condition bad_file_name = make_condition(Severity::severe, 43);
inline constexpr Condition bad_open_keyword = make_condition(Severity::severe, 45);
inline constexpr Condition write_read_only = make_condition(Severity::severe, 47);
inline constexpr Condition syntax_error = make_condition(Severity::severe, 59);
inline constexpr Condition conversion_error = make_condition(Severity::severe, 64);
inline constexpr Condition record_overflow = make_condition(Severity::severe, 66);
inline constexpr Condition array_bounds = make_condition(Severity::severe, 161);
inline constexpr Condition console_event = make_condition(Severity::error, 200);
}  // namespace conditions

// The catalogue text of a condition, without its line end; "Message not
// found" for a value the catalogue does not hold. Texts about a unit carry
// "%d" (unit number) and "%s" (file name); condition 200 carries "%s".
const char* catalogue_text(Condition condition);

}  // namespace keldoran::runtime
