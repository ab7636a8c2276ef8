// The small runs that the connection, report, sharing, console-event and
// fault cases start from: one river cell, and runs that stop at TRANSF.WEL.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "harness.h"

namespace keldoran::e2e {

inline const std::string no_trace = "FOR_DISABLE_STACK_TRACE";

// TRANSF.RIV of one cell of reach 1.
inline const std::string rf_only = "1 0 0\r\n1 1 1 2.0 1\r\n";

// The report of a run whose TRANSF.WEL is empty or was missing.
inline const std::string wel_missing_report = unit_report(24, "end-of-file during read", 13, "TRANSF.WEL");

// One cell of reach 1 and two sets of 450 RF records, each of the value 1.5
// and of period `period` (0: the period number of the record).
std::map<std::string, std::string> one_cell_inputs(int period = 0);

// The four tables one_cell_inputs() gives.
std::map<std::string, std::optional<std::string>> one_cell_tables();

// The outputs and TRANSF.WEL created empty, as a run that ends at the empty
// TRANSF.WEL leaves them.
std::map<std::string, std::optional<std::string>> created_empty();

// Starts a run whose control file is a FIFO nobody writes: it connects every
// file and then waits in its first read.
void start_blocked_run(const TempDir& dir, std::unique_ptr<RunningProgram>& run);

}  // namespace keldoran::e2e
