// RF records that hold more values than their cells, and why. A comma is
// named as a thousands separator only where a well-formed grouped number
// accounts for the surplus; where several do, every one is listed and the
// modeller chooses. When every record of the file holds the same surplus,
// no comma is the cause but the cell count: TRANSF.RIV names fewer cells
// than RF.TXT has values for, so the blame is held back until the file is
// read.
#pragma once

#include <cstddef>
#include <vector>

#include "check/check_context.h"
#include "check/rf_suspects.h"

namespace keldoran::check {

class RfSurplus {
 public:
  // `cells`: the RF values of a record, as the check of the file learns them.
  RfSurplus(CheckContext& check, const std::int32_t& cells) : check_(check), cells_(cells) {}

  // A record read whole, `surplus` values more than its cells (0: none;
  // below 0: it is short), the one a run reads as `period` of `set`;
  // `period_fits`: its period number is that period. `suspects`: what else
  // in it may be the cause. Returns false when the record has no surplus.
  bool record(const WatchedStatement& s, long long surplus, bool period_fits, const std::vector<Suspect>& suspects,
              long long set, long long period);
  // A record that has no count to judge (a slash ended it).
  void not_counted();
  // Once the file is read: the cell count, or the blame held back.
  void finish(long long records_read);

 private:
  std::vector<Suspect> causes(const WatchedStatement& s, long long surplus, bool period_fits,
                              const std::vector<Suspect>& suspects, long long set, long long period) const;
  std::vector<Suspect> grouped_numbers_in(const WatchedStatement& s, long long surplus, bool period_fits, long long set,
                                          long long period) const;
  void blame(const Suspect& suspect);
  void release();

  CheckContext& check_;
  const std::int32_t& cells_;
  long long surplus_ = 0;        // the first record's surplus
  long long records_ = 0;        // records with a surplus
  bool uniform_ = true;          // every record so far holds the same surplus
  bool any_cause_ = false;       // a record held back shows a cause of its own
  std::vector<Suspect> held_;    // blame held back while `uniform_`
  Place first_at_;               // the first record's unread values
};

}  // namespace keldoran::check
