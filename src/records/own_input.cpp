/*
 * Gives a thread its own reader of a unit's file. The unit is held just long enough to ask the
 * file's length or copy its name; reading then goes through the separate block in OwnInput, which
 * close_own_input must release after a successful open.
 */
#include "records/own_input.h"

#include "platform/platform.h"
#include "runtime/unit_connection.h"

namespace keldoran::records {

using runtime::UnitBlock;

std::int64_t input_length(std::int32_t unit) {
  UnitBlock& block = runtime::acquire_unit(unit);
  const std::int64_t length = platform::file_length(block.file);
  runtime::release_unit(unit);
  return length;
}

bool open_own_input(OwnInput& input, std::int32_t unit, std::int64_t offset) {
  UnitBlock& own = input.block;
  {
    UnitBlock& block = runtime::acquire_unit(unit);
    own.unit = block.unit;
    own.file_name_length = block.file_name_length;
    for (std::size_t i = 0; i < block.file_name_length; ++i) own.file_name[i] = block.file_name[i];
    runtime::release_unit(unit);
  }
  const platform::OpenResult opened = platform::open_second_reader(own.file_name);
  if (opened.failure != platform::OpenFailure::none) return false;
  own.file = opened.file;
  // Set before the seek and the buffer, because close_own_input closes the file only when
  // connected is set.
  own.connected = own.read_only = own.disk_file = true;
  if (platform::seek_for_read(own.file, static_cast<std::uint64_t>(offset)) != 0 ||
      !runtime::grow_record_buffer(own, runtime::initial_record_buffer)) {
    close_own_input(input);
    return false;
  }
  return true;
}

InputMark own_input_mark(const OwnInput& input) {
  const UnitBlock& block = input.block;
  InputMark mark;
  const std::int64_t file_offset = platform::read_offset(block.file);
  // The file is read ahead of the records, so the buffered bytes not yet taken are subtracted: at
  // file offset 4096 with 96 left, the mark is 4000.
  if (file_offset >= 0) mark.offset = file_offset - static_cast<std::int64_t>(block.input_end - block.input_begin);
  mark.record_count = block.record_count;
  return mark;
}

void close_own_input(OwnInput& input) {
  if (input.block.connected) platform::close_file(input.block.file);
  platform::free_memory(input.block.buffer);
  input.block = UnitBlock{};
}

}  // namespace keldoran::records
