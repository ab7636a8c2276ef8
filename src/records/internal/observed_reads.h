// What the reader tells its observer (run_observer.h), worked out from the
// statement's state only when there is one: none of this runs in a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/internal/free_read_state.h"

namespace keldoran::records {
// Declared in full with the observer; what is handed over here is only named.
enum class ItemKind : std::uint8_t;
enum class Taken : std::uint8_t;
enum class ItemForm : std::uint8_t;
struct ValueSpan;
}  // namespace keldoran::records

namespace keldoran::records::observed {

void begun(const FreeReadState& state);
// An item's value, null value or slash, `start` its first character in the
// statement's record (or nullptr: worked out from the position); `form` and
// `value` what it stored.
void item(const FreeReadState& state, ItemKind kind, Taken taken, const char* start, std::size_t length, bool delimited,
          bool repeated, ItemForm form, double value);
// A real item taken by the fast reading: its token ends at the position.
void fast_real(const FreeReadState& state, float value);
// Real items taken by the fast reading from the current record: value k
// from `spans[k]`.
void run_values(const FreeReadState& state, const ValueSpan* spans, const float* values, std::size_t count);
void end_of_file(const FreeReadState& state);
void failure(const FreeReadState& state, bool at_end_of_file);
void ended(const FreeReadState& state);

}  // namespace keldoran::records::observed
