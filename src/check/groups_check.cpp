/*
 * Fills the check context with the reach groups, then turns what is wrong with them into warnings.
 * Reading comes first: it parses the bytes against the reach names already in the context, so
 * those names have to be loaded before it. Checking returns at once unless reading marked the file
 * open. It reports the parser's problems in any case, and looks for reaches without cells only
 * when the cells were read completely.
 */
#include "check/groups_check.h"

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "check/names_check.h"

namespace keldoran::check {
namespace {

// Each case passes the same code to counted and to add_kind, and a true answer from counted ends
// it before the longer texts are built. There is no default, so a kind added to the enum without a
// case here would be dropped in silence.
void tell_problem(CheckContext& check, const GroupsProblem& problem) {
  Findings& findings = check.findings;
  const InputFile& groups = check.groups;
  const Place at{problem.line, 1, printable(problem.text)};
  const std::string group = "group " + quoted(problem.group);
  switch (problem.kind) {
    case GroupsProblem::Kind::not_a_group_line:
      if (findings.counted(groups, "not-a-group-line", at)) return;
      findings.add_kind("not-a-group-line", FindingWeight::warning, groups, at,
                        "not a \"group,reaches\" line: the table tool passes over it",
                        "write the group's name, a comma and its reaches (upper,1-5 9); begin comments with #");
      return;
    case GroupsProblem::Kind::unknown_reach:
      if (findings.counted(groups, "unknown-group-reach", at)) return;
      findings.add_kind("unknown-group-reach", FindingWeight::warning, groups, at,
                        quoted(problem.member) + " is not a reach number, a range like 1-5 or a name from " +
                            reach_names_file + ": the table tool leaves it out of " + group,
                        "write a reach number, a range FIRST-LAST or a name from REACHES.TXT (in double quotes when it "
                        "holds a blank or a comma)");
      return;
    case GroupsProblem::Kind::named_again:
      if (findings.counted(groups, "group-named-again", at)) return;
      findings.add_kind("group-named-again", FindingWeight::warning, groups, at,
                        group + " is named again: the table tool keeps its first line and passes over this one",
                        "give each group one line");
      return;
    case GroupsProblem::Kind::reach_twice:
      if (findings.counted(groups, "reach-twice-in-group", at)) return;
      findings.add_kind("reach-twice-in-group", FindingWeight::warning, groups, at,
                        group + " names " + reach_called(check, problem.reach) +
                            " twice: the table tool counts it once",
                        "name each reach once in a group");
      return;
  }
}

// "reach 6", "reaches 6, 7 and 9", at most ten of them shown.
std::string reaches_named(const std::vector<std::int64_t>& reaches) {
  // An empty list would give "reaches " with nothing after it; the caller skips that case.
  std::string out = reaches.size() == 1 ? "reach " : "reaches ";
  const std::size_t shown = std::min<std::size_t>(reaches.size(), 10);
  for (std::size_t i = 0; i < shown; ++i) {
    // Compares with the full size, not with shown: of 12 reaches the ten listed are all parted by
    // commas, and " and 2 more" follows them.
    if (i > 0) out += i + 1 == reaches.size() ? " and " : ", ";
    out += std::to_string(reaches[i]);
  }
  if (shown < reaches.size()) out += " and " + std::to_string(reaches.size() - shown) + " more";
  return out;
}

}  // namespace

void read_groups_file(CheckContext& check) {
  // Set before the read, so that the finding for an unreadable file has its label too.
  check.groups.label = reach_groups_file;
  std::string bytes;
  const SideFile side = read_side_file(reach_groups_file, bytes);
  // Having no groups file is no fault: open stays unset and nothing is reported.
  if (side == SideFile::absent) return;
  if (side == SideFile::unreadable) {
    check.findings.add("groups-unreadable", FindingWeight::warning, check.groups, {},
                       "the file cannot be read: the table tool has no groups", "make the file readable, or remove it");
    return;
  }
  check.groups.open = true;
  check.reach_groups = parse_reach_groups(bytes, check.reach_names.names);
  check.summary.reach_groups = static_cast<long long>(check.reach_groups.groups.size());
}

void check_groups(CheckContext& check, bool cells_complete) {
  if (!check.groups.open) return;
  for (const GroupsProblem& problem : check.reach_groups.problems) tell_problem(check, problem);
  // After a partial read, a reach whose cells were not reached yet would look empty and be warned
  // about wrongly.
  if (!cells_complete) return;
  for (const ReachGroup& group : check.reach_groups.groups) {
    std::vector<std::int64_t> empty;
    for (const std::int64_t reach : group.reaches) {
      if (!check.has_cells(reach)) empty.push_back(reach);
    }
    if (empty.empty()) continue;
    // One finding a group: each names its own reaches.
    const Place at{group.line, 1, printable(group.name)};
    // For a group of reaches 1, 2 and 3 with cells in 2 only, this says "reaches 1 and 3, which
    // add nothing to its sums".
    check.findings.add("group-reach-without-cells", FindingWeight::warning, check.groups, at,
                            "group " + quoted(group.name) + ": no cell of TRANSF.RIV is in " + reaches_named(empty) +
                                (empty.size() == 1 ? ", which adds" : ", which add") + " nothing to its sums",
                            "check the group's reaches against the fifth values of TRANSF.RIV's cell lines");
  }
}

}  // namespace keldoran::check
