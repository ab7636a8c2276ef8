// Walking the calling thread's stack for the traceback. Each frame is named
// by the file name of the image holding the code and the address relative to
// that image's load address, which addr2line resolves.
#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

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

struct LoadedObject {
  std::uintptr_t address;
  const char* name = nullptr;  // the loader's name for it; empty for the program itself
  std::uintptr_t load_bias = 0;
};

int find_loaded_object(dl_phdr_info* info, std::size_t, void* data) {
  auto* object = static_cast<LoadedObject*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (object->address - start >= segment.p_memsz) continue;
    object->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    object->load_bias = info->dlpi_addr;
    return 1;
  }
  return 0;
}

// A statically linked program has no loader to answer dladdr; its own
// program headers still say which code is the program's, and the program's
// name is the one it was started by, as the loader would give it.
void name_from_program_headers(std::uintptr_t address, StackFrame& frame) {
  LoadedObject object{address};
  if (::dl_iterate_phdr(find_loaded_object, &object) == 0) {
    copy_base_name("", frame.image, sizeof frame.image);
    frame.pc = static_cast<std::uint32_t>(address);
    return;
  }
  copy_base_name(object.name[0] != '\0' ? object.name : program_invocation_name, frame.image, sizeof frame.image);
  frame.pc = static_cast<std::uint32_t>(address - object.load_bias);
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
      name_from_program_headers(address, frame);
    }
  }
  return stored;
}

}  // namespace keldoran::platform
