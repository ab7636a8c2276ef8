// The unit table, connection of files to units, and the close-down.
#include "runtime/units.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/reports.h"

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

std::atomic<bool> run_ending{false};
thread_local bool this_thread_ends = false;

UnitEntry* find_entry(std::int32_t unit) {
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load() && entry.block.unit == unit) return &entry;
  }
  return nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// A status text is compared in upper case without its trailing blanks; at
// least one character stays.
bool decode_status(StatusArgument status, OpenStatus& decoded) {
  if (status.text.empty()) {
    decoded = (status.code >= 1 && status.code <= 5) ? static_cast<OpenStatus>(status.code) : OpenStatus::unknown;
    return true;
  }
  std::string_view text = status.text;
  while (text.size() > 1 && text.back() == ' ') text.remove_suffix(1);
  static constexpr std::string_view names[] = {"OLD", "NEW", "SCRATCH", "UNKNOWN", "REPLACE"};
  for (int code = 1; code <= 5; ++code) {
    if (equal_ignoring_case(text, names[code - 1])) {
      decoded = static_cast<OpenStatus>(code);
      return true;
    }
  }
  return false;
}

bool device_for_name(std::string_view name, platform::Device& device) {
  struct DeviceName {
    std::string_view name;
    platform::Device device;
  };
  static constexpr DeviceName devices[] = {
      {"CON", platform::Device::console_output},   {"CONOUT$", platform::Device::console_output},
      {"CONIN$", platform::Device::console_input}, {"NUL", platform::Device::null_device},
      {"PRN", platform::Device::other},            {"AUX", platform::Device::other},
      {"COM1", platform::Device::other},           {"COM2", platform::Device::other},
      {"COM3", platform::Device::other},           {"COM4", platform::Device::other},
      {"LPT1", platform::Device::other},           {"LPT2", platform::Device::other},
      {"LPT3", platform::Device::other},           {"LPT4", platform::Device::other},
  };
  for (const DeviceName& entry : devices) {
    if (equal_ignoring_case(name, entry.name)) {
      device = entry.device;
      return true;
    }
  }
  return false;
}

void store_name(UnitBlock& block, std::string_view name) {
  block.file_name_length = std::min(name.size(), max_file_name);
  std::memcpy(block.file_name, name.data(), block.file_name_length);
  block.file_name[block.file_name_length] = '\0';
}

// Trims the given name and expands it to its full path, which is stored in
// the block before the open so that a failed open names it. Returns true when
// the name is a device.
bool resolve_file_name(UnitBlock& block, std::string_view given, platform::Device& device) {
  std::string_view name = given.substr(0, std::min(given.size(), max_file_name));
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  store_name(block, name);
  if (device_for_name(name, device)) return true;
  // A NUL inside the name would silently shorten what the platform opens.
  if (name.find('\0') != std::string_view::npos) return false;
  char expanded[max_file_name];
  std::size_t length = platform::full_path(block.file_name, expanded, sizeof expanded);
  if (length > 0) store_name(block, std::string_view(expanded, length));
  return false;
}

Condition condition_for(platform::OpenFailure failure) {
  switch (failure) {
    case platform::OpenFailure::not_found: return conditions::file_not_found;
    case platform::OpenFailure::access_denied: return conditions::permission_denied;
    case platform::OpenFailure::too_many_files: return conditions::open_failure;
    case platform::OpenFailure::no_such_device: return conditions::no_such_device;
    case platform::OpenFailure::already_exists: return conditions::cannot_overwrite;
    case platform::OpenFailure::bad_name: return conditions::bad_file_name;
    case platform::OpenFailure::other:
    case platform::OpenFailure::none: break;
  }
  return conditions::open_failure;
}

// Read and write access; when that is refused, read access alone.
platform::OpenResult open_with_retry(UnitBlock& block, platform::Creation creation) {
  platform::OpenResult opened = platform::open_file(block.file_name, platform::Access::read_write, creation);
  if (opened.failure == platform::OpenFailure::access_denied) {
    platform::OpenResult retried = platform::open_file(block.file_name, platform::Access::read_only, creation);
    if (retried.failure == platform::OpenFailure::none) {
      block.read_only = true;
      return retried;
    }
  }
  return opened;
}

[[noreturn]] void report_open_failure(UnitBlock& block, const platform::OpenResult& opened) {
  // Only a failure without a condition of its own shows the platform's text.
  if (opened.failure == platform::OpenFailure::other) block.last_os_error = opened.os_error;
  report_unit_failure_and_end(UnitAction::discard, condition_for(opened.failure), block);
}

void apply_defaults(UnitBlock& block) {
  block.formatted = true;
  block.sequential = true;
  block.recl_defaulted = true;
  block.record_length_limit = 132;
  block.record_type = RecordType::stream;
  block.carriage_control = CarriageControl::list;
  block.input_begin = block.input_end = 0;
  block.input_exhausted = false;
  block.record_count = 0;  // a new connection counts its records afresh
  if (!grow_record_buffer(block, initial_record_buffer)) {
    report_condition(conditions::no_memory, block.unit, block.name());
  }
}

