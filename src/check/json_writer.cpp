/*
 * Builds JSON text by appending to one string, while a stack of open containers decides commas,
 * line breaks and indents. Keys and values alike pass through before_value, and a key sets a flag
 * that makes its value skip the separator. The caller keeps the order: a key before each member's
 * value in an object, and one close for each open.
 */
#include "check/json_writer.h"

namespace keldoran::check {
namespace {

constexpr char hex[] = "0123456789abcdef";

void escape_code(std::string& out, unsigned value) {
  out += "\\u00";
  out += hex[(value >> 4) & 15];
  out += hex[value & 15];
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(at);
  std::size_t length = 0;
  // These bounds hold for the second byte alone; narrowing them shuts out overlong forms (E0 80
  // 80) and values above U+10FFFF (F4 90 80 80).
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Two bytes are enough for this range: 0xE9 becomes C3 A9.
void append_code_point(std::string& out, unsigned value) {
  // 0x80 to 0xFF in UTF-8.
  out += static_cast<char>(0xC0 | (value >> 6));
  out += static_cast<char>(0x80 | (value & 0x3F));
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      escape_code(out, c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t length = utf8_length(text, i); length > 0) {
      out.append(text.substr(i, length));
      // The loop's own ++i steps over the last byte of the sequence.
      i += length - 1;
    } else {
      append_code_point(out, c);
    }
  }
  out += '"';
  return out;
}

void JsonWriter::new_line() {
  out_ += '\n';
  out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += level.compact ? ", " : ",";
  if (!level.compact) new_line();
  level.empty = false;
}

void JsonWriter::open(char bracket, bool compact) {
  before_value();
  out_ += bracket;
  // Compactness is inherited, since a line break inside a nested container would split its
  // parent's single line.
  const bool inside_compact = !levels_.empty() && levels_.back().compact;
  levels_.push_back({compact || inside_compact, true});
}

// Needs an open container. The level is popped before new_line, so the bracket lines up with the
// line that opened it.
void JsonWriter::close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.compact && !level.empty) new_line();
  out_ += bracket;
  if (levels_.empty()) out_ += '\n';
}

void JsonWriter::key(std::string_view name) {
  before_value();
  out_ += json_string(name);
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  before_value();
  out_ += json_string(text);
}

void JsonWriter::number(long long value) {
  before_value();
  out_ += std::to_string(value);
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

}  // namespace keldoran::check
