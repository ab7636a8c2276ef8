// Control-C, control-BREAK, the closing of the console window and the
// system shutting down.
#include <atomic>
#include <cstdint>

#include "platform/win32/native_handle.h"

namespace keldoran::platform {
namespace {

// Set before the routine is registered; read on the thread the system
// creates for each console event.
std::atomic<void (*)(ConsoleEvent)> installed_handler{nullptr};
std::atomic<bool> routine_registered{false};

BOOL WINAPI on_console_event(DWORD type) {
  ConsoleEvent event;
  switch (type) {
    case CTRL_C_EVENT: event = ConsoleEvent::control_c; break;
    case CTRL_BREAK_EVENT: event = ConsoleEvent::control_break; break;
    case CTRL_CLOSE_EVENT: event = ConsoleEvent::window_close; break;
    // A shut-down ends the process once the handlers return: the run ends
    // first, as on control-C, so that no table is left with a torn record.
    case CTRL_SHUTDOWN_EVENT: event = ConsoleEvent::terminate; break;
    default: return FALSE;  // log-off goes to the next handler
  }
  void (*handler)(ConsoleEvent) = installed_handler.load();
  if (handler == nullptr) return FALSE;
  handler(event);
  return TRUE;
}

}  // namespace

void install_console_event_handler(void (*handler)(ConsoleEvent event)) {
  installed_handler.store(handler);
  // A routine registered twice would be called twice for one event.
  if (!routine_registered.exchange(true)) SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace keldoran::platform

#if defined(KELDORAN_FAULT_INJECTION)
#include "platform/fault_injection.h"

namespace keldoran::platform::faults {
namespace {

DWORD WINAPI event_thread(LPVOID type) {
  on_console_event(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(type)));
  return 0;
}

// The system calls the routine on a thread it creates for the event; so does
// this, and waits for it.
void deliver_and_wait(DWORD type) {
  HANDLE thread =
      CreateThread(nullptr, 0, event_thread, reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(type)), 0, nullptr);
  if (thread == nullptr) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace

void deliver_console_interrupt() { deliver_and_wait(CTRL_C_EVENT); }

void deliver_terminate_request() { deliver_and_wait(CTRL_SHUTDOWN_EVENT); }

}  // namespace keldoran::platform::faults
#endif
