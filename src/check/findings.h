// What the check finds: a finding names the file, the first place, what a
// run does there and what to do about it; findings of one kind in one file
// are gathered into one, with the number of places and the next few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace keldoran::check {

// A note tells what a run does that is right but worth knowing (its tables
// hold it); a warning is something a run takes silently or with a message,
// leaving tables that are not what the inputs mean; a stop is something a
// run ends with, a report or the end-of-file message.
enum class FindingWeight { note, warning, stop };

// The inputs, named as the report names them.
enum class InputFileId { control = 0, reach = 1, rf = 2, names = 3, output = 4, groups = 5 };

// When a run meets a finding: it connects TRANSF.RIV, RF.TXT, the tables and
// TRANSF.WEL in that order, then reads TRANSF.WEL, TRANSF.RIV and RF.TXT, and
// writes the tables. A run never reads REACHES.TXT or GROUPS.TXT (the table
// tool does): their findings come last.
enum class RunStage {
  connect_reach,
  connect_rf,
  connect_tables,
  connect_control,
  read_control,
  read_reach,
  read_rf,
  write_tables,
  read_names,
  read_groups
};

// How safe following a finding's advice is, graded as a compiler grades its
// suggested fixes: safe changes no good value (a file renamed, a byte order
// mark removed); maybe is likely right, but a good value could change (a
// grouped number joined); needs_input leaves the modeller to decide (which of
// two commas). unset: the grade of the finding's kind (advice_grades.h).
enum class AdviceSafety { unset, safe, maybe, needs_input };

struct Place {
  std::int32_t line = 0;   // from 1; 0 when the finding is about the whole file
  std::size_t column = 0;  // from 1
  std::string text;        // the text involved, as it stands in the file
};

struct Finding {
  std::string kind;  // what sort of finding: lower-case words joined by '-'
  FindingWeight weight = FindingWeight::warning;
  InputFileId file = InputFileId::control;
  std::string file_label;  // the name as found in the directory
  RunStage stage = RunStage::connect_reach;
  Place at;
  std::string what;    // may hold further lines (a run's report, say)
  std::string advice;  // one line
  AdviceSafety safety = AdviceSafety::unset;
  long long count = 1;          // places of this kind in the file, `at` the first
  std::vector<Place> more;      // further places, in file order
};

// An input as the check connects and names it.
struct InputFile {
  const char* name;  // as a run names it
  std::int32_t unit;
  InputFileId id;
  RunStage connect_stage;
  RunStage read_stage;
  std::string label;  // the name as found in the directory
  bool open = false;
};

// The findings in the order they are found.
class Findings {
 public:
  explicit Findings(std::size_t places_kept) : places_kept_(places_kept) {}

  Finding& add(std::string kind, FindingWeight weight, const InputFile& input, RunStage stage, Place at,
               std::string what, std::string advice);
  // Found at the stage the input is read in.
  Finding& add(std::string kind, FindingWeight weight, const InputFile& input, Place at, std::string what,
               std::string advice) {
    return add(std::move(kind), weight, input, input.read_stage, std::move(at), std::move(what), std::move(advice));
  }

  // One finding per kind and file: true when the kind has one already, the
  // place then counted into it.
  bool counted(const InputFile& input, const std::string& kind, const Place& place);
  // The first of a kind that is gathered: later places count into it.
  Finding& add_kind(const std::string& kind, FindingWeight weight, const InputFile& input, Place at, std::string what,
                std::string advice);

  std::size_t places_kept() const { return places_kept_; }
  std::vector<Finding>& list() { return list_; }

 private:
  std::vector<Finding> list_;
  std::map<std::pair<InputFileId, std::string>, std::size_t> kinds_;
  std::size_t places_kept_;
};

}  // namespace keldoran::check
