/*
 * Turns the free-format reader's state into reports for the installed observer. The functions in
 * observed work out where an item stands from the statement's record and position, fill an
 * ObservedItem and pass it on. They use state.observer without a test, so callers must have one.
 * Record text is handed over as views, not copies.
 */
#include "records/run_observer.h"

#include "numbers/char_classes.h"
#include "records/internal/observed_reads.h"
#include "records/internal/read_position.h"

namespace keldoran::records {

RunObserver* run_observer = nullptr;

// Each span must point into run.record, since the column is the distance from its start plus one:
// a value starting 4 characters in stands in column 5.
void RunObserver::values_taken(const ObservedValues& run) {
  for (std::size_t k = 0; k < run.count; ++k) {
    ObservedItem seen;
    seen.unit = run.unit;
    seen.kind = ItemKind::real;
    seen.line = run.line;
    seen.record = run.record;
    seen.column = static_cast<std::size_t>(run.spans[k].start - run.record.data()) + 1;
    seen.length = run.spans[k].length;
    seen.form = ItemForm::number;
    seen.value = run.values[k];
    item_taken(seen);
  }
}

namespace observed {
namespace {

std::int32_t line_of(const FreeReadState& state) { return state.block != nullptr ? state.block->record_count : 0; }

ObservedItem place(const FreeReadState& state, ItemKind kind, Taken taken) {
  ObservedItem item;
  item.unit = state.block != nullptr ? state.block->unit : 0;
  item.kind = kind;
  item.taken = taken;
  item.line = line_of(state);
  if (state.record != nullptr) item.record = std::string_view(state.record, state.length);
  return item;
}

// The record's end counts as inside, so an empty value there still gets a column.
bool in_record(const FreeReadState& state, const char* p) {
  return state.record != nullptr && p >= state.record && p <= state.record + state.length;
}

}  // namespace

void begun(const FreeReadState& state) {
  state.observer->statement_begun(state.block->unit, line_of(state), std::string_view(state.record, state.length));
}

void item(const FreeReadState& state, ItemKind kind, Taken taken, const char* start, std::size_t length, bool delimited,
          bool repeated, ItemForm form, double value) {
  ObservedItem seen = place(state, kind, taken);
  seen.delimited = delimited;
  seen.repeated = repeated;
  seen.form = form;
  seen.value = value;
  // For 'it''s' at the start of a record the position is 7. The walk back skips the doubled quotes
  // at indexes 4 and 3 together and stops at index 0, giving column 1 and length 7, both
  // delimiters included.
  if (delimited && state.record != nullptr && state.position > 0 && state.position <= state.length) {
    // Back from the closing delimiter to the opening one, over doubled ones;
    // text begun on an earlier line starts this one.
    const char* const r = state.record;
    const char d = r[state.position - 1];
    std::size_t q = state.position - 1;
    while (q > 0) {
      --q;
      if (r[q] != d) continue;
      if (q > 0 && r[q - 1] == d) {
        --q;
        continue;
      }
      break;
    }
    seen.column = q + 1;
    seen.length = state.position - q;
  } else if (in_record(state, start)) {
    seen.column = static_cast<std::size_t>(start - state.record) + 1;
    seen.length = length;
  } else if (taken == Taken::value) {
    // The start pointer is not in the current record here, so the place is worked out from the
    // position instead.
    const ValuePlace value = last_value_place(state);
    seen.column = value.column;
    seen.length = value.text.size();
  } else if (taken == Taken::null_value && state.record != nullptr && !repeated) {
    // The comma just consumed, or the "r*" form (and the blank or comma
    // taken with it).
    std::size_t p = state.position < state.length ? state.position : state.length;
    const char* const r = state.record;
    // For "3*,5" with the comma taken the position is 3; stepping back over the comma leaves the
    // asterisk last, and the digits before it lead to column 1, length 2. In "1,,2" at position 3
    // no asterisk precedes, so the comma itself is reported, column 3.
    if (p > 1 && (numbers::is_blank(r[p - 1]) || r[p - 1] == ',') && r[p - 2] == '*') --p;
    if (p > 0 && r[p - 1] == '*') {
      const std::size_t end = p;
      --p;
      while (p > 0 && numbers::is_digit(r[p - 1])) --p;
      seen.column = p + 1;
      seen.length = end - p;
    } else {
      seen.column = p > 0 ? p : 1;
      seen.length = 1;
    }
  } else {
    // A slash, or a copy of a repeated null value: the character just consumed.
    seen.column = state.position > 0 ? state.position : 1;
    // A copied null value has no characters of its own, hence length 0.
    seen.length = taken == Taken::slash ? 1 : 0;
  }
  state.observer->item_taken(seen);
}

// Needs the position just past the value. In "1.5,2.25" at position 8 the walk back stops after
// the comma, giving column 5 and length 4.
void fast_real(const FreeReadState& state, float value) {
  std::size_t start = state.position;
  while (start > 0 && !numbers::is_blank(state.record[start - 1]) && state.record[start - 1] != ',') --start;
  ObservedItem seen = place(state, ItemKind::real, Taken::value);
  seen.column = start + 1;
  seen.length = state.position - start;
  seen.form = ItemForm::number;
  seen.value = value;
  state.observer->item_taken(seen);
}

// The unit block must exist here: unlike line_of, this reads it without a null test. The spans and
// values are passed by pointer, so they must stay valid through the call.
void run_values(const FreeReadState& state, const ValueSpan* spans, const float* values, std::size_t count) {
  ObservedValues run;
  run.unit = state.block->unit;
  run.line = state.block->record_count;
  run.record = std::string_view(state.record, state.length);
  run.spans = spans;
  run.values = values;
  run.count = count;
  state.observer->values_taken(run);
}

void end_of_file(const FreeReadState& state) {
  ObservedItem seen = place(state, ItemKind::real, Taken::end_of_file);
  seen.column = state.length + 1;
  state.observer->item_taken(seen);
}

void failure(const FreeReadState& state, bool at_end_of_file) {
  ObservedItem seen = place(state, ItemKind::real, at_end_of_file ? Taken::end_of_file : Taken::value);
  if (at_end_of_file) {
    seen.column = state.length + 1;
    state.observer->item_failed(seen);
    return;
  }
  // No start pointer is passed for a failed item, so its place comes from the statement's
  // position.
  const ValuePlace value = last_value_place(state);
  seen.column = value.column;
  seen.length = value.text.size();
  state.observer->item_failed(seen);
}

void ended(const FreeReadState& state) {
  // After a slash, or when only blanks and commas remain, the rest is empty.
  const UnreadRest rest = unread_rest(state);
  state.observer->statement_ended(line_of(state), rest.column, rest.text);
}

}  // namespace observed
}  // namespace keldoran::records
