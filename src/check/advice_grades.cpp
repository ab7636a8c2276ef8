/*
 * Maps the kind of a finding to a grade through one constant table, and a grade to the word the
 * reports print. advice_safety takes a grade set on the finding first, then the table's, and falls
 * back to the most cautious one. The text report and the JSON report both go through advice_safety
 * and safety_word, so they give a finding the same grade.
 */
#include "check/advice_grades.h"

namespace keldoran::check {
namespace {

// These short names serve the table below. `unset` has none, because a row is meant to settle the
// grade: a row holding it would be printed as "needs-input".
constexpr AdviceSafety safe = AdviceSafety::safe;
constexpr AdviceSafety maybe = AdviceSafety::maybe;
constexpr AdviceSafety needs_input = AdviceSafety::needs_input;

// Conservative: a grade is safe only where following the advice cannot
// change a value a run reads from a good field.
constexpr KindGrade grades[] = {
    // Connecting the inputs.
    {"missing-file", needs_input},
    {"file-cannot-be-opened", safe},
    {"name-in-other-case", safe},
    {"read-once-input", needs_input},
    // What the bytes of a file show.
    {"byte-order-mark", safe},
    {"nul-bytes", safe},
    {"utf-16", safe},
    {"carriage-return", safe},
    {"read-failure", safe},
    {"line-too-long", maybe},
    // TRANSF.WEL.
    {"empty-file", needs_input},
    {"unreadable-set-count", needs_input},
    {"set-count-after-column-10", safe},
    {"blank-first-line", needs_input},
    {"blanks-in-set-count", maybe},
    {"set-count-out-of-range", needs_input},
    // A value a run cannot read.
    {"end-of-file", needs_input},
    {"unreadable-value", needs_input},
    {"field-of-asterisks", needs_input},
    {"quoted-number", safe},
    {"semicolons", maybe},
    {"beyond-single-precision", needs_input},
    {"beyond-integer-range", needs_input},
    {"label-with-blank", safe},
    {"heading-line", maybe},
    {"word-for-number", needs_input},
    {"word-read-as-logical", needs_input},
    // TRANSF.RIV.
    {"cell-count-out-of-range", needs_input},
    {"cells-beyond-store", maybe},
    {"reach-beyond-option", needs_input},
    {"reach-with-a-fraction", needs_input},
    {"null-reach", needs_input},
    {"short-cell-line", needs_input},
    {"more-than-five-values", needs_input},
    {"header-spills", maybe},
    {"cells-cut-short", needs_input},
    {"lines-after-cells", needs_input},
    {"reach-beyond-tables", needs_input},
    {"reaches-21-to-50", safe},
    {"reaches-without-cells", needs_input},
    {"stale-cell-count", maybe},
    // RF.TXT.
    {"lines-after-records", needs_input},
    {"null-value", needs_input},
    {"slash", needs_input},
    {"values-left-unread", needs_input},
    {"values-beyond-cell-count", needs_input},
    {"trailing-comma", maybe},
    {"record-short-of-values", needs_input},
    {"comma-inside-a-number", maybe},
    {"thousands-separator", maybe},
    {"possible-thousands-separators", needs_input},
    {"decimal-comma", maybe},
    {"no-data-value", needs_input},
    {"no-data-value-in-cell", needs_input},
    {"period-numbers", needs_input},
    {"missing-record", needs_input},
    {"repeated-record", needs_input},
    // REACHES.TXT.
    {"names-unreadable", safe},
    {"reach-named-again", needs_input},
    {"not-a-name-line", needs_input},
    {"name-without-cells", needs_input},
    // GROUPS.TXT.
    {"groups-unreadable", safe},
    {"not-a-group-line", needs_input},
    {"unknown-group-reach", needs_input},
    {"group-named-again", needs_input},
    {"reach-twice-in-group", safe},
    {"group-reach-without-cells", needs_input},
    // The tables and the folder a run writes.
    {"table-not-writable", safe},
    {"table-read-only", safe},
    {"folder-not-writable", safe},
};

}  // namespace

// The span points at the constant table itself, which lives as long as the program, so a caller
// may keep it.
std::span<const KindGrade> kind_grades() { return grades; }

AdviceSafety advice_safety(const Finding& finding) {
  // `unset` means that the finding carries no grade of its own. A "semicolons" finding left unset
  // comes out as maybe; one that was given safe stays safe whatever its row says.
  if (finding.safety != AdviceSafety::unset) return finding.safety;
  // Kinds are compared by their full spelling and the first match wins, so renaming a kind where
  // findings are made means renaming its row too.
  for (const KindGrade& grade : grades) {
    if (grade.kind == finding.kind) return grade.safety;
  }
  // A kind without a row ends here without a message, graded cautiously rather than as safe.
  return needs_input;
}

std::string_view safety_word(AdviceSafety safety) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // new grade that has no word yet.
  switch (safety) {
    case AdviceSafety::safe: return "safe";
    case AdviceSafety::maybe: return "maybe";
    case AdviceSafety::unset:
    case AdviceSafety::needs_input: break;
  }
  return "needs-input";
}

}  // namespace keldoran::check
