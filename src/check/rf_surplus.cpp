/*
 * Explains RF records that hold more values than a run reads, and decides whether that is one
 * fault of the whole file or a fault of single records. record() looks for a cause in each record
 * and holds it back as long as every record so far has the same surplus. The first record that
 * breaks this releases the held causes as findings, and later ones are then reported at once.
 * finish() comes after the last record: it either folds what is still held into one finding about
 * the cell count, or releases it record by record.
 */
#include "check/rf_surplus.h"

#include <string>
#include <string_view>

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "check/grouped_numbers.h"

namespace keldoran::check {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The record's values as a run split them, those the watch kept (every one
// that could be part of a grouped number), with what it left unread of its
// last line (as far as the watch kept it), and where each stands.
std::vector<RecordToken> record_tokens(const WatchedStatement& s, std::vector<Place>& places) {
  // Tokens and places grow together, so the same index in both stands for the same value.
  std::vector<RecordToken> tokens;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const WatchedItem& item = s.items[i];
    const WatchedItem* before = i > 0 ? &s.items[i - 1] : nullptr;
    // Items the watch let go stand between two kept ones: those two never
    // join.
    const bool joined = before != nullptr && before->index + 1 == item.index && item.before == ',' &&
                        before->line == item.line && before->column + before->text.size() + 1 == item.column;
    tokens.push_back({item.text, joined});
    places.push_back(place_of(item));
  }
  // The last item's comma, with nothing else, joins it to the unread rest.
  const WatchedItem* last = s.items.empty() ? nullptr : &s.items.back();
  // The same column test across the end of the items read: the unread rest must start right behind
  // the comma that follows the last item.
  bool joined = last != nullptr && last->line == s.end_line && last->after.size() >= 2 && last->after[0] == ',' &&
                last->column + last->text.size() + 1 == s.rest_column;
  const std::string& rest = s.rest;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t end = i;
    while (end < rest.size() && !is_blank(rest[end]) && rest[end] != ',' && rest[end] != '\r') ++end;
    // Separators in a row give an empty stretch, which makes no token.
    if (end > i) {
      tokens.push_back({std::string_view(rest).substr(i, end - i), joined});
      places.push_back({s.end_line, s.rest_column + i, printable(rest.substr(i, end - i))});
    }
    // Decides for the next token: in "1,234 5" the comma joins "234" to "1", and the blank then
    // leaves "5" on its own.
    joined = end + 1 < rest.size() && rest[end] == ',' && !is_blank(rest[end + 1]) && rest[end + 1] != ',';
    i = end + 1;
  }
  return tokens;
}

// Where a grouped number's comma stands.
Place comma_place(const std::vector<RecordToken>& tokens, const std::vector<Place>& places, const GroupedNumber& number) {
  const Place& first = places[number.first];
  // The first part's column plus its length is the comma's column: "1" at column 5 puts it at 6.
  return {first.line, first.column + tokens[number.first].text.size(), printable(spelled(tokens, number))};
}

}  // namespace

bool RfSurplus::record(const WatchedStatement& s, long long surplus, bool period_fits,
                       const std::vector<Suspect>& suspects, long long set, long long period) {
  // Once false, uniform_ stays false. With surpluses of 2, 2 and 3, the third record ends the
  // uniform run, the two held causes are released, and its own cause is reported directly below.
  if (surplus <= 0 || (surplus_ != 0 && surplus != surplus_)) uniform_ = false;
  if (!uniform_ && !held_.empty()) release();
  if (surplus <= 0) return false;
  if (surplus_ == 0) surplus_ = surplus;
  ++records_;
  std::vector<Suspect> found = causes(s, surplus, period_fits, suspects, set, period);
  if (!uniform_) {
    for (const Suspect& suspect : found) blame(suspect);
    return true;
  }
  // causes() never returns an empty list, so front() is valid. finish() uses the flag to tell
  // records with a cause of their own from those with plain extra values.
  if (found.front().kind != "values-left-unread") any_cause_ = true;
  if (first_at_.line == 0) first_at_ = {s.end_line, s.rest_column, printable(s.rest)};
  for (Suspect& suspect : found) held_.push_back(std::move(suspect));
  return true;
}

// Ends the holding without a surplus to compare, just as a record with a different surplus would.
void RfSurplus::not_counted() {
  uniform_ = false;
  if (!held_.empty()) release();
}

// A grouped number that accounts for the surplus, else the record's other
// suspects, else the values left unread.
std::vector<Suspect> RfSurplus::causes(const WatchedStatement& s, long long surplus, bool period_fits,
                                       const std::vector<Suspect>& suspects, long long set, long long period) const {
  // The order is a ranking: a grouped number that accounts for the surplus outranks the suspects
  // passed in, of which just the first is used.
  std::vector<Suspect> found = grouped_numbers_in(s, surplus, period_fits, set, period);
  if (!found.empty()) return found;
  if (!suspects.empty()) return {suspects.front()};
  const Place at{s.end_line, s.rest_column, printable(s.rest)};
  return {{"values-left-unread", at,
           "values left unread at the end of the RF record for set " + std::to_string(set) + ", period " +
               std::to_string(period) + ": the record holds more than its label, three integers and " +
               std::to_string(cells_) + " RF values, and a run never reads the rest",
           "give each RF record a label, three integers and exactly " + std::to_string(cells_) +
               " RF values (the cell count of TRANSF.RIV)"}};
}

