// What in an RF record may be why it does not fit its lines: a line short
// of values, a trailing comma, an unquoted label with a blank, a comma
// inside a number. A suspect is blamed only when the record shows that its
// values are out of place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/check_context.h"

namespace keldoran::check {

struct Suspect {
  std::string kind;
  Place at;
  std::string what;
  std::string advice;
  // A comma between the record's integers in a comma-separated file reads
  // like a thousands group ("1,1,101" holds "1,101") yet is most often just
  // the separator; a label with a blank may be what the file means. Blamed
  // only when nothing else in the record is.
  bool weak = false;
  // A comma read as a separator: it can only ever add values to a record,
  // so it is never why a record is short or numbered out of step.
  bool comma = false;
};

// A comma inside a number among values separated by blanks: it shifts
// values even where the count still fits.
inline constexpr const char* comma_inside_a_number = "comma-inside-a-number";

// `item`, taken by the record a run reads as `period` of `set` (`before`
// the item taken before it, if any), was taken from a line after the
// record's own: the record is short of values, or its line ends in a
// trailing comma. `role` is what a run reads `item` as; `cells` the RF
// values of a record.
Suspect spill_suspect(const WatchedItem& item, const WatchedItem* before, long long set, long long period,
                      const std::string& role, std::int32_t cells);

// Semicolons in the label `label`: a finding of their own. Returns whether
// there were any.
bool label_semicolons(CheckContext& check, const WatchedItem& label);

// A blank in the label of `s` (which holds no semicolon) that the record's
// period number confirms: a suspect. Needs the statement's first five items.
void label_suspects(CheckContext& check, const WatchedStatement& s, std::vector<Suspect>& suspects);

// A comma right after item `index` that makes a decimal fraction of the
// text around it, or any number among values separated by blanks. Between
// comma-separated values a grouped number is weighed against the record's
// count as a whole (RfSurplus).
void comma_suspects(const WatchedItem& item, std::size_t index, std::vector<Suspect>& suspects);

}  // namespace keldoran::check
