// The unit table: the block of every unit a statement has named, with the
// in-use mark that keeps two statements (or a statement and the end of the
// run) off one unit. Connection, the console unit and failures are
// unit_connection's and unit_failures' work; this file only keeps blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace keldoran::runtime {

inline constexpr std::int32_t console_unit = -1;
inline constexpr std::int32_t lowest_unit = -5;
inline constexpr std::size_t max_file_name = 256;
inline constexpr std::size_t initial_record_buffer = 8192;
// The first buffer of a disk file opened for reading only: two of the
// platform's read blocks, so that each request to fill it (the buffer less
// the part of a line it still holds) is a block or more, which the platform
// reads straight into the buffer rather than through its read-ahead block
// and a second copy. A power of two times initial_record_buffer, so that a
// longer line grows it to the sizes it would have grown to from the start.
inline constexpr std::size_t input_record_buffer = 2 * platform::read_block_size;
static_assert(input_record_buffer % initial_record_buffer == 0 &&
              ((input_record_buffer / initial_record_buffer) & (input_record_buffer / initial_record_buffer - 1)) == 0);

struct UnitBlock {
  std::int32_t unit = 0;
  char file_name[max_file_name + 1] = {};
  std::size_t file_name_length = 0;
  platform::File file;
  bool connected = false;
  bool read_only = false;
  bool disk_file = false;
  bool truncate_pending = false;
  // What the statements do with the file: a named pipe is opened for it.
  platform::Direction direction = platform::Direction::both;

  // The record buffer. Input: bytes [input_begin, input_end) are read ahead
  // and not yet cut into records. Output: bytes [0, output_gathered) are
  // whole records gathered and not yet written, and a record is built just
  // after them.
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_exhausted = false;  // the file has no more bytes, or a Ctrl-Z record ended it
  std::int32_t record_count = 0;  // input records taken: the line of the last one
  std::size_t output_gathered = 0;

  std::uint64_t records_end = 0;  // file offset just after the last complete record written
  std::uint32_t last_os_error = 0;

  std::string_view name() const { return {file_name, file_name_length}; }
};

enum class Claim { claimed, created, in_use, table_full };

struct ClaimResult {
  UnitBlock* block = nullptr;  // null for table_full
  Claim outcome = Claim::claimed;
};

// Finds the unit's block, or makes a zero-filled one, and sets its in-use
// mark. in_use: a statement holds it already (the mark stays as it was).
// table_full: no block could be made, the table full or memory exhausted.
ClaimResult claim_unit(std::int32_t unit);
void release_unit(std::int32_t unit);

// Drops the unit's block after a failed open; the unit stays unconnected.
void discard_unit(std::int32_t unit);

// Claims every unit in ascending unit number, skipping those a statement
// still holds, hands each to `close` and then drops it from the table.
void drop_every_unit(void (*close)(UnitBlock& block));

// The connected unit whose file has the native handle `native`, or nullptr.
const UnitBlock* unit_with_file(std::intptr_t native);

// The most bytes a record buffer may grow to; 0 (the default) sets no
// bound. A run sets it from what its longest record can need, so that an
// endless line (a device that never ends one) stops the run instead of
// taking every byte of memory.
void set_record_buffer_limit(std::size_t bytes);
std::size_t record_buffer_limit();

// Grows the unit's record buffer to at least `needed` bytes, keeping its
// contents. Returns false when memory is exhausted or the buffer would grow
// past the limit.
bool grow_record_buffer(UnitBlock& block, std::size_t needed);

}  // namespace keldoran::runtime
