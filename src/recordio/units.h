// Units: the table of connected files, connection with a status, the in-use
// marks of statements, and the one close-down every end of a run goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "recordio/conditions.h"

namespace keldoran::recordio {

inline constexpr std::int32_t console_unit = -1;
inline constexpr std::int32_t lowest_unit = -5;
inline constexpr std::size_t max_file_name = 256;
inline constexpr std::size_t initial_record_buffer = 8192;

enum class RecordType : std::uint8_t { stream };
enum class CarriageControl : std::uint8_t { list };

// Statement flags copied into the unit while a statement works on it.
enum StatementFlag : std::uint8_t {
  has_end_of_file_branch = 1,
  has_error_handling = 2,
};

struct UnitBlock {
  std::int32_t unit = 0;
  char file_name[max_file_name + 1] = {};
  std::size_t file_name_length = 0;
  platform::File file;
  bool connected = false;
  bool read_only = false;
  bool formatted = false;
  bool sequential = false;
  bool disk_file = false;
  bool truncate_pending = false;
  bool recl_defaulted = false;
  std::int32_t record_length_limit = 0;
  RecordType record_type = RecordType::stream;
  CarriageControl carriage_control = CarriageControl::list;

  // The record buffer. Input: bytes [input_begin, input_end) are read ahead
  // and not yet cut into records. Output: a record is built from offset 0.
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_exhausted = false;  // the file has no more bytes, or a Ctrl-Z record ended it

  std::int32_t record_count = 0;
  std::uint64_t records_end = 0;  // file offset just after the last complete record written
  std::uint32_t last_os_error = 0;
  std::uint8_t statement_flags = 0;

  std::string_view name() const { return {file_name, file_name_length}; }
};

// The status of an open, given as its code (1 to 5) or as its text.
enum class OpenStatus : int { old_file = 1, new_file = 2, scratch = 3, unknown = 4, replace = 5 };

struct StatusArgument {
  int code = 0;                  // 0 when given as text or not given
  std::string_view text;         // empty when given as a code or not given
  static StatusArgument of(OpenStatus status) { return {static_cast<int>(status), {}}; }
  static StatusArgument of(std::string_view text) { return {0, text}; }
};

// Connects `unit` to the named file. Returns only on success; a failure is
// reported and ends the run.
void open_unit(std::int32_t unit, std::string_view file_name, StatusArgument status);

// Finds or creates the unit's block and marks it in use; the console unit is
// connected on its first use. Condition 32 for a unit below -5, 40 when a
// statement already holds it.
UnitBlock& acquire_unit(std::int32_t unit);
void release_unit(std::int32_t unit);

// Grows the unit's record buffer to at least `needed` bytes, keeping its
// contents. Returns false when memory is exhausted.
bool grow_record_buffer(UnitBlock& block, std::size_t needed);

// Hands one record (its columns, then CR LF) to the unit's file in one write
// and applies the cut after the first record written. `record` must have room
// for two more bytes at record[length]. Condition 38 on failure, after the
// part of the record that reached a disk file has been cut off again.
void write_record(UnitBlock& block, char* record, std::size_t length);

// The end of the run without a report: no text, close-down, then exit with
// `status` (0 for the normal end).
[[noreturn]] void stop_run(std::uint32_t status = 0);

// Closes every connected unit not in use by a statement. Safe to call twice;
// a thread that finds another thread already ending the run waits for it.
void exit_handler();

// True once some thread has begun ending the run, and it is not this one.
bool another_thread_is_ending();

// Claims the end of the run for the calling thread. False when another thread
// has claimed it already.
bool begin_ending();

// Drops the unit's block after a failed open; the unit stays unconnected.
void discard_unit(std::int32_t unit);

}  // namespace keldoran::recordio
