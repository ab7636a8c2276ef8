#include "check/rf_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "check/check_text_scans.h"
#include "check/common_findings.h"
#include "check/finding_text.h"
#include "check/grouped_numbers.h"
#include "check/leftover_lines.h"
#include "check/statement_stop.h"
#include "numbers/char_classes.h"
#include "tabulation/rf_input.h"
#include "tabulation/set_tables.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
using records::Taken;

}  // namespace

void RfCheck::check_file() {
  CheckSummary& summary = check_.summary;
  sets_ = summary.sets_to_read > 0 ? summary.sets_to_read : 2;
  summary.sets_to_read = sets_;
  cells_ = std::max(check_.state->cell_count, 0);
  summary.records_read.assign(1, 0);
  if (!check_.attempt([&] { tab::read_rf_sets(*check_.state, nullptr); })) {
    if (check_.stop.unshown && is_read_failure(*check_.stop.unshown)) add_read_stop(check_, check_.rf, *check_.stop.unshown);
    periods_.find_set_length(0, sets_);
    finish();
    return;
  }
  lines_after_records();
}

void RfCheck::finish() {
  long long records_read = 0;
  for (int n : check_.summary.records_read) records_read += n;
  surplus_.finish(records_read);
  periods_.report();
  no_data_.report();
}

void RfCheck::lines_after_records() {
  const CheckSummary& summary = check_.summary;
  const std::int32_t periods = check_.shape.periods;
  const Leftover left = leftover_lines(check_.rf);
  const long long records_read = static_cast<long long>(sets_) * periods;
  const long long per_record = record_lines_ > 0 ? record_lines_ : 1;
  const long long more_records = (left.lines + per_record - 1) / per_record;
  periods_.find_set_length(records_read + more_records, sets_);
  finish();
  if (left.lines == 0) return;
  std::string what = plural(left.lines, "line with values follows", "lines with values follow") +
                     " the last RF record a run reads (" + std::to_string(sets_) + " sets of " +
                     std::to_string(periods) + " records";
  what += summary.set_count_known ? ", as TRANSF.WEL's set count " + std::to_string(summary.set_count) + " says)" : ")";
  what += "; about " + plural(more_records, "more RF record", "more RF records");
  const long long more_sets = more_records / periods;
  if (more_sets > 0) what += ", that is " + plural(more_sets, "more whole set", "more whole sets");
  const long long total_sets = sets_ + more_sets;
  std::string advice = "make the set count in TRANSF.WEL match the sets in RF.TXT, or remove the extra lines";
  if (check_.hints.periods > periods) {
    advice = periods_advice(check_.hints.periods);
  } else if (total_sets > sets_ && total_sets <= tab::table_slot_count) {
    advice = "if RF.TXT holds " + std::to_string(total_sets) + " sets, write " + std::to_string(total_sets) +
             " in columns 1 to 10 of TRANSF.WEL's first line (it holds " +
             (summary.set_count_known ? std::to_string(summary.set_count) : std::string("none")) +
             "); otherwise remove the extra lines";
  }
  check_.findings.add("lines-after-records", FindingWeight::warning, check_.rf, left.first, what + ", never read",
                      advice);
}

std::string RfCheck::end_advice() const {
  // Sets shorter than a run's: the file ends before the run's last set.
  const std::int32_t shown = periods_.set_length(0, sets_);
  if (shown > 0 && shown < check_.shape.periods) return periods_advice(shown);
  return "give RF.TXT " + std::to_string(sets_) + " sets of " + std::to_string(check_.shape.periods) +
         " records, each a label, three integers and " + std::to_string(cells_) +
         " RF values (the cell count of TRANSF.RIV), or make TRANSF.WEL's set count the number of sets it holds";
}

ItemRole RfCheck::role(std::size_t item, long long set, long long period) const {
  const std::string record = " of the RF record for set " + std::to_string(set) + ", period " + std::to_string(period);
  if (item == 0) return {"the label" + record + " (text)", Field::label};
  if (item == 3) return {"the period number" + record + " (value 4, an integer)", Field::integer};
  if (item < 3) return {"value " + std::to_string(item + 1) + record + " (an integer)", Field::integer};
  return {"the RF value of cell " + std::to_string(item - 3) + record + " (a real)", Field::real};
}

void RfCheck::record_begun(const WatchedStatement& s, const WatchedItem& first) {
  record_.set = (s.index - 1) / check_.shape.periods + 1;
  record_.period = (s.index - 1) % check_.shape.periods + 1;
  record_.start = first.line;
  // The lines a record takes, by the file's own layout: the fewest any
  // record before took (a record short of values takes more).
  record_.norm = record_lines_;
  record_.suspects.clear();
  record_.spilled = record_.slash = record_.done = record_.label_read = record_.last_kept = false;
}

