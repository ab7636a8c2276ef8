#include "records/text_lines.h"

#include <cstring>

#include "platform/platform.h"
#include "records/output_records.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace runtime;

void begin_text_write(TextWriteState& state, std::int32_t unit) {
  UnitBlock& block = acquire_unit(unit);
  if (block.read_only) report_unit_failure(UnitAction::release, conditions::write_read_only, block);
  state.block = &block;
  state.length = 0;
}

void add_text_line(TextWriteState& state, const char* text, std::size_t length) {
  UnitBlock& block = *state.block;
  const char* line_end = platform::text_line_end();
  const std::size_t end_length = std::strlen(line_end);
  const std::size_t needed = state.length + length + end_length;
  // The buffer keeps what it holds as it grows, by doubling.
  if (!grow_record_buffer(block, needed)) report_unit_failure(UnitAction::release, conditions::record_overflow, block);
  std::memcpy(block.buffer + state.length, text, length);
  std::memcpy(block.buffer + state.length + length, line_end, end_length);
  state.length = needed;
  if (state.length >= text_write_chunk) {
    write_records(block, block.buffer, state.length);
    state.length = 0;
  }
}

void end_text_write(TextWriteState& state) {
  if (state.length > 0) write_records(*state.block, state.block->buffer, state.length);
  release_unit(state.block->unit);
  state.block = nullptr;
}

}  // namespace keldoran::records
