/*
 * Compares the period number written in each RF record with the period a run reads that record as,
 * and words one finding for the numbers out of step. record() takes the records in file order,
 * since each is judged against the number before it, and collects the numbers and the first
 * mismatches. Once the last record is in, find_set_length() works out from those numbers the set
 * length the file shows and leaves it in the shared hints. report() reads that hint back to choose
 * its explanation, so it has to come after find_set_length().
 */
#include "check/rf_periods.h"

#include <optional>

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "check/record_gaps.h"
#include "check/set_length.h"
#include "tabulation/messages.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
namespace messages = keldoran::tabulation::messages;
using records::Taken;

// Mismatches kept to show: the first three, and enough to tell their pattern.
constexpr std::size_t mismatches_kept = 450;

}  // namespace

std::string periods_advice(std::int32_t set_length) {
  const std::string periods = std::to_string(set_length);
  return "RF.TXT seems to hold sets of " + periods + " periods: run with --periods " + periods;
}

// The period number is the fourth item, after the label and two integers. If that item is missing
// or is not taken as a number, the record is judged by the number before it: with 4 read last and
// a null value where 5 belongs, period_read stays 4 and the record is a mismatch.
RfPeriods::Seen RfPeriods::record(const WatchedStatement& s, long long set, long long period) {
  std::int32_t period_read = last_period_;
  const bool period_taken = s.items.size() > 3 && s.items[3].taken == Taken::value;
  if (period_taken && s.items[3].form == records::ItemForm::number) {
    period_read = static_cast<std::int32_t>(s.items[3].value);
  }
  Seen seen;
  // A number that goes on from the record before, or starts again at 1:
  // the file's own numbering, not values shifted out of place.
  seen.in_sequence = period_read == 1 || period_read == last_period_ + 1;
  // Replaced after the sequence test above, which still needs the number of the record before.
  last_period_ = period_read;
  // One entry per record, even without a period number, so an index here stays the record's place
  // in the file; report() relies on that when it compares a gap's index with the first mismatch.
  file_periods_.push_back(period_taken ? period_read : unknown_period);
  seen.mismatch = period_read != period;
  // A record that ends before its period item can still return a mismatch, but it is neither kept
  // nor counted here.
  if (seen.mismatch && s.items.size() > 3) {
    // A period item that took no value (a slash, a null value) is the
    // finding of that; its message is counted all the same.
    if (mismatches_.size() < mismatches_kept && period_taken) {
      mismatches_.push_back({set, period, period_read, place_of(s.items[3])});
    }
    // Goes on counting after the kept list is full, so the totals in the finding also cover
    // mismatches that were not stored.
    ++mismatch_count_;
  }
  return seen;
}

std::int32_t RfPeriods::set_length(long long records_in_file, int sets) const {
  return set_length_shown(file_periods_, records_in_file, sets);
}

void RfPeriods::find_set_length(long long records_in_file, int sets) {
  const std::int32_t length = set_length(records_in_file, sets);
  // A length of 0, the length already in use or one beyond max_periods leaves the hint as it was.
  if (length > 0 && length != check_.shape.periods && length <= tab::max_periods) check_.hints.periods = length;
}

std::string RfPeriods::periods_given() const {
  return check_.shape.given ? " (--periods " + std::to_string(check_.shape.periods) + ")" : std::string();
}

