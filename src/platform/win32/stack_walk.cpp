// The calling thread's return addresses, each named by its image and its
// offset from the image's load address.
#include "platform/win32/native_handle.h"

#include <cstring>

namespace keldoran::platform {
namespace {

// RtlCaptureStackBackTrace refuses requests where skip + count reach 63.
constexpr int max_captured = 62;

// Copies the last component of a module path (after '\', '/' or ':').
void copy_file_name(const char* path, char* out, std::size_t capacity) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  std::size_t length = std::strlen(name);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, name, length);
  out[length] = '\0';
}

StackFrame describe(void* address) {
  StackFrame frame{};
  auto pc = reinterpret_cast<std::uintptr_t>(address);
  HMODULE module = nullptr;
  char path[MAX_PATH + 1];
  DWORD length = 0;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module))
    length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) {
    // Code outside any loaded image: no name, the plain address.
    frame.image[0] = '\0';
    frame.pc = static_cast<std::uint32_t>(pc);
    return frame;
  }
  path[length] = '\0';
  copy_file_name(path, frame.image, sizeof frame.image);
  frame.pc = static_cast<std::uint32_t>(pc - reinterpret_cast<std::uintptr_t>(module));
  return frame;
}

}  // namespace

int walk_stack(StackFrame* frames, int capacity, int skip) {
  if (capacity <= 0) return 0;
  if (skip < 0) skip = 0;
  // One more frame than asked: this function's own.
  int first = skip + 1;
  if (first >= max_captured) return 0;
  int wanted = capacity < max_captured - first ? capacity : max_captured - first;
  void* addresses[max_captured];
  int count = RtlCaptureStackBackTrace(static_cast<DWORD>(first), static_cast<DWORD>(wanted),
                                       addresses, nullptr);
  int stored = 0;
  // A null return address ends the chain; some walkers go on past it into
  // whatever the thread's start left on the stack.
  while (stored < count && addresses[stored] != nullptr) {
    frames[stored] = describe(addresses[stored]);
    ++stored;
  }
  return stored;
}

}  // namespace keldoran::platform