void connect_file(UnitBlock& block, std::string_view name, OpenStatus status) {
  platform::Device device = platform::Device::other;
  platform::OpenResult opened;
  if (resolve_file_name(block, name, device)) {
    opened = platform::open_device(device);
  } else {
    platform::Creation creation = platform::Creation::open_or_create;
    if (status == OpenStatus::old_file) creation = platform::Creation::open_existing;
    if (status == OpenStatus::new_file) creation = platform::Creation::create_new;
    if (status == OpenStatus::scratch) creation = platform::Creation::temporary;
    opened = open_with_retry(block, creation);
  }
  if (opened.failure != platform::OpenFailure::none) report_open_failure(block, opened);
  block.file = opened.file;

  if (status == OpenStatus::replace) {
    if (std::uint32_t error = platform::set_end_of_file(block.file); error != 0) {
      block.last_os_error = error;
      report_unit_failure_and_end(UnitAction::release, conditions::write_error, block);
    }
  }
  block.disk_file = platform::is_disk_file(block.file);
  // A file written from its start keeps only this run's records.
  block.truncate_pending = block.disk_file;
  apply_defaults(block);
  block.connected = true;
}

// The console unit: the file FOR_PRINT names, or standard output.
void connect_console(UnitBlock& block) {
  const char* redirected = platform::environment_value("FOR_PRINT");
  if (redirected != nullptr && redirected[0] != '\0') {
    connect_file(block, redirected, OpenStatus::unknown);
    return;
  }
  block.file = platform::standard_output();
  store_name(block, "CONOUT$");
  apply_defaults(block);
  block.connected = true;
}

void close_unit(UnitBlock& block) {
  if (block.connected) {
    block.connected = false;
    if (std::uint32_t error = platform::close_file(block.file); error != 0) {
      block.last_os_error = error;
      report_unit_failure(UnitAction::nothing, conditions::close_error, block);
    }
  }
  std::free(block.buffer);
  block.buffer = nullptr;
  block.capacity = 0;
  block.file_name_length = 0;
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
  report_condition(conditions::no_memory, unit, "unknown");
  platform::exit_process(conditions::no_memory.value);
}

}  // namespace

bool another_thread_is_ending() { return run_ending.load() && !this_thread_ends; }

bool begin_ending() {
  if (this_thread_ends) return true;
  bool expected = false;
  if (!run_ending.compare_exchange_strong(expected, true)) return false;
  this_thread_ends = true;
  return true;
}

UnitBlock& acquire_unit(std::int32_t unit) {
  if (another_thread_is_ending()) platform::park_thread();
  if (unit < lowest_unit) report_unknown_unit(conditions::invalid_unit, unit);
  UnitEntry* entry = find_entry(unit);
  if (entry != nullptr) {
    if (entry->in_use.exchange(true)) report_unknown_unit(conditions::recursive_io, unit);
  } else {
    entry = new_entry(unit);
  }
  if (unit == console_unit && !entry->block.connected) connect_console(entry->block);
  return entry->block;
}

void release_unit(std::int32_t unit) {
  if (UnitEntry* entry = find_entry(unit)) entry->in_use.store(false);
}

void discard_unit(std::int32_t unit) {
  UnitEntry* entry = find_entry(unit);
  if (entry == nullptr) return;
  std::free(entry->block.buffer);
  entry->block.buffer = nullptr;
  entry->present.store(false);
  entry->in_use.store(false);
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

void open_unit(std::int32_t unit, std::string_view file_name, StatusArgument status) {
  UnitBlock& block = acquire_unit(unit);
  OpenStatus decoded = OpenStatus::unknown;
  if (!decode_status(status, decoded)) {
    report_unit_failure_and_end(UnitAction::discard, conditions::bad_open_keyword, block);
  }
  if (block.connected) close_unit(block);  // reconnecting: the old file is let go first
  connect_file(block, file_name, decoded);
  release_unit(unit);
}

void write_record(UnitBlock& block, char* record, std::size_t length) {
  record[length] = '\r';
  record[length + 1] = '\n';
  platform::IoResult written = platform::write_bytes(block.file, record, length + 2);
  if (written.os_error != 0) {
    block.last_os_error = written.os_error;
    report_unit_failure_and_end(UnitAction::release, conditions::write_error, block);
  }
  ++block.record_count;
  if (block.truncate_pending) {
    block.truncate_pending = false;
    if (std::uint32_t error = platform::set_end_of_file(block.file); error != 0) {
      block.last_os_error = error;
      report_unit_failure_and_end(UnitAction::release, conditions::write_error, block);
    }
  }
}

void exit_handler() {
  if (!begin_ending()) platform::park_thread();
  UnitEntry* order[table_size];
  int count = 0;
  for (UnitEntry& entry : unit_table) {
    if (entry.present.load()) order[count++] = &entry;
  }
  std::sort(order, order + count,
            [](const UnitEntry* a, const UnitEntry* b) { return a->block.unit < b->block.unit; });
  for (int i = 0; i < count; ++i) {
    UnitEntry& entry = *order[i];
    if (!entry.present.load()) continue;        // released by a nested call
    if (entry.in_use.exchange(true)) continue;  // a statement is still working on it
    close_unit(entry.block);
    entry.present.store(false);
    entry.in_use.store(false);
  }
}

void stop_run(std::uint32_t status) {
  exit_handler();
  platform::exit_process(status);
}

}  // namespace keldoran::runtime
