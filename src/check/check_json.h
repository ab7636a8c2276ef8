// The check's report for scripts: one JSON document with the findings, each
// with its kind, every place and its advice's grade, the shape a run would
// read, the options the inputs need and the exit status.
#pragma once

#include <string>
#include <string_view>

#include "check/check_report.h"
#include "tabulation/shape.h"

namespace keldoran::check {

// Bumped only when a script reading an earlier document could misread this one.
inline constexpr int json_layout_version = 1;

// `given`: the shape the command line gives (the report's summary may hold
// a wider one, the shape the check read the inputs as); `status`: the exit
// status the check ends with.
std::string json_report(const CheckReport& report, const tabulation::RunShape& given, std::string_view directory,
                        std::string_view version, int status);

}  // namespace keldoran::check
