// Fixed-field records: output statements laid out by the caller's record
// layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/internal/output_records.h"
#include "runtime/units.h"

namespace keldoran::records {

using runtime::UnitBlock;

// A record layout is a table of elements walked from the start for each
// record: skip columns, place a literal, or take values into fields.
// Skips and literals are the writer's contract though the program's tables
// use fields alone; console messages use a skip and a literal (console.cpp).
struct LayoutElement {
  enum class Kind { column_skip, literal, field } kind;
  int columns = 0;             // column skip: n; field: width w
  std::string_view text;       // literal
  int repeat = 1;              // field: uses in a row
  int digits = 0;              // field: digits after the point of its exponent form
};

struct RecordLayout {
  const LayoutElement* elements = nullptr;
  std::size_t count = 0;
};

struct FixedWriteState {
  UnitBlock* block = nullptr;
  const RecordLayout* layout = nullptr;
  std::size_t element = 0;     // the element the walk stopped on
  bool walked = false;         // false until the walk has stopped once
  int uses_left = 0;           // of the current field
  std::size_t position = 1;    // column where the next element starts
  std::size_t furthest = 0;    // furthest column written
  Delivery delivery = Delivery::write;  // of the statement's records
};

// With Delivery::gather the statement's records stay in the unit's buffer
// for a later statement of the unit to write (output_records.h).
void begin_fixed_write(FixedWriteState& state, std::int32_t unit, const RecordLayout& layout,
                       Delivery delivery = Delivery::write);
void write_fixed_real(FixedWriteState& state, float value);
// write_fixed_real for each of `count` values in turn.
void write_fixed_reals(FixedWriteState& state, const float* values, std::size_t count);
void end_fixed_write(FixedWriteState& state);

// The exponent-form field for `value`, `width` columns with `digits` digits
// after the point, written to out[0..width).
void format_exponent_field(float value, int width, int digits, char* out);

}  // namespace keldoran::records
