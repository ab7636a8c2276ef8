// Where a token ends in a span of whole lines (ScannedLines, read_spans.h):
// at a line end as at a blank, a tab, a comma or the span's end. A line end
// is a line feed, or a carriage return just before one; a carriage return
// elsewhere is a character of its record. The span never ends between a
// carriage return and the line feed after it, since whole lines end after
// their line feed. The short forms (numbers/short_real32.h) take this as
// their rule for such a span.
#pragma once

#include <array>
#include <cstddef>

#include "numbers/char_classes.h"
#include "numbers/short_real32.h"

namespace keldoran::records {

struct LineEnds {
  static constexpr bool separators_only = false;

  // Whether a token may end at p, p <= end: p[1] is read, even at the span's
  // last character, which is never a carriage return before a line feed.
  // One look-up of the character, whether it or the one after it is a line
  // feed and whether it stands at the span's end, with no branch on which
  // ending it is: every line's last value ends at a line end.
  static bool at(const char* p, const char* end) {
    const std::size_t feed = std::size_t{*p == '\n'} | std::size_t{p[1] == '\n'};
    const std::size_t index = static_cast<unsigned char>(*p) | feed << 8 | std::size_t{p == end} << 9;
    return token_end[index];
  }

  // The same, reading nothing at or past end.
  static bool within(const char* p, const char* end) {
    if (numbers::SeparatorEnds::at(p, end)) return true;
    return *p == '\n' || (*p == '\r' && p + 1 < end && p[1] == '\n');
  }

  // Indexed by the character, plus 256 where it or the character after it
  // is a line feed, plus 512 where it stands at the span's end (whatever lies
  // there then ends the token).
  static constexpr std::array<bool, 1024> token_end = [] {
    std::array<bool, 1024> ends{};
    for (unsigned i = 0; i < 512; ++i) {
      const char c = static_cast<char>(i & 255);
      const bool line_end = i >= 256 && (c == '\n' || c == '\r');
      ends[i] = numbers::is_blank(c) || c == ',' || line_end;
    }
    for (std::size_t i = 512; i < 1024; ++i) ends[i] = true;
    return ends;
  }();
};

}  // namespace keldoran::records
