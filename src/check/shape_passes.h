// A check that reads on past a stop a shape option would lift: the pieces
// that tell whether another pass is wanted, which findings of a pass tell
// what a run without the options does, and the options of the whole shape.
#pragma once

#include <string>
#include <vector>

#include "check/findings.h"
#include "tabulation/run_options.h"

namespace keldoran::check {

// Passes at most: one for each shape option the inputs may ask for, and the
// pass that reads them all.
inline constexpr int most_shape_passes = 4;

bool same_shape(const tabulation::RunShape& a, const tabulation::RunShape& b);

// A finding whose advice names a shape option: what a run without the
// option does, which the passes given it no longer see.
bool names_shape_option(const Finding& finding);

// The same finding, met again in another pass.
bool same_finding(const Finding& a, const Finding& b);

// Whether a pass that found the inputs to need `wider` than the `checked`
// shape should read them again so: when a run without the options stops
// (`stopped`), or the sets are of another length, everything after is out
// of place. Reaches 21 to 50 alone stop nothing.
bool reads_again(const tabulation::RunShape& checked, const tabulation::RunShape& wider, bool stopped);

// The options that make `shape` of the one the command line `given`:
// "--periods 365", "--cells 2500", "--reaches 37", in that order.
std::vector<std::string> options_for(const tabulation::RunShape& shape, const tabulation::RunShape& given);

}  // namespace keldoran::check
