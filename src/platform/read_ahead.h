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
// Only a request smaller than a block reads a new block (any request takes
// the bytes still read ahead first); standard streams never read ahead
// (they have no ReadAhead).
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace keldoran::platform {

inline constexpr std::size_t read_ahead_block = read_block_size;

struct ReadAhead {
  char* bytes = nullptr;  // read_ahead_block bytes, from the first block read
  std::size_t begin = 0;  // [begin, end) read from the file, not yet taken
  std::size_t end = 0;
};

// nullptr when memory is short: the file is then read request by request.
inline ReadAhead* new_read_ahead() {
  void* const memory = resize_memory(nullptr, sizeof(ReadAhead));
  return memory != nullptr ? new (memory) ReadAhead : nullptr;
}

inline void delete_read_ahead(ReadAhead* ahead) {
  if (ahead == nullptr) return;
  free_memory(ahead->bytes);
  free_memory(ahead);  // nothing to destroy: its members are plain values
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

// The block a request of `size` bytes is read ahead into, made on first
// use; nullptr for a file without a ReadAhead, for a request of a block or
// more, and when memory is short.
inline char* block_for(ReadAhead* ahead, std::size_t size) {
  if (ahead == nullptr || size >= read_ahead_block) return nullptr;
  if (ahead->bytes == nullptr) ahead->bytes = static_cast<char*>(resize_memory(nullptr, read_ahead_block));
  return ahead->bytes;
}

// read_bytes on either system, once the fault plan has had its say.
// `read_now(buffer, size)` is one read of the system's.
template <class ReadNow>
IoResult read_through_block(File file, void* buffer, std::size_t size, ReadNow read_now) {
  ReadAhead* const ahead = file.read_ahead;
  // Bytes read ahead come first, whatever the size asked for.
  if (read_ahead_left(ahead) > 0) return IoResult{take_read_ahead(*ahead, buffer, size), 0};
  char* const block = block_for(ahead, size);
  if (block == nullptr) return read_now(buffer, size);
  const IoResult got = read_now(block, read_ahead_block);
  // A block that fails has read nothing: the request is made at its own size.
  if (got.os_error != 0) return read_now(buffer, size);
  ahead->begin = 0;
  ahead->end = got.count;
  if (got.count == 0) return got;  // end of file
  return IoResult{take_read_ahead(*ahead, buffer, size), 0};
}

inline void forget_read_ahead(ReadAhead* ahead) {
  if (ahead != nullptr) ahead->begin = ahead->end = 0;
}

}  // namespace keldoran::platform
