// The message catalogue: the conditions this program can meet.
#include "runtime/conditions.h"

namespace keldoran::runtime {
namespace {

// Ties a condition to its report text, a string literal, so the pointer stays good for the whole
// run.
struct CatalogueEntry {
  Condition condition;
  // append_filled in the reports replaces only "%d" and "%s" and copies any other character as it
  // stands; a text may carry both, one or neither.
  const char* text;
};

// Entries are found by the whole value, severity included: end_of_file is (3 << 30) | 24 =
// 0xC0000018. Their order decides nothing while the values stay distinct.
constexpr CatalogueEntry catalogue[] = {
    {conditions::permission_denied, "permission to access file denied, unit %d, file %s"},
    {conditions::cannot_overwrite, "cannot overwrite existing file, unit %d, file %s"},
    {conditions::record_too_long, "input record too long, unit %d, file %s"},
    {conditions::end_of_file, "end-of-file during read, unit %d, file %s"},
    {conditions::close_error, "CLOSE error, unit %d, file %s"},
    {conditions::file_not_found, "file not found, unit %d, file %s"},
    {conditions::open_failure, "open failure, unit %d, file %s"},
    {conditions::invalid_unit, "invalid logical unit number, unit %d, file %s"},
    {conditions::write_error, "error during write, unit %d, file %s"},
    {conditions::read_error, "error during read, unit %d, file %s"},
    {conditions::recursive_io, "recursive I/O operation, unit %d, file %s"},
    {conditions::no_memory, "insufficient virtual memory"},
    {conditions::no_such_device, "no such device, unit %d, file %s"},
    {conditions::bad_file_name, "file name specification error, unit %d, file %s"},
    {conditions::bad_open_keyword, "keyword value error in OPEN statement, unit %d, file %s"},
    {conditions::write_read_only, "write to READONLY file, unit %d, file %s"},
    {conditions::syntax_error, "list-directed I/O syntax error, unit %d, file %s"},
    {conditions::conversion_error, "input conversion error, unit %d, file %s"},
    {conditions::record_overflow, "output statement overflows record, unit %d, file %s"},
    {conditions::array_bounds, "Program Exception - array bounds exceeded"},
    {conditions::console_event, "program aborting due to %s event"},
};

}  // namespace

// Never returns null, so append_filled can walk the result unchecked.
const char* catalogue_text(Condition condition) {
  for (const CatalogueEntry& entry : catalogue) {
    // Number 24 with severity error, 0x80000018, would not match end_of_file.
    if (entry.condition.value == condition.value) return entry.text;
  }
  // This text has no placeholders, so the unit and file name drop out of the line; its prefix
  // still shows severity and number.
  return "Message not found";
}

}  // namespace keldoran::runtime