// What the record's end needs: its label and integers and the value after
// them, and every value that could be part of a number written with
// thousands separators (a first group, or a later group joined by a comma
// to a kept one).
bool RfCheck::worth_keeping(const WatchedItem& item, const WatchedItem* before) const {
  if (item.index < 5 || is_first_group(item.text)) return true;
  return record_.last_kept && before != nullptr && item.before == ',' && before->line == item.line &&
         (is_middle_group(item.text) || is_last_group(item.text));
}

bool RfCheck::item_seen(const WatchedStatement& s, const WatchedItem& item, const WatchedItem* before) {
  const std::size_t i = item.index;
  if (i == 0) record_begun(s, item);
  Record& r = record_;
  const bool keep = worth_keeping(item, before);
  r.last_kept = keep;
  r.last_line = item.line;
  if (r.done) return keep;
  // A value taken from a line after the ones its record holds, or a word
  // (the next record's label) where an RF value belongs, at the start of
  // a line: the record is short of values.
  const bool past_norm = r.norm > 0 && item.line >= r.start + r.norm;
  const bool label_taken = i >= 4 && item.taken == Taken::value && !item.delimited && before != nullptr &&
                           item.line > before->line && is_word(item.text);
  if (!r.spilled && (past_norm || label_taken) && item.taken != Taken::end_of_file) {
    r.spilled = true;
    r.suspects.push_back(spill_suspect(item, before, r.set, r.period, role(i, r.set, r.period).name, cells_));
    if (label_taken) return keep;
  }
  if (s.failed) {  // the failing item, the statement's last
    r.done = true;
    return keep;
  }
  if (item.taken == Taken::null_value) {
    null_value(item, i, r.set, r.period);
  } else if (item.taken == Taken::slash) {
    slash_met(item, before, r.set, r.period);
    r.slash = r.done = true;
  } else if (item.taken == Taken::value) {
    value_seen(item, i);
  }
  return keep;
}

// What item_seen() would find of such a value: no spill, no comma that
// could join it to a group, no grouped number to keep it for, and no
// no-data value.
bool RfCheck::takes_plain(const WatchedStatement& s, std::int32_t line, double value, std::string_view text) {
  Record& r = record_;
  if (r.done || r.last_kept || s.count < 5) return false;
  const double magnitude = std::fabs(value);
  if (!(magnitude < 999.0) || value == std::trunc(value)) return false;
  if (line != r.last_line) {
    // The first value of a line: past the record's own lines, or a word,
    // the record is short of values.
    if ((r.norm > 0 && line >= r.start + r.norm) || is_word(text)) return false;
    r.last_line = line;
  }
  no_data_.ordinary(magnitude);
  return true;
}

// A run's values all stand in one line, so only the first needs the line's
// test; the record's state cannot change while its values are plain.
std::size_t RfCheck::takes_plain_run(const WatchedStatement& s, const records::ObservedValues& run, std::size_t from) {
  if (from >= run.count ||
      !takes_plain(s, run.line, run.values[from], std::string_view(run.spans[from].start, run.spans[from].length))) {
    return 0;
  }
  // In single precision, as the values were stored: below 999 a value is
  // whole when its integer part is all of it.
  float largest = 0;
  std::size_t k = from + 1;
  for (; k < run.count; ++k) {
    const float magnitude = std::fabs(run.values[k]);
    if (!(magnitude < 999.0f) || static_cast<float>(static_cast<std::int32_t>(magnitude)) == magnitude) break;
    largest = magnitude > largest ? magnitude : largest;
  }
  no_data_.ordinary(largest);
  return k - from;
}

void RfCheck::value_seen(const WatchedItem& item, std::size_t i) {
  if (item.form == records::ItemForm::logical) word_read_as_logical(check_, check_.rf, item);
  if (i == 0) {
    record_.label_read = !label_semicolons(check_, item);
    return;
  }
  comma_suspects(item, i, record_.suspects);
  if (i >= 4 && !item.repeated) no_data_.look(item, record_.set, record_.period, i - 3);
}

