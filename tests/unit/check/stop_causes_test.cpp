// The causes the check names for a value a run cannot read: the first that
// fits, at the column of the character that makes the value unreadable.
#include "check/stop_causes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/check_text_scans.h"

namespace keldoran::check {
namespace {

// An item's text and what follows it, kept where the watch would keep them.
struct ItemText {
  std::string_view text;
  std::size_t column;
  char before = ' ';
  std::string_view after = "";
};

void add_item(WatchedStatement& s, const ItemText& t) {
  WatchedItem& item = s.items.add();
  item.line = 7;
  item.column = t.column;
  item.text = t.text;
  item.before = t.before;
  item.after = t.after;
}

struct CauseCase {
  const char* title;
  std::vector<ItemText> items;  // the failing one last
  Field field;
  const char* kind;        // nullptr: no cause named
  std::size_t column = 0;  // where the finding stands
  bool utf16_marks = false;
};

TEST(StopCausesTest, NamesTheFirstCauseThatFitsWhereItStands) {
  const CauseCase cases[] = {
      {"NUL bytes", {{std::string_view("1\0", 2), 5}}, Field::real, "utf-16", 6},
      {"UTF-16 seen earlier in the file", {{"x", 5}}, Field::real, "utf-16", 5, true},
      {"CR-only line ends", {{"12\r3", 9}}, Field::integer, "carriage-return", 11},
      {"UTF-8 byte order mark", {{"\xEF\xBB\xBF" "24", 1, 0}}, Field::count, "byte-order-mark", 1},
      {"asterisks", {{"*******", 20}}, Field::real, "field-of-asterisks", 20},
      {"a quoted number", {{"'0.41E+02'", 20}}, Field::real, "quoted-number", 20},
      {"a semicolon", {{"1.5;2.5", 4}}, Field::real, "semicolons", 7},
      {"beyond single precision", {{"1.0E+39", 4}}, Field::real, "beyond-single-precision", 4},
      {"a large number in a real is no integer overflow", {{"1.0E+30", 4}}, Field::real, nullptr, 4},
      {"beyond an integer", {{"99999999999", 4}}, Field::integer, "beyond-integer-range", 4},
      {"a heading at a line's start", {{"Layer", 1, 0}}, Field::count, "heading-line", 1},
      {"a word in the middle of values", {{"abc", 9}}, Field::real, "word-for-number", 9},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.title);
    WatchedStatement s;
    for (const ItemText& item : c.items) add_item(s, item);
    RecordMarks marks;
    if (c.utf16_marks) marks.bom = "UTF-16";
    const StopClue clue{s, s.items.back(), marks, c.field, false, number_in(s.items.back().text)};
    const StopCause* cause = stop_cause_of(clue);
    if (c.kind == nullptr) {
      EXPECT_EQ(cause, nullptr) << cause->kind;
      continue;
    }
    ASSERT_NE(cause, nullptr);
    EXPECT_STREQ(cause->kind, c.kind);
    EXPECT_FALSE(cause->cause(clue).empty());
    const Place at = cause->place != nullptr ? cause->place(clue) : Place{};
    EXPECT_EQ(cause->place != nullptr ? at.column : s.items.back().column, c.column);
  }
}

// "RIVER 1": a label ended at its blank makes the next word the first
// integer; named only in an RF record, where a label comes first.
TEST(StopCausesTest, ALabelWithABlankIsNamedInAnRfRecordOnly) {
  WatchedStatement s;
  add_item(s, {"RIVER", 1, 0, " B 1 1 1 0.5"});
  add_item(s, {"B", 7, ' ', " 1 1 1 0.5"});
  RecordMarks marks;
  const StopClue rf{s, s.items.back(), marks, Field::integer, true, std::nullopt};
  const StopCause* cause = stop_cause_of(rf);
  ASSERT_NE(cause, nullptr);
  EXPECT_STREQ(cause->kind, "label-with-blank");
  EXPECT_EQ(cause->place(rf).column, 6u);
  EXPECT_EQ(cause->advice(rf), "quote the label ('RIVER B') or write it without blanks");
  const StopClue reach{s, s.items.back(), marks, Field::integer, false, std::nullopt};
  EXPECT_STREQ(stop_cause_of(reach)->kind, "heading-line");
}

TEST(StopCausesTest, EveryCauseHasItsOwnKind) {
  std::vector<std::string> kinds;
  for (const StopCause& cause : stop_causes()) kinds.push_back(cause.kind);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end());
}

}  // namespace
}  // namespace keldoran::check
