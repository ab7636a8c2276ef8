/*
 * Small builders of text that the findings share, each returning a string of its own. Text from an
 * input goes through printable, in quoted and place_of, so control bytes show as <XX> and long
 * values are cut.
 */
#include "check/finding_text.h"

#include "check/check_text_scans.h"
#include "platform/platform.h"
#include "runtime/reports.h"
#include "runtime/text_buffer.h"
#include "runtime/units.h"
#include "tabulation/shape.h"

namespace keldoran::check {

std::string indent(const std::string& report) {
  std::string out;
  for (char c : report) {
    out += c;
    // The first line is not set in, so callers write "\n  " ahead of it. A report ending in a line
    // end would leave two stray blanks, which is why line ends are dropped beforehand.
    if (c == '\n') out += "  ";
  }
  return out;
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

std::string blank_joined(std::string_view first, std::string_view second) {
  return std::string(first) + " " + std::string(second);
}

std::string report_line(runtime::Condition condition, std::int32_t unit, std::string_view file_name) {
  char line[1024];
  runtime::TextBuffer text(line, sizeof line);
  runtime::append_report_line(text, condition, unit, file_name);
  std::string_view shown = text.view();
  if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
  // The view points into the local buffer, so the text is copied out before returning.
  return std::string(shown);
}

std::string full_path_of(const char* name) {
  char path[runtime::max_file_name];
  const std::size_t length = platform::full_path(name, path, sizeof path);
  // A length of 0 means no full path was obtained, and the name then stands as given.
  return length > 0 ? std::string(path, length) : std::string(name);
}

std::string plain_reach_rule() {
  namespace plain = tabulation::plain;
  return std::to_string(plain::lowest_reach) + " to " + std::to_string(plain::highest_reach) + " (" +
         std::to_string(plain::highest_reach + 1) + " to " + std::to_string(plain::reach_columns) + " with a message)";
}

Place place_of(const WatchedItem& item) { return {item.line, item.column, printable(item.text)}; }

}  // namespace keldoran::check
