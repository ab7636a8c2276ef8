// What an item of a statement is, in the modeller's words, and the advice
// that fits its field.
#pragma once

#include <string>

#include "tabulation/run_options.h"

namespace keldoran::check {

enum class Field { count, integer, real, label, reach };

struct ItemRole {
  std::string name;  // "the reach number of cell 3 (value 5, an integer)"
  Field field;
};

std::string field_advice(Field field, const tabulation::RunShape& shape);

}  // namespace keldoran::check
