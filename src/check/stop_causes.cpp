/*
 * Names why a run could not read an item by trying a fixed table of tests in order and taking the
 * first that fits. Each row joins its test to functions that word the cause and, where it has
 * them, the advice and the place. Some of these functions search or index again without checking,
 * because they count on their own row's test having fitted first.
 */
#include "check/stop_causes.h"

#include <cmath>

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "numbers/char_classes.h"
#include "numbers/real32_bounds.h"

namespace keldoran::check {
namespace {

using numbers::is_blank;  // the reader's own blanks

// Whether the next value after a word is a number: the word is then part
// of a label, not of a heading.
bool numbers_follow(std::string_view after) {
  // Only the first character past blanks, tabs and commas is looked at: " 1 56.4" gives true, "
  // Period" false, and so does a text with nothing left.
  const std::size_t next = after.find_first_not_of(" \t,");
  if (next == std::string::npos) return false;
  const char c = after[next];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The offset counts from 0 and must be a found position, not npos. A semicolon at offset 3 of an
// item in column 5 is placed in column 8.
Place at_offset(const StopClue& clue, std::size_t offset) {
  return {clue.item.line, clue.item.column + offset, printable(clue.item.text)};
}

bool saved_as_utf16(const StopClue& c) {
  // One sign is enough: the item itself need hold no NUL when the file's marks already tell.
  return c.item.text.find('\0') != std::string::npos || c.marks.first_nul_line != 0 || c.marks.bom == "UTF-16";
}

// "RIVER 1" unquoted in an RF record: the label ended at the blank, and the
// integer after it is read as a number.
bool label_with_blank(const StopClue& c) {
  const auto& items = c.statement.items;
  // With exactly two items, the value right after the label failed. In RED RIVER 1 the label is
  // RED, RIVER fails, and the 1 behind it makes RIVER a part of the label.
  if (!c.rf_record || items.size() != 2) return false;
  const WatchedItem& label = items[0];
  return !label.delimited && !label.after.empty() && is_blank(label.after[0]) && label.line == c.item.line &&
         numbers_follow(c.item.after);
}

std::string label_and_word(const StopClue& c) { return blank_joined(c.statement.items[0].text, c.item.text); }

bool heading_line(const StopClue& c) {
  const auto& items = c.statement.items;
  // The size test keeps a lone failing item from being compared with itself, which would make
  // every word a heading.
  return is_word(c.item.text) &&
         (c.item.before == 0 || (items.size() > 1 && items[0].line == c.item.line && is_word(items[0].text)));
}

constexpr const char* no_data_advice = "replace no-data values by the RF value a run should sum (0 for none)";

// Order matters, as several tests can fit one item. The last row takes any word, so it would hide
// the heading row if it stood earlier; the label row comes before both because it asks for more.
const StopCause causes[] = {
    {"utf-16", saved_as_utf16,
     [](const StopClue&) -> std::string {
       return "the file is saved as UTF-16 (two bytes to a character, NUL bytes between them)";
     },
     [](const StopClue&) -> std::string { return "save the file as plain text (ANSI or UTF-8)"; },
     [](const StopClue& c) {
       // The file's marks alone can make this row fit, so there may be no NUL here to point at;
       // the item's own place then serves.
       const std::size_t nul = c.item.text.find('\0');
       return nul == std::string::npos ? place_of(c.item) : at_offset(c, nul);
     }},
    {"carriage-return", [](const StopClue& c) { return c.item.text.find('\r') != std::string::npos; },
     [](const StopClue&) -> std::string {
       return "a carriage return inside the line: the file ends its lines with CR alone, so a run sees them as one "
              "line";
     },
     [](const StopClue&) -> std::string { return "save the file with CR LF or LF line ends"; },
     [](const StopClue& c) { return at_offset(c, c.item.text.find('\r')); }},
    {"byte-order-mark", [](const StopClue& c) { return c.item.text.rfind("\xEF\xBB\xBF", 0) == 0; },
     [](const StopClue&) -> std::string {
       return "the file starts with a UTF-8 byte order mark, which a run reads as part of the first value";
     },
     [](const StopClue&) -> std::string { return "save the file as plain text (\"ANSI\" or \"UTF-8 without BOM\")"; },
     nullptr},
    {"field-of-asterisks", [](const StopClue& c) { return is_overflowed_field(c.item.text); },
     [](const StopClue&) -> std::string {
       return "a field of asterisks: the number was too wide for the field it was written in";
     },
     [](const StopClue&) -> std::string {
       return "write the file again with wider fields, so that every number is written out";
     },
     nullptr},
    {"quoted-number", [](const StopClue& c) { return is_quoted_number(c.item.text); },
     [](const StopClue&) -> std::string {
       return "a number in quotes: a run reads quoted text, which a number item cannot take";
     },
     [](const StopClue&) -> std::string {
       return "write numbers without quotes (in a spreadsheet, save numbers as numbers, not text)";
     },
     nullptr},
    {"semicolons", [](const StopClue& c) { return c.item.text.find(';') != std::string::npos; },
     [](const StopClue& c) -> std::string {
       return "a semicolon: a run separates values by blanks or commas only, so \"" + printable(c.item.text) +
              "\" is one value to it";
     },
     [](const StopClue&) -> std::string {
       return "separate values by blanks or commas (save the spreadsheet as CSV with commas)";
     },
     [](const StopClue& c) { return at_offset(c, c.item.text.find(';')); }},
    {"beyond-single-precision",
     // From where the reader's rounding leaves single precision.
     [](const StopClue& c) {
       // `number` is empty for text that is no number, so it is tested before it is read. The
       // absolute value lets -1E+39 fit just as 1E+39 does.
       return c.number && std::fabs(*c.number) >= numbers::real32_overflow_bound && c.field == Field::real;
     },
     [](const StopClue&) -> std::string {
       return "a no-data value beyond the largest single-precision number (3.4E+38)";
     },
     [](const StopClue&) -> std::string { return no_data_advice; }, nullptr},
    {"beyond-integer-range",
     [](const StopClue& c) { return c.number && c.field != Field::real && c.field != Field::label; },
     [](const StopClue&) -> std::string {
       return "a whole number beyond what an integer item holds (-2147483648 to 2147483647)";
     },
     nullptr, nullptr},
    {"label-with-blank", label_with_blank,
     [](const StopClue& c) {
       return "an unquoted label with a blank (" + quoted(label_and_word(c)) +
              "): a run ends the label at the blank and reads " + quoted(c.item.text) + " as value 2";
     },
     [](const StopClue& c) { return "quote the label ('" + label_and_word(c) + "') or write it without blanks"; },
     [](const StopClue& c) {
       // Points at the blank: RED in column 1 gives 1 + 3 = 4. The row's test admits only
       // undelimited labels on the item's own line, so no quote marks upset the sum.
       const WatchedItem& label = c.statement.items[0];
       return Place{c.item.line, label.column + label.text.size(), printable(label_and_word(c))};
     }},
    {"heading-line", heading_line,
     [](const StopClue&) -> std::string { return "a heading or comment line where numbers are expected"; },
     [](const StopClue&) -> std::string { return "remove heading and comment lines: a run reads every line as values"; },
     nullptr},
    {"word-for-number", [](const StopClue& c) { return is_word(c.item.text); },
     [](const StopClue&) -> std::string { return "a word where a number is expected"; }, nullptr, nullptr},
};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const StopCause> stop_causes() { return causes; }

const StopCause* stop_cause_of(const StopClue& clue) {
  // The loop variable must stay a reference: the address returned has to be that of the table row,
  // not of a copy that ends with the loop.
  for (const StopCause& cause : causes) {
    if (cause.fits(clue)) return &cause;
  }
  return nullptr;
}

}  // namespace keldoran::check
