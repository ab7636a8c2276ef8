// The free-format reader.
//
// A real item's value is read in one of three ways, and all three must give
// the same value and leave the statement in the same place:
//
// - The general way is the definition. find_value passes over separators
//   and applies the comma rule; recognise decides what kind of value starts
//   there; scan_numeric_token checks a numeric token's syntax character by
//   character (its classes are make_token_classes); text_to_real32 converts
//   it, by the accepted forms that numbers/real_text_scan.h spells out.
// - take_plain_number takes the usual number in one pass of the
//   conversion's own scan (scan_real_prefix), and only a token that the
//   general way would take just so: a digit in the mantissa, an exponent
//   letter with digits, a blank, tab, comma or record end after it.
// - take_value_runs (value_runs.cpp) takes runs of tokens separated by
//   blanks, tabs, record ends and single commas, of the short forms
//   (numbers/short_real32.h and, two at a time, short_real32_pair.h), each
//   taken only where its value is bit for bit what text_to_real32 gives. It
//   finds the comma rule's null values from the separator bits and stops
//   before the first of them. Where it stops, the general way
//   (read_general_real) takes that one item and the fast way resumes after
//   it, never looking again at what it passed.
//
// Whatever a fast way does not take goes the general way, so the fast ways
// may refuse anything; they must never take something differently. The
// reader's unit tests and fuzz targets read the same files both ways.
#include "records/free_read.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "numbers/char_classes.h"
#include "numbers/conversions.h"
#include "numbers/real32_from_scan.h"
#include "numbers/real_text_scan.h"
#include "records/internal/free_read_steps.h"
#include "records/internal/observed_reads.h"
#include "records/internal/separator_bits.h"
#include "records/run_observer.h"
#include "records/internal/value_runs.h"
#include "runtime/unit_connection.h"

