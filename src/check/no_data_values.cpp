/*
 * Sorts the RF values as they are read and decides at the end which no-data values to report.
 * look() reports a huge value at once, holds back those of the -999 kind, and lets the rest only
 * raise largest_other_; beside this it tallies no-data values by cell. report() must wait for the
 * last value, as a later large value can still change its answer. It makes one finding for the
 * whole file or, failing that, one for values that keep their cell.
 */
#include "check/no_data_values.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "check/check_text_scans.h"
#include "check/finding_text.h"

namespace keldoran::check {

namespace {
constexpr const char* no_data_advice = "replace no-data values by the RF value a run should sum (0 for none)";
}  // namespace

void NoDataValues::look(const WatchedItem& item, long long set, long long period, std::size_t cell) {
  // The value a run adds, as the reader stored it.
  if (item.form != records::ItemForm::number) return;
  const double value = item.value;
  const double magnitude = std::fabs(value);
  // Tallied before the returns below, so a value that is also huge or held back is counted by cell
  // as well.
  if (is_no_data_value(value)) tally_.add(static_cast<std::int32_t>(cell), set, period, value, place_of(item));
  if (is_huge(value)) {
    if (check_.findings.counted(check_.rf, "no-data-value", place_of(item))) return;
    check_.findings.add_kind("no-data-value", FindingWeight::warning, check_.rf, place_of(item),
                             "a no-data value (" + quoted(item.text) + ", cell " + std::to_string(cell) + " in set " +
                                 std::to_string(set) + ", period " + std::to_string(period) +
                                 "): a run adds it into its reach's sum like any other value",
                             no_data_advice);
    return;
  }
  if (is_no_data_pattern(value)) {
    if (sentinels_.empty()) sentinel_text_ = item.text;
    // Keeps one place more than places_kept(): the first becomes the finding's own place and the
    // others go to f.more. A limit of 5 keeps 6.
    if (sentinels_.size() <= check_.findings.places_kept()) sentinels_.push_back(place_of(item));
    ++sentinel_count_;
    sentinel_magnitude_ = std::max(sentinel_magnitude_, magnitude);
    return;
  }
  largest_other_ = std::max(largest_other_, magnitude);
}

// With -999 as the largest held value the limit is 499.5: other values up to 499 give the
// file-wide finding, while a 500 leaves only the test by cell.
void NoDataValues::report() {
  // -999 and the like stand out where no other value comes near them.
  if (sentinel_count_ == 0 || largest_other_ >= sentinel_magnitude_ / 2.0) {
    report_repeated();
    return;
  }
  // ceil() keeps "none above" true: a largest value of 12.3 is shown as 13.
  Finding& f = check_.findings.add(
      "no-data-value", FindingWeight::warning, check_.rf, sentinels_.front(),
      "a no-data value (" + quoted(sentinel_text_) + "), far from the file's other values (none above " +
          printable(std::to_string(static_cast<long long>(std::ceil(largest_other_)))) +
          " in magnitude): a run adds it into its reach's sum like any other value",
      no_data_advice);
  f.count = sentinel_count_;
  f.more.assign(sentinels_.begin() + 1, sentinels_.end());
  if (f.more.size() > check_.findings.places_kept()) f.more.resize(check_.findings.places_kept());
}

// A no-data value that keeps its cell over several periods.
void NoDataValues::report_repeated() {
  // These come in order of cell, then value, so a cell with two repeated values comes twice. The
  // periods need not follow one another.
  const std::vector<CellNoData> cells = tally_.repeated(no_data_repeats);
  if (cells.empty()) return;
  const auto reach_of = [&](std::int32_t cell) {
    // Cell 0 would wrap to a huge index, which the bound below turns into reach 0.
    const std::size_t k = static_cast<std::size_t>(cell) - 1;
    return k < check_.summary.cell_reaches.size() ? check_.summary.cell_reaches[k] : 0;
  };
  const auto periods = [](const CellNoData& c) {
    return plural(c.count, "period", "periods") + ", from set " + std::to_string(c.first_set) + ", period " +
           std::to_string(c.first_period) + " to set " + std::to_string(c.last_set) + ", period " +
           std::to_string(c.last_period);
  };
  const CellNoData& first = cells.front();
  const std::int32_t reach = reach_of(first.cell);
  const std::string sum = reach >= 1 ? "reach " + std::to_string(reach) + "'s sum" : std::string("its reach's sum");
  std::string what = "a no-data value (" + quoted(first.first.text) + ") in cell " + std::to_string(first.cell) +
                     " in " + periods(first) + ": a run adds it into " + sum + " in each of them like any other value";
  // Six cells give the first in the main text, three "also" lines and "and 2 more cells".
  for (std::size_t k = 1; k < cells.size() && k <= 3; ++k) {
    const std::int32_t other = reach_of(cells[k].cell);
    what += "\nalso " + quoted(cells[k].first.text) + " in cell " + std::to_string(cells[k].cell) + " (" +
            (other >= 1 ? "reach " + std::to_string(other) : std::string("no reach")) + "), line " +
            std::to_string(cells[k].first.line) + ": " + periods(cells[k]);
  }
  if (cells.size() > 4) what += "\nand " + plural(static_cast<long long>(cells.size() - 4), "more cell", "more cells");
  Finding& f = check_.findings.add("no-data-value-in-cell", FindingWeight::warning, check_.rf, first.first, what,
                                   no_data_advice);
  f.count = first.count;
  f.more = first.more;
}

}  // namespace keldoran::check
