// The program's console messages.
#pragma once

#include <string_view>

namespace keldoran::records {

// Writes " " + text + CR LF to the console unit (standard output, or the
// file FOR_PRINT names) in one write; nothing is held back. With a read
// observer (the dry run's) the message goes to it instead, and nothing is
// written.
void write_console_message(std::string_view text);

}  // namespace keldoran::records
