/*
 * Turns the items around a misfit in an RF record into suspects, each with a place, an explanation
 * and advice. The spill check returns its one suspect, while the label and comma checks append to
 * the caller's list and leave the blaming to it. Semicolons are the exception: they go straight
 * into the findings. The blank-in-label check does not look for semicolons itself, so the
 * semicolon check has to come first.
 */
#include "check/rf_suspects.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "numbers/char_classes.h"

namespace keldoran::check {
namespace {

using numbers::is_blank;  // the reader's own blanks

using records::Taken;

// The layout named here is the one the fixed indices below rest on: item 0 is the label, items 1
// to 3 the integers, and RF values start at item 4.
std::string cells_advice(std::int32_t cells) {
  return "give each RF record a label, three integers and exactly " + std::to_string(cells) +
         " RF values (the cell count of TRANSF.RIV)";
}

}  // namespace

Suspect spill_suspect(const WatchedItem& item, const WatchedItem* previous, long long set, long long period,
                      const std::string& role, std::int32_t cells) {
  if (previous != nullptr) {
    const WatchedItem& before = *previous;
    const std::size_t comma = before.after.find_first_not_of(" \t");
    // The comma must be the last thing but blanks: ", " passes, while ",5" fails on the second
    // search. `last_in_record` is false here because it allows blanks only, and the comma is not
    // one.
    if (before.line < item.line && before.last_in_record == false && comma != std::string::npos &&
        before.after[comma] == ',' && before.after.find_first_not_of(" \t", comma + 1) == std::string::npos) {
      // Columns count from 1: a 4-character value at column 20 with the comma right behind it
      // gives column 24.
      const Place at{before.line, before.column + before.text.size() + comma, ","};
      return {"trailing-comma", at,
              "a trailing comma at the end of the line (a spreadsheet's empty last cell): a run takes no value "
              "from it, and reads " + role + " from line " + std::to_string(item.line) + " (" + quoted(item.text) +
                  "), so the records after it shift",
              "remove the trailing comma, or give the empty cell its value"};
    }
  }
  const WatchedItem& last = previous != nullptr ? *previous : item;
  // One past the last character, where the missing value would have stood: column 81 for a record
  // of 80.
  const Place line_end{last.line, last.record_length + 1, ""};
  // Without an earlier item, or with one on the same line, there is no line end to point at, so
  // the place is the item itself.
  return {"record-short-of-values", previous != nullptr && last.line < item.line ? line_end : place_of(item),
          "the record for set " + std::to_string(set) + ", period " + std::to_string(period) +
              " ends here, short of values: a run reads " + role + " from line " + std::to_string(item.line) + " (" +
              quoted(item.text) + "), the line after the record's own lines, so the records after it shift",
          cells_advice(cells)};
}

// A quoted label may hold semicolons as plain text. The result is true even when no new finding is
// added, so the caller learns of the semicolon either way.
bool label_semicolons(CheckContext& check, const WatchedItem& label) {
  if (label.delimited) return false;
  const std::size_t semicolon = label.text.find(';');
  if (semicolon == std::string::npos) return false;
  const Place at{label.line, label.column + semicolon, printable(label.text)};
  if (!check.findings.counted(check.rf, "semicolons", at)) {
    check.findings.add_kind("semicolons", FindingWeight::warning, check.rf, at,
                            "semicolons between values: a run separates values by blanks and commas only, so the "
                            "label takes " + quoted(label.text) + " and every later value shifts",
                            "separate values by blanks or commas (save the spreadsheet as CSV with commas)");
  }
  return true;
}

void label_suspects(CheckContext& check, const WatchedStatement& s, std::vector<Suspect>& suspects) {
  // Read before the size is tested: the statement must have kept at least its label.
  const WatchedItem& label = s.items[0];
  if (label.delimited) return;
  // "RIVER 1": a blank, then a word on the same line, before the first
  // integer.
  if (s.items.size() < 5 || label.after.empty() || !is_blank(label.after[0])) return;
  const WatchedItem& next = s.items[1];
  if (next.line != label.line || next.taken != Taken::value) return;
  // Confirmed when the label taken whole would put the period number in
  // its place: the value after the period's place is the period.
  const long long period = (s.index - 1) % check.shape.periods + 1;
  // With 12 periods, statement 14 should hold period 2. "RIVER 1 5 1 2" has 1 in the period's
  // place and 2 one later, which confirms the shift.
  const std::optional<double> period_read = number_in(s.items[3].text);
  const std::optional<double> one_later = number_in(s.items[4].text);
  if (!one_later || *one_later != static_cast<double>(period)) return;
  // Both places can hold the period, as when the first RF value happens to equal it. With nothing
  // left unread the record then fits as it stands; unread values keep the label suspect.
  if (period_read && *period_read == period && s.rest.empty()) return;
  const Place at{label.line, label.column + label.text.size(), printable(blank_joined(label.text, next.text))};
  std::string what = "an unquoted label with a blank (" + quoted(blank_joined(label.text, next.text)) +
                     "): a run ends the label at the blank and reads " + quoted(next.text) +
                     " as value 2, so every later value of the record shifts by one place";
  suspects.push_back({"label-with-blank", at, what,
                      "quote the label ('" + blank_joined(label.text, next.text) + "') or write it without blanks", true});
}

void comma_suspects(const WatchedItem& item, std::size_t index, std::vector<Suspect>& suspects) {
  if (item.after.size() < 2 || item.after[0] != ',' || item.delimited) return;
  // Both causes need whole digits before the comma: a value with a
  // fraction (most RF values) is passed by at once.
  if (item.form == records::ItemForm::number && item.value != std::trunc(item.value)) return;
  const std::string_view after = std::string_view(item.after).substr(1);
  const bool thousands = starts_thousands_group(item.text, after);
  const bool decimal = !thousands && starts_decimal_fraction(item.text, after);
  if (!thousands && !decimal) return;
  // The second half runs to the next blank or comma: "12" followed by ",5 7" gives "12,5". `after`
  // holds at most 16 characters, so a longer tail is cut there.
  std::size_t end = 0;
  while (end < after.size() && !is_blank(after[end]) && after[end] != ',') ++end;
  const std::string whole = std::string(item.text) + "," + std::string(after.substr(0, end));
  const Place at{item.line, item.column + item.text.size(), printable(whole)};
  // Among values separated by blanks, a comma inside a token is no
  // separator the file means.
  const bool among_blanks =
      (item.before == 0 || is_blank(item.before)) && (end == after.size() || is_blank(after[end]));
  // In "3,1,101" the item "1" has a comma before it, so the group "1,101" is dropped here.
  if (thousands && !among_blanks) return;
  // Among blanks both readings share one kind; only the explanation and the advice tell them
  // apart.
  const std::string kind = among_blanks ? comma_inside_a_number : (thousands ? "thousands-separator" : "decimal-comma");
  const std::string first(item.text);
  const std::string second(after.substr(0, end));
  const std::string two_values = " as a separator, so " + quoted(first) + " and " + quoted(second) +
                                 " are two values and every later value of the record shifts";
  std::string what = thousands ? "a thousands separator: a run reads the comma in " + quoted(whole) + two_values
                               : "a decimal comma: a run reads the comma in " + quoted(whole) + two_values;
  std::string advice = thousands ? "write numbers without thousands separators: " + first + second
                                 : "write decimals with a point: " + first + "." + second;
  // Weak up to index 3, where commas normally part the label and the integers; among blanks the
  // suspect keeps its full weight at any index.
  suspects.push_back({kind, at, what, advice, index <= 3 && !among_blanks, true});
}

}  // namespace keldoran::check
