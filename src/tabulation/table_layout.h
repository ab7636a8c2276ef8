// The layouts of the program's own records: the tables it writes and the
// set count it reads.
#pragma once

#include <cstddef>

#include "records/fixed_records.h"
#include "tabulation/shape.h"

namespace keldoran::tabulation {

// A table statement: a record of up to 20 single-precision totals (one per reach), each in 12
// columns with 4 digits after the point ("  0.1234E+01").
inline constexpr records::LayoutElement table_elements[] = {
    {records::LayoutElement::Kind::field, 12, {}, reaches_per_table_line, 4},
};
inline constexpr records::RecordLayout table_layout{table_elements, 1};

// The set count: one integer in columns 1 to 10 of TRANSF.WEL's first record.
inline constexpr std::size_t set_count_columns = 10;

}  // namespace keldoran::tabulation
