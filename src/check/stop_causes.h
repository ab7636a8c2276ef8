// Why a run would stop at an item: the causes a modeller's file shows, each
// a test of the failing item and its statement, the cause in words, and the
// advice that fits it. The first cause that fits is the one named.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "check/findings.h"
#include "check/item_roles.h"
#include "check/run_watch.h"

namespace keldoran::check {

// What a failed statement shows: its failing item (the last) and the rest.
struct StopClue {
  const WatchedStatement& statement;
  const WatchedItem& item;
  const RecordMarks& marks;  // of the file's bytes read so far
  Field field;
  bool rf_record = false;  // an RF record: a label comes first
  std::optional<double> number;  // the item's text as a number, if it is one
};

struct StopCause {
  const char* kind;
  bool (*fits)(const StopClue& clue);
  std::string (*cause)(const StopClue& clue);
  std::string (*advice)(const StopClue& clue);  // nullptr: the advice of the item's field
  Place (*place)(const StopClue& clue);         // nullptr: where the item stands
};

std::span<const StopCause> stop_causes();
// The first cause that fits; nullptr when none does.
const StopCause* stop_cause_of(const StopClue& clue);

}  // namespace keldoran::check
