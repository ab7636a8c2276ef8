// RF.TXT: the RF records of every set a run reads, through the run's own
// reader. Each value is judged as it is taken; a record keeps only what its
// end needs (its first items, and those that could be part of a grouped
// number), so a record of any width costs little memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/check_context.h"
#include "check/item_roles.h"
#include "check/no_data_values.h"
#include "check/rf_periods.h"
#include "check/rf_suspects.h"
#include "check/rf_surplus.h"

namespace keldoran::check {

class RfCheck {
 public:
  explicit RfCheck(CheckContext& check) : check_(check), periods_(check), no_data_(check), surplus_(check, cells_) {}

  // Reads every RF record a run reads; once every cell was read.
  void check_file();
  // Judges `item` of `s` as it is taken; returns whether `s` must keep it.
  bool item_seen(const WatchedStatement& s, const WatchedItem& item, const WatchedItem* before);
  // Most RF values: a number (`value`, spelled `text`, from `line`) with a
  // fraction, well below any no-data value, after a value that is not kept,
  // in a line the record's layout holds. Judged here whole; returns false
  // for any other.
  bool takes_plain(const WatchedStatement& s, std::int32_t line, double value, std::string_view text);
  // How many of `run`'s numbers from `from` on takes_plain() would take in
  // a row, taken.
  std::size_t takes_plain_run(const WatchedStatement& s, const records::ObservedValues& run, std::size_t from);
  void statement(const WatchedStatement& s);

 private:
  ItemRole role(std::size_t item, long long set, long long period) const;
  std::string end_advice() const;
  void record_read(const WatchedStatement& s, long long set, long long period, std::vector<Suspect>& suspects,
                   bool spilled, bool slash);
  void blame(const Suspect& suspect);
  void record_begun(const WatchedStatement& s, const WatchedItem& first);
  void value_seen(const WatchedItem& item, std::size_t i);
  bool worth_keeping(const WatchedItem& item, const WatchedItem* before) const;
  void null_value(const WatchedItem& item, std::size_t i, long long set, long long period);
  void slash_met(const WatchedItem& item, const WatchedItem* before, long long set, long long period);
  void lines_after_records();
  void finish();

  CheckContext& check_;
  std::int32_t cells_ = 0;
  RfPeriods periods_;
  NoDataValues no_data_;
  RfSurplus surplus_;
  int sets_ = 2;
  std::int32_t record_lines_ = 0;  // the fewest lines a whole record took

  // The record being read.
  struct Record {
    long long set = 0, period = 0;
    std::int32_t start = 0;  // its first line
    std::int32_t norm = 0;   // the lines a record takes, as known when it began
    std::vector<Suspect> suspects;
    bool spilled = false;
    bool slash = false;
    bool done = false;       // nothing after a slash or the failing item is looked at
    bool label_read = false;  // its label taken as a value, with no semicolon
    bool last_kept = false;   // the item before the one being seen is kept
    std::int32_t last_line = 0;  // the line of the item before
  };
  Record record_;
};

}  // namespace keldoran::check
