// How the check takes a run's place: while a DryRunHooks lives, the run's
// reading and console output are shown to an observer, and a failure a run
// would stop with is thrown back to the check as a StoppedRun instead of
// ending the process. Nothing else installs or removes these hooks.
#pragma once

#include <string>

#include "records/run_observer.h"
#include "runtime/conditions.h"

namespace keldoran::check {

// A failure a run would stop with: the lines a run prints, without the
// traceback.
struct StoppedRun {
  runtime::Condition condition;
  std::string report;
};

class DryRunHooks {
 public:
  explicit DryRunHooks(records::RunObserver& observer);
  // Restores the run's own ways, however the check ends.
  ~DryRunHooks();
  DryRunHooks(const DryRunHooks&) = delete;
  DryRunHooks& operator=(const DryRunHooks&) = delete;
};

}  // namespace keldoran::check
