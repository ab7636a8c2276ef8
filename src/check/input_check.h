// The dry run: reads the three inputs through the run's own readers, writes
// nothing, and prints a report of what a run would read and where the
// inputs go wrong.
#pragma once

#include <string_view>

#include "tabulation/run_options.h"

namespace keldoran::check {

// The report as text for a person, or as one JSON document for scripts.
enum class ReportFormat { text, json };

struct CheckOptions {
  bool all_positions = false;  // every place of each finding, not the first few
  ReportFormat format = ReportFormat::text;
  std::string_view version;    // the program's, named in the JSON report
};

// The exit status of a check that could not do its work: its report could not
// be written, or it failed inside. Never the status of a finding.
inline constexpr int check_failed_status = 3;

// Returns the exit status: 0 when a run would complete with no message and
// nothing but notes was found, 1 for warnings only, 2 when a run would stop,
// check_failed_status when the check itself failed.
int check_inputs(const tabulation::RunOptions& options, const CheckOptions& check_options = {});

}  // namespace keldoran::check
