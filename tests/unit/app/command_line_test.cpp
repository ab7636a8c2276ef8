// The command line's parser: what each form asks for, and what it refuses.
#include "app/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace keldoran::app {
namespace {

// Feeds word lists to parse_command_line and compares the request, the options and the error text
// that come back. parse puts a program name in front, so the tables hold just the words a user
// would type and an empty list stands for a start without options. The first test covers accepted
// forms of the check, the second the refusals of its format option and the plain run.
ParsedCommandLine parse(std::vector<const char*> words) {
  words.insert(words.begin(), "keldoran");
  return parse_command_line(static_cast<int>(words.size()), words.data());
}

TEST(CommandLineTest, TheCheckTakesItsFormatAndItsShape) {
  const struct {
    std::vector<const char*> words;
    check::ReportFormat format;
    bool all_positions;
    std::int32_t periods;
  } cases[] = {
      {{"--check"}, check::ReportFormat::text, false, 450},
      {{"--check", "--format", "json"}, check::ReportFormat::json, false, 450},
      {{"--format=json", "--check", "--all-positions"}, check::ReportFormat::json, true, 450},
      {{"--check", "--format", "text", "--periods=365"}, check::ReportFormat::text, false, 365},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = parse(c.words);
    // Stops the test at the first refused row; the word count in the message helps to find it.
    ASSERT_EQ(parsed.error, "") << c.words.size();
    EXPECT_EQ(parsed.line.request, Request::check);
    EXPECT_EQ(parsed.line.check.format, c.format);
    EXPECT_EQ(parsed.line.check.all_positions, c.all_positions);
    EXPECT_EQ(parsed.line.run.shape.periods, c.periods);
    // The flag has to tell a given shape from the default 450, which works because no row passes
    // 450 explicitly.
    EXPECT_EQ(parsed.line.run.shape.given, c.periods != 450);
  }
}

TEST(CommandLineTest, AFormatIsAWordForTheCheckOnly) {
  const struct {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{"--format", "json"}, "option '--format' is for --check only"},
      {{"--check", "--format", "xml"}, "option '--format' takes text or json, not 'xml'"},
      {{"--check", "--format", "365"}, "option '--format' takes text or json, not '365'"},
      {{"--check", "--format"}, "option '--format' takes text or json, and none was given"},
      {{"--check", "--format=json", "--format=text"}, "option '--format' given twice"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = parse(c.words);
    // rfind from position 0 matches at the very start or not at all, so the message must begin
    // with the expected text but may go on after it.
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
  }
  // A run without options is the plain run.
  const ParsedCommandLine plain = parse({});
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.line.request, Request::run);
  EXPECT_FALSE(plain.line.run.shape.given);
}

}  // namespace
}  // namespace keldoran::app
