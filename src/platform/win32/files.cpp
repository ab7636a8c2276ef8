// Opening and closing files and devices with CreateFile and CloseHandle.
#include "platform/win32/native_handle.h"

#include "platform/fault_injection.h"
#include "platform/read_ahead.h"

namespace keldoran::platform {
namespace {

using faults::Call;
using faults::planned_error;

using win32::to_file;
using win32::to_handle;

// The caller decides what to do from the class (retry read-only on
// access_denied, pick the report); the raw code goes along for its text.
OpenFailure classify_open_error(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenFailure::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return OpenFailure::access_denied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return OpenFailure::too_many_files;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
      return OpenFailure::no_such_device;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return OpenFailure::already_exists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return OpenFailure::bad_name;
    default:
      // A sharing violation lands here on purpose: the caller reports it as a
      // plain open failure preceded by the system's own text.
      return OpenFailure::other;
  }
}

OpenResult create_file(const char* path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) {
  HANDLE handle = CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return OpenResult{to_file(handle, false)};
  DWORD code = GetLastError();
  return OpenResult{File{}, classify_open_error(code), code};
}

DWORD disposition_of(Creation creation) {
  switch (creation) {
    case Creation::open_existing: return OPEN_EXISTING;
    case Creation::create_new: return CREATE_NEW;
    case Creation::open_or_create: return OPEN_ALWAYS;
    case Creation::temporary: return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

// Opens one of the console buffers; a process without a console gets its
// standard handle instead, which is left open at close.
OpenResult open_console(const char* name, DWORD standard_handle) {
  OpenResult console = create_file(name, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL);
  if (console.failure == OpenFailure::none) return console;
  HANDLE handle = GetStdHandle(standard_handle);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return console;
  return OpenResult{to_file(handle, true)};
}

}  // namespace

// A named pipe is no file of a folder here: `direction` changes nothing.
// Files held under another name are refused by the sharing rule itself,
// with the system's text for it.
OpenResult open_file(const char* path, Access access, Creation creation, Direction) {
  DWORD desired = access == Access::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD flags = creation == Creation::temporary
                    ? FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE
                    : FILE_ATTRIBUTE_NORMAL;
  if (DWORD error = planned_error(Call::open, -1, path); error != 0) {
    return OpenResult{File{}, classify_open_error(error), error};
  }
  // Other openers may read the file while we hold it, never write it; a
  // read-only open under someone else's write access fails the same way.
  OpenResult opened = create_file(path, desired, FILE_SHARE_READ, disposition_of(creation), flags);
  if (opened.failure == OpenFailure::none) {
    faults::opened(opened.file.native, path);
    opened.file.read_ahead = new_read_ahead();
  }
  return opened;
}

OpenResult open_second_reader(const char* path) {
  // The first open writes, or may: this one must let it.
  OpenResult opened = create_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL);
  if (opened.failure == OpenFailure::none) opened.file.read_ahead = new_read_ahead();
  return opened;
}

// From the attributes alone: opening a file the run holds would meet its
// own sharing rule, and whether a folder takes a new file is known only by
// creating one.
WriteProbe probe_writing(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError() == ERROR_PATH_NOT_FOUND ? WriteProbe::no_folder : WriteProbe::writable;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return WriteProbe::not_a_file;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return WriteProbe::read_only;
  return WriteProbe::writable;
}

OpenResult open_for_append(const char* path) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end of
  // the file, even when another process appends to it too.
  return create_file(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL);
}

OpenResult open_device(Device device) {
  switch (device) {
    case Device::console_output:
      return open_console("CONOUT$", STD_OUTPUT_HANDLE);
    case Device::console_input:
      return open_console("CONIN$", STD_INPUT_HANDLE);
    case Device::null_device:
      return create_file("NUL", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL);
    case Device::other:
      break;
  }
  return OpenResult{File{}, OpenFailure::no_such_device, ERROR_BAD_UNIT};
}

std::uint32_t close_file(File file) {
  if (file.standard) return 0;
  // (HANDLE)-1 doubles as the current-process pseudo handle, which
  // CloseHandle would accept without closing anything.
  if (to_handle(file) == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  delete_read_ahead(file.read_ahead);
  const DWORD planned = planned_error(Call::close, file.native);
  if (!CloseHandle(to_handle(file))) return GetLastError();
  return planned;
}

std::int64_t file_length(File file) {
  if (!is_disk_file(file)) return -1;
  LARGE_INTEGER length;
  if (!GetFileSizeEx(to_handle(file), &length)) return -1;
  return static_cast<std::int64_t>(length.QuadPart);
}

}  // namespace keldoran::platform
