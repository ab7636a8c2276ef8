// The period numbers of the RF records against the periods a run reads
// them as: numbers out of step, and the set length the file's own numbers
// show (the --periods it needs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_context.h"

namespace keldoran::check {

// "RF.TXT seems to hold sets of 365 periods: run with --periods 365".
std::string periods_advice(std::int32_t set_length);

class RfPeriods {
 public:
  explicit RfPeriods(CheckContext& check) : check_(check) {}

  struct Seen {
    bool mismatch = false;     // the number is not the period a run reads the record as
    bool in_sequence = false;  // it goes on from the record before, or starts again at 1
  };
  // A record read whole, the one a run reads as `period` of `set`.
  Seen record(const WatchedStatement& s, long long set, long long period);

  // The set length the numbers show, beside the `sets` a run reads; the
  // file holds `records_in_file` (0: not known).
  std::int32_t set_length(long long records_in_file, int sets) const;
  // When that length is not a run's, it is the --periods the file needs.
  void find_set_length(long long records_in_file, int sets);
  // The finding of the numbers out of step, if any.
  void report();

 private:
  struct Mismatch {
    long long set = 0;
    long long period = 0;
    std::int32_t read = 0;
    Place at;
  };
  std::string periods_given() const;

  CheckContext& check_;
  std::int32_t last_period_ = 0;
  std::vector<std::int32_t> file_periods_;  // the period number of each RF record read
  std::vector<Mismatch> mismatches_;        // the first few
  long long mismatch_count_ = 0;
};

}  // namespace keldoran::check
