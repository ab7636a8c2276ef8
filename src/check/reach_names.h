// Reach names from REACHES.TXT beside the inputs, as the table tool reads
// them: one "reach,name" per line. A run never reads the file; the check
// shows the names beside the reach numbers and says which lines the tool
// will pass over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace keldoran::check {

inline constexpr const char* reach_names_file = "REACHES.TXT";

struct ReachName {
  std::string name;
  std::int32_t line = 0;
};

struct NamesProblem {
  enum class Kind { not_a_name_line, named_again } kind = Kind::not_a_name_line;
  std::int32_t line = 0;
  std::string text;  // the line, blanks around it removed
  std::int64_t reach = 0;         // named_again: the reach
  std::string name;               // named_again: the name given again
};

struct ReachNames {
  std::map<std::int64_t, ReachName> names;  // by reach number, 1 and up
  std::vector<NamesProblem> problems;       // in line order
};

// Lines that begin with '#' and blank lines are skipped, and so is a first
// line whose reach field is "reach" (a spreadsheet's header). The name is
// the rest of the line after the first comma, blanks around it removed and
// one pair of double quotes around it taken off ("" inside stands for one).
// A UTF-8 byte-order mark at the start is no part of the first line. A
// line without a reach number of 1 or more, a comma and a name is a
// problem; so is a reach named again (the first name is kept).
ReachNames parse_reach_names(std::string_view text);

// What REACHES.TXT and GROUPS.TXT share. Blanks are space, tab, form feed
// and vertical tab.
std::string_view trimmed(std::string_view text);
// The next line of `text`, taken off it; lines end at LF, CR LF or CR.
std::string_view take_line(std::string_view& text);

}  // namespace keldoran::check