namespace keldoran::records {

using namespace numbers;
using namespace runtime;
using namespace free_read_steps;
namespace {

// What the search for an item's value found.
enum class Found { value, null_value, slash, end_of_file };

// A value as recognised in the record, before it is stored.
struct Value {
  ValueForm form = ValueForm::numeric;
  const char* token = nullptr;  // numeric token, or undelimited text
  std::size_t token_length = 0;
  bool integer_form = false;    // numeric token without '.' or exponent letter
  bool logical = false;         // logical value: true for T, false for F
  // A plain number whose digits the reader has gathered already.
  bool scanned = false;
  RealTextShape shape;
  Real32Digits digits;
};

// Character classes of a numeric token.
enum TokenClass : std::uint8_t { ends_token, digit, sign, point, exponent_letter, bad };

constexpr std::array<std::uint8_t, 256> make_token_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (auto& c : classes) c = bad;
  for (unsigned char c : {' ', '\t', ',', '/', ')', '*'}) classes[c] = ends_token;
  for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = digit;
  classes['+'] = classes['-'] = sign;
  classes['.'] = point;
  for (unsigned char c : {'D', 'E', 'Q', 'd', 'e', 'q'}) classes[c] = exponent_letter;
  return classes;
}

constexpr std::array<std::uint8_t, 256> token_classes = make_token_classes();

inline TokenClass class_of(char c) { return static_cast<TokenClass>(token_classes[static_cast<unsigned char>(c)]); }
inline bool is_logical_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

inline const char* skip_blanks(const char* p, const char* end) {
  while (p < end && is_blank(*p)) ++p;
  return p;
}

inline const char* skip_digits(const char* p, const char* end) {
  while (p < end && is_digit(*p)) ++p;
  return p;
}

// Skips blanks, tabs and record ends up to the item's value; handles the
// slash and the comma rule.
Found find_value(FreeReadState& state) {
  for (;;) {
    state.position = static_cast<std::size_t>(skip_blanks(state.record + state.position, state.record + state.length) - state.record);
    if (state.position == state.length) {
      if (!take_record(state)) return Found::end_of_file;
      continue;
    }
    const char c = state.record[state.position];
    if (c == '/') {
      ++state.position;
      saw(state, c);
      state.slash = true;
      return Found::slash;
    }
    if (c != ',') return Found::value;
    // A comma gives a null value when nothing but blanks came before it in
    // the statement, when it follows another comma, or right after '*';
    // otherwise it only closes the value before it.
    const bool null_value = !state.seen_nonblank || state.last_nonblank == ',' ||
                            (state.position > 0 && state.record[state.position - 1] == '*');
    ++state.position;
    saw(state, c);
    if (null_value) return Found::null_value;
  }
}

// Scans a numeric token from the position up to a blank, tab, comma, slash,
// ')' or '*' or the record end, checking its syntax on the way. Digits, most
// of any token, are passed over in a loop of their own; only the other
// characters go through the checks.
void scan_numeric_token(FreeReadState& state, Value& value) {
  const char* const start = state.record + state.position;
  const char* const end = state.record + state.length;
  const char* p = start;
  bool seen_point = false;
  bool seen_exponent = false;
  bool seen_sign = false;
  bool any_digit = false;
  bool digit_since_sign = false;  // a digit after the last sign, or from the start
  for (;;) {
    const char* const digits = p;
    p = skip_digits(p, end);
    if (p != digits) any_digit = digit_since_sign = true;
    if (p == end) break;
    const TokenClass c = class_of(*p);
    if (c == ends_token) break;
    switch (c) {
      case sign:
        if (seen_sign && !digit_since_sign) fail(state, conditions::syntax_error);
        seen_sign = true;
        digit_since_sign = false;
        break;
      case point:
        if (seen_point) fail(state, conditions::syntax_error);
        seen_point = true;
        break;
      case exponent_letter:
        if (seen_exponent || !digit_since_sign) fail(state, conditions::syntax_error);
        seen_exponent = true;
        break;
      default:
        fail(state, conditions::syntax_error);
    }
    ++p;
  }
  value.form = ValueForm::numeric;
  value.token = start;
  value.token_length = static_cast<std::size_t>(p - start);
  value.integer_form = !seen_point && !seen_exponent;
  // An empty token is the asterisk of a repeat with no count; the caller
  // reports it.
  if (value.token_length > 0 && (!any_digit || (seen_sign && !digit_since_sign))) {
    fail(state, conditions::syntax_error);
  }
  state.position += value.token_length;
  if (value.token_length > 0) saw(state, p[-1]);
}

// A logical value: only its letter counts; the rest of the word is passed
// over unchecked.
void scan_logical(FreeReadState& state, Value& value, char letter) {
  value.form = ValueForm::logical;
  value.logical = letter == 'T' || letter == 't';
  while (state.position < state.length) {
    const char c = state.record[state.position];
    if (is_blank(c) || c == ',' || c == '/' || c == ')') break;
    saw(state, c);
    ++state.position;
  }
}

// Delimited text, which may run on over record ends; a doubled delimiter
// stands for one.
Found scan_delimited_text(FreeReadState& state, Value& value) {
  const char delimiter = state.record[state.position++];
  saw(state, delimiter);
  state.text_length = 0;
  // Appends n characters of the record, failing once the text would be
  // longer than a text value may be.
  auto append = [&state](const char* from, std::size_t n) {
    if (n > max_text_value - state.text_length) fail(state, conditions::syntax_error);
    std::memcpy(state.text + state.text_length, from, n);
    state.text_length += n;
  };
  for (;;) {
    while (state.position < state.length) {
      // The characters up to the next delimiter are the text's own.
      const char* const from = state.record + state.position;
      const std::size_t left = state.length - state.position;
      const void* const found = std::memchr(from, delimiter, left);
      const std::size_t run = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : left;
      append(from, run);
      state.position += run;
      if (found == nullptr) break;
      ++state.position;
      if (state.position < state.length && state.record[state.position] == delimiter) {
        append(&delimiter, 1);  // a doubled delimiter stands for one
        ++state.position;
        continue;
      }
      value.form = ValueForm::delimited_text;
      return Found::value;
    }
    if (!take_record(state)) return Found::end_of_file;
  }
}

// Undelimited text of a text item: up to a blank, tab, comma, slash, NUL or
// the record end.
void scan_undelimited_text(FreeReadState& state, Value& value) {
  const std::size_t start = state.position;
  while (state.position < state.length) {
    const char c = state.record[state.position];
    if (is_blank(c) || c == ',' || c == '/' || c == '\0') break;
    ++state.position;
  }
  value.form = ValueForm::undelimited_text;
  value.token = state.record + start;
  value.token_length = state.position - start;
  if (value.token_length > max_text_value) fail(state, conditions::syntax_error);
  if (value.token_length > 0) saw(state, state.record[state.position - 1]);
}

Found recognise(FreeReadState& state, ItemKind kind, Value& value, bool after_repeat);

// "r*c" or "r*": the count is converted; the current item takes c (or a
// null value) and the next r-1 items take it again.
Found take_repeat(FreeReadState& state, ItemKind kind, Value& value, const char* count, std::size_t count_length) {
  ParseResult<std::int32_t> repeat = text_to_int32(count, count_length);
  if (repeat.status != ParseStatus::parsed) fail(state, conditions::conversion_error);
  const std::int32_t copies = repeat.value > 1 ? repeat.value - 1 : 0;
  ++state.position;  // the asterisk
  saw(state, '*');
  Found found = Found::null_value;
  value = Value{};
  if (state.position == state.length) {
    found = Found::null_value;
  } else if (const char c = state.record[state.position]; is_blank(c) || c == ',') {
    ++state.position;
    if (c == ',') saw(state, c);
    found = Found::null_value;
  } else if (c == '/') {
    ++state.position;
    saw(state, c);
    state.slash = true;
    return Found::slash;
  } else {
    found = recognise(state, kind, value, true);
    if (found == Found::end_of_file) return found;
  }
  state.repeat_left = copies;
  state.repeat_null = found == Found::null_value;
  state.repeat_form = value.form;
  state.repeat_token = value.token;
  state.repeat_token_length = value.token_length;
  state.repeat_logical = value.logical;
  return found;
}

// Recognises the value that starts at the position.
Found recognise(FreeReadState& state, ItemKind kind, Value& value, bool after_repeat) {
  const char first = state.record[state.position];
  if (first == '\'' || first == '"') return scan_delimited_text(state, value);

  if (kind == ItemKind::text && !after_repeat) {
    std::size_t end = state.position;
    while (end < state.length && is_digit(state.record[end])) ++end;
    if (end > state.position && end < state.length && state.record[end] == '*') {
      const char* count = state.record + state.position;
      const std::size_t count_length = end - state.position;
      state.position = end;
      return take_repeat(state, kind, value, count, count_length);
    }
    scan_undelimited_text(state, value);
    return Found::value;
  }

  // Complex values in parentheses are not read by this program.
  if (first == ')' || first == '(') fail(state, conditions::syntax_error);
  if (is_logical_letter(first)) {
    scan_logical(state, value, first);
    return Found::value;
  }
  if (first == '.' && state.position + 1 < state.length && is_logical_letter(state.record[state.position + 1])) {
    scan_logical(state, value, state.record[state.position + 1]);
    return Found::value;
  }
  scan_numeric_token(state, value);
  if (state.position < state.length && state.record[state.position] == '*') {
    if (value.token_length == 0 || after_repeat) fail(state, conditions::syntax_error);
    return take_repeat(state, kind, value, value.token, value.token_length);
  }
  return Found::value;
}

// The usual value of model output, taken in one pass: after blanks in the
// current record, [sign] digits [. digits] [exponent letter [sign] digits]
// with a digit before the exponent and one after its letter, ended by a
// blank, tab or comma or by the end of the record. Such a token passes every
// check of scan_numeric_token, and find_value and recognise would take it
// just so. The same pass gathers what the single-precision conversion needs,
// so a real item does not read the characters again. Anything else, a record
// end before the value included, is left to the general way: false, and
// nothing changed.
// `value` is as Value{} leaves it.
bool take_plain_number(FreeReadState& state, Value& value) {
  const char* const end = state.record + state.length;
  const char* const start = skip_blanks(state.record + state.position, end);
  // Gathered in a local of its own, which the compiler keeps in registers.
  Real32Digits digits;
  const RealTextPrefix prefix = scan_real_prefix(start, end, digits);
  const char* const p = prefix.end;
  const bool plain = prefix.mantissa_digit && (!prefix.exponent || (prefix.exponent_letter && prefix.exponent_digit)) &&
                     (p == end || *p == ' ' || *p == '\t' || *p == ',');
  if (!plain) return false;
  value.digits = digits;
  value.form = ValueForm::numeric;
  value.token = start;
  value.token_length = static_cast<std::size_t>(p - start);
  value.integer_form = !prefix.point && !prefix.exponent;
  value.scanned = true;
  value.shape = prefix.shape;
  value.shape.status = ParseStatus::parsed;
  state.position = static_cast<std::size_t>(p - state.record);
  saw(state, p[-1]);
  return true;
}

// Finds the value for the next item: a copy of a repeat, or the next value
// in the records.
Found next_value(FreeReadState& state, ItemKind kind, Value& value) {
  if (state.slash) return Found::slash;
  if (state.repeat_left > 0) {
    --state.repeat_left;
    if (state.repeat_null) return Found::null_value;
    value = Value{};
    value.form = state.repeat_form;
    value.token = state.repeat_token;
    value.token_length = state.repeat_token_length;
    value.logical = state.repeat_logical;
    if (value.form == ValueForm::numeric) {
      value.integer_form = std::memchr(value.token, '.', value.token_length) == nullptr;
      for (std::size_t i = 0; i < value.token_length && value.integer_form; ++i) {
        if (class_of(value.token[i]) == exponent_letter) value.integer_form = false;
      }
    }
    return Found::value;
  }
  if (kind != ItemKind::text && take_plain_number(state, value)) return Found::value;
  Found found = find_value(state);
  if (found != Found::value) return found;
  // The first value of a record: find_value has just taken the record.
  if (kind != ItemKind::text && take_plain_number(state, value)) return Found::value;
  return recognise(state, kind, value, false);
}

// next_value, telling the observer what the item met where that is no
// value; a value is told once the item has stored it (told_value), so that
// the observer sees what the item holds, and an item that cannot store its
// value is told only as failed. `copy`: the item takes a copy of a repeat.
[[gnu::noinline]] Found observed_next_value(FreeReadState& state, ItemKind kind, Value& value, bool& copy) {
  copy = !state.slash && state.repeat_left > 0;
  const Found found = next_value(state, kind, value);
  if (found == Found::null_value || found == Found::slash) {
    observed::item(state, kind, found == Found::slash ? Taken::slash : Taken::null_value, nullptr, 0, false, copy,
                   ItemForm::none, 0);
  }
  // The end of the file is told by reached_end_of_file.
  return found;
}

// The value an item has stored, told to the observer where it stood.
[[gnu::noinline]] void told_value(const FreeReadState& state, ItemKind kind, const Value& value, bool copy,
                                  double stored) {
  const bool text = value.form == ValueForm::delimited_text || value.form == ValueForm::undelimited_text;
  const ItemForm form = text ? ItemForm::text : value.form == ValueForm::logical ? ItemForm::logical : ItemForm::number;
  observed::item(state, kind, Taken::value,
                 value.form == ValueForm::numeric || value.form == ValueForm::undelimited_text ? value.token : nullptr,
                 value.token_length, value.form == ValueForm::delimited_text, copy, form, text ? 0 : stored);
}

// A real-form token read into an integer item: the double, truncated toward
// zero; outside the 32-bit range it is a conversion error, never a wrap.
bool real_form_to_int32(const Value& value, std::int32_t& item) {
  ParseResult<double> parsed = text_to_real64(value.token, value.token_length);
  if (parsed.status != ParseStatus::parsed) return false;
  const double truncated = std::trunc(parsed.value);
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return false;
  item = static_cast<std::int32_t>(truncated);
  return true;
}

// A numeric token read into an integer item.
std::int32_t converted_integer(FreeReadState& state, const Value& value) {
  if (value.integer_form) {
    const ParseResult<std::int32_t> parsed = text_to_int32(value.token, value.token_length);
    if (parsed.status != ParseStatus::parsed) fail(state, conditions::conversion_error);
    return parsed.value;
  }
  std::int32_t item = 0;
  if (!real_form_to_int32(value, item)) fail(state, conditions::conversion_error);
  return item;
}

// The value the item is to store: always a numeric, logical or text value.
// False when the item keeps what it holds (a null value, a slash) or the
// file ended; `status` is then the result. A run reads without an observer
// (`observed` false), the dry run with one.
template <bool observed>
bool value_for_item(FreeReadState& state, ItemKind kind, Value& value, ReadStatus& status, bool& copy) {
  status = ReadStatus::ok;
  switch (observed ? observed_next_value(state, kind, value, copy) : next_value(state, kind, value)) {
    case Found::end_of_file:
      status = reached_end_of_file(state);
      return false;
    case Found::null_value:
    case Found::slash:
      return false;
    case Found::value:
      break;
  }
  return true;
}

// A numeric item given a value that is not a number: a logical value is
// stored as -1 (true) or 0 (false), text is a conversion error. false for a
// number, which the item converts itself.
template <typename Item>
bool stored_other_than_number(FreeReadState& state, const Value& value, Item& item) {
  switch (value.form) {
    case ValueForm::logical:
      item = value.logical ? Item{-1} : Item{0};
      return true;
    case ValueForm::delimited_text:
    case ValueForm::undelimited_text: fail(state, conditions::conversion_error);
    case ValueForm::numeric: break;
  }
  return false;
}

// A real item the general way: what take_value_runs does not take.
template <bool observed>
ReadStatus read_general_real(FreeReadState& state, float& item) {
  ReadStatus status;
  Value value;
  bool copy = false;
  if (!value_for_item<observed>(state, ItemKind::real, value, status, copy)) return status;
  if (!stored_other_than_number(state, value, item)) {
    const ParseResult<float> parsed =
        value.scanned ? real32_from_scan(value.shape, value.digits) : text_to_real32(value.token, value.token_length);
    if (parsed.status != ParseStatus::parsed) fail(state, conditions::conversion_error);
    item = parsed.value;
  }
  if (observed) told_value(state, ItemKind::real, value, copy, item);
  return ReadStatus::ok;
}

template <bool observed>
ReadStatus read_integer(FreeReadState& state, std::int32_t& item) {
  Value value;
  ReadStatus status;
  bool copy = false;
  if (!value_for_item<observed>(state, ItemKind::integer, value, status, copy)) return status;
  if (!stored_other_than_number(state, value, item)) item = converted_integer(state, value);
  if (observed) told_value(state, ItemKind::integer, value, copy, item);
  return ReadStatus::ok;
}

template <bool observed>
ReadStatus read_text(FreeReadState& state, char* item, std::size_t length) {
  Value value;
  ReadStatus status;
  bool copy = false;
  if (!value_for_item<observed>(state, ItemKind::text, value, status, copy)) return status;
  if (value.form != ValueForm::delimited_text && value.form != ValueForm::undelimited_text) {
    fail(state, conditions::syntax_error);
  }
  const bool undelimited = value.form == ValueForm::undelimited_text;
  const char* text = undelimited ? value.token : state.text;
  const std::size_t text_length = undelimited ? value.token_length : state.text_length;
  // Fitted to the item: cut when longer, blank-padded when shorter.
  const std::size_t kept = text_length < length ? text_length : length;
  std::memcpy(item, text, kept);
  std::memset(item + kept, ' ', length - kept);
  if (observed) told_value(state, ItemKind::text, value, copy, 0);
  return ReadStatus::ok;
}

// A value of the current record as the fast reading finds it: a run of
// characters between blanks, tabs and commas.
using Token = ValueSpan;

// The tokens from the position to the record's end, at most `most`, found
// from the separator bits of 64 characters at a time.
std::size_t tokens_ahead(const FreeReadState& state, Token* tokens, std::size_t most) {
  if (state.record == nullptr || most == 0) return 0;
  const char* const end = state.record + state.length;
  std::size_t found = 0;
  const char* open = nullptr;  // the start of a token not yet ended
  std::uint64_t in_run = 0;    // the chunk before ended inside a token
  for (const char* p = state.record + state.position; p < end; p += 64) {
    const std::size_t n = static_cast<std::size_t>(end - p) < 64 ? static_cast<std::size_t>(end - p) : 64;
    const SeparatorBits bits = separator_bits<false>(p, n, state.readable_end);
    // Past the record's end counts as a separator.
    const std::uint64_t separators = bits.blanks | bits.commas | ~(~std::uint64_t{0} >> (64 - n));
    const std::uint64_t runs = ~separators;
    // A token open from the chunk before ends at this chunk's first
    // separator, unless it runs through the whole chunk.
    if (in_run != 0 && separators != 0) {
      tokens[found++] = {open, static_cast<std::size_t>(p + std::countr_zero(separators) - open)};
      if (found == most) return found;
    }
    // Each token starting here ends at the first separator after its start:
    // one step a token, its end found from the bits.
    for (std::uint64_t starts = runs & ~((runs << 1) | in_run); starts != 0; starts &= starts - 1) {
      const unsigned at = static_cast<unsigned>(std::countr_zero(starts));
      const std::uint64_t after = separators >> at;
      if (after == 0) {
        open = p + at;
        break;  // the chunk's last token, going on into the next
      }
      tokens[found++] = {p + at, static_cast<std::size_t>(std::countr_zero(after))};
      if (found == most) return found;
    }
    in_run = runs >> 63;
  }
  if (in_run != 0) tokens[found++] = {open, static_cast<std::size_t>(end - open)};
  return found;
}

// Whether the current record holds nothing but blanks and tabs from the
// position on.
bool only_blanks_left(const FreeReadState& state) {
  if (state.record == nullptr || state.slash || state.repeat_left > 0) return false;
  const char* const end = state.record + state.length;
  return skip_blanks(state.record + state.position, end) == end;
}

// read_free_reals with an observer. The fast reading takes the values left
// in the current record many at a time, as in a run, but never past the
// record's end: each value taken is then one of the tokens ahead, in order,
// and is told where it stands. A value in a later record is taken alone,
// and one the fast reading does not take goes the general way.
[[gnu::noinline]] ReadStatus observed_reals(FreeReadState& state, float* items, std::size_t count) {
  // Each call of the fast reading sizes up the values' spelling again:
  // a few long calls to a record rather than many short ones.
  constexpr std::size_t batch = 256;
  Token tokens[batch];
  std::size_t done = 0;
  while (done < count) {
    ReadStatus status = ReadStatus::ok;
    const std::size_t ahead = tokens_ahead(state, tokens, count - done < batch ? count - done : batch);
    if (ahead > 0) {
      const std::size_t taken = take_value_runs(state, items + done, ahead, status);
      if (taken > 0) observed::run_values(state, tokens, items + done, taken);
      done += taken;
      if (status != ReadStatus::ok) return status;
      if (taken == ahead) continue;
    } else if (only_blanks_left(state)) {
      // The record holds no more values, nor a comma for the comma rule:
      // the next value is in a later record, as find_value goes on.
      if (!take_record(state)) return reached_end_of_file(state);
      continue;
    } else if (take_value_runs(state, items + done, 1, status) == 1) {
      observed::fast_real(state, items[done]);
      ++done;
      continue;
    }
    if (status == ReadStatus::ok) status = read_general_real<true>(state, items[done]);
    if (status != ReadStatus::ok) return status;
    ++done;
  }
  return ReadStatus::ok;
}

}  // namespace

