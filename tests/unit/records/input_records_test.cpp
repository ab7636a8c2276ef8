// A unit's file cut into records: at each line feed, a carriage return just
// before it dropped (one elsewhere kept), the last line taken without one,
// and a record of Ctrl-Z alone the end of the file. The line feed is found
// sixteen characters at a time, so lines of every length around those steps
// are cut, one after another in one buffer; the last line feed of a buffer
// is found the same way from its end.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/input_records.h"
#include "runtime/unit_connection.h"
#include "support/unit_file_fixture.h"

namespace keldoran::records {
namespace {

constexpr std::int32_t unit = 21;

std::vector<std::string> records_of(const std::string& bytes) {
  keldoran::testing::connect_unit(unit, "records.txt", bytes);
  UnitBlock& block = runtime::acquire_unit(unit);
  std::vector<std::string> records;
  for (;;) {
    const InputRecord record = next_input_record(block);
    if (record.end_of_file) break;
    records.emplace_back(record.data, record.length);
  }
  runtime::release_unit(unit);
  return records;
}

TEST(InputRecords, CutAtLineFeedsOfEveryLength) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int length = 0; length <= 70; ++length) {
    std::string line;
    for (int i = 0; i < length; ++i) line += static_cast<char>('a' + (length + i) % 26);
    expected.push_back(line);
    bytes += line + (length % 3 == 0 ? "\r\n" : "\n");
  }
  bytes += "a\rb\r\r\n";
  expected.push_back("a\rb\r");
  bytes += "last";
  expected.push_back("last");
  EXPECT_EQ(records_of(bytes), expected);
}

TEST(InputRecords, CtrlZAloneEndsTheFile) {
  EXPECT_EQ(records_of("one\n\x1A\ntwo\n"), std::vector<std::string>{"one"});
  EXPECT_EQ(records_of("one\r\n\x1A\r\ntwo\n"), std::vector<std::string>{"one"});
  EXPECT_EQ(records_of("one\n\x1A\x1A\ntwo"), (std::vector<std::string>{"one", "\x1A\x1A", "two"}));
}

// The first line feed, found thirty-two and then sixteen characters at a
// time: every place of it, from every start within the first step, in spans
// of every length around those steps, a later one never found instead, and
// none (nor one just past the span's end).
TEST(InputRecords, FirstLineFeedSearchedFromTheStart) {
  for (std::size_t length = 0; length <= 100; ++length) {
    std::string bytes(length + 1, 'x');
    bytes[length] = '\n';  // beyond the span
    for (std::size_t start = 0; start <= std::min<std::size_t>(length, 17); ++start) {
      const char* const begin = bytes.data() + start;
      const char* const end = bytes.data() + length;
      EXPECT_EQ(find_line_feed(begin, end), nullptr) << length << " " << start;
      for (std::size_t at = start; at < length; ++at) {
        std::string with_feeds = bytes;
        with_feeds[at] = '\n';
        if (at + 20 < length) with_feeds[at + 20] = '\n';
        if (at + 1 < length) with_feeds[at + 1] = '\n';
        EXPECT_EQ(find_line_feed(with_feeds.data() + start, with_feeds.data() + length), with_feeds.data() + at)
            << length << " " << start << " " << at;
      }
    }
  }
}

// The fast reader finds where the whole lines in the buffer end by
// searching back from the end, sixteen characters at a time: every place of
// the last line feed, in spans of every length around those steps, and none.
TEST(InputRecords, LastLineFeedSearchedFromTheEnd) {
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string bytes(length, 'x');
    EXPECT_EQ(last_line_feed(bytes.data(), bytes.data() + length), nullptr) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string with_feeds = bytes;
      with_feeds[at] = '\n';
      if (at > 20) with_feeds[at - 20] = '\n';  // an earlier one must not be found instead
      EXPECT_EQ(last_line_feed(with_feeds.data(), with_feeds.data() + length), with_feeds.data() + at)
          << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace keldoran::records
