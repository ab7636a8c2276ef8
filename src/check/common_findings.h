// Findings any input read as values can give: the marks in a file's bytes
// (a byte order mark, NUL bytes, CR-only line ends) and a word a run reads
// as a logical value.
#pragma once

#include <string>

#include "check/check_context.h"

namespace keldoran::check {

// The marks the unit's records have shown so far, each told once per file.
void look_at_marks(CheckContext& check, const InputFile& in);

// A word starting with T or F (or .T, .F), which a run reads as a logical:
// true, the number -1, or false, 0.
bool is_logical_word(std::string_view text);
void word_read_as_logical(CheckContext& check, const InputFile& in, const WatchedItem& item);

}  // namespace keldoran::check
