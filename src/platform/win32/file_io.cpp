// Reading, writing and cutting open files.
#include "platform/win32/native_handle.h"

#include "platform/fault_injection.h"
#include "platform/read_ahead.h"

namespace keldoran::platform {
namespace {

using faults::Call;
using faults::planned_error;
using win32::to_handle;

// ReadFile and WriteFile take a DWORD count; larger transfers go in pieces.
constexpr std::size_t max_transfer = 1u << 30;

DWORD chunk_of(std::size_t size) {
  return static_cast<DWORD>(size < max_transfer ? size : max_transfer);
}

IoResult read_now(File file, void* buffer, std::size_t size) {
  DWORD count = 0;
  if (ReadFile(to_handle(file), buffer, chunk_of(size), &count, nullptr)) return IoResult{count, 0};
  DWORD code = GetLastError();
  // A pipe whose writer has gone away has simply ended.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return IoResult{0, 0};
  return IoResult{0, code};
}

// Before a write or a cut: bytes read ahead and not taken go back to the
// file, so that the position is where the program's reads left it.
void give_back_read_ahead(File file) {
  if (const std::size_t left = read_ahead_left(file.read_ahead); left > 0) {
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(left);
    SetFilePointerEx(to_handle(file), back, nullptr, FILE_CURRENT);
    forget_read_ahead(file.read_ahead);
  }
}

}  // namespace

IoResult read_bytes(File file, void* buffer, std::size_t size) {
  if (DWORD error = planned_error(Call::read, file.native); error != 0) return IoResult{0, error};
  return read_through_block(file, buffer, size, [file](void* into, std::size_t n) { return read_now(file, into, n); });
}

IoResult write_bytes(File file, const void* buffer, std::size_t size) {
  give_back_read_ahead(file);
  const char* next = static_cast<const char*>(buffer);
  std::size_t done = 0;
  if (DWORD error = planned_error(Call::write, file.native, nullptr, size); error != 0) {
    // A file that fills up takes part of the bytes before the call fails;
    // a stream takes a short record whole or not at all.
    DWORD written = 0;
    if (!file.standard && WriteFile(to_handle(file), next, chunk_of(size / 2), &written, nullptr)) {
      done = written;
    }
    return IoResult{done, error};
  }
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
  give_back_read_ahead(file);
  if (DWORD error = planned_error(Call::set_end_of_file, file.native); error != 0) return error;
  return SetEndOfFile(to_handle(file)) ? 0 : GetLastError();
}

std::uint32_t set_end_of_file_at(File file, std::uint64_t length) {
  give_back_read_ahead(file);
  if (DWORD error = planned_error(Call::set_end_of_file, file.native); error != 0) return error;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(to_handle(file), at, nullptr, FILE_BEGIN)) return GetLastError();
  return SetEndOfFile(to_handle(file)) ? 0 : GetLastError();
}

bool is_disk_file(File file) { return GetFileType(to_handle(file)) == FILE_TYPE_DISK; }

std::int64_t read_offset(File file) {
  // A pipe has no position to come back to.
  if (!is_disk_file(file)) return -1;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER here;
  if (!SetFilePointerEx(to_handle(file), zero, &here, FILE_CURRENT)) return -1;
  return static_cast<std::int64_t>(here.QuadPart) - static_cast<std::int64_t>(read_ahead_left(file.read_ahead));
}

std::uint32_t seek_for_read(File file, std::uint64_t offset) {
  forget_read_ahead(file.read_ahead);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(to_handle(file), at, nullptr, FILE_BEGIN) ? 0 : GetLastError();
}

}  // namespace keldoran::platform
