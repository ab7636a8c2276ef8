#include "runtime/unit_connection.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "runtime/reports.h"
#include "runtime/run_end.h"
#include "runtime/text_buffer.h"
#include "runtime/unit_failures.h"

namespace keldoran::runtime {
namespace {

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
    case platform::OpenFailure::no_reader:
    case platform::OpenFailure::open_here:
    case platform::OpenFailure::other:
    case platform::OpenFailure::none: break;
  }
  return conditions::open_failure;
}

// Read and write access; when that is refused, read access alone.
platform::OpenResult open_with_retry(UnitBlock& block, platform::Creation creation) {
  platform::OpenResult opened =
      platform::open_file(block.file_name, platform::Access::read_write, creation, block.direction);
  if (opened.failure == platform::OpenFailure::access_denied) {
    platform::OpenResult retried =
        platform::open_file(block.file_name, platform::Access::read_only, creation, block.direction);
    if (retried.failure == platform::OpenFailure::none) {
      block.read_only = true;
      return retried;
    }
  }
  return opened;
}

[[noreturn]] void report_open_failure(UnitBlock& block, const platform::OpenResult& opened) {
  // Two refusals whose real reason the platform's text would hide: the
  // file is one this run holds under another name (a link), and a pipe
  // that nothing reads. Both are open failures, told as they are.
  if (opened.failure == platform::OpenFailure::open_here) {
    char note[2 * max_file_name + 120];
    TextBuffer text(note, sizeof note);
    text.append(block.name());
    const UnitBlock* other = unit_with_file(opened.same_as);
    if (other != nullptr && other->name() == block.name()) {
      text.append(" is open already in this run as unit ");
      text.append_decimal(other->unit);
    } else {
      text.append(" is the same file as ");
      text.append(other != nullptr ? other->name() : std::string_view("another file"));
      if (other != nullptr) {
        text.append(" (unit ");
        text.append_decimal(other->unit);
        text.append(")");
      }
      text.append(", which this run has open already: a link or a second name of one file");
    }
    report_unit_failure_with_note(UnitAction::discard, conditions::open_failure, block, text.view());
  }
  if (opened.failure == platform::OpenFailure::no_reader) {
    report_unit_failure_with_note(UnitAction::discard, conditions::open_failure, block,
                                  "no program reads this named pipe: what the run writes to it would be lost");
  }
  // Only a failure without a condition of its own shows the platform's text.
  if (opened.failure == platform::OpenFailure::other) block.last_os_error = opened.os_error;
  report_unit_failure(UnitAction::discard, condition_for(opened.failure), block);
}

// Sequential formatted stream records are the only kind, so a connection's
// defaults are an empty input buffer of the initial size.
void apply_defaults(UnitBlock& block) {
  block.input_begin = block.input_end = 0;
  block.input_exhausted = false;
  block.records_end = 0;
  block.output_gathered = 0;
  block.record_count = 0;  // a new connection counts its records afresh
  std::size_t first_buffer = initial_record_buffer;
  if (block.disk_file && block.direction == platform::Direction::reads) {
    // Where the bound on a line allows it; a line it holds whole would
    // otherwise pass a bound at which the smaller buffer stops growing.
    const std::size_t limit = record_buffer_limit();
    if (limit == 0 || input_record_buffer <= limit) first_buffer = input_record_buffer;
  }
  if (!grow_record_buffer(block, first_buffer)) {
    report_severe(conditions::no_memory, block.unit, block.name());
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
      report_unit_failure(UnitAction::release, conditions::write_error, block);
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
    block.direction = platform::Direction::writes;
    connect_file(block, redirected, OpenStatus::unknown);
    return;
  }
  block.file = platform::standard_output();
  store_name(block, "CONOUT$");
  apply_defaults(block);
  block.connected = true;
}

void close_unit(UnitBlock& block) {
  if (!block.connected) return;
  block.connected = false;
  if (std::uint32_t error = platform::close_file(block.file); error != 0) {
    block.last_os_error = error;
    report_unit_failure(UnitAction::nothing, conditions::close_error, block);
  }
}

// The end of the run waits for a thread that is inside a statement only
// as long as that statement runs; a new statement started after the run
// began to end waits here for good.
UnitBlock& claim_for_statement(std::int32_t unit) {
  wait_if_another_thread_is_ending();
  if (unit < lowest_unit) report_unknown_unit(conditions::invalid_unit, unit);
  const ClaimResult claimed = claim_unit(unit);
  switch (claimed.outcome) {
    case Claim::in_use: report_unknown_unit(conditions::recursive_io, unit);
    case Claim::table_full: report_unknown_unit(conditions::no_memory, unit);
    case Claim::created: set_close_down(close_every_unit); break;
    case Claim::claimed: break;
  }
  return *claimed.block;
}

}  // namespace

UnitBlock& acquire_unit(std::int32_t unit) {
  UnitBlock& block = claim_for_statement(unit);
  if (unit == console_unit && !block.connected) connect_console(block);
  return block;
}

void open_unit(std::int32_t unit, std::string_view file_name, StatusArgument status, platform::Direction direction) {
  UnitBlock& block = acquire_unit(unit);
  OpenStatus decoded = OpenStatus::unknown;
  if (!decode_status(status, decoded)) {
    report_unit_failure(UnitAction::discard, conditions::bad_open_keyword, block);
  }
  if (block.connected) {  // reconnecting: the old file is let go first
    close_unit(block);
    block.file_name_length = 0;
  }
  block.direction = direction;
  connect_file(block, file_name, decoded);
  release_unit(unit);
}

void close_every_unit() {
  drop_every_unit([](UnitBlock& block) { close_unit(block); });
}

}  // namespace keldoran::runtime
