#include "records/internal/read_position.h"

#include "numbers/char_classes.h"
#include "runtime/units.h"

namespace keldoran::records {

using numbers::is_blank;

namespace {

// What ends a value that is not delimited text.
bool is_separator(char c) { return is_blank(c) || c == ',' || c == '/'; }

std::int32_t current_line(const FreeReadState& state) {
  // The unit counts the records it has handed to the statement: the fast
  // reading scans the lines after the current record, but counts only those
  // it makes the statement's record, so the count is the current record's
  // line.
  return state.block != nullptr ? state.block->record_count : 0;
}

std::string_view token_at(const FreeReadState& state, std::size_t start) {
  std::size_t end = start;
  while (end < state.length && !is_separator(state.record[end])) ++end;
  return {state.record + start, end - start};
}

}  // namespace

ValuePlace last_value_place(const FreeReadState& state) {
  ValuePlace place;
  place.line = current_line(state);
  if (state.record == nullptr) return place;
  std::size_t p = state.position < state.length ? state.position : state.length;
  // A value just taken ends at the position; a failure while scanning one
  // leaves the position at its first character.
  const bool at_start = p < state.length && !is_separator(state.record[p]) && (p == 0 || is_separator(state.record[p - 1]));
  // After a slash, items take nothing: the slash is what they met.
  if (state.slash && p > 0 && state.record[p - 1] == '/') {
    place.column = p;
    place.text = std::string_view(state.record + p - 1, 1);
    return place;
  }
  if (!at_start) {
    while (p > 0 && !is_separator(state.record[p - 1])) --p;
  }
  place.column = p + 1;
  place.text = token_at(state, p);
  return place;
}

ValuePlace record_end_place(const FreeReadState& state) {
  ValuePlace place;
  place.line = current_line(state);
  place.column = state.length + 1;
  return place;
}

UnreadRest unread_rest(const FreeReadState& state) {
  UnreadRest rest;
  if (state.slash || state.record == nullptr) return rest;
  std::size_t p = state.position;
  while (p < state.length && (is_blank(state.record[p]) || state.record[p] == ',')) ++p;
  // A slash there only marks the end the statement stopped at anyway.
  if (p >= state.length || state.record[p] == '/') return rest;
  std::size_t end = state.length;
  while (end > p && is_blank(state.record[end - 1])) --end;
  rest.column = p + 1;
  rest.text = std::string_view(state.record + p, end - p);
  return rest;
}

}  // namespace keldoran::records
