// REACHES.TXT, the table tool's names of the reaches: read whole when it is
// there (a run never reads it), shown beside the reach numbers, and checked
// against the reaches the cells are in.
#pragma once

#include <cstdint>
#include <string>

#include "check/check_context.h"

namespace keldoran::check {

// A file beside the inputs that only the table tool reads, read whole.
enum class SideFile { absent, unreadable, read };
SideFile read_side_file(const char* name, std::string& bytes);

// No file, no names.
void read_names_file(CheckContext& check);
// The lines the table tool passes over, and, once every cell is read, the
// names of reaches no cell is in.
void check_names(CheckContext& check, bool cells_complete);

// " ("Upper Creek")" when REACHES.TXT names the reach, otherwise nothing.
std::string name_of(const CheckContext& check, std::int64_t reach);
// "reach 12", or "reach 12 ("Upper Creek")".
std::string reach_called(const CheckContext& check, std::int64_t reach);

}  // namespace keldoran::check
