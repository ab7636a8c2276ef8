// What the checkers of the inputs share while the dry run reads: the
// findings, the summary of what a run would read, the run's state the run's
// readers fill, and what a run printed and stopped with so far.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_report.h"
#include "check/dry_run_hooks.h"
#include "check/findings.h"
#include "check/reach_groups.h"
#include "check/reach_names.h"
#include "check/run_watch.h"
#include "tabulation/files.h"
#include "tabulation/run_options.h"
#include "tabulation/run_state.h"

namespace keldoran::check {

// The options the inputs seem to need (0: none): what the check tells the
// modeller to run with.
struct ShapeHints {
  std::int32_t periods = 0;
  std::int32_t cells = 0;
  std::int32_t reaches = 0;
};

// A stop a run would end with, as the check meets it.
struct StopInHand {
  const StoppedRun* stopped = nullptr;  // while the failed statement is handed over
  bool shown = false;                   // a finding at the failed statement shows it
  std::optional<StoppedRun> unshown;    // a stop no statement showed
};

struct CheckContext {
  CheckContext(CheckReport& report, const tabulation::RunShape& run_shape);

  // How often a run printed `message`; `otherwise` when it printed none.
  long long times_printed(std::string_view message, long long otherwise) const;
  // Whether a cell read is in `reach`.
  bool has_cells(std::int64_t reach) const;

  // Runs `body`, one of the run's reading steps; false when a run would stop
  // in it, the stop then found at the statement the reader failed in (the
  // watch hands it to its checker), or kept as unshown when there is none.
  template <class Body>
  bool attempt(Body&& body) {
    try {
      body();
      return true;
    } catch (const StoppedRun& stopped) {
      stop.stopped = &stopped;
      stop.shown = false;
      watch->hand_over_failed();
      stop.stopped = nullptr;
      stop.unshown.reset();
      if (!stop.shown) stop.unshown = stopped;
      return false;
    }
  }

  Findings findings;
  CheckSummary& summary;
  const tabulation::RunShape shape;
  std::unique_ptr<tabulation::RunState> state;
  RunWatch* watch = nullptr;
  std::map<std::string, long long, std::less<>> messages;  // console messages a run would print, and how often
  ShapeHints hints;
  ReachNames reach_names;
  ReachGroups reach_groups;
  std::vector<std::int32_t> cell_reaches;  // the reaches of the cells read, each once, in order
  // Lines with values after the last cell a run reads, and the finding
  // that tells of them (its index in the findings).
  long long cell_lines_after = 0;
  std::size_t cell_lines_finding = static_cast<std::size_t>(-1);
  Place cell_count_place;  // the header's cell count
  StopInHand stop;
  bool marks_told[3][3] = {};  // per input: byte order mark, NUL bytes, carriage return

  InputFile control{"TRANSF.WEL", tabulation::control_unit, InputFileId::control, RunStage::connect_control, RunStage::read_control, {}};
  InputFile reach{"TRANSF.RIV", tabulation::reach_unit, InputFileId::reach, RunStage::connect_reach, RunStage::read_reach, {}};
  InputFile rf{"RF.TXT", tabulation::rf_unit, InputFileId::rf, RunStage::connect_rf, RunStage::read_rf, {}};
  InputFile names{reach_names_file, 0, InputFileId::names, RunStage::read_names, RunStage::read_names, {}};
  InputFile groups{reach_groups_file, 0, InputFileId::groups, RunStage::read_groups, RunStage::read_groups, {}};
};

}  // namespace keldoran::check
