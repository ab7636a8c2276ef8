// Connects a unit to a temporary file with given bytes, for tests of the
// record layer. Conditions end the process, so they are checked in death
// tests with the traceback switched off.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/unit_connection.h"

namespace keldoran::testing {

inline std::string temp_file_path(const std::string& name) {
  static const std::filesystem::path dir = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("keldoran-unit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&path) & 0xFFFFF));
    std::filesystem::create_directories(path);
    return path;
  }();
  return (dir / name).string();
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// (Re)connects `unit` to a file holding `bytes`; returns its path.
inline std::string connect_unit(std::int32_t unit, const std::string& name, const std::string& bytes) {
  const std::string path = temp_file_path(name);
  write_bytes(path, bytes);
  runtime::open_unit(unit, path, runtime::StatusArgument::of(runtime::OpenStatus::unknown));
  return path;
}

inline void enable_traceback() {
#ifdef _WIN32
  _putenv_s("FOR_DISABLE_STACK_TRACE", "");
#else
  unsetenv("FOR_DISABLE_STACK_TRACE");
#endif
}

inline void disable_traceback() {
#ifdef _WIN32
  _putenv_s("FOR_DISABLE_STACK_TRACE", "1");
#else
  setenv("FOR_DISABLE_STACK_TRACE", "1", 1);
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
}

}  // namespace keldoran::testing
