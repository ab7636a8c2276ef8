// Which table each set of RF.TXT fills. The set count of TRANSF.WEL says how
// many sets a run reads: 2 or less two, 3 three, 4 or more four. The first
// set fills FROM1 and the last TO; the second fills FROM2 from three sets
// on, the third FROM3 from four. A table no set fills is written as zeros.
#pragma once

#include <cstdint>
#include <string_view>

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// The four tables in the order they are written.
enum class TableSlot { from1, from2, from3, to };
inline constexpr int table_slot_count = 4;

inline int sets_read(std::int32_t set_count) { return set_count <= 2 ? 2 : set_count >= 4 ? 4 : 3; }

// The table that set `set` (1 to sets) fills when the run reads `sets` sets.
inline TableSlot table_of_set(int set, int sets) {
  return set == sets ? TableSlot::to : static_cast<TableSlot>(set - 1);
}

// The file each table is written to.
inline std::string_view table_file_name(TableSlot slot) {
  switch (slot) {
    case TableSlot::from1: return "FROM1.TXT";
    case TableSlot::from2: return "FROM2.TXT";
    case TableSlot::from3: return "FROM3.TXT";
    case TableSlot::to: break;
  }
  return "TO.TXT";
}

// The table of a slot.
inline const ReachTable& table_in(const RunState& state, TableSlot slot) {
  switch (slot) {
    case TableSlot::from1: return state.from1_table;
    case TableSlot::from2: return state.from2_table;
    case TableSlot::from3: return state.from3_table;
    case TableSlot::to: break;
  }
  return state.to_table;
}
inline ReachTable& table_in(RunState& state, TableSlot slot) {
  return const_cast<ReachTable&>(table_in(static_cast<const RunState&>(state), slot));
}

}  // namespace keldoran::tabulation
