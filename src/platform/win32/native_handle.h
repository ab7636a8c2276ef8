// The Windows side of platform::File: `native` holds a HANDLE. Private to the
// Win32 layer.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/platform.h"

namespace keldoran::platform::win32 {

inline HANDLE to_handle(File file) { return reinterpret_cast<HANDLE>(file.native); }

inline File to_file(HANDLE handle, bool standard) {
  return File{reinterpret_cast<std::intptr_t>(handle), standard};
}

}  // namespace keldoran::platform::win32
