// The dry run's report: what a run would read, the findings about the
// inputs in the order a run meets them, and the exit status they give.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tabulation/run_options.h"

namespace keldoran::check {

// A note tells what a run does that is right but worth knowing (its tables
// hold it); a warning is something a run takes silently or with a message,
// leaving tables that are not what the inputs mean; a stop is something a
// run ends with, a report or the end-of-file message.
enum class FindingWeight { note, warning, stop };

// The inputs, named as the report names them.
enum class InputFileId { control = 0, reach = 1, rf = 2, names = 3 };

// When a run meets a finding: it connects TRANSF.RIV, RF.TXT and TRANSF.WEL
// in that order, then reads TRANSF.WEL, TRANSF.RIV and RF.TXT. A run never
// reads REACHES.TXT (the table tool does): its findings come last.
enum class RunStage { connect_reach, connect_rf, connect_control, read_control, read_reach, read_rf, read_names };

struct Place {
  std::int32_t line = 0;   // from 1; 0 when the finding is about the whole file
  std::size_t column = 0;  // from 1
  std::string text;        // the text involved, as it stands in the file
};

struct Finding {
  FindingWeight weight = FindingWeight::warning;
  InputFileId file = InputFileId::control;
  std::string file_label;  // the name as found in the directory
  RunStage stage = RunStage::connect_reach;
  Place at;
  std::string what;    // may hold further lines (a run's report, say)
  std::string advice;  // one line
  long long count = 1;          // places of this kind in the file, `at` the first
  std::vector<Place> more;      // further places, in file order
};

// What a run would read, as far as the check got.
struct CheckSummary {
  tabulation::RunShape shape;  // as the command line gives it
  bool set_count_known = false;
  std::int32_t set_count = 0;
  std::string set_count_field;  // columns 1 to 10 of the control file's first record
  bool cells_known = false;
  std::int32_t cell_count = 0;
  std::int32_t cells_read = 0;
  std::vector<std::int32_t> cell_reaches;  // of the cells read, in file order
  std::map<std::int64_t, std::string> reach_names;  // from REACHES.TXT, when there is one
  std::int32_t max_reach = 0;
  int sets_to_read = 0;
  std::vector<int> records_read;  // RF records read, per set
  std::string not_read_note;      // why part of the inputs was not read
  long long cells_in_no_reach = 0;  // reach 0 under --reaches: not counted
  // The shape options the inputs seem to need ("--periods 365"), with those
  // given that still hold; empty when the inputs fit the run's shape.
  std::vector<std::string> shape_options;
};

class CheckReport {
 public:
  explicit CheckReport(bool all_positions = false) : all_positions_(all_positions) {}

  void add(Finding finding) { findings_.push_back(std::move(finding)); }
  const std::vector<Finding>& findings() const { return findings_; }
  CheckSummary& summary() { return summary_; }
  bool all_positions() const { return all_positions_; }
  // Further places kept per finding.
  std::size_t places_kept() const { return all_positions_ ? static_cast<std::size_t>(-1) : places_shown; }

  // 0: no warning and no stop (notes may be given); 1: warnings only; 2: a
  // run would stop.
  int exit_status() const;
  // The whole report, every line ended as the platform ends text lines.
  std::string text(const std::string& directory) const;

  static constexpr std::size_t places_shown = 3;  // beside the first, without --all-positions

 private:
  std::vector<Finding> findings_;
  CheckSummary summary_;
  bool all_positions_ = false;
};

}  // namespace keldoran::check
