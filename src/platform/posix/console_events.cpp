// Console events on POSIX: SIGINT is control-C, SIGQUIT control-BREAK,
// SIGHUP the closing of the terminal window and SIGTERM the request to stop
// that timeout(1), batch schedulers and a system going down send. The four
// signals are blocked in
// every thread and taken by sigwait on a thread of their own, so the handler
// runs as ordinary code beside the program's thread, as it would on a console
// platform that calls its handlers on a thread it provides.
#include "platform/platform.h"

#include <csignal>
#include <pthread.h>

#if defined(KELDORAN_FAULT_INJECTION)
#include <atomic>
#include <ctime>
#include <unistd.h>

#include "platform/fault_injection.h"
#endif

namespace keldoran::platform {
namespace {

void (*event_handler)(ConsoleEvent) = nullptr;

#if defined(KELDORAN_FAULT_INJECTION)
// Events whose handler has returned, for the test build's interrupts.
std::atomic<unsigned> events_handled{0};
#endif

sigset_t console_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

void* wait_for_events(void*) {
  const sigset_t set = console_signals();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    switch (signal) {
      case SIGINT: event_handler(ConsoleEvent::control_c); break;
      case SIGQUIT: event_handler(ConsoleEvent::control_break); break;
      case SIGHUP: event_handler(ConsoleEvent::window_close); break;
      case SIGTERM: event_handler(ConsoleEvent::terminate); break;
      default: break;
    }
#if defined(KELDORAN_FAULT_INJECTION)
    ++events_handled;
#endif
  }
  return nullptr;
}

}  // namespace

void install_console_event_handler(void (*handler)(ConsoleEvent event)) {
  event_handler = handler;
  const sigset_t set = console_signals();
  // Threads started later inherit the mask, so only the waiting thread ever
  // takes these signals.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t thread;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  if (pthread_create(&thread, &attributes, wait_for_events, nullptr) != 0) {
    // Without the thread the signals keep their default action.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

}  // namespace keldoran::platform

#if defined(KELDORAN_FAULT_INJECTION)
namespace keldoran::platform::faults {

// The signal goes to the process, as a terminal's control-C does, so that
// the waiting thread takes it.
namespace {

void deliver_and_wait(int signal) {
  const unsigned before = events_handled.load();
  ::kill(::getpid(), signal);
  const timespec pause = {0, 1000000};
  while (events_handled.load() == before) nanosleep(&pause, nullptr);
}

}  // namespace

void deliver_console_interrupt() { deliver_and_wait(SIGINT); }

void deliver_terminate_request() { deliver_and_wait(SIGTERM); }

}  // namespace keldoran::platform::faults
#endif
