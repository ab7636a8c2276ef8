// Walking the calling thread's stack for the traceback. Each frame is named
// by the file name of the image holding the code and the address relative to
// that image's load address, which addr2line resolves.
#include "platform/platform.h"

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

namespace keldoran::platform {
namespace {

void copy_base_name(const char* path, char* out, std::size_t capacity) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  const char* base = slash != nullptr ? slash + 1 : (path != nullptr ? path : "");
  std::size_t length = std::strlen(base);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, base, length);
  out[length] = '\0';
}

}  // namespace

int walk_stack(StackFrame* frames, int capacity, int skip) {
  constexpr int max_depth = 64;
  void* addresses[max_depth];
  int depth = ::backtrace(addresses, max_depth);
  if (depth <= 0) return -1;
  int first = skip + 1;  // this function's own frame is never shown
  int stored = 0;
  for (int i = first; i < depth && stored < capacity; ++i) {
    StackFrame& frame = frames[stored++];
    const auto address = reinterpret_cast<std::uintptr_t>(addresses[i]);
    Dl_info info;
    if (::dladdr(addresses[i], &info) != 0 && info.dli_fbase != nullptr) {
      copy_base_name(info.dli_fname, frame.image, sizeof frame.image);
      frame.pc = static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    } else {
      copy_base_name("", frame.image, sizeof frame.image);
      frame.pc = static_cast<std::uint32_t>(address);
    }
  }
  return stored;
}

}  // namespace keldoran::platform