std::vector<Suspect> RfSurplus::grouped_numbers_in(const WatchedStatement& s, long long surplus, bool period_fits,
                                                   long long set, long long period) const {
  std::vector<Place> places;
  const std::vector<RecordToken> tokens = record_tokens(s, places);
  // The period number in its place rules out a separator before it.
  const ThousandsVerdict verdict = judge_thousands(tokens, surplus, period_fits ? 4 : 1);
  std::vector<Suspect> found;
  if (verdict.allowed.empty()) return found;
  const std::string holds = "the RF record for set " + std::to_string(set) + ", period " + std::to_string(period) +
                            " holds " + plural(surplus, "value", "values") +
                            " more than its label, three integers and " + std::to_string(cells_) + " RF values";
  if (verdict.single_choice) {
    for (const GroupedNumber& number : verdict.allowed) {
      const std::string whole = spelled(tokens, number);
      std::string parts;
      for (std::size_t k = number.first; k < number.first + number.tokens; ++k) {
        // Three parts are listed as "1", "234" and "567": a comma before the middle ones, "and"
        // before the last.
        parts += (k == number.first ? "" : k + 1 == number.first + number.tokens ? " and " : ", ") +
                 quoted(tokens[k].text);
      }
      found.push_back({"thousands-separator", comma_place(tokens, places, number),
                       "a thousands separator: a run reads the comma in " + quoted(whole) + " as a separator, so " +
                           parts + " are " + std::to_string(number.tokens) +
                           " values and every later value of the record shifts; " + holds +
                           ", and this grouped number is the only one that accounts for them",
                       "write numbers without thousands separators: " + joined(tokens, number)});
    }
    return found;
  }
  // With several candidates the record gets one finding that lists them all, placed at the first,
  // since the count alone cannot tell which is meant.
  std::string listed;
  std::string choices;
  for (const GroupedNumber& number : verdict.allowed) {
    const Place at = comma_place(tokens, places, number);
    listed += "\n  line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
              quoted(at.text) + " (" + plural(static_cast<long long>(number.tokens), "value", "values") + " to a run)";
    choices += (choices.empty() ? "" : " or ") + joined(tokens, number);
  }
  for (const GroupedNumber& number : verdict.not_allowed) {
    const Place at = comma_place(tokens, places, number);
    // Joining n parts into one number takes n - 1 values away: "1,234" is two values to a run, and
    // one fewer once joined.
    listed += "\n  line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
              quoted(at.text) + " (would take " +
              plural(static_cast<long long>(number.tokens) - 1, "value", "values") +
              " away: the count does not allow it)";
  }
  found.push_back({"possible-thousands-separators", comma_place(tokens, places, verdict.allowed.front()),
                   holds + ", and " + std::to_string(verdict.allowed.size()) +
                       " numbers written with a comma could account for them; a run reads each comma as a separator. "
                       "Which one is a grouped number only you can tell: joining the wrong one would change good "
                       "values:" + listed,
                   "find the number written with a thousands separator (" + choices +
                       ") and write it without the comma; leave the others as they are"});
  return found;
}

void RfSurplus::blame(const Suspect& suspect) {
  // Skips a suspect whose kind and place the findings have already counted.
  if (check_.findings.counted(check_.rf, suspect.kind, suspect.at)) return;
  check_.findings.add_kind(suspect.kind, FindingWeight::warning, check_.rf, suspect.at, suspect.what, suspect.advice);
}

void RfSurplus::release() {
  std::vector<Suspect> held = std::move(held_);
  held_.clear();
  for (const Suspect& suspect : held) blame(suspect);
}

void RfSurplus::finish(long long records_read) {
  if (held_.empty()) return;
  std::vector<Finding>& list = check_.findings.list();
  // The cell lines fit if as many lines follow the last cell read as each record has extra values.
  // The index is tested against the list because that finding is rewritten below.
  const bool cell_lines_fit = check_.cell_lines_after == surplus_ && check_.cell_lines_finding < list.size();
  // Without TRANSF.RIV's lines to show it, a cause seen in the records
  // themselves (a grouped number, a label with a blank) stands.
  if (!uniform_ || records_ != records_read || records_read < 2 || (any_cause_ && !cell_lines_fit)) {
    release();
    return;
  }
  // The held causes are dropped here, as the single finding below takes their place.
  held_.clear();
  const std::string count = std::to_string(cells_);
  // With 10 cells and a surplus of 2, each record holds 12 RF values.
  const std::string values = std::to_string(cells_ + surplus_);
  const std::string every =
      "every RF record holds " + values + " RF values (" + plural(records_read, "record", "records") + ")";
  if (cell_lines_fit) {
    // Rewrites the finding already made about the cell lines instead of adding a second one for
    // the same fault.
    Finding& f = list[check_.cell_lines_finding];
    // Taken before f.at is overwritten with the place of the cell count, because the text still
    // names the line where the extra cell lines begin.
    const std::int32_t lines_from = f.at.line;
    f.kind = "stale-cell-count";
    f.at = check_.cell_count_place;
    f.what = "the header's cell count " + count + " is short of the cell lines: " +
             plural(check_.cell_lines_after, "line with values follows", "lines with values follow") +
             " the last cell a run reads (from line " + std::to_string(lines_from) + "), and " + every +
             ", one for each cell line; a run reads " + count + " cells and the first " + count +
             " values of each RF record, and never the rest";
    f.advice = "make the header's cell count the number of cell lines: " + values;
    return;
  }
  // Without matching cell lines it stays open which file is wrong, so the finding points at the
  // first unread rest in RF.TXT and the advice offers both remedies.
  check_.findings.add("values-beyond-cell-count", FindingWeight::warning, check_.rf, first_at_,
                      every + ", " + plural(surplus_, "value", "values") + " more than the cell count of TRANSF.RIV (" +
                          count + "): a run reads the first " + count + " of each and never the rest",
                      "make TRANSF.RIV's cell count and cell lines match the RF values of each record (" + values +
                          "), or remove the extra values from RF.TXT");
}

}  // namespace keldoran::check
