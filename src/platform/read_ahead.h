// Reading a file in blocks larger than the program's requests, without
// anything but the number of system calls showing it.
//
// The record layer asks for the free space of its buffer, a few KiB at a
// time; each request is a system call, and on a file of many megabytes the
// calls cost more than the copying. So read_bytes reads 64 KiB at once and
// serves the requests from that block. It stays invisible because:
// - the bytes arrive in the same order, only cut differently, and the
//   record layer joins what it gets;
// - a block read that fails has read nothing, so the request is then made
//   again at its own size: the bytes before a bad spot arrive as they did,
//   and the failure is met at the same request, whether the system fails a
//   whole read (Windows) or returns what precedes the spot first (POSIX);
// - the planned faults of the test build are counted per request, before
//   this layer, so a plan names the same call as it always has;
// - before a write or a cut, bytes read ahead and not yet taken are given
//   back by moving the file's position back over them.
// Only requests smaller than a block take this way; standard streams never
// do (they have no ReadAhead).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace keldoran::platform {

inline constexpr std::size_t read_ahead_block = 64 * 1024;

struct ReadAhead {
  char* bytes = nullptr;  // read_ahead_block bytes, from the first block read
  std::size_t begin = 0;  // [begin, end) read from the file, not yet taken
  std::size_t end = 0;
};

// nullptr when memory is short: the file is then read request by request.
inline ReadAhead* new_read_ahead() { return new (std::nothrow) ReadAhead; }

inline void delete_read_ahead(ReadAhead* ahead) {
  if (ahead == nullptr) return;
  std::free(ahead->bytes);
  delete ahead;
}

// Bytes read ahead and not yet taken.
inline std::size_t read_ahead_left(const ReadAhead* ahead) {
  return ahead == nullptr ? 0 : ahead->end - ahead->begin;
}

// Up to `size` of the bytes read ahead into `buffer`; 0 when there are none.
inline std::size_t take_read_ahead(ReadAhead& ahead, void* buffer, std::size_t size) {
  const std::size_t left = ahead.end - ahead.begin;
  const std::size_t taken = size < left ? size : left;
  std::memcpy(buffer, ahead.bytes + ahead.begin, taken);
  ahead.begin += taken;
  return taken;
}

// Whether a request of `size` bytes is served from a block: the file has a
// ReadAhead whose block exists or can be made.
inline bool reads_ahead(File file, std::size_t size) {
  ReadAhead* const ahead = file.read_ahead;
  if (ahead == nullptr || size >= read_ahead_block) return false;
  if (ahead->bytes == nullptr) ahead->bytes = static_cast<char*>(std::malloc(read_ahead_block));
  return ahead->bytes != nullptr;
}

// A block just read: `count` bytes at the start of the block.
inline void keep_read_ahead(ReadAhead& ahead, std::size_t count) {
  ahead.begin = 0;
  ahead.end = count;
}

inline void forget_read_ahead(ReadAhead* ahead) {
  if (ahead != nullptr) ahead->begin = ahead->end = 0;
}

}  // namespace keldoran::platform
