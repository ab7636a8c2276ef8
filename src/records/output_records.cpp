#include "records/output_records.h"

#include <cstdint>

#include "platform/platform.h"
#include "runtime/unit_failures.h"
#include "runtime/units.h"

namespace keldoran::records {

using namespace runtime;

void write_record(UnitBlock& block, char* record, std::size_t length) {
  record[length] = '\r';
  record[length + 1] = '\n';
  write_records(block, record, length + 2);
}

void write_records(UnitBlock& block, const char* records, std::size_t length) {
  platform::IoResult written = platform::write_bytes(block.file, records, length);
  if (written.os_error != 0) {
    block.last_os_error = written.os_error;
    // A torn last line would be read as a short record by whatever reads the
    // table next. Should this cut fail too, the report stays the same.
    if (written.count > 0 && block.disk_file) platform::set_end_of_file_at(block.file, block.records_end);
    report_unit_failure(UnitAction::release, conditions::write_error, block);
  }
  block.records_end += length;
  if (!block.truncate_pending) return;
  // A file written from its start keeps only this run's records.
  block.truncate_pending = false;
  if (std::uint32_t error = platform::set_end_of_file(block.file); error != 0) {
    block.last_os_error = error;
    report_unit_failure(UnitAction::release, conditions::write_error, block);
  }
}

}  // namespace keldoran::records
