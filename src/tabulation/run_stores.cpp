#include "tabulation/run_stores.h"

#include <cstring>
#include <type_traits>

#include "platform/platform.h"
#include "runtime/conditions.h"
#include "runtime/reports.h"

namespace keldoran::tabulation {
namespace {

// The plain stores are some 2 MB, the RF store most of it, and a full run
// touches nearly every page of them. Placed in the platform's run block they
// may sit on one large page: one page fault instead of about five hundred, a
// few milliseconds of each run. The block is zero-filled, as static storage
// is.
static_assert(std::is_trivially_destructible_v<PlainStores> && std::is_trivially_copyable_v<PlainStores>);

PlainStores& claim_plain_stores() {
  static PlainStores own_stores;  // where the platform has no block to give
  void* block = platform::claim_run_block(sizeof(PlainStores));
  return block != nullptr ? *static_cast<PlainStores*>(block) : own_stores;
}

// Bytes from the heap for the rest of the run; report 41 when memory is
// short.
void* heap_bytes(std::size_t size) {
  void* block = platform::resize_memory(nullptr, size > 0 ? size : 1);
  if (block == nullptr) runtime::report_processor_exception(runtime::conditions::no_memory);
  return block;
}

// Zero bytes for the rest of the run: a run block where the platform gives
// one (large stores are touched page by page), else the heap.
void* zero_bytes(std::size_t size) {
  if (void* block = platform::claim_run_block(size > 0 ? size : 1)) return block;
  void* block = heap_bytes(size);
  std::memset(block, 0, size);
  return block;
}

}  // namespace

void attach_plain_stores(RunState& state) {
  PlainStores& stores = claim_plain_stores();
  ReachTable* tables[] = {&state.from1_table, &state.from2_table, &state.from3_table, &state.to_table};
  for (int t = 0; t < 4; ++t) *tables[t] = ReachTable{&stores.tables[t][0][0], reach_capacity, 1};
  state.cells = stores.cells;
  state.rf_store = &stores.rf_store[0][0];
  state.rf_stride = cell_capacity;
}

void provide_cell_store(RunState& state) {
  if (state.cells != nullptr) return;
  const std::size_t count = state.cell_count > 0 ? static_cast<std::size_t>(state.cell_count) : 0;
  // A null reach leaves a cell's reach 0.
  void* store = heap_bytes(count * sizeof(RiverCell));
  std::memset(store, 0, count * sizeof(RiverCell));
  state.cells = static_cast<RiverCell*>(store);
}

float* zero_floats(std::size_t count) { return static_cast<float*>(zero_bytes(count * sizeof(float))); }

float* float_row(std::size_t count) { return static_cast<float*>(heap_bytes(count * sizeof(float))); }

void provide_tables(RunState& state) {
  if (state.from1_table.totals != nullptr) return;
  ReachTable shape_of_tables;
  if (state.shape.reaches_given()) {
    shape_of_tables.first_reach = 0;
    shape_of_tables.columns = (state.max_reach > 0 ? state.max_reach : 0) + 1;
  } else {
    shape_of_tables.columns = reach_capacity;
  }
  const std::size_t table_size = static_cast<std::size_t>(shape_of_tables.columns) * static_cast<std::size_t>(state.shape.periods);
  float* totals = zero_floats(4 * table_size);
  ReachTable* tables[] = {&state.from1_table, &state.from2_table, &state.from3_table, &state.to_table};
  for (int t = 0; t < 4; ++t) {
    *tables[t] = shape_of_tables;
    tables[t]->totals = totals + t * table_size;
  }
}

}  // namespace keldoran::tabulation
