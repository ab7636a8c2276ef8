// The JSON report's writer: any bytes give a valid document.
#include "check/json_writer.h"

#include <gtest/gtest.h>

namespace keldoran::check {
namespace {

TEST(JsonWriterTest, EscapesWhatAStringCannotHoldAndKeepsUtf8) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"1,25\" \\ here", "\"say \\\"1,25\\\" \\\\ here\""},
      {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
      {std::string("nul\0\x1f\x7f", 6), "\"nul\\u0000\\u001f\\u007f\""},
      {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x8C\x8A", "\"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x8C\x8A\""},
      // Bytes that are not UTF-8: each as the character of its value.
      {"\xFF\xFE", "\"\xC3\xBF\xC3\xBE\""},
      {"\xC3", "\"\xC3\x83\""},                  // cut short
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},  // a surrogate
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},      // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

TEST(JsonWriterTest, LaysOutMembersWithCommasAndAFinalLineFeed) {
  JsonWriter json;
  json.begin_object();
  json.key("n");
  json.number(-3);
  json.key("list");
  json.begin_array(true);
  json.number(1);
  json.null();
  json.begin_object(true);
  json.key("a");
  json.string("b");
  json.end_object();
  json.end_array();
  json.key("empty");
  json.begin_array();
  json.end_array();
  json.end_object();
  EXPECT_EQ(json.text(), "{\n  \"n\": -3,\n  \"list\": [1, null, {\"a\": \"b\"}],\n  \"empty\": []\n}\n");
}

}  // namespace
}  // namespace keldoran::check
