// Reading, writing and cutting open files.
#include "platform/win32/native_handle.h"

namespace keldoran::platform {
namespace {

using win32::to_handle;

// ReadFile and WriteFile take a DWORD count; larger transfers go in pieces.
constexpr std::size_t max_transfer = 1u << 30;

DWORD chunk_of(std::size_t size) {
  return static_cast<DWORD>(size < max_transfer ? size : max_transfer);
}

}  // namespace

IoResult read_bytes(File file, void* buffer, std::size_t size) {
  DWORD count = 0;
  if (ReadFile(to_handle(file), buffer, chunk_of(size), &count, nullptr))
    return IoResult{count, 0};
  DWORD code = GetLastError();
  // A pipe whose writer has gone away has simply ended.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return IoResult{0, 0};
  return IoResult{0, code};
}

IoResult write_bytes(File file, const void* buffer, std::size_t size) {
  const char* next = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(to_handle(file), next + done, chunk_of(size - done), &written, nullptr))
      return IoResult{done, GetLastError()};
    // A write that takes nothing would loop forever.
    if (written == 0) return IoResult{done, ERROR_WRITE_FAULT};
    done += written;
  }
  return IoResult{done, 0};
}

std::uint32_t set_end_of_file(File file) {
  return SetEndOfFile(to_handle(file)) ? 0 : GetLastError();
}

bool is_disk_file(File file) { return GetFileType(to_handle(file)) == FILE_TYPE_DISK; }

}  // namespace keldoran::platform
