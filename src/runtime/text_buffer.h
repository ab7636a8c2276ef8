// A bounded character buffer for building one report or record of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace keldoran::runtime {

// The storage belongs to the caller and must outlive the buffer and its views. Text that does not
// fit is dropped without a sign, and no NUL is added, so readers go by size() or view().
class TextBuffer {
 public:
  TextBuffer(char* storage, std::size_t capacity, std::size_t length = 0)
      : storage_(storage), capacity_(capacity), length_(length) {}

  void append(std::string_view text) {
    // Relies on length_ not exceeding capacity_, which the constructor's caller must ensure: the
    // subtraction is unsigned and would wrap to a huge room.
    std::size_t room = capacity_ - length_;
    std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(storage_ + length_, text.data(), count);
    length_ += count;
  }
  void append(char c) {
    if (length_ < capacity_) storage_[length_++] = c;
  }
  void append_repeated(char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) append(c);
  }
  // Left-justified in `width` columns, cut to it.
  void append_left(std::string_view text, std::size_t width) {
    // The cut comes first because width - text.size() would wrap for a longer text.
    if (text.size() > width) text = text.substr(0, width);
    append(text);
    append_repeated(' ', width - text.size());
  }
  // Right-justified in `width` columns, cut to it.
  void append_right(std::string_view text, std::size_t width) {
    if (text.size() > width) text = text.substr(0, width);
    append_repeated(' ', width - text.size());
    append(text);
  }
  void append_decimal(std::int64_t value) {
    char digits[24];
    std::size_t count = 0;
    // Negating as unsigned keeps the lowest int64 value defined, since its magnitude does not fit
    // the signed type.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
      // Digits come out lowest first: 120 is stored as 0, 2, 1 and read backwards below.
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) append('-');
    while (count > 0) append(digits[--count]);
  }

  const char* data() const { return storage_; }
  std::size_t size() const { return length_; }
  std::string_view view() const { return {storage_, length_}; }

 private:
  char* storage_;
  std::size_t capacity_;
  std::size_t length_;
};

}  // namespace keldoran::runtime
