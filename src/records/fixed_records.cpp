// The fixed-field writer: a record layout walked for each record, real values
// in exponent-form fields.
#include "records/fixed_records.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "numbers/conversions.h"
#include "records/internal/output_records.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace numbers;
using namespace runtime;
namespace {

using Kind = LayoutElement::Kind;

constexpr std::size_t record_growth = 512;  // the least a record buffer grows by

// Makes room for the record's columns up to `end` plus its line end after the
// records gathered before it. When those are in the way they are written
// first; the buffer grows only for a record that does not fit alone.
char* record_start(FixedWriteState& state, std::size_t end) {
  UnitBlock& block = *state.block;
  if (block.output_gathered + end + 2 > block.capacity) {
    write_gathered(block, state.furthest);
    if (end + 2 > block.capacity) {
      std::size_t wanted = end + 2;
      if (wanted < block.capacity + record_growth) wanted = block.capacity + record_growth;
      if (!grow_record_buffer(block, wanted)) {
        report_unit_failure(UnitAction::release, conditions::record_overflow, block);
      }
    }
  }
  return block.buffer + block.output_gathered;
}

// Makes room for `width` more columns from `position` on, and blanks the
// columns a skip passed over.
char* room_for(FixedWriteState& state, std::size_t width) {
  char* const record = record_start(state, state.position - 1 + width);
  if (state.position - 1 > state.furthest) {
    std::memset(record + state.furthest, ' ', state.position - 1 - state.furthest);
  }
  return record + state.position - 1;
}

void advance(FixedWriteState& state, std::size_t width) {
  state.position += width;
  if (state.position - 1 > state.furthest) state.furthest = state.position - 1;
}

void start_record(FixedWriteState& state) {
  state.position = 1;
  state.furthest = 0;
}

void emit_record(FixedWriteState& state) {
  char* const record = record_start(state, state.furthest);
  record[state.furthest] = '\r';
  record[state.furthest + 1] = '\n';
  deliver_record(*state.block, state.furthest + 2, state.delivery);
}

// Walks the layout to its next field. With a value waiting, the end of the
// layout writes the record and starts over in a new one.
void walk(FixedWriteState& state, bool value_waiting) {
  const RecordLayout& layout = *state.layout;
  bool wrapped = false;
  for (;;) {
    if (state.element == layout.count) {
      if (!value_waiting || wrapped) return;  // a layout without a field takes no value
      emit_record(state);
      start_record(state);
      state.element = 0;
      wrapped = true;
      continue;
    }
    const LayoutElement& element = layout.elements[state.element++];
    switch (element.kind) {
      case Kind::column_skip:
        state.position += static_cast<std::size_t>(element.columns);
        break;
      case Kind::literal: {
        char* at = room_for(state, element.text.size());
        std::memcpy(at, element.text.data(), element.text.size());
        advance(state, element.text.size());
        break;
      }
      case Kind::field:
        state.uses_left = element.repeat;
        return;
    }
  }
}

std::size_t place(char* out, std::size_t at, std::string_view text) {
  std::memcpy(out + at, text.data(), text.size());
  return at + text.size();
}

constexpr char two_digits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The n digits of q, leading zeros kept, at out[0..n).
void put_digits(std::uint64_t q, std::size_t n, char* out) {
  for (; n >= 2; n -= 2) {
    std::memcpy(out + n - 2, two_digits + 2 * (q % 100), 2);
    q /= 100;
  }
  if (n == 1) out[0] = static_cast<char>('0' + q);
}

// The tables' field, 12 columns with 4 digits, of a finite value: always
// "  0.dddd" or " -0.dddd", then "E", the exponent's sign and two digits
// (the decimal exponent of a finite float lies within -44..39). Built whole
// on the stack and placed in one copy.
void table_field(std::uint32_t bits, char* out) {
  const std::uint32_t magnitude_bits = bits & 0x7FFFFFFFu;
  char text[12];
  std::memcpy(text, magnitude_bits != 0 && (bits >> 31) != 0 ? " -0." : "  0.", 4);  // a negative zero shows no sign
  LeadingDigits leading{0, 0};
  if (magnitude_bits != 0) leading = real32_leading_digits(std::bit_cast<float>(bits), 4);
  const auto q = static_cast<std::uint32_t>(leading.digits);
  std::memcpy(text + 4, two_digits + 2 * (q / 100), 2);
  std::memcpy(text + 6, two_digits + 2 * (q % 100), 2);
  text[8] = 'E';
  text[9] = leading.exponent < 0 ? '-' : '+';
  std::memcpy(text + 10, two_digits + 2 * (leading.exponent < 0 ? -leading.exponent : leading.exponent), 2);
  std::memcpy(out, text, 12);
}

bool is_finite(std::uint32_t bits) { return (bits & 0x7FFFFFFFu) < 0x7F800000u; }

}  // namespace

