// The dry run's report: what a run would read, the findings about the
// inputs in the order a run meets them, and the exit status they give.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/findings.h"
#include "tabulation/run_options.h"

namespace keldoran::check {

// What a run would read, as far as the check got.
struct CheckSummary {
  // The shape the inputs were read as: the command line's, or, when they
  // needed shape options, the one those options give (and `given` true).
  tabulation::RunShape shape;
  tabulation::RunShape given;  // as the command line gives it
  bool set_count_known = false;
  std::int32_t set_count = 0;
  std::string set_count_field;  // columns 1 to 10 of the control file's first record
  bool cells_known = false;
  std::int32_t cell_count = 0;
  std::int32_t cells_read = 0;
  std::vector<std::int32_t> cell_reaches;  // of the cells read, in file order
  std::map<std::int64_t, std::string> reach_names;  // from REACHES.TXT, when there is one
  long long reach_groups = -1;  // groups GROUPS.TXT gives the table tool; -1: no file read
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
  const CheckSummary& summary() const { return summary_; }
  // The findings in the order a run meets them.
  std::vector<Finding> ordered_findings() const;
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
