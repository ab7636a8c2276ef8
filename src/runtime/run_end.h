// The end of the run: every way a run ends (the normal stop, a severe
// report, a console interrupt) closes down through exit_handler and leaves
// through stop_run. This sits below the unit table and the reports, so that
// neither calls up into the other: the unit table hands its close-down in
// here when its first unit is made (set_close_down).
#pragma once

#include <cstdint>

namespace keldoran::runtime {

// Claims the end of the run for the calling thread. False when another
// thread has claimed it already.
bool begin_ending();

// True once some thread has begun ending the run, and it is not this one.
bool another_thread_is_ending();

// A thread that finds another one ending the run stays quiet and waits for
// the process to end; otherwise it returns at once.
void wait_if_another_thread_is_ending();

// What exit_handler runs to close the units.
using CloseDown = void (*)();
void set_close_down(CloseDown close_down);

// Claims the end of the run (or waits for the thread that has it) and runs
// the close-down. Safe to call twice: the second call finds nothing to close.
void exit_handler();

// The end of the run: exit_handler, then the process ends with `status`
// (0 for the normal end).
[[noreturn]] void stop_run(std::uint32_t status = 0);

}  // namespace keldoran::runtime
