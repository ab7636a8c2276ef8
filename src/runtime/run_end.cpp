/*
 * Lets one thread end the run: the first to set run_ending runs the registered close-down and
 * exits the process, while others that come here park.
 */
#include "runtime/run_end.h"

#include <atomic>

#include "platform/platform.h"

namespace keldoran::runtime {
namespace {

std::atomic<bool> run_ending{false};
// console_event_handler claims the end, then stop_run claims it again; without this flag that
// thread would park itself.
thread_local bool this_thread_ends = false;
std::atomic<CloseDown> registered_close_down{nullptr};

}  // namespace

bool begin_ending() {
  if (this_thread_ends) return true;
  bool expected = false;
  if (!run_ending.compare_exchange_strong(expected, true)) return false;
  this_thread_ends = true;
  return true;
}

bool another_thread_is_ending() { return run_ending.load() && !this_thread_ends; }

void wait_if_another_thread_is_ending() {
  if (another_thread_is_ending()) platform::park_thread();
}

void set_close_down(CloseDown close_down) { registered_close_down.store(close_down); }

void exit_handler() {
  if (!begin_ending()) platform::park_thread();
  // Null until set_close_down is called; then nothing is run.
  if (CloseDown close_down = registered_close_down.load()) close_down();
}

void stop_run(std::uint32_t status) {
  exit_handler();
  platform::exit_process(status);
}

}  // namespace keldoran::runtime
