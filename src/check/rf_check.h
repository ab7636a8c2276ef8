// RF.TXT: the RF records of every set a run reads, through the run's own
// reader, each statement handed over as it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
  void statement(const WatchedStatement& s);

 private:
  ItemRole role(std::size_t item, long long set, long long period) const;
  std::string end_advice() const;
  void record_read(const WatchedStatement& s, long long set, long long period, std::vector<Suspect>& suspects,
                   bool spilled, bool slash);
  void blame(const Suspect& suspect);
  void null_value(const WatchedItem& item, std::size_t i, long long set, long long period);
  void slash_met(const WatchedStatement& s, std::size_t i, long long set, long long period);
  void lines_after_records();
  void finish();

  CheckContext& check_;
  std::int32_t cells_ = 0;
  RfPeriods periods_;
  NoDataValues no_data_;
  RfSurplus surplus_;
  int sets_ = 2;
  std::int32_t record_lines_ = 0;  // the fewest lines a whole record took
};

}  // namespace keldoran::check
