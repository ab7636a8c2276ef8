// A small writer of JSON text: objects and arrays laid out one member to a
// line, strings escaped so that any bytes give a valid document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldoran::check {

class JsonWriter {
 public:
  // Containers opened in `compact` mode keep their members on one line.
  void begin_object(bool compact = false) { open('{', compact); }
  void end_object() { close('}'); }
  void begin_array(bool compact = false) { open('[', compact); }
  void end_array() { close(']'); }

  // The member's name; its value follows.
  void key(std::string_view name);
  void string(std::string_view text);
  void number(long long value);
  void null();

  // The document, with a final line feed once every container is closed.
  const std::string& text() const { return out_; }

 private:
  struct Level {
    bool compact = false;
    bool empty = true;
  };
  void open(char bracket, bool compact);
  void close(char bracket);
  void before_value();
  void new_line();

  std::string out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// The text as a JSON string, quotes included. Control characters, '"' and
// '\' are escaped; a byte that is not part of well-formed UTF-8 is written as
// the code point of its value (\u0080 to \u00FF), so the document is always
// valid UTF-8.
std::string json_string(std::string_view text);

}  // namespace keldoran::check
