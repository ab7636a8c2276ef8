// Reach groups from GROUPS.TXT beside the inputs, as the table tool reads
// them: one "group,reaches" per line, the budget of a group being the sum of
// its reaches'. A run never reads the file; the check says which groups and
// reaches the tool will pass over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "check/reach_names.h"

namespace keldoran::check {

inline constexpr const char* reach_groups_file = "GROUPS.TXT";

struct ReachGroup {
  std::string name;
  std::int32_t line = 0;
  std::vector<std::int64_t> reaches;  // each once, in the order the line gives them
};

struct GroupsProblem {
  enum class Kind { not_a_group_line, unknown_reach, named_again, reach_twice } kind = Kind::not_a_group_line;
  std::int32_t line = 0;
  std::string text;    // the line, blanks around it removed
  std::string group;   // all but not_a_group_line: the group's name
  std::string member;  // unknown_reach: the reach as written
  std::int64_t reach = 0;  // reach_twice: the reach named again
};

struct ReachGroups {
  std::vector<ReachGroup> groups;        // in file order
  std::vector<GroupsProblem> problems;   // in line order
};

// Lines end and blanks are as in REACHES.TXT; '#' lines and blank lines are
// skipped, and so is a first line "group,reaches" in any case. The name is
// the text before the first comma; the reaches after it are separated by
// blanks or commas, each a number from 1, a range FIRST-LAST (first <= last)
// or a name from `names` matched without regard to ASCII case (in double
// quotes when it holds a blank or a comma; "" inside stands for one). Where a
// name is given to two reaches, the later line's reach is meant. A line
// without a name and a reach is passed over, so is a group named again; a
// reach that is none of the three is left out of its group, and one named
// twice in a group counted once.
ReachGroups parse_reach_groups(std::string_view text, const std::map<std::int64_t, ReachName>& names);

}  // namespace keldoran::check
