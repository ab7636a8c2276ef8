// Opening and closing files and devices with open(2) and close(2): a
// creation rule, and the sharing rule below.
//
// The sharing rule "others may read, not write" is kept with open file
// description locks: a read-write open takes a write lock on the whole file,
// a read-only open a read lock. Two read-write opens of the same file, in
// this process or another, therefore refuse each other, while programs that
// only read without locking are never held up.
#include "platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.h"
#include "platform/read_ahead.h"

namespace keldoran::platform {
namespace {

using faults::Call;
using faults::planned_error;

OpenFailure classify(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenFailure::not_found;
    case EACCES:
    case EROFS:
    case EPERM:
      return OpenFailure::access_denied;
    case EMFILE:
    case ENFILE:
      return OpenFailure::too_many_files;
    case ENXIO:
    case ENODEV:
      return OpenFailure::no_such_device;
    case EEXIST:
      return OpenFailure::already_exists;
    case ENAMETOOLONG:
    case EILSEQ:
      return OpenFailure::bad_name;
    default:
      return OpenFailure::other;
  }
}

OpenResult failed(int error) {
  OpenResult result;
  result.failure = classify(error);
  result.os_error = static_cast<std::uint32_t>(error);
  return result;
}

int creation_flags(Creation creation) {
  switch (creation) {
    case Creation::open_existing: return 0;
    case Creation::create_new: return O_CREAT | O_EXCL;
    case Creation::open_or_create: return O_CREAT;
    case Creation::temporary: return O_CREAT | O_EXCL;
  }
  return 0;
}

// Returns 0, or the errno of a sharing failure. File systems without lock
// support are opened without the rule rather than refused.
int take_sharing_lock(int fd, bool writer) {
  struct flock lock = {};
  lock.l_type = writer ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however it grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  int error = errno;
  if (error == EAGAIN || error == EACCES) return EAGAIN;
  return 0;
}

}  // namespace

OpenResult open_file(const char* path, Access access, Creation creation) {
  const bool writer = access == Access::read_write;
  int flags = (writer ? O_RDWR : O_RDONLY) | O_CLOEXEC | creation_flags(creation);
  if (std::uint32_t error = planned_error(Call::open, -1, path); error != 0) {
    return failed(static_cast<int>(error));
  }
  int fd = ::open(path, flags, 0666);
  if (fd < 0) return failed(errno);

  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return failed(EISDIR);
  }
  if (int error = take_sharing_lock(fd, writer); error != 0) {
    ::close(fd);
    return failed(error);
  }
  // A temporary file lives only as long as its descriptor.
  if (creation == Creation::temporary) ::unlink(path);

  faults::opened(fd, path);
  OpenResult result;
  result.file.native = fd;
  result.file.read_ahead = new_read_ahead();
  return result;
}

OpenResult open_second_reader(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  OpenResult result;
  result.file.native = fd;
  result.file.read_ahead = new_read_ahead();
  return result;
}

OpenResult open_for_append(const char* path) {
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);
  OpenResult result;
  result.file.native = fd;
  return result;
}

OpenResult open_device(Device device) {
  OpenResult result;
  switch (device) {
    case Device::console_output:
      result.file = standard_output();
      return result;
    case Device::console_input:
      result.file.native = STDIN_FILENO;
      result.file.standard = true;
      return result;
    case Device::null_device:
      return open_file("/dev/null", Access::read_write, Creation::open_existing);
    case Device::other:
      break;
  }
  return failed(ENODEV);
}

std::uint32_t close_file(File file) {
  if (file.standard || file.native < 0) return 0;
  delete_read_ahead(file.read_ahead);
  // Linux lets the descriptor go even when close reports an error.
  const std::uint32_t planned = planned_error(Call::close, file.native);
  if (::close(static_cast<int>(file.native)) != 0 && errno != EINTR) {
    return static_cast<std::uint32_t>(errno);
  }
  if (planned != 0 && planned != EINTR) return planned;
  return 0;
}

std::int64_t file_length(File file) {
  struct stat status;
  if (::fstat(static_cast<int>(file.native), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace keldoran::platform