namespace {

// A statement starts at the beginning of the next record of `block`.
ReadStatus start_statement(FreeReadState& state, UnitBlock& block, bool end_of_file_branch, RunObserver* observer) {
  state.block = &block;
  state.end_of_file_branch = end_of_file_branch;
  state.repeat_left = 0;
  state.slash = false;
  state.seen_nonblank = false;
  state.last_nonblank = 0;
  state.text_length = 0;
  state.observer = observer;
  if (!take_record(state)) return reached_end_of_file(state);
  if (observer != nullptr) observed::begun(state);
  return ReadStatus::ok;
}

}  // namespace

ReadStatus begin_free_read(FreeReadState& state, std::int32_t unit, bool end_of_file_branch) {
  return start_statement(state, acquire_unit(unit), end_of_file_branch, run_observer);
}

ReadStatus begin_free_read_on(FreeReadState& state, UnitBlock& block) {
  return start_statement(state, block, false, nullptr);
}

ReadStatus read_free_integer(FreeReadState& state, std::int32_t& item) {
  return state.observer == nullptr ? read_integer<false>(state, item) : read_integer<true>(state, item);
}

ReadStatus read_free_real(FreeReadState& state, float& item) {
  if (state.observer != nullptr) return observed_reals(state, &item, 1);
  ReadStatus status;
  if (take_value_runs(state, &item, 1, status) == 1 || status != ReadStatus::ok) return status;
  return read_general_real<false>(state, item);
}

ReadStatus read_free_reals(FreeReadState& state, float* items, std::size_t count) {
  if (state.observer != nullptr) return observed_reals(state, items, count);
  std::size_t done = 0;
  while (done < count) {
    ReadStatus status;
    done += take_value_runs(state, items + done, count - done, status);
    if (status != ReadStatus::ok) return status;
    if (done == count) break;
    // Anything else goes the general way, one item, from where the fast way
    // stopped.
    status = read_general_real<false>(state, items[done]);
    if (status != ReadStatus::ok) return status;
    ++done;
  }
  return ReadStatus::ok;
}

ReadStatus read_free_text(FreeReadState& state, char* item, std::size_t length) {
  return state.observer == nullptr ? read_text<false>(state, item, length) : read_text<true>(state, item, length);
}

ReadStatus end_free_read(FreeReadState& state) {
  if (state.observer != nullptr && state.block != nullptr) observed::ended(state);
  if (state.block != nullptr) release_unit(state.block->unit);
  state.block = nullptr;
  return ReadStatus::ok;
}

}  // namespace keldoran::records
