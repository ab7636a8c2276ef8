/*
 * Compares shapes and findings between the passes of a check, decides whether the inputs want
 * another pass, and writes a shape back as command-line options. The functions keep no state
 * between calls.
 */
#include "check/shape_passes.h"

namespace keldoran::check {

namespace tab = keldoran::tabulation;

bool same_shape(const tab::RunShape& a, const tab::RunShape& b) {
  return a.periods == b.periods && a.cell_capacity == b.cell_capacity && a.reaches == b.reaches;
}

bool names_shape_option(const Finding& finding) {
  // The closing blank is part of the match, so "--cells 2500" is found but "--cells" at the very
  // end of the advice is not.
  for (const char* option : {"--periods ", "--cells ", "--reaches "}) {
    if (finding.advice.find(option) != std::string::npos) return true;
  }
  return false;
}

bool same_finding(const Finding& a, const Finding& b) {
  return a.file == b.file && a.at.line == b.at.line && a.at.column == b.at.column && a.what == b.what;
}

bool reads_again(const tab::RunShape& checked, const tab::RunShape& wider, bool stopped) {
  // A change of cells or reaches alone, with `stopped` false, wants no further pass.
  return !same_shape(wider, checked) && (stopped || wider.periods != checked.periods);
}

std::vector<std::string> options_for(const tab::RunShape& shape, const tab::RunShape& given) {
  std::vector<std::string> options;
  const auto option = [&](const char* name, std::int32_t value, bool wanted) {
    if (wanted) options.push_back(std::string(name) + " " + std::to_string(value));
  };
  // Written when it differs from the given value, and repeated when the command line itself set
  // something other than the plain value.
  option("--periods", shape.periods,
         shape.periods != given.periods || (given.given && given.periods != tab::RunShape::plain_periods));
  option("--cells", shape.cell_capacity,
         shape.cell_capacity != given.cell_capacity ||
             (given.given && given.cell_capacity != tab::RunShape::plain_cells));
  option("--reaches", shape.reaches, shape.reaches > 0);
  return options;
}

}  // namespace keldoran::check
