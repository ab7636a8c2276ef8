// The integer field read of a control record.
#include "records/integer_field.h"

#include <cstring>

#include "numbers/conversions.h"
#include "records/input_records.h"
#include "records/run_observer.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"

namespace keldoran::records {

using namespace numbers;
using namespace runtime;

std::int32_t read_fixed_integer(std::int32_t unit, std::size_t width) {
  UnitBlock& block = acquire_unit(unit);
  InputRecord record = next_input_record(block);
  if (run_observer != nullptr) {
    run_observer->fixed_record_read(unit, record.end_of_file ? 0 : block.record_count,
                                        std::string_view(record.data, record.length));
  }
  if (record.end_of_file) report_unit_failure(UnitAction::release, conditions::end_of_file, block);
  // The field is columns 1 to width; a comma ends it early and a short
  // record is padded with blanks. Nothing after the field is looked at.
  if (width > max_integer_field) width = max_integer_field;
  char field[max_integer_field];
  std::size_t taken = 0;
  bool comma = false;
  while (taken < width && taken < record.length) {
    if (record.data[taken] == ',') {
      comma = true;
      break;
    }
    field[taken] = record.data[taken];
    ++taken;
  }
  std::size_t length = taken;
  if (!comma) {
    std::memset(field + taken, ' ', width - taken);
    length = width;
  }
  ParseResult<std::int32_t> parsed = text_to_int32(field, length);
  if (parsed.status != ParseStatus::parsed) {
    report_unit_failure(UnitAction::release, conditions::conversion_error, block);
  }
  release_unit(unit);
  return parsed.value;
}

}  // namespace keldoran::records
