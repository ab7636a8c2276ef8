// The console events: each one reported and ending the run, and control-C
// while the tables are written keeping the records already complete.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"
#include "small_runs.h"

namespace keldoran::e2e {
namespace {

TEST(ConsoleEventsE2E, ReportedAndEndTheRun) {
  struct EventCase {
    int signal;
    const char* name;
    int status;
  };
  std::vector<EventCase> events = {{SIGINT, "control-C", 130}, {SIGQUIT, "control-BREAK", 1}, {SIGHUP, "window-CLOSE", 2}};
  // Wine turns only SIGINT into a console event.
  if (Target::current().windows) events.resize(1);
  for (const EventCase& event : events) {
    SCOPED_TRACE(event.name);
    TempDir dir;
    std::unique_ptr<RunningProgram> run;
    start_blocked_run(dir, run);
    kill(run->pid(), event.signal);
    RunResult result = run->wait();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, event.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("forrtl: error (200): program aborting due to ") + event.name + " event\n");
    for (const char* name : {"TO.TXT", "FROM1.TXT", "FROM2.TXT", "FROM3.TXT"}) EXPECT_EQ(dir.read(name), "") << name;
  }
}

TEST(ConsoleEventsE2E, ControlCWhileTablesAreWrittenKeepsCompletedRecords) {
  // Under wine, SIGINT arrives as the console's control-C event.
  // TO.TXT, the last table, is a FIFO nobody reads: 450 records of 20 values
  // overfill its pipe, so the run waits inside the last table.
  TempDir dir;
  std::string riv = "20 0 0\r\n";
  for (int cell = 1; cell <= 20; ++cell) riv += "1 1 1 0.0 " + std::to_string(cell) + "\r\n";
  std::string rf;
  for (int set = 0; set < 2; ++set) {
    for (int period = 1; period <= 450; ++period) {
      rf += "RF 1 1 " + std::to_string(period);
      for (int cell = 1; cell <= 20; ++cell) rf += " 0.5";
      rf += "\r\n";
    }
  }
  dir.write("TRANSF.RIV", riv);
  dir.write("RF.TXT", rf);
  dir.write("TRANSF.WEL", "2");
  ASSERT_EQ(mkfifo(dir.file("TO.TXT").c_str(), 0666), 0);
  RunningProgram run(dir);
  std::string row;
  for (int reach = 1; reach <= 20; ++reach) row += "  0.5000E+00";
  const std::string from1 = repeat(row + "\r\n", 450);
  for (int i = 0; i < 500 && dir.read("FROM3.TXT").value_or("").size() < from1.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(run.pid(), SIGINT);
  RunResult result = run.wait();
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "forrtl: error (200): program aborting due to control-C event\n");
  EXPECT_EQ(dir.read("FROM1.TXT"), from1);
  std::string zero_row;
  for (int reach = 1; reach <= 20; ++reach) zero_row += "  0.0000E+00";
  EXPECT_EQ(dir.read("FROM2.TXT"), repeat(zero_row + "\r\n", 450));
  EXPECT_EQ(dir.read("FROM3.TXT"), repeat(zero_row + "\r\n", 450));
}

}  // namespace
}  // namespace keldoran::e2e
