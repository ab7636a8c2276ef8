#include "records/internal/output_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "runtime/unit_failures.h"
#include "runtime/units.h"

namespace keldoran::records {

using namespace runtime;

void deliver_record(UnitBlock& block, std::size_t length, Delivery delivery) {
  block.output_gathered += length;
  if (delivery == Delivery::write) write_gathered(block, 0);
}

void write_gathered(UnitBlock& block, std::size_t building) {
  const std::size_t gathered = block.output_gathered;
  if (gathered == 0) return;
  write_records(block, block.buffer, gathered);
  block.output_gathered = 0;
  if (building > 0) std::memmove(block.buffer, block.buffer + gathered, building);
}

void write_records(UnitBlock& block, const char* records, std::size_t length) {
  // A file written from its start keeps only this run's records. The old
  // contents go before the first new byte lands, so that a run cut off at
  // any moment leaves whole records of this run or nothing, never this
  // run's records followed by an earlier run's.
  if (block.truncate_pending) {
    block.truncate_pending = false;
    if (std::uint32_t error = platform::set_end_of_file(block.file); error != 0) {
      block.last_os_error = error;
      report_unit_failure(UnitAction::release, conditions::write_error, block);
    }
  }
  platform::IoResult written = platform::write_bytes(block.file, records, length);
  if (written.os_error != 0) {
    block.last_os_error = written.os_error;
    // The records that reached the file whole stay; a torn last one would be
    // read as a short record by whatever reads the file next. Should this
    // cut fail too, the report stays the same.
    if (written.count > 0 && block.disk_file) {
      const std::size_t last_line_feed = std::string_view(records, written.count).rfind('\n');
      const std::size_t whole = last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
      platform::set_end_of_file_at(block.file, block.records_end + whole);
    }
    report_unit_failure(UnitAction::release, conditions::write_error, block);
  }
  block.records_end += length;
}

}  // namespace keldoran::records
