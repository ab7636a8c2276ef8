#include "records/internal/model_lines.h"

#include "numbers/fifteen_column_fields.h"
#include "records/input_records.h"
#include "records/internal/four_at_a_time.h"
#include "records/internal/free_read_steps.h"

namespace keldoran::records {
namespace {

constexpr std::size_t fields_per_line = model_line_length / numbers::fifteen_column_width;

// What the fields' reading may look at past a line's fields.
constexpr std::size_t read_past_fields = 3;

// The length of the line end after a line of model_line_length characters
// at `line` (CR LF 2, LF 1), 0 when none follows them there. The line's own
// characters are known to be field characters, neither a CR nor an LF, so
// the line is a record of exactly that length when its end is one of these.
std::size_t line_end_after(const char* line) {
  const char* const end = line + model_line_length;
  if (end[0] == '\n') return 1;
  return end[0] == '\r' && end[1] == '\n' ? 2 : 0;
}

// A line's fields into items, eight or four at a time where the processor
// can.
bool take_line(const char* line, float* items) {
#if KELDORAN_AVX512_READINGS
  if (reads_eight_at_a_time()) return numbers::take_fifteen_column_fields_avx512<fields_per_line>(line, items);
#endif
#if KELDORAN_AVX2_READINGS
  if (reads_four_at_a_time()) return numbers::take_fifteen_column_fields_avx2<fields_per_line>(line, items);
#endif
  return numbers::take_fifteen_column_fields<fields_per_line>(line, items);
}

}  // namespace

std::size_t take_model_lines(FreeReadState& state, float* items, std::size_t count) {
  if (state.length != model_line_length || state.position != 0 || count < fields_per_line) return 0;
  const char* const readable = state.readable_end;
  const char* line = state.record;
  if (static_cast<std::size_t>(readable - line) < model_line_length + read_past_fields) return 0;
  if (!take_line(line, items)) return 0;
  std::size_t stored = fields_per_line;

  // The lines after the record, while they are whole in the buffer and of
  // the same form: taken together at the end, as as many records would be.
  UnitBlock& block = *state.block;
  const char* next = block.buffer + block.input_begin;
  const char* last = nullptr;
  std::int32_t lines_after = 0;
  while (count - stored >= fields_per_line &&
         static_cast<std::size_t>(readable - next) >= model_line_length + read_past_fields) {
    const std::size_t line_end = line_end_after(next);
    if (line_end == 0 || !take_line(next, items + stored)) break;
    stored += fields_per_line;
    last = next;
    ++lines_after;
    next += model_line_length + line_end;
  }
  if (lines_after > 0) {
    const TakenLines taken = take_read_lines(block, lines_after, last);
    state.record = taken.data;
    state.length = taken.length;
  }
  state.position = state.length;
  free_read_steps::saw(state, state.record[state.length - 1]);
  return stored;
}

}  // namespace keldoran::records
