// Console messages: one record on the console unit, a blank, then the text.
#include "records/console.h"

#include "records/fixed_records.h"
#include "runtime/unit_connection.h"

namespace keldoran::records {

using namespace runtime;

void write_console_message(std::string_view text) {
  MessageLayout message(text);
  FixedWriteState state;
  begin_fixed_write(state, console_unit, message.layout);
  end_fixed_write(state);
}

}  // namespace keldoran::records
