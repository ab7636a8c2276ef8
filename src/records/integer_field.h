// The integer field read of a control record: columns 1 to a width, a comma
// ending the field early, a short record padded with blanks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace keldoran::records {

// Reads one integer from columns 1 to `width` (at most max_integer_field) of
// the unit's next record.
inline constexpr std::size_t max_integer_field = 64;
std::int32_t read_fixed_integer(std::int32_t unit, std::size_t width);

}  // namespace keldoran::records
