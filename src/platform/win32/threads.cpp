// Threads of the process's own, with the Win32 thread calls.
#include <new>

#include "platform/win32/native_handle.h"

namespace keldoran::platform {

// Carries the work and its argument to run_thread in a heap block that start_thread also returns
// as the caller's token; join_thread frees it, so a started thread is joined at most once.
struct Thread {
  HANDLE handle;
  void (*work)(void*);
  void* argument;
};

namespace {

DWORD WINAPI run_thread(LPVOID thread) {
  Thread& self = *static_cast<Thread*>(thread);
  self.work(self.argument);
  return 0;
}

}  // namespace

int processor_count() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || process_mask == 0) return 1;
  int count = 0;
  // Each pass clears the lowest set bit: 1011 becomes 1010, 1000, then 0, giving 3.
  for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
  return count;
}

Thread* start_thread(void (*work)(void* argument), void* argument) {
  Thread* thread = new (std::nothrow) Thread{nullptr, work, argument};
  if (thread == nullptr) return nullptr;
  thread->handle = CreateThread(nullptr, 0, run_thread, thread, 0, nullptr);
  if (thread->handle == nullptr) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void join_thread(Thread* thread) {
  if (thread == nullptr) return;
  // The wait comes before the delete because run_thread reads the block.
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

}  // namespace keldoran::platform
