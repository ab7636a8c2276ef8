// Console messages: one record on the console unit, a blank, then the text.
#include "records/console.h"

#include "records/fixed_records.h"
#include "records/run_observer.h"
#include "runtime/unit_connection.h"

namespace keldoran::records {

using namespace runtime;

void write_console_message(std::string_view text) {
  // The dry run learns of the message; nothing is printed.
  if (run_observer != nullptr) {
    run_observer->console_message(text);
    return;
  }
  // Column skip 1, then the text.
  const LayoutElement elements[] = {{LayoutElement::Kind::column_skip, 1, {}, 1, 0},
                                    {LayoutElement::Kind::literal, 0, text, 1, 0}};
  const RecordLayout layout{elements, 2};
  FixedWriteState state;
  begin_fixed_write(state, console_unit, layout);
  end_fixed_write(state);
}

}  // namespace keldoran::records
