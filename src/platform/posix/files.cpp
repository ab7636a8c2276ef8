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
#include <cstring>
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

// The files open_file has open, by identity. A run holds a handful; a
// file past the last slot is simply not remembered.
struct OpenIdentity {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};
OpenIdentity open_identities[64];

void remember_identity(int fd, const struct stat& info) {
  for (OpenIdentity& slot : open_identities) {
    if (slot.fd < 0) {
      slot = {fd, info.st_dev, info.st_ino};
      return;
    }
  }
}

void forget_identity(int fd) {
  for (OpenIdentity& slot : open_identities) {
    if (slot.fd == fd) slot = OpenIdentity{};
  }
}

// The descriptor of an open file that is `info`'s file, or -1.
int held_as(const struct stat& info, int except_fd) {
  for (const OpenIdentity& slot : open_identities) {
    if (slot.fd >= 0 && slot.fd != except_fd && slot.device == info.st_dev && slot.inode == info.st_ino) return slot.fd;
  }
  return -1;
}

bool names_a_pipe(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
}

// A named pipe opened for one direction. A reader's open waits for a
// writer; a writer's open does not wait, and fails with ENXIO when nothing
// reads the pipe, and its writes then wait as usual.
OpenResult open_pipe(const char* path, Direction direction) {
  const bool writes = direction == Direction::writes;
  const int flags = (writes ? O_WRONLY | O_NONBLOCK : O_RDONLY) | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENXIO) return OpenResult{File{}, OpenFailure::no_reader, ENXIO};
    return failed(errno);
  }
  if (writes) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  faults::opened(fd, path);
  OpenResult result;
  result.file.native = fd;
  result.file.read_ahead = new_read_ahead();
  return result;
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

OpenResult open_file(const char* path, Access access, Creation creation, Direction direction) {
  const bool writer = access == Access::read_write;
  int flags = (writer ? O_RDWR : O_RDONLY) | O_CLOEXEC | creation_flags(creation);
  if (std::uint32_t error = planned_error(Call::open, -1, path); error != 0) {
    return failed(static_cast<int>(error));
  }
  if (direction != Direction::both && creation != Creation::create_new && names_a_pipe(path)) {
    return open_pipe(path, direction);
  }
  int fd = ::open(path, flags, 0666);
  if (fd < 0) return failed(errno);

  struct stat info = {};
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return failed(EISDIR);
  }
  if (int error = take_sharing_lock(fd, writer); error != 0) {
    ::close(fd);
    OpenResult refused = failed(error);
    if (known && (refused.same_as = held_as(info, -1)) >= 0) refused.failure = OpenFailure::open_here;
    return refused;
  }
  // A temporary file lives only as long as its descriptor.
  if (creation == Creation::temporary) ::unlink(path);
  if (known) remember_identity(fd, info);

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

WriteProbe probe_writing(const char* path) {
  struct stat info;
  if (::stat(path, &info) != 0) {
    if (errno != ENOENT) return errno == ENOTDIR ? WriteProbe::no_folder : WriteProbe::not_writable;
    // Absent: the folder decides whether it may be created.
    char folder[4096];
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ::access(".", W_OK | X_OK) == 0 ? WriteProbe::writable : WriteProbe::not_writable;
    const std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    if (length >= sizeof folder) return WriteProbe::not_writable;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    if (::access(folder, W_OK | X_OK) == 0) return WriteProbe::writable;
    return errno == ENOENT || errno == ENOTDIR ? WriteProbe::no_folder : WriteProbe::not_writable;
  }
  if (S_ISDIR(info.st_mode)) return WriteProbe::not_a_file;
  if (S_ISFIFO(info.st_mode)) return WriteProbe::writable;
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return WriteProbe::writable;
  }
  if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) return WriteProbe::not_writable;
  // Refused for writing: a run opens it for reading alone, and its first
  // write is refused, if it may be read.
  const int reader = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (reader < 0) return WriteProbe::not_writable;
  ::close(reader);
  return WriteProbe::read_only;
}

OpenResult open_for_append(const char* path) {
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);
  OpenResult result;
  result.file.native = fd;
  struct stat info;
  if (fstat(fd, &info) == 0) result.same_as = held_as(info, fd);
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
  forget_identity(static_cast<int>(file.native));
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