void format_exponent_field(float value, int width, int digits, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  if (is_finite(bits) && width == 12 && digits == 4) {
    table_field(bits, out);
    return;
  }
  if (is_finite(bits) && digits >= 1 && digits <= leading_digits_max) {
    // A finite value laid out as the general path below lays it out, from
    // its digits as one integer; its exponent always has the E and two
    // digits.
    const std::uint32_t magnitude_bits = bits & 0x7FFFFFFFu;
    const bool negative = magnitude_bits != 0 && (bits >> 31) != 0;  // a negative zero shows no sign
    const std::size_t n = static_cast<std::size_t>(digits);
    const std::size_t length = (negative ? 1 : 0) + 2 + n + 4;
    const std::size_t w = static_cast<std::size_t>(width);
    if (length > w) {
      std::memset(out, '*', w);
      return;
    }
    char* at = out + (w - length);
    std::memset(out, ' ', w - length);
    if (negative) *at++ = '-';
    at[0] = '0';
    at[1] = '.';
    at += 2;
    int exponent = 0;
    if (magnitude_bits == 0) {
      std::memset(at, '0', n);
    } else {
      const LeadingDigits leading = real32_leading_digits(value, digits);
      put_digits(leading.digits, n, at);
      exponent = leading.exponent;
    }
    at += n;
    const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    at[0] = 'E';
    at[1] = exponent < 0 ? '-' : '+';
    at[2] = static_cast<char>('0' + magnitude / 10);
    at[3] = static_cast<char>('0' + magnitude % 10);
    return;
  }
  const DigitString result = real32_to_digits(value, digits);
  char text[DigitString::max_digits + 16];
  std::size_t length = 0;
  const bool special = result.kind == DigitKind::infinity || result.kind == DigitKind::not_a_number;
  if (special) {
    // Column 1 blank, then the word, left-aligned.
    text[length++] = ' ';
    if (result.kind == DigitKind::infinity && result.negative) text[length++] = '-';
    length = place(text, length, std::string_view(result.digits, static_cast<std::size_t>(result.length)));
  } else {
    // A negative zero shows no sign.
    if (result.kind == DigitKind::finite && result.negative) text[length++] = '-';
    length = place(text, length, "0.");
    length = place(text, length, std::string_view(result.digits, static_cast<std::size_t>(result.length)));
    int exponent = result.kind == DigitKind::finite ? result.exponent : 0;
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (magnitude < 100) text[length++] = 'E';
    text[length++] = exponent < 0 ? '-' : '+';
    if (magnitude >= 100) text[length++] = static_cast<char>('0' + magnitude / 100);
    text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
    text[length++] = static_cast<char>('0' + magnitude % 10);
  }
  const std::size_t w = static_cast<std::size_t>(width);
  if (length > w) {
    std::memset(out, '*', w);  // a value wider than its field fills it with asterisks
    return;
  }
  std::memset(out, ' ', w);
  std::memcpy(special ? out : out + (w - length), text, length);
}

void begin_fixed_write(FixedWriteState& state, std::int32_t unit, const RecordLayout& layout, Delivery delivery) {
  UnitBlock& block = acquire_unit(unit);
  if (block.read_only) report_unit_failure(UnitAction::release, conditions::write_read_only, block);
  state = FixedWriteState{};
  state.block = &block;
  state.layout = &layout;
  state.delivery = delivery;
  start_record(state);
  walk(state, false);
}

void write_fixed_real(FixedWriteState& state, float value) {
  if (state.uses_left == 0) walk(state, true);
  if (state.uses_left == 0) return;  // the layout has no field for the value
  --state.uses_left;
  const LayoutElement& field = state.layout->elements[state.element - 1];
  char* at = room_for(state, static_cast<std::size_t>(field.columns));
  format_exponent_field(value, field.columns, field.digits, at);
  advance(state, static_cast<std::size_t>(field.columns));
}

void write_fixed_reals(FixedWriteState& state, const float* values, std::size_t count) {
  while (count > 0) {
    if (state.uses_left == 0) walk(state, true);
    if (state.uses_left == 0) return;  // the layout has no field for the values
    const LayoutElement& field = state.layout->elements[state.element - 1];
    const std::size_t width = static_cast<std::size_t>(field.columns);
    std::size_t run = static_cast<std::size_t>(state.uses_left);
    if (run > count) run = count;
    // A run of the field that fits after the gathered records is placed in
    // one go; otherwise value by value, so that the gathered records are
    // written and the buffer grown at the same values as one call each does.
    const UnitBlock& block = *state.block;
    if (block.output_gathered + state.position - 1 + run * width + 2 > block.capacity) run = 1;
    char* at = room_for(state, run * width);
    for (std::size_t k = 0; k < run; ++k) format_exponent_field(values[k], field.columns, field.digits, at + k * width);
    advance(state, run * width);
    state.uses_left -= static_cast<int>(run);
    values += run;
    count -= run;
  }
}

void end_fixed_write(FixedWriteState& state) {
  if (state.uses_left == 0) walk(state, false);
  emit_record(state);
  release_unit(state.block->unit);
  state.block = nullptr;
}

}  // namespace keldoran::records
