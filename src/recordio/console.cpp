// Console messages: one record on the console unit, a blank, then the text.
#include "recordio/console.h"

#include "recordio/fixed_records.h"
#include "recordio/units.h"

namespace keldoran::recordio {

void write_console_message(std::string_view text) {
  MessageLayout message(text);
  FixedWriteState state;
  begin_fixed_write(state, console_unit, message.layout);
  end_fixed_write(state);
}

}  // namespace keldoran::recordio