void RfPeriods::report() {
  // Tests the kept mismatches, not the count: if the period items took no value, there is no
  // misread number to show and no finding is made here.
  if (mismatches_.empty()) return;
  const std::int32_t periods = check_.shape.periods;
  const std::int32_t hint = check_.hints.periods;
  const Mismatch& first = mismatches_.front();
  const long long message_count = check_.times_printed(messages::periods_not_matching, mismatch_count_);
  std::string what = plural(mismatch_count_, "RF record has", "RF records have") +
                     " a period number that does not match the period a run reads there; a run prints \"" +
                     std::string(messages::periods_not_matching) + "\" " + plural(message_count, "time", "times") +
                     " and uses the values for the period it reads";
  bool same_offset = true;
  bool counted_on = true;
  for (const Mismatch& m : mismatches_) {
    same_offset = same_offset && m.read - m.period == first.read - first.period;
    // With 12 periods, set 2 period 1 numbered 13 fits (1 + 1 * 12), and so does set 3 period 1
    // numbered 25 (1 + 2 * 12). A mismatch in set 1 rules the pattern out, since numbers that
    // count on still agree there.
    counted_on = counted_on && m.set > 1 && m.read == m.period + (m.set - 1) * periods;
  }
  std::string advice = "number the RF records of every set 1 to " + std::to_string(periods) + ", in order";
  const long long offset = static_cast<long long>(first.read) - first.period;
  bool restarts = first.read == 1 && first.period > 1;
  // Up to three more mismatches must bear the restart out, but only those of the same set: sets of
  // 10 read as 12 give period 11 numbered 1 and period 12 numbered 2 (12 - 10), while set 2 begins
  // at 3, a different offset.
  for (std::size_t i = 1; i < mismatches_.size() && i < 4 && restarts; ++i) {
    const Mismatch& m = mismatches_[i];
    restarts = m.set != first.set || m.read == m.period - (first.period - 1);
  }
  // The branches that replace the opening text of `what` lose its counts; this puts them back.
  const std::string out_of_step = ", so its sets and periods do not line up with the file's (" +
                                  plural(mismatch_count_, "record", "records") + " out of step; " +
                                  plural(message_count, "message", "messages") + ")";
  std::string kind = "period-numbers";
  // Counts from 0 over the whole file: with 12 periods, set 2 period 3 is record 14.
  const std::size_t first_record = static_cast<std::size_t>((first.set - 1) * periods + first.period - 1);
  const std::optional<RecordGap> gap = hint == 0 ? record_gap(file_periods_, periods) : std::nullopt;
  // A gap explains the finding only if it lies where the numbers first go wrong; one found
  // elsewhere is ignored and the later patterns are tried.
  if (gap && gap->record == first_record) {
    const std::string record =
        "the RF record for set " + std::to_string(gap->set) + ", period " + std::to_string(gap->period);
    const std::string line = std::to_string(first.at.line);
    // With period 5 left out, the record read as period 5 is numbered 6; with period 5 written
    // twice, the one read as period 6 is numbered 5 again.
    if (gap->kind == RecordGap::Kind::missing) {
      kind = "missing-record";
      what = record + " is missing: the record a run reads there (line " + line + ") is numbered " +
             std::to_string(first.read) + ", and from there on a run reads each record of the file one period early" +
             out_of_step;
      advice = "add " + record + " before line " + line + "; a run reads " + std::to_string(periods) +
               " records to a set, one per period, in order";
    } else {
      kind = "repeated-record";
      what = record + " comes twice: the record a run reads as the next period (line " + line + ") is numbered " +
             std::to_string(first.read) + " again, and from there on a run reads each record of the file one period "
             "late" + out_of_step;
      advice = "remove the one of the two records numbered " + std::to_string(gap->period) + " in set " +
               std::to_string(gap->set) + " that does not belong (line " + line + " or the record before it)";
    }
  } else if (hint > 0 && hint < periods) {
    const std::string held = std::to_string(hint);
    what = "the period numbers start again at 1 in the record a run reads as period " + std::to_string(hint + 1) +
           " of set 1: the sets of RF.TXT hold " + held + " records each (periods 1 to " + held + "), and a run reads " +
           std::to_string(periods) + " to a set" + periods_given() + out_of_step;
    advice = periods_advice(hint);
  } else if (hint > periods) {
    // With 365 periods in use and 366 in the file, the first mismatch is set 2 period 1, numbered
    // 366.
    what = "the period numbers go on past " + std::to_string(periods) + ": the record a run reads as period " +
           std::to_string(first.period) + " of set " + std::to_string(first.set) + " is numbered " +
           std::to_string(first.read) + "; the sets of RF.TXT seem to hold " + std::to_string(hint) +
           " records each, and a run reads " + std::to_string(periods) + " to a set" + periods_given() + out_of_step;
    advice = periods_advice(hint);
  } else if (restarts) {
    // The numbers start again: a set of the file holds fewer records.
    const long long held = first.period - 1;
    what = "the period numbers start again at 1 in the record a run reads as period " + std::to_string(first.period) +
           " of set " + std::to_string(first.set) + ": the sets of RF.TXT seem to hold " +
           plural(held, "record", "records") + " each, and a run reads " + std::to_string(periods) + " to a set" +
           out_of_step;
    advice = "give every set " + std::to_string(periods) + " RF records, periods 1 to " + std::to_string(periods) +
             ", or, if every set of RF.TXT holds " + std::to_string(held) + ", run with --periods " +
             std::to_string(held);
  } else if (same_offset && offset == -1) {
    // From here on the branches add to the opening text instead of replacing it, as they describe
    // a pattern in the numbers and not a different set length.
    what += "\nevery period number is one less than expected: numbered from 0?";
    advice = "number the periods from 1, not 0: a run takes the record it reads first as period 1";
  } else if (same_offset) {
    what += "\nevery period number is " + std::to_string(offset < 0 ? -offset : offset) +
            (offset < 0 ? " less" : " more") + " than expected";
  } else if (counted_on) {
    what += "\nthe period numbers count on from set to set; a run expects each set to start again at 1";
    advice = "number the periods of each set 1 to " + std::to_string(periods);
  }
  what += "; the first:";
  for (std::size_t i = 0; i < mismatches_.size() && i < 3; ++i) {
    const Mismatch& m = mismatches_[i];
    what += "\n  line " + std::to_string(m.at.line) + ": set " + std::to_string(m.set) + ", period " +
            std::to_string(m.period) + " read as " + std::to_string(m.read);
  }
  Finding& finding = check_.findings.add(kind, FindingWeight::warning, check_.rf, first.at, what, advice);
  // Running with the set length the file's own numbers show changes no value.
  if (hint > 0 && kind == "period-numbers") finding.safety = AdviceSafety::maybe;
}

}  // namespace keldoran::check
