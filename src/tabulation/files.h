// The program's files: each file's name, the unit it is connected to, and
// whether it must exist already. Inputs must exist; outputs and the control
// file are opened if present and created empty if not, and never cut when
// connected.
#pragma once

#include <cstdint>
#include <string_view>

namespace keldoran::tabulation {

inline constexpr std::int32_t reach_unit = 8;
inline constexpr std::int32_t rf_unit = 9;
inline constexpr std::int32_t to_unit = 10;
inline constexpr std::int32_t from1_unit = 11;
inline constexpr std::int32_t from2_unit = 12;
inline constexpr std::int32_t from3_unit = 14;
inline constexpr std::int32_t control_unit = 13;
// The budget table: connected only on a run that asks for it, after the
// program's own files.
inline constexpr std::int32_t budget_unit = 15;
inline constexpr std::string_view budget_file_name = "BUDGET.CSV";

struct ProgramFile {
  std::int32_t unit;
  std::string_view name;
  bool must_exist;
  bool is_input;  // read, never written
};

// In the order the run connects them: a failure to connect one leaves the
// later ones untouched.
inline constexpr ProgramFile program_files[] = {
    {reach_unit, "TRANSF.RIV", true, true},   {rf_unit, "RF.TXT", true, true},
    {to_unit, "TO.TXT", false, false},        {from1_unit, "FROM1.TXT", false, false},
    {from2_unit, "FROM2.TXT", false, false},  {from3_unit, "FROM3.TXT", false, false},
    {control_unit, "TRANSF.WEL", false, true},
};

}  // namespace keldoran::tabulation
