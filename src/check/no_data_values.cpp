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
  const std::optional<double> value = number_in(item.text);
  if (!value) return;
  const double magnitude = std::fabs(*value);
  if (is_huge(*value)) {
    if (check_.findings.counted(check_.rf, "no-data-value", place_of(item))) return;
    check_.findings.add_kind("no-data-value", FindingWeight::warning, check_.rf, place_of(item),
                             "a no-data value (" + quoted(item.text) + ", cell " + std::to_string(cell) + " in set " +
                                 std::to_string(set) + ", period " + std::to_string(period) +
                                 "): a run adds it into its reach's sum like any other value",
                             no_data_advice);
    return;
  }
  if (is_no_data_pattern(*value)) {
    if (sentinels_.empty()) sentinel_text_ = item.text;
    if (sentinels_.size() <= check_.findings.places_kept()) sentinels_.push_back(place_of(item));
    ++sentinel_count_;
    sentinel_magnitude_ = std::max(sentinel_magnitude_, magnitude);
    return;
  }
  largest_other_ = std::max(largest_other_, magnitude);
}

void NoDataValues::report() {
  if (sentinel_count_ == 0) return;
  // -999 and the like stand out where no other value comes near them.
  if (largest_other_ >= sentinel_magnitude_ / 2.0) return;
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

}  // namespace keldoran::check
