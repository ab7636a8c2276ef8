// The platform's text for an errno value.
#include "platform/platform.h"

#include <cstring>

namespace keldoran::platform {

std::size_t error_text(std::uint32_t code, char* out, std::size_t capacity) {
  char buffer[256];
  // The GNU strerror_r returns its text, which need not be in `buffer`.
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  if (text == nullptr) return 0;
  std::size_t length = std::strlen(text);
  if (length > capacity) length = capacity;
  std::memcpy(out, text, length);
  return length;
}

}  // namespace keldoran::platform
