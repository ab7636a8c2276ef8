#include "runtime/units.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/platform.h"

namespace keldoran::runtime {
namespace {

// The program names eight units; the table has room for more.
constexpr int table_size = 32;

// A unit's block is made from memory the first time its entry is used and
// kept for the entry's later units: the console event's thread may look at
// an entry as it is dropped, so its block is never given back.
struct UnitEntry {
  std::atomic<bool> present{false};
  std::atomic<bool> in_use{false};
  UnitBlock* block = nullptr;
};

UnitEntry unit_table[table_size];

std::size_t buffer_limit = 0;  // 0: none

UnitEntry* find_entry(std::int32_t unit) {
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load() && entry.block->unit == unit) return &entry;
  }
  return nullptr;
}

// nullptr when the table is full or memory is exhausted.
UnitEntry* new_entry(std::int32_t unit) {
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load()) continue;
    if (entry.block == nullptr) {
      void* const memory = platform::resize_memory(nullptr, sizeof(UnitBlock));
      if (memory == nullptr) return nullptr;
      entry.block = new (memory) UnitBlock;
    }
    entry.in_use.store(true);
    *entry.block = UnitBlock{};
    entry.block->unit = unit;
    entry.present.store(true);
    return &entry;
  }
  return nullptr;
}

void drop(UnitEntry& entry) {
  platform::free_memory(entry.block->buffer);
  entry.block->buffer = nullptr;
  entry.block->capacity = 0;
  entry.present.store(false);
  entry.in_use.store(false);
}

}  // namespace

ClaimResult claim_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) {
    if (entry->in_use.exchange(true)) return {entry->block, Claim::in_use};
    return {entry->block, Claim::claimed};
  }
  UnitEntry* entry = new_entry(unit);
  if (entry == nullptr) return {nullptr, Claim::table_full};
  return {entry->block, Claim::created};
}

void release_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) entry->in_use.store(false);
}

void discard_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) drop(*entry);
}

const UnitBlock* unit_with_file(std::intptr_t native) {
  for (const UnitEntry& entry : unit_table) {
    if (entry.present.load() && entry.block->connected && entry.block->file.native == native) return entry.block;
  }
  return nullptr;
}

void drop_every_unit(void (*close)(UnitBlock& block)) {
  UnitEntry* order[table_size];
  int count = 0;
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load()) order[count++] = &entry;
  }
  std::sort(order, order + count,
            [](const UnitEntry* a, const UnitEntry* b) { return a->block->unit < b->block->unit; });
  for (int i = 0; i < count; ++i) {
    UnitEntry& entry = *order[i];
    if (!entry.present.load()) continue;        // dropped by a nested close-down
    if (entry.in_use.exchange(true)) continue;  // a statement is still working on it
    close(*entry.block);
    drop(entry);
  }
}

void set_record_buffer_limit(std::size_t bytes) { buffer_limit = bytes; }

std::size_t record_buffer_limit() { return buffer_limit; }

bool grow_record_buffer(UnitBlock& block, std::size_t needed) {
  if (needed <= block.capacity) return true;
  std::size_t capacity = block.capacity == 0 ? initial_record_buffer : block.capacity;
  while (capacity < needed) {
    if (capacity > (static_cast<std::size_t>(-1) >> 2)) return false;
    capacity *= 2;
  }
  if (buffer_limit != 0 && capacity > buffer_limit) return false;
  void* grown = platform::resize_memory(block.buffer, capacity);
  if (grown == nullptr) return false;
  block.buffer = static_cast<char*>(grown);
  block.capacity = capacity;
  return true;
}

}  // namespace keldoran::runtime
