/*
 * Supplies tiny inputs with their expected tables, and a run held at its first TRANSF.WEL read.
 * Inputs and tables must change together. The 1.5 in every RF record becomes 0.1500E+01, and the
 * count 2 in TRANSF.WEL leaves FROM2.TXT and FROM3.TXT zero.
 */
#include "small_runs.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace keldoran::e2e {

std::map<std::string, std::string> one_cell_inputs(int period) {
  std::string rf;
  for (int set = 0; set < 2; ++set) {
    for (int p = 1; p <= 450; ++p) rf += "RF 1 1 " + std::to_string(period != 0 ? period : p) + " 1.5\r\n";
  }
  return {{"TRANSF.RIV", rf_only}, {"RF.TXT", rf}, {"TRANSF.WEL", "2\r\n"}};
}

std::map<std::string, std::optional<std::string>> one_cell_tables() {
  const std::string ones = repeat("  0.1500E+01\r\n", 450);
  const std::string zeros = repeat("  0.0000E+00\r\n", 450);
  return {{"FROM1.TXT", ones}, {"FROM2.TXT", zeros}, {"FROM3.TXT", zeros}, {"TO.TXT", ones}};
}

std::map<std::string, std::optional<std::string>> created_empty() {
  return {{"TO.TXT", ""}, {"FROM1.TXT", ""}, {"FROM2.TXT", ""}, {"FROM3.TXT", ""}, {"TRANSF.WEL", ""}};
}

// A failed ASSERT returns from this helper only and leaves run as it was passed in.
void start_blocked_run(const TempDir& dir, std::unique_ptr<RunningProgram>& run) {
  dir.write("TRANSF.RIV", rf_only);
  dir.write("RF.TXT", "x\r\n");
  ASSERT_EQ(mkfifo(dir.file("TRANSF.WEL").c_str(), 0666), 0);
  run = std::make_unique<RunningProgram>(dir);
  // TRANSF.WEL is connected last; FROM3.TXT just before it.
  for (int i = 0; i < 200 && !dir.read("FROM3.TXT"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // FROM3.TXT appears before TRANSF.WEL is connected, so the run gets a little longer to block
  // there.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace keldoran::e2e
