// Reading, writing and cutting open files.
#include "platform/platform.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.h"
#include "platform/read_ahead.h"

namespace keldoran::platform {
namespace {

using faults::Call;
using faults::planned_error;

// read(2) until it is not interrupted.
IoResult read_now(int fd, void* buffer, std::size_t size) {
  IoResult result;
  for (;;) {
    ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) {
      result.count = static_cast<std::size_t>(got);
      return result;
    }
    if (errno == EINTR) continue;
    result.os_error = static_cast<std::uint32_t>(errno);
    return result;
  }
}

// Before a write or a cut: bytes read ahead and not taken go back to the
// file, so that the position is where the program's reads left it.
void give_back_read_ahead(File file) {
  if (const std::size_t left = read_ahead_left(file.read_ahead); left > 0) {
    ::lseek(static_cast<int>(file.native), -static_cast<off_t>(left), SEEK_CUR);
    forget_read_ahead(file.read_ahead);
  }
}

}  // namespace

IoResult read_bytes(File file, void* buffer, std::size_t size) {
  // An interrupted read is retried below like one the system interrupts.
  if (std::uint32_t error = planned_error(Call::read, file.native); error != 0 && error != EINTR) {
    IoResult result;
    result.os_error = error;
    return result;
  }
  const int fd = static_cast<int>(file.native);
  return read_through_block(file, buffer, size, [fd](void* into, std::size_t n) { return read_now(fd, into, n); });
}

IoResult write_bytes(File file, const void* buffer, std::size_t size) {
  give_back_read_ahead(file);
  IoResult result;
  const char* bytes = static_cast<const char*>(buffer);
  if (std::uint32_t error = planned_error(Call::write, file.native, nullptr, size); error != 0) {
    // A file that fills up takes part of the bytes before the call fails;
    // a stream takes a short record whole or not at all.
    if (!file.standard) {
      ssize_t put = ::write(static_cast<int>(file.native), bytes, size / 2);
      if (put > 0) result.count = static_cast<std::size_t>(put);
    }
    if (error != EINTR) {
      result.os_error = error;
      return result;
    }
  }
  while (result.count < size) {
    ssize_t put = ::write(static_cast<int>(file.native), bytes + result.count, size - result.count);
    if (put > 0) {
      result.count += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    result.os_error = put < 0 ? static_cast<std::uint32_t>(errno) : ENOSPC;
    return result;
  }
  return result;
}

std::uint32_t set_end_of_file(File file) {
  give_back_read_ahead(file);
  if (std::uint32_t error = planned_error(Call::set_end_of_file, file.native); error != 0) return error;
  int fd = static_cast<int>(file.native);
  off_t here = ::lseek(fd, 0, SEEK_CUR);
  if (here < 0) return static_cast<std::uint32_t>(errno);
  if (::ftruncate(fd, here) != 0) return static_cast<std::uint32_t>(errno);
  return 0;
}

std::uint32_t set_end_of_file_at(File file, std::uint64_t length) {
  give_back_read_ahead(file);
  if (std::uint32_t error = planned_error(Call::set_end_of_file, file.native); error != 0) return error;
  int fd = static_cast<int>(file.native);
  const off_t at = static_cast<off_t>(length);
  if (::ftruncate(fd, at) != 0) return static_cast<std::uint32_t>(errno);
  if (::lseek(fd, at, SEEK_SET) < 0) return static_cast<std::uint32_t>(errno);
  return 0;
}

bool is_disk_file(File file) {
  struct stat info;
  if (fstat(static_cast<int>(file.native), &info) != 0) return false;
  return S_ISREG(info.st_mode);
}

std::int64_t read_offset(File file) {
  // A pipe, a FIFO or a terminal has no position: lseek fails on it.
  const off_t here = ::lseek(static_cast<int>(file.native), 0, SEEK_CUR);
  if (here < 0) return -1;
  return static_cast<std::int64_t>(here) - static_cast<std::int64_t>(read_ahead_left(file.read_ahead));
}

std::uint32_t seek_for_read(File file, std::uint64_t offset) {
  forget_read_ahead(file.read_ahead);
  if (::lseek(static_cast<int>(file.native), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return static_cast<std::uint32_t>(errno);
  }
  return 0;
}

}  // namespace keldoran::platform
