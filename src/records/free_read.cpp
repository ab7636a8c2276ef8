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
// - take_short_reals takes runs of tokens separated by blanks, tabs, record
//   ends and single commas, of the short forms (numbers/short_real32.h and,
//   two at a time, short_real32_pair.h), each taken only where its value is
//   bit for bit what text_to_real32 gives. It finds the comma rule's null
//   values from the separator bits and stops before the first of them. Where
//   it stops, the general way (read_general_real) takes that one item and the
//   fast way resumes after it, never looking again at what it passed.
//
// Whatever a fast way does not take goes the general way, so the fast ways
// may refuse anything; they must never take something differently. The
// reader's unit tests and fuzz targets read the same files both ways.
#include "records/free_read.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "numbers/conversions.h"
#include "numbers/real32_from_scan.h"
#include "numbers/short_real32.h"
#include "numbers/short_real32_pair.h"
#include "records/input_records.h"
#include "records/separator_bits.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace numbers;
using namespace runtime;
namespace {

enum class ItemKind { integer, real, text };

// What the search for an item's value found.
enum class Found { value, null_value, slash, end_of_file };

// A value as recognised in the record, before it is stored.
struct Value {
  ValueForm form = ValueForm::numeric;
  const char* token = nullptr;  // numeric token, or undelimited text
  std::size_t token_length = 0;
  bool integer_form = false;    // numeric token without '.' or exponent letter
  bool logical = false;         // logical value: true for T, false for F
  bool undelimited = false;     // text item's word, kept in the record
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

[[noreturn]] void fail(FreeReadState& state, Condition condition) {
  report_unit_failure(UnitAction::release, condition, *state.block);
}

// End of file: handed back in a statement with the branch, the end-of-file
// condition otherwise.
ReadStatus reached_end_of_file(FreeReadState& state) {
  if (!state.end_of_file_branch) fail(state, conditions::end_of_file);
  release_unit(state.block->unit);
  state.block = nullptr;
  return ReadStatus::end_of_file;
}

bool take_record(FreeReadState& state) {
  InputRecord record = next_input_record(*state.block);
  if (record.end_of_file) return false;
  state.record = record.data;
  state.length = record.length;
  state.readable_end = record.readable_end;
  state.position = 0;
  return true;
}

inline void saw(FreeReadState& state, char c) {
  state.seen_nonblank = true;
  state.last_nonblank = c;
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
  value.form = ValueForm::delimited_text;
  value.undelimited = true;
  value.token = state.record + start;
  value.token_length = state.position - start;
  if (value.token_length > max_text_value) fail(state, conditions::syntax_error);
  if (value.token_length > 0) saw(state, state.record[state.position - 1]);
}

Found recognise(FreeReadState& state, ItemKind kind, Value& value, bool after_repeat);

// "r*c" or "r*": the count is converted; the current item takes c (or a
// null value) and the next r-1 items take it again.
Found take_repeat(FreeReadState& state, ItemKind kind, Value& value, const char* count, std::size_t count_length) {
  ParseResult<std::int32_t> repeat = text_to_int32(count, count_length, BlankMode::blanks_ignored);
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

// The value the item is to store: always a numeric, logical or text value.
// False when the item keeps what it holds (a null value, a slash) or the
// file ended; `status` is then the result.
bool value_for_item(FreeReadState& state, ItemKind kind, Value& value, ReadStatus& status) {
  status = ReadStatus::ok;
  switch (next_value(state, kind, value)) {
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

// The part of the unit's buffer that take_short_reals reads through in one
// scan: the rest of the statement's record and the whole lines after it that
// were read already. A line end separates values there as a record's end
// does, so the scan need not stop at each record. Where it stops, settle()
// makes the statement stand just where reading the records one at a time
// would have left it: its record the line that holds the stopping point
// (each line passed taken as next_input_record takes a record: the unit's
// position and record count moved on), and the last non-blank character
// before that point seen, for the comma rule. A record of Ctrl-Z alone ends
// the file: the statement is not moved past it; it is next_input_record's
// to take.
class ScannedLines {
 public:
  static constexpr bool over_lines = true;
  static constexpr SpanOf short_forms = SpanOf::whole_lines;

  explicit ScannedLines(FreeReadState& state)
      : state_(state), origin_(state.record + state.position), readable_(state.readable_end) {
    const UnitBlock& block = *state.block;
    next_start_ = block.buffer + block.input_begin;
    const char* const last = last_line_feed(next_start_, block.buffer + block.input_end);
    end_ = last != nullptr ? last + 1 : state.record + state.length;
  }

  // Where the scan ends: after the last whole line, or at the record's end
  // when no whole line follows it.
  const char* end() const { return end_; }

  // The scan has passed the 64 characters from `chunk`, with these line
  // feeds among them.
  // No branch on whether there are any: model output has a line end in
  // about every other chunk.
  void passed(const char* chunk, std::uint64_t feeds) {
    feeds_before_ += bit_count(feeds);
    const char* const last = chunk + (63 - __builtin_clzll(feeds | 1));
    last_feed_ = feeds != 0 ? last : last_feed_;
  }

 private:
  // The set bits of x, without a call: the baseline x86-64 processor has no
  // instruction for it, and std::popcount then calls the run-time library.
  static std::int32_t bit_count(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::int32_t>((x * 0x0101010101010101u) >> 56);
  }

 public:

  // Makes the line that holds `at` the statement's record and sees the last
  // non-blank character before `at`. `feeds` are the line feeds of the 64
  // characters from `chunk`, the chunk the scan is in; `at` lies after the
  // scan's start, in the chunk, before it or in a run that crosses its end.
  // false when a record of Ctrl-Z alone comes first: the statement then
  // stands at the end of the record before it.
  bool settle(const char* at, const char* chunk, std::uint64_t feeds) {
    std::int32_t count = feeds_before_;  // line feeds before `at`
    const char* line_feed = last_feed_;  // the last of them
    if (at >= chunk) {
      const std::size_t offset = static_cast<std::size_t>(at - chunk);
      const std::uint64_t before = offset >= 64 ? feeds : feeds & ((std::uint64_t{1} << offset) - 1);
      count += bit_count(before);
      if (before != 0) line_feed = chunk + (63 - std::countl_zero(before));
    } else {
      // A value left waiting in an earlier chunk, or the scan at its end:
      // the line feeds counted are those before the chunk and the scan's end.
      const char* const counted_end = chunk < end_ ? chunk : end_;
      for (const char* q = at; (q = find_line_feed(q, counted_end)) != nullptr; ++q) --count;
      if (count > 0) line_feed = last_line_feed(origin_, at);
    }
    return settle_after(count, line_feed, at);
  }

  // The scan has passed every whole line: the last becomes the statement's
  // record, the statement at its end.
  void settle_at_end() {
    if (feeds_before_ == 0) {  // no whole line after the statement's record
      see_last_before(end_);
      state_.position = state_.length;
      return;
    }
    // The statement's record's own line feed is the first of those passed,
    // the last line's the last, at end_ - 1.
    const char* const line_feed = feeds_before_ > 1 ? last_line_feed(next_start_ - 1, end_ - 1) : nullptr;
    if (settle_after(feeds_before_ - 1, line_feed, end_ - 1)) state_.position = state_.length;
  }

 private:
  // `count` line feeds lie between the scan's start and `at`, the last at
  // `line_feed`.
  bool settle_after(std::int32_t count, const char* line_feed, const char* at) {
    if (count == 0) {
      see_last_before(at);
      return true;
    }
    const char* const line_start = line_feed + 1;
    const char* const own_feed = find_line_feed(line_start, end_);  // lines before end_ are whole
    if (is_end_of_file_mark(line_start, record_length(line_start, own_feed))) {
      if (count > 1) {
        const char* const previous = last_line_feed(next_start_, line_feed);
        take(previous != nullptr ? previous + 1 : next_start_, line_feed, count - 1);
      }
      see_last_before(line_start);
      state_.position = state_.length;
      return false;
    }
    take(line_start, own_feed, count);
    see_last_before(at);
    return true;
  }

  void take(const char* line_start, const char* line_feed, std::int32_t count) {
    UnitBlock& block = *state_.block;
    block.input_begin = static_cast<std::size_t>(line_feed + 1 - block.buffer);
    block.record_count += count;
    state_.record = line_start;
    state_.length = record_length(line_start, line_feed);
    state_.position = 0;
  }

  // The comma rule's memory: the last character before p, since the scan's
  // start, that is not a blank or a line end.
  void see_last_before(const char* p) {
    while (p > origin_ && (is_blank(p[-1]) || p[-1] == '\n' || (p[-1] == '\r' && p < readable_ && *p == '\n'))) --p;
    if (p > origin_) saw(state_, p[-1]);
  }

  FreeReadState& state_;
  const char* const origin_;
  const char* const readable_;
  const char* next_start_;
  const char* end_;
  std::int32_t feeds_before_ = 0;    // line feeds in the chunks passed
  const char* last_feed_ = nullptr;  // the last of them
};

// The rest of the statement's record alone, as take_short_reals reads
// through it: where the scan stops, the statement stands there in the same
// record, the last non-blank character before that point seen.
class RecordSpan {
 public:
  static constexpr bool over_lines = false;
  static constexpr SpanOf short_forms = SpanOf::one_record;

  explicit RecordSpan(FreeReadState& state) : state_(state) {}

  const char* end() const { return state_.record + state_.length; }
  void passed(const char*, std::uint64_t) {}
  bool settle(const char* at, const char*, std::uint64_t) {
    see_last_before(at);
    return true;
  }
  void settle_at_end() {
    see_last_before(end());
    state_.position = state_.length;
  }

 private:
  void see_last_before(const char* p) {
    const char* const first = state_.record + state_.position;
    while (p > first && is_blank(p[-1])) --p;
    if (p > first) saw(state_, p[-1]);
  }

  FreeReadState& state_;
};

// A record shorter than one chunk of the scan reads faster as part of a
// scan through the lines after it (ScannedLines): taken one at a time, each
// such record would cost a chunk of its own and the steps to take it. A
// longer one, model output's lines among them, reads as well alone, and
// then the scan needs no line ends.
constexpr std::size_t short_record = 64;

// take_short_reals' progress through a statement's items.
struct ShortRuns {
  FreeReadState& state;
  float* const items;
  float* out;
  float* const out_end;
  float* const out_last;  // out < out_last: two items or more to fill
  // 1 while no non-blank character but a comma has been read since the last
  // value, and at the start of the statement: a comma met then is a null
  // value. It runs on over record ends, as the comma rule does.
  std::uint64_t after_comma;
  ReadStatus status = ReadStatus::ok;

  std::size_t stored() const { return static_cast<std::size_t>(out - items); }
};

// Reads the runs of a span (RecordSpan or ScannedLines) from p. true when
// take_short_reals is done (the items filled, or a run or null value
// stopped it); false when the whole span was passed and the statement
// stands at the end of its record.
template <class Span>
bool take_runs_of_span(ShortRuns& runs, const char* p) {
  FreeReadState& state = runs.state;
  Span span(state);
  // Kept in locals for the loop; handed back at every way out.
  float* out = runs.out;
  float* const out_end = runs.out_end;
  float* const out_last = runs.out_last;
  std::uint64_t after_comma = runs.after_comma;
  auto leave = [&](bool done) {
    runs.out = out;
    runs.after_comma = after_comma;
    return done;
  };
  // The span's end also ends the tokens: within it, a token ends at a
  // separator or a line end, as the short forms see.
  const char* const end = span.end();
  const char* const readable = state.readable_end;
  std::uint64_t feeds = 0;  // the line feeds of the chunk at p
  // The statement ends its fast reading here; at the end-of-file mark,
  // the file's end is reported as the record-by-record reading would.
  auto stop_at = [&](const char* at) {
    if (span.settle(at, p, feeds)) {
      state.position = static_cast<std::size_t>(at - state.record);
    } else if (!take_record(state)) {
      runs.status = reached_end_of_file(state);
    }
    return true;
  };
  // The last item was stored, its token ending at value_end.
  auto filled = [&](const char* value_end) {
    stop_at(value_end);
    saw(state, value_end[-1]);
  };
  // One value alone: false when the run at `start` is not taken, or when
  // it fills the last item; the statement then stops.
  auto take_one = [&](const char* start) __attribute__((always_inline)) {
    const ShortReal32 value = take_short_real32_at<Span::short_forms>(start, end, readable);
    if (value.end == nullptr) {
      stop_at(start);
      return false;
    }
    *out = value.value;
    if (++out == out_end) {
      filled(value.end);
      return false;
    }
    return true;
  };
  // Runs are taken two at a time where both are of the fifteen-column
  // form; `waiting` holds the first of two while the second is found.
  const char* waiting = nullptr;
  std::uint64_t run_before = 0;  // the character before the chunk is part of a run
  for (; p < end; p += 64) {
    const std::size_t n = static_cast<std::size_t>(end - p) < 64 ? static_cast<std::size_t>(end - p) : 64;
    bool pairs = true;
    const std::uint64_t used = ~std::uint64_t{0} >> (64 - n);  // 1 <= n <= 64
    const SeparatorBits separators = separator_bits<Span::over_lines>(p, n, readable);
    // Past the span's end counts as blank, as a record's end does.
    const std::uint64_t blanks = separators.blanks | ~used;
    const std::uint64_t commas = separators.commas & used;
    feeds = separators.feeds & used;
    const std::uint64_t run_bits = ~(blanks | commas);
    std::uint64_t starts = run_bits & ~((run_bits << 1) | run_before);
    run_before = run_bits >> 63;
    // The comma rule: a carry set just after each comma (and at the start
    // while after_comma holds) runs through the blanks after it and lands
    // on the next non-blank character; where that is a comma, it is a null
    // value. A carry out of the chunk goes on in the next one.
    std::uint64_t nulls = 0;
    if ((commas | after_comma) != 0) {  // model output has no commas
      const std::uint64_t carries = (commas << 1) | after_comma;
      const std::uint64_t landed = blanks + carries;
      nulls = landed & ~blanks & commas;
      after_comma = (commas >> 63) | std::uint64_t{landed < blanks};
    }
    // Only the runs before the first null value are taken.
    if (nulls != 0) starts &= (nulls & (0 - nulls)) - 1;
    for (; starts != 0; starts &= starts - 1) {
      const char* const start = p + static_cast<unsigned>(std::countr_zero(starts));
      if (waiting == nullptr) {
        if (out < out_last) {
          waiting = start;
          continue;
        }
        take_one(start);  // the last item, taken or not
        return leave(true);
      }
      // Two fifteen-column values lie at least fourteen characters apart.
      // Once a pair is not taken, the rest of the chunk is read one by
      // one: in a file of mixed spellings most pairs would fail, each
      // after a mispredicted test.
      const char* const value_end = pairs && out < out_last && start - waiting >= 14
                                        ? take_two_fifteen_column<Span::short_forms>(waiting, start, end, readable, out)
                                        : nullptr;
      pairs = value_end != nullptr;
      if (value_end != nullptr) {
        out += 2;
        waiting = nullptr;
        if (out == out_end) {
          filled(value_end);
          return leave(true);
        }
        continue;
      }
      if (!take_one(waiting)) return leave(true);
      waiting = start;
    }
    if (nulls != 0) {
      if (waiting != nullptr && !take_one(waiting)) return leave(true);
      return leave(stop_at(p + static_cast<unsigned>(std::countr_zero(nulls))));
    }
    span.passed(p, feeds);
  }
  if (waiting != nullptr && !take_one(waiting)) return leave(true);
  span.settle_at_end();
  return leave(false);
}

// The usual numbers, taken straight from the records for up to count real
// items. Values are found as runs of characters other than blanks, tabs,
// line ends and commas (separator_bits), 64 characters at a time, through
// the statement's record, or, from a short record, through it and the
// whole lines after it in the buffer (ScannedLines); each run must be a
// token that take_short_real32 reads to the same value as the general way,
// ending where the run ends. Blanks, record ends and single commas between
// values are passed over as find_value does. Returns how many items were
// stored; it stops at the first run it does not take and at a comma that is
// a null value, the position there, or at the end of the file, which it
// reports (`status`). Whatever stops it is the general way's to take, from
// that point on: nothing before it is looked at again.
std::size_t take_short_reals(FreeReadState& state, float* items, std::size_t count, ReadStatus& status) {
  status = ReadStatus::ok;
  if (state.repeat_left > 0 || state.slash || count == 0) return 0;
  // Right after an asterisk a comma is a null value: the general way's case.
  if (state.position > 0 && state.position < state.length && state.record[state.position - 1] == '*') return 0;
  ShortRuns runs{state, items, items, items + count, items + count - 1,
                 std::uint64_t{!state.seen_nonblank || state.last_nonblank == ','}};
  for (;;) {
    // A record read to its end needs no span: the next one is taken, and
    // its length chooses how the scan goes on.
    if (state.position < state.length) {
      const char* const p = state.record + state.position;
      const bool done = state.length < short_record ? take_runs_of_span<ScannedLines>(runs, p)
                                                    : take_runs_of_span<RecordSpan>(runs, p);
      if (done) {
        status = runs.status;
        return runs.stored();
      }
    }
    if (!take_record(state)) {
      status = reached_end_of_file(state);
      return runs.stored();
    }
  }
}

}  // namespace

ReadStatus begin_free_read(FreeReadState& state, std::int32_t unit, bool end_of_file_branch) {
  state.block = &acquire_unit(unit);
  state.end_of_file_branch = end_of_file_branch;
  state.repeat_left = 0;
  state.slash = false;
  state.seen_nonblank = false;
  state.last_nonblank = 0;
  state.text_length = 0;
  if (!take_record(state)) return reached_end_of_file(state);
  return ReadStatus::ok;
}

ReadStatus read_free_integer(FreeReadState& state, std::int32_t& item) {
  Value value;
  ReadStatus status;
  if (!value_for_item(state, ItemKind::integer, value, status)) return status;
  switch (value.form) {
    case ValueForm::logical:
      item = value.logical ? -1 : 0;
      return ReadStatus::ok;
    case ValueForm::delimited_text: fail(state, conditions::conversion_error);
    case ValueForm::numeric: break;
  }
  if (value.integer_form) {
    ParseResult<std::int32_t> parsed = text_to_int32(value.token, value.token_length, BlankMode::blanks_ignored);
    if (parsed.status != ParseStatus::parsed) fail(state, conditions::conversion_error);
    item = parsed.value;
    return ReadStatus::ok;
  }
  if (!real_form_to_int32(value, item)) fail(state, conditions::conversion_error);
  return ReadStatus::ok;
}

namespace {

// A real item the general way: what take_short_reals does not take.
ReadStatus read_general_real(FreeReadState& state, float& item) {
  ReadStatus status;
  Value value;
  if (!value_for_item(state, ItemKind::real, value, status)) return status;
  switch (value.form) {
    case ValueForm::logical:
      item = value.logical ? -1.0f : 0.0f;
      return ReadStatus::ok;
    case ValueForm::delimited_text: fail(state, conditions::conversion_error);
    case ValueForm::numeric: break;
  }
  const ParseResult<float> parsed =
      value.scanned ? real32_from_scan(value.shape, value.digits) : text_to_real32(value.token, value.token_length);
  if (parsed.status != ParseStatus::parsed) fail(state, conditions::conversion_error);
  item = parsed.value;
  return ReadStatus::ok;
}

}  // namespace

ReadStatus read_free_real(FreeReadState& state, float& item) {
  ReadStatus status;
  if (take_short_reals(state, &item, 1, status) == 1 || status != ReadStatus::ok) return status;
  return read_general_real(state, item);
}

ReadStatus read_free_reals(FreeReadState& state, float* items, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ReadStatus status;
    done += take_short_reals(state, items + done, count - done, status);
    if (status != ReadStatus::ok) return status;
    if (done == count) break;
    // Anything else goes the general way, one item, from where the fast way
    // stopped.
    status = read_general_real(state, items[done]);
    if (status != ReadStatus::ok) return status;
    ++done;
  }
  return ReadStatus::ok;
}

ReadStatus read_free_text(FreeReadState& state, char* item, std::size_t length) {
  Value value;
  ReadStatus status;
  if (!value_for_item(state, ItemKind::text, value, status)) return status;
  if (value.form != ValueForm::delimited_text) fail(state, conditions::syntax_error);
  const char* text = value.undelimited ? value.token : state.text;
  const std::size_t text_length = value.undelimited ? value.token_length : state.text_length;
  // Fitted to the item: cut when longer, blank-padded when shorter.
  const std::size_t kept = text_length < length ? text_length : length;
  std::memcpy(item, text, kept);
  std::memset(item + kept, ' ', length - kept);
  return ReadStatus::ok;
}

ReadStatus end_free_read(FreeReadState& state) {
  if (state.block != nullptr) release_unit(state.block->unit);
  state.block = nullptr;
  return ReadStatus::ok;
}

}  // namespace keldoran::records
