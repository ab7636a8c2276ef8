/*
 * Turns the kind of value an input item holds into advice on what to write there, taking the
 * limits for counts and reaches from the shape it is given.
 */
#include "check/item_roles.h"

#include "check/finding_text.h"

namespace keldoran::check {

std::string field_advice(Field field, const tabulation::RunShape& shape) {
  switch (field) {
    case Field::label:
      return "write the label as one word, or quote it ('M3/D', 'RIVER 1') when it holds blanks, commas or slashes";
    case Field::count:
      return "write the number of cell lines that follow as a whole number, 1 to " + std::to_string(shape.cell_capacity);
    case Field::integer: return "write a whole number here";
    case Field::reach:
      // A given limit of 12 reaches yields "0 to 12"; without one the wording comes from
      // plain_reach_rule.
      if (shape.reaches_given()) {
        return "write the reach number as a whole number, 0 to " + std::to_string(shape.reaches) +
               " (0: the cell is in no reach)";
      }
      return "write the reach number as a whole number, " + plain_reach_rule();
    case Field::real:
      return "write a plain number here (digits, a point, an exponent: 1.5, -2.5E-03), values separated by blanks or "
             "commas";
  }
  return {};
}

}  // namespace keldoran::check
