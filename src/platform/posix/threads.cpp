// Threads of the process's own, with POSIX threads.
#include "platform/platform.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <new>

namespace keldoran::platform {

struct Thread {
  pthread_t handle;
  void (*work)(void*);
  void* argument;
};

namespace {

void* run_thread(void* thread) {
  Thread& self = *static_cast<Thread*>(thread);
  self.work(self.argument);
  return nullptr;
}

}  // namespace

int processor_count() {
  // The processors this process may run on, which a container or `taskset`
  // may make fewer than the machine's.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 1) return CPU_COUNT(&allowed);
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count >= 1 ? static_cast<int>(count) : 1;
}

Thread* start_thread(void (*work)(void* argument), void* argument) {
  Thread* thread = new (std::nothrow) Thread{pthread_t{}, work, argument};
  if (thread == nullptr) return nullptr;
  if (::pthread_create(&thread->handle, nullptr, run_thread, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void join_thread(Thread* thread) {
  if (thread == nullptr) return;
  ::pthread_join(thread->handle, nullptr);
  delete thread;
}

}  // namespace keldoran::platform