void RfCheck::statement(const WatchedStatement& s) {
  const InputFile& in = check_.rf;
  look_at_marks(check_, in);
  if (s.items.empty()) return;
  const long long set = record_.set;
  const long long period = record_.period;
  const std::int32_t lines = s.end_line - record_.start + 1;
  if (!s.failed && (record_lines_ == 0 || lines < record_lines_)) record_lines_ = lines;

  std::vector<Suspect>& suspects = record_.suspects;
  if (record_.label_read) {
    // The label's blank needs the items after it: judged once the record
    // is read, and first among its suspects, where the label stands.
    std::vector<Suspect> label;
    label_suspects(check_, s, label);
    suspects.insert(suspects.begin(), label.begin(), label.end());
  }
  // A label with a blank, or a comma between the integers, is the cause
  // only when nothing else is.
  std::stable_partition(suspects.begin(), suspects.end(), [](const Suspect& suspect) { return !suspect.weak; });
  if (s.failed) {
    // A comma only ever adds values; a failing record is not its doing.
    for (const Suspect& suspect : suspects) {
      if (suspect.comma) continue;
      blame(suspect);
      break;
    }
    add_statement_stop(check_, in, s, role(s.count - 1, set, period), end_advice());
    return;
  }
  record_read(s, set, period, suspects, record_.spilled, record_.slash);
}

// A record read whole: what its period number and the values it left
// unread say about its suspects.
void RfCheck::record_read(const WatchedStatement& s, long long set, long long period, std::vector<Suspect>& suspects,
                          bool spilled, bool slash) {
  CheckSummary& summary = check_.summary;
  if (static_cast<long long>(summary.records_read.size()) < set) summary.records_read.push_back(0);
  ++summary.records_read.back();
  const RfPeriods::Seen seen = periods_.record(s, set, period);
  if (slash) {
    surplus_.not_counted();
    return;
  }
  const long long surplus = spilled ? -1 : s.rest_values;
  if (surplus_.record(s, surplus, !seen.mismatch, suspects, set, period)) return;
  if (surplus == 0 && (!seen.mismatch || seen.in_sequence)) {
    // A comma inside a number among values separated by blanks shifts
    // values even where the count still fits.
    for (const Suspect& suspect : suspects) {
      if (suspect.kind == comma_inside_a_number) blame(suspect);
    }
    return;
  }
  // Short of values, or numbered out of step: a comma is never why.
  for (const Suspect& suspect : suspects) {
    if (suspect.comma) continue;
    blame(suspect);
    return;
  }
}

void RfCheck::blame(const Suspect& suspect) {
  if (check_.findings.counted(check_.rf, suspect.kind, suspect.at)) return;
  check_.findings.add_kind(suspect.kind, FindingWeight::warning, check_.rf, suspect.at, suspect.what, suspect.advice);
}

void RfCheck::null_value(const WatchedItem& item, std::size_t i, long long set, long long period) {
  Place at = place_of(item);
  if (at.text.empty()) at.text = ",";
  if (check_.findings.counted(check_.rf, "null-value", at)) return;
  const std::string what_it_takes =
      i >= 4 ? "cell " + std::to_string(i - 3) + " keeps what the store holds for period " + std::to_string(period) +
                   ": " + (set == 1 ? std::string("zero, in set 1") : "its value in set " + std::to_string(set - 1))
             : (i == 3 ? std::string("the period number stays as the record before set it")
                       : std::string("the item keeps what it held"));
  check_.findings.add_kind("null-value", FindingWeight::warning, check_.rf, at,
                           "a null value (an empty field: an empty spreadsheet cell, \",,\", a comma at the start of a "
                           "line, or \"n*\"): a run reads no value here, and " + what_it_takes,
                           "fill every field with its value (0 where there is none); a run never reads an empty field "
                           "as 0");
}

void RfCheck::slash_met(const WatchedItem& item, const WatchedItem* before, long long set, long long period) {
  const bool inside = item.before != 0 && !numbers::is_blank(item.before) && item.before != ',';
  std::string token(item.text);
  if (inside && before != nullptr && before->line == item.line) {
    token = std::string(before->text) + "/" + std::string(item.after.substr(0, item.after.find_first_of(" \t,")));
  }
  const long long skipped = static_cast<long long>(4 + cells_) - static_cast<long long>(item.index);
  const std::string what =
      (inside ? "a \"/\" inside the unquoted value " + quoted(token) : std::string("a slash")) +
      ": a run ends the record's values at the slash, so " + plural(skipped, "item", "items") +
      " of the record for set " + std::to_string(set) + ", period " + std::to_string(period) +
      " get no value (RF values keep what the store holds: " +
      (set == 1 ? std::string("zero in set 1") : "the previous set's") + ")";
  const Place at{item.line, item.column, inside ? printable(token) : "/"};
  if (check_.findings.counted(check_.rf, "slash", at)) return;
  Finding& finding =
      check_.findings.add_kind("slash", FindingWeight::warning, check_.rf, at, what,
                               inside ? "quote a label that holds a slash ('" + token + "'), or write it without one"
                                      : "remove the slash: it ends a record's values");
  // Quoting a label changes no value; where a bare slash belongs, only the
  // modeller knows.
  if (inside) finding.safety = AdviceSafety::safe;
}

}  // namespace keldoran::check
