/*
 * Turns what the watch noticed in a file's bytes, and words taken as logical values, into
 * findings. The two kinds avoid repeats differently: a mark is told once through a flag in the
 * check context, while a logical word is counted into the finding its file already has.
 */
#include "check/common_findings.h"

#include "check/finding_text.h"

namespace keldoran::check {

void look_at_marks(CheckContext& check, const InputFile& in) {
  const RecordMarks& marks = check.watch->marks(in.unit);
  // A reference into the context, not a copy: the flags must outlast this call, so that calling
  // again as more records are read adds only marks not yet told.
  bool (&told)[3] = check.marks_told[static_cast<int>(in.id)];
  if (marks.bom_line != 0 && !told[0]) {
    told[0] = true;
    check.findings.add("byte-order-mark", FindingWeight::warning, in, {1, 1, ""},
                       "the file starts with a " + marks.bom +
                           " byte order mark, which some editors save unseen; a run reads these bytes as part of the "
                           "first value",
                       "save the file as plain text (\"ANSI\" or \"UTF-8 without BOM\")");
  }
  if (marks.first_nul_line != 0 && !told[1]) {
    told[1] = true;
    check.findings.add("nul-bytes", FindingWeight::warning, in, {marks.first_nul_line, marks.first_nul_column, "<00>"},
                       "NUL bytes in the file: it is saved as UTF-16 (two bytes to a character), which a run cannot "
                       "read as numbers",
                       "save the file as plain text (ANSI or UTF-8)");
  }
  // Once a NUL is known the carriage return is left out, and its flag stays unset: the NUL finding
  // already asks for the file to be saved anew.
  if (marks.first_cr_line != 0 && marks.first_nul_line == 0 && !told[2]) {
    told[2] = true;
    check.findings.add("carriage-return", FindingWeight::warning, in,
                       {marks.first_cr_line, marks.first_cr_column, "<0D>"},
                       "a carriage return inside a line: the file ends its lines with CR alone (an old Mac format), so "
                       "a run reads what follows as part of the same line",
                       "save the file with CR LF or LF line ends");
  }
}

bool is_logical_word(std::string_view text) {
  if (text.empty()) return false;
  const char c = text[0] == '.' && text.size() > 1 ? text[1] : text[0];
  return c == 'T' || c == 't' || c == 'F' || c == 'f';
}

void word_read_as_logical(CheckContext& check, const InputFile& in, const WatchedItem& item) {
  // Must come before add_kind, which would otherwise start a second finding for the same file and
  // kind.
  if (check.findings.counted(in, "word-read-as-logical", place_of(item))) return;
  // Relies on the item having passed is_logical_word: that is what guarantees a second character
  // after a leading point.
  const char c = item.text[0] == '.' ? item.text[1] : item.text[0];
  const bool truth = c == 'T' || c == 't';
  check.findings.add_kind("word-read-as-logical", FindingWeight::warning, in, place_of(item),
                          "a word where a number is expected: a run reads a word that starts with " +
                              std::string(1, c) + " as " + (truth ? "true, the number -1" : "false, the number 0") +
                              " (a heading or comment line read as values?)",
                          "remove heading and comment lines, and write numbers only where a run reads numbers");
}

}  // namespace keldoran::check
