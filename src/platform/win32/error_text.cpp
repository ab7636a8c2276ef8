// The system's message text for a Win32 error code.
#include "platform/win32/native_handle.h"

#include <cstring>

namespace keldoran::platform {
namespace {

bool is_trailing_blank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

}  // namespace

std::size_t error_text(std::uint32_t code, char* out, std::size_t capacity) {
  // FormatMessageA writes a terminator, so it fills a local buffer and the
  // text is copied, cut to `capacity` if it must be.
  char text[2048];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  // System texts end with CR LF, some with a blank before it.
  while (length > 0 && is_trailing_blank(text[length - 1])) --length;
  if (length > capacity) length = static_cast<DWORD>(capacity);
  std::memcpy(out, text, length);
  return length;
}

}  // namespace keldoran::platform
