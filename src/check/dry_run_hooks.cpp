/*
 * Installs the failure hook and the observer together and sets both to null at the end, rather
 * than putting back earlier ones, so the lifetimes of two DryRunHooks must not overlap.
 */
#include "check/dry_run_hooks.h"

#include "runtime/unit_failures.h"

namespace keldoran::check {
namespace {

void stop_statement(const runtime::UnitFailure& failure) {
  std::string report(failure.report);
  if (!report.empty() && report.back() == '\n') report.pop_back();
  throw StoppedRun{failure.condition, report};
}

}  // namespace

DryRunHooks::DryRunHooks(records::RunObserver& observer) {
  runtime::set_unit_failure_hook(stop_statement);
  records::set_run_observer(&observer);
}

DryRunHooks::~DryRunHooks() {
  records::set_run_observer(nullptr);
  runtime::set_unit_failure_hook(nullptr);
}

}  // namespace keldoran::check
