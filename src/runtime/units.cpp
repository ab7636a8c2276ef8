#include "runtime/units.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace keldoran::runtime {
namespace {

// The program names eight units; the table has room for more.
constexpr int table_size = 32;

struct UnitEntry {
  std::atomic<bool> present{false};
  std::atomic<bool> in_use{false};
  UnitBlock block;
};

UnitEntry unit_table[table_size];

UnitEntry* find_entry(std::int32_t unit) {
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load() && entry.block.unit == unit) return &entry;
  }
  return nullptr;
}

UnitEntry* new_entry(std::int32_t unit) {
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load()) continue;
    entry.in_use.store(true);
    entry.block = UnitBlock{};
    entry.block.unit = unit;
    entry.present.store(true);
    return &entry;
  }
  return nullptr;
}

void drop(UnitEntry& entry) {
  std::free(entry.block.buffer);
  entry.block.buffer = nullptr;
  entry.block.capacity = 0;
  entry.present.store(false);
  entry.in_use.store(false);
}

}  // namespace

ClaimResult claim_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) {
    if (entry->in_use.exchange(true)) return {&entry->block, Claim::in_use};
    return {&entry->block, Claim::claimed};
  }
  UnitEntry* entry = new_entry(unit);
  if (entry == nullptr) return {nullptr, Claim::table_full};
  return {&entry->block, Claim::created};
}

void release_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) entry->in_use.store(false);
}

void discard_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) drop(*entry);
}

void drop_every_unit(void (*close)(UnitBlock& block)) {
  UnitEntry* order[table_size];
  int count = 0;
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load()) order[count++] = &entry;
  }
  std::sort(order, order + count,
            [](const UnitEntry* a, const UnitEntry* b) { return a->block.unit < b->block.unit; });
  for (int i = 0; i < count; ++i) {
    UnitEntry& entry = *order[i];
    if (!entry.present.load()) continue;        // dropped by a nested close-down
    if (entry.in_use.exchange(true)) continue;  // a statement is still working on it
    close(entry.block);
    drop(entry);
  }
}

bool grow_record_buffer(UnitBlock& block, std::size_t needed) {
  if (needed <= block.capacity) return true;
  std::size_t capacity = block.capacity == 0 ? initial_record_buffer : block.capacity;
  while (capacity < needed) {
    if (capacity > (static_cast<std::size_t>(-1) >> 2)) return false;
    capacity *= 2;
  }
  void* grown = std::realloc(block.buffer, capacity);
  if (grown == nullptr) return false;
  block.buffer = static_cast<char*>(grown);
  block.capacity = capacity;
  return true;
}

}  // namespace keldoran::runtime
