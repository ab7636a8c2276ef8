// The grade of each kind of finding's advice: how safe it is to follow.
#pragma once

#include <span>
#include <string_view>

#include "check/findings.h"

namespace keldoran::check {

struct KindGrade {
  std::string_view kind;
  AdviceSafety safety;
};

// Every kind of finding the check gives, with its advice's usual grade.
std::span<const KindGrade> kind_grades();

// The finding's own grade when it has one, else its kind's; a kind the table
// does not know leaves the modeller to decide.
AdviceSafety advice_safety(const Finding& finding);

// "safe", "maybe", "needs-input".
std::string_view safety_word(AdviceSafety safety);

}  // namespace keldoran::check
