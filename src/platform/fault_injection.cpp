// The fault plan of the test build: which platform call fails, and how. See
// fault_injection.h for the settings.
#include "platform/fault_injection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <iterator>
#include <string_view>

#include "platform/platform.h"

namespace keldoran::platform::faults {
namespace {

// Counts platform calls by kind and, when a call's number matches an item of the plan, gives back
// an error code or raises an event. The first counted call or noted open builds the plan from the
// environment, and an unreadable setting ends the process there. Counters, faults, handle names
// and the trace stream sit in that one plan, which is touched only while the spin lock is held.
// Names recorded at opens serve later trace lines for calls that bring only a handle.
constexpr int call_kinds = 7;
// Same order as the enumerators of Call: parse_fault casts an index here to a Call, and fault_for
// indexes by the Call.
constexpr std::string_view call_names[call_kinds] = {"open",  "read",      "write",   "set_end_of_file",
                                                     "close", "full_path", "allocate"};

enum class Effect { fail, control_c, terminate };

struct Fault {
  Call call = Call::open;
  unsigned long first = 0;  // the number of the call, from 1
  bool onward = false;      // every later call fails too
  Effect effect = Effect::fail;
  std::uint32_t code = 0;
};

struct ErrorName {
  std::string_view name;
  Effect effect;
  Error error;
};
// The two events carry an Error only to fill the field: fault_for returns 0 for them, so their
// code never reaches a caller.
constexpr ErrorName error_names[] = {
    {"no_space", Effect::fail, Error::no_space},
    {"io_error", Effect::fail, Error::io_error},
    {"too_large", Effect::fail, Error::too_large},
    {"access_denied", Effect::fail, Error::access_denied},
    {"interrupted", Effect::fail, Error::interrupted},
    {"too_many_files", Effect::fail, Error::too_many_files},
    {"no_device", Effect::fail, Error::no_device},
    {"bad_name", Effect::fail, Error::bad_name},
    {"no_memory", Effect::fail, Error::no_memory},
    {"control_c", Effect::control_c, Error::interrupted},
    {"terminate", Effect::terminate, Error::interrupted},
};

// An empty name marks a free slot. Slots are not released at close; a name stays until the same
// handle value is noted again.
struct NamedHandle {
  std::intptr_t handle = -1;
  char name[512] = {};
};

struct Plan {
  Fault faults[8];
  int fault_count = 0;
  unsigned long calls[call_kinds] = {};
  NamedHandle handles[64];
  std::FILE* trace = nullptr;
};

// A plan that cannot be read is a mistake in the test: say so and stop,
// rather than run without the faults the test asked for.
[[noreturn]] void refuse(std::string_view item) {
  std::fprintf(stderr, "KELDORAN_FAULTS: cannot read \"%.*s\"\n", static_cast<int>(item.size()), item.data());
  std::exit(125);
}

Fault parse_fault(std::string_view item) {
  // "write:3+:no_space" has colons at 5 and 8, giving "write", "3+" and "no_space". A further
  // colon would land in the number and be refused by the digit check.
  const std::size_t first_colon = item.find(':');
  const std::size_t last_colon = item.rfind(':');
  if (first_colon == std::string_view::npos || first_colon == last_colon) refuse(item);
  const std::string_view kind = item.substr(0, first_colon);
  std::string_view number = item.substr(first_colon + 1, last_colon - first_colon - 1);
  const std::string_view error = item.substr(last_colon + 1);

  Fault fault;
  int k = 0;
  while (k < call_kinds && call_names[k] != kind) ++k;
  if (k == call_kinds) refuse(item);
  fault.call = static_cast<Call>(k);
  if (!number.empty() && number.back() == '+') {
    fault.onward = true;
    number.remove_suffix(1);
  }
  // Nine digits reach at most 999999999, which fits an unsigned long of 32 bits, so the sum below
  // cannot wrap.
  if (number.empty() || number.size() > 9) refuse(item);
  for (char c : number) {
    if (c < '0' || c > '9') refuse(item);
    fault.first = fault.first * 10 + static_cast<unsigned long>(c - '0');
  }
  // Calls are numbered from 1, so a fault at 0 would never match.
  if (fault.first == 0) refuse(item);
  for (const ErrorName& entry : error_names) {
    if (entry.name != error) continue;
    fault.effect = entry.effect;
    fault.code = native_error(entry.error);
    return fault;
  }
  refuse(item);
}

Plan read_plan() {
  Plan plan;
  if (const char* text = environment_value("KELDORAN_FAULTS")) {
    std::string_view rest(text);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      // A ninth item is refused before it could be stored past the array. An empty item between
      // commas is refused by parse_fault, while a single trailing comma just ends the loop.
      if (plan.fault_count == static_cast<int>(std::size(plan.faults))) refuse(item);
      plan.faults[plan.fault_count++] = parse_fault(item);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  if (const char* path = environment_value("KELDORAN_FAULT_TRACE"); path != nullptr && path[0] != '\0') {
    plan.trace = std::fopen(path, "a");
    if (plan.trace == nullptr) refuse(path);
    // The program ends with _exit: nothing may wait in a buffer.
    std::setvbuf(plan.trace, nullptr, _IONBF, 0);
  }
  return plan;
}

// The console event's thread may count calls too. A spin lock, because the
// Windows toolchain's threads library has no std::mutex; it is held only
// while a call is counted and traced.
std::atomic_flag plan_busy = ATOMIC_FLAG_INIT;

class PlanLock {
 public:
  PlanLock() {
    while (plan_busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~PlanLock() { plan_busy.clear(std::memory_order_release); }
  PlanLock(const PlanLock&) = delete;
  PlanLock& operator=(const PlanLock&) = delete;
};

Plan& plan() {
  static Plan the_plan = read_plan();
  return the_plan;
}

const char* name_of(const Plan& plan, std::intptr_t handle) {
  for (const NamedHandle& entry : plan.handles) {
    if (entry.handle == handle && entry.name[0] != '\0') return entry.name;
  }
  return "-";
}

}  // namespace

void note_open(std::intptr_t handle, const char* name) {
  PlanLock hold;
  Plan& p = plan();
  NamedHandle* slot = nullptr;
  for (NamedHandle& entry : p.handles) {
    // An entry already holding this handle wins over a free slot found earlier, so a reused handle
    // never has two names.
    if (entry.handle == handle || (slot == nullptr && entry.name[0] == '\0')) slot = &entry;
    if (entry.handle == handle) break;
  }
  // With all slots taken by other handles the open goes unnamed, and its trace lines show "-".
  if (slot == nullptr) return;
  slot->handle = handle;
  std::snprintf(slot->name, sizeof slot->name, "%s", name);
}

std::uint32_t fault_for(Call call, std::intptr_t handle, const char* name, std::size_t bytes) {
  if (name == nullptr && handle == standard_error().native) return 0;
  Fault due;
  bool found = false;
  {
    PlanLock hold;
    Plan& p = plan();
    const unsigned long number = ++p.calls[static_cast<int>(call)];
    if (p.trace != nullptr) {
      std::fprintf(p.trace, "%s %lu ", call_names[static_cast<int>(call)].data(), number);
      if (call == Call::write) std::fprintf(p.trace, "%lu ", static_cast<unsigned long>(bytes));
      std::fprintf(p.trace, "%s\n", name != nullptr ? name : name_of(p, handle));
    }
    // The first matching item in list order wins: with "read:2:io_error,read:2+:no_space" the
    // second read gets io_error and the third no_space.
    for (int i = 0; i < p.fault_count && !found; ++i) {
      const Fault& fault = p.faults[i];
      if (fault.call != call) continue;
      if (number == fault.first || (fault.onward && number > fault.first)) {
        due = fault;
        found = true;
      }
    }
  }
  if (!found) return 0;
  // The handler may close files, and so call back here: the lock is free.
  if (due.effect == Effect::control_c) {
    // Returning 0 afterwards lets the interrupted call go on to its real work if the handler comes
    // back.
    deliver_console_interrupt();
    return 0;
  }
  if (due.effect == Effect::terminate) {
    deliver_terminate_request();
    return 0;
  }
  return due.code;
}

}  // namespace keldoran::platform::faults
