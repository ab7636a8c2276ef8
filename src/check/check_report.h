// The dry run's report: what a run would read, the findings about the
// inputs, and the exit status they give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keldoran::check {

// A warning leaves a run to complete (perhaps with a message); a stop is
// something a run would end with, a report or the end-of-file message.
enum class FindingWeight { warning, stop };

// The inputs, in the order a run reads them.
enum class InputFileId { control = 0, reach = 1, rf = 2 };

struct Finding {
  FindingWeight weight = FindingWeight::warning;
  InputFileId file = InputFileId::control;
  std::string file_label;   // the name as found in the directory
  std::int32_t line = 0;    // from 1; 0 when the finding is about the whole file
  std::size_t column = 0;   // from 1
  std::string text;         // the text involved, as it stands in the file
  std::string what;         // may hold further lines (a run's report, say)
  std::string advice;       // one line
};

// What a run would read, as far as the check got.
struct CheckSummary {
  bool set_count_known = false;
  std::int32_t set_count = 0;
  std::string set_count_field;  // columns 1 to 10 of the control file's first record
  bool cells_known = false;
  std::int32_t cell_count = 0;
  std::int32_t cells_read = 0;
  std::vector<std::int32_t> cell_reaches;  // of the cells read, in file order
  std::int32_t max_reach = 0;
  int sets_to_read = 0;
  std::vector<int> records_read;  // RF records read, per set
  std::string not_read_note;      // why part of the inputs was not read
};

class CheckReport {
 public:
  void add(Finding finding) { findings_.push_back(std::move(finding)); }
  CheckSummary& summary() { return summary_; }

  // 0: a run would complete with no message and nothing found; 1: warnings
  // only; 2: a run would stop.
  int exit_status() const;
  // The whole report, every line ended by CR LF.
  std::string text(const std::string& directory) const;

 private:
  std::vector<Finding> findings_;
  CheckSummary summary_;
};

}  // namespace keldoran::check
