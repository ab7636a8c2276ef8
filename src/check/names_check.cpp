/*
 * Reads the file of reach names whole, parses it into check.reach_names and uses the result twice:
 * to put a name beside a reach number in messages, and to warn about the file's own lines.
 * read_names_file() has to come first, since check_names() does nothing until names.open is set
 * and the text helpers look names up in what was parsed. An absent or unreadable file leaves
 * names.open and the parsed names as they were.
 */
#include "check/names_check.h"

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "platform/platform.h"

namespace keldoran::check {

// Appends to bytes without clearing it. After a read error bytes may hold the part read before it,
// so the returned value has to be tested before bytes is used.
SideFile read_side_file(const char* name, std::string& bytes) {
  const platform::OpenResult opened =
      platform::open_file(name, platform::Access::read_only, platform::Creation::open_existing);
  if (opened.failure == platform::OpenFailure::not_found) return SideFile::absent;
  // Any open failure but not_found ends as unreadable, not absent: the loop is skipped and there
  // is no file to close.
  bool read = opened.failure == platform::OpenFailure::none;
  for (char block[65536]; read;) {
    const platform::IoResult got = platform::read_bytes(opened.file, block, sizeof block);
    if (got.os_error != 0) read = false;
    if (got.count == 0) break;
    bytes.append(block, got.count);
  }
  if (opened.failure == platform::OpenFailure::none) platform::close_file(opened.file);
  return read ? SideFile::read : SideFile::unreadable;
}

void read_names_file(CheckContext& check) {
  check.names.label = reach_names_file;
  std::string bytes;
  const SideFile side = read_side_file(reach_names_file, bytes);
  if (side == SideFile::absent) return;
  if (side == SideFile::unreadable) {
    check.findings.add("names-unreadable", FindingWeight::warning, check.names, RunStage::read_names, {},
                       "the file cannot be read: the table tool shows no names", "make the file readable, or remove it");
    return;
  }
  check.names.open = true;
  check.reach_names = parse_reach_names(bytes);
  for (const auto& [reach, named] : check.reach_names.names) check.summary.reach_names[reach] = printable(named.name, 24);
}

std::string name_of(const CheckContext& check, std::int64_t reach) {
  const auto named = check.reach_names.names.find(reach);
  return named == check.reach_names.names.end() ? std::string() : " (" + quoted(named->second.name) + ")";
}

std::string reach_called(const CheckContext& check, std::int64_t reach) {
  return "reach " + std::to_string(reach) + name_of(check, reach);
}

void check_names(CheckContext& check, bool cells_complete) {
  if (!check.names.open) return;
  Findings& findings = check.findings;
  const InputFile& names = check.names;
  for (const NamesProblem& problem : check.reach_names.problems) {
    const Place at{problem.line, 1, printable(problem.text)};
    if (problem.kind == NamesProblem::Kind::named_again) {
      if (findings.counted(names, "reach-named-again", at)) continue;
      // at() throws for a reach the map does not hold, so a named_again problem needs its reach's
      // first name in there.
      const ReachName& first = check.reach_names.names.at(problem.reach);
      findings.add_kind("reach-named-again", FindingWeight::warning, names, at,
                        "reach " + std::to_string(problem.reach) + " is named again (" + quoted(problem.name) +
                            "): the table tool keeps the first name, " + quoted(first.name) + " (line " +
                            std::to_string(first.line) + ")",
                        "give each reach one line");
      continue;
    }
    if (findings.counted(names, "not-a-name-line", at)) continue;
    findings.add_kind("not-a-name-line", FindingWeight::warning, names, at,
                      "not a \"reach,name\" line: the table tool passes over it",
                      "write a reach number (1 or more), a comma and the name (12,Upper Creek); begin comments with #");
  }
  // Until every cell is read, a reach without cells may just belong to a cell not yet seen.
  if (!cells_complete) return;
  for (const auto& [reach, named] : check.reach_names.names) {
    if (check.has_cells(reach)) continue;
    const Place at{named.line, 1, printable(std::to_string(reach) + "," + named.name)};
    if (findings.counted(names, "name-without-cells", at)) continue;
    // With tables that end at reach 10, a name for reach 12 is past the end, while one for an
    // unused reach 7 has a column of zeros.
    const std::int32_t max_reach = check.summary.max_reach;
    findings.add_kind("name-without-cells", FindingWeight::warning, names, at,
                      reach_called(check, reach) + " is named, but no cell of TRANSF.RIV is in it" +
                          (reach > max_reach ? ": the tables end at reach " + std::to_string(max_reach)
                                             : std::string(": its column in the tables is zeros")),
                      "check the reach numbers of REACHES.TXT against the fifth values of TRANSF.RIV's cell lines");
  }
}

}  // namespace keldoran::check
