// Fault injection for the test build of the program (keldoran_faulty, built
// with KELDORAN_FAULT_INJECTION). The platform implementations ask the fault
// plan before each file call whether it must fail; in the shipped program
// `fault_injection` is false, every such question sits in a discarded
// `if constexpr` branch, and nothing of the plan is compiled or linked.
//
// The plan comes from the environment variable KELDORAN_FAULTS, a comma-
// separated list of KIND:N:ERROR (the Nth call of KIND fails) or KIND:N+:ERROR
// (every call of KIND from the Nth on fails). KIND is open, read, write,
// set_end_of_file, close, full_path or allocate (a request for memory,
// resize_memory, traced on the name "memory"); ERROR is no_space, io_error,
// too_large, access_denied, interrupted, too_many_files, no_device,
// bad_name, no_memory, control_c (the console's
// control-C event is raised at the call, before it does its work, and the
// call waits until the event's handler has dealt with it), or terminate
// (the same with the request to stop). Calls on the
// standard error stream are never counted: it carries the reports.
//
// KELDORAN_FAULT_TRACE may name a file to which every counted call is
// appended as one line: the kind, its number, for a write the number of bytes
// it was asked to write, and the file's name ("-" for a standard stream),
// separated by blanks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace keldoran::platform::faults {

#if defined(KELDORAN_FAULT_INJECTION)
inline constexpr bool fault_injection = true;
#else
inline constexpr bool fault_injection = false;
#endif

enum class Call { open, read, write, set_end_of_file, close, full_path, allocate };
enum class Error {
  no_space, io_error, too_large, access_denied, interrupted,
  too_many_files, no_device, bad_name,  // open failures the run reports by their own conditions
  no_memory,
};

// Counts one call of `call` on `handle` (open and full_path: on the file
// `name`; write: of `bytes`) and returns the platform's error code it must
// fail with, or 0.
std::uint32_t fault_for(Call call, std::intptr_t handle, const char* name, std::size_t bytes);

// Names the handle a successful open returned, for the trace.
void note_open(std::intptr_t handle, const char* name);

// The platform's own code for each error of the plan.
std::uint32_t native_error(Error error);

// Raises the console's control-C event and returns once its handler has
// returned (a handler that ends the process never lets it return).
void deliver_console_interrupt();
// The same for the request to stop (SIGTERM; on Windows the shut-down event).
void deliver_terminate_request();

// What the implementations call. In the shipped program the first is 0 and
// neither names the plan, whose functions above exist in the test build only.
[[gnu::always_inline]] inline std::uint32_t planned_error(Call call, std::intptr_t handle,
                                                         const char* name = nullptr, std::size_t bytes = 0) {
  if constexpr (fault_injection) {
    return fault_for(call, handle, name, bytes);
  } else {
    return 0;
  }
}

[[gnu::always_inline]] inline void opened(std::intptr_t handle, const char* name) {
  if constexpr (fault_injection) note_open(handle, name);
}

}  // namespace keldoran::platform::faults
