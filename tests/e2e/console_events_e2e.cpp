// The console events: each one reported and ending the run, and control-C
// while the tables are written keeping the records already complete.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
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
  std::vector<EventCase> events = {{SIGINT, "control-C", 130},
                                   {SIGQUIT, "control-BREAK", 1},
                                   {SIGHUP, "window-CLOSE", 2},
                                   {SIGTERM, "terminate", 143}};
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

// Control-C or SIGTERM while a table is written. The table being written is
// a FIFO that a reader holds open but does not read: 450 records of 20
// values overfill its pipe, so the run waits inside that table. The tables
// before it are whole and hold nothing of what they held before; those after
// it are as they were.
TEST(ConsoleEventsE2E, EventWhileATableIsWrittenKeepsCompletedTables) {
  struct EventCase {
    int signal;
    const char* name;
    int status;
  };
  std::vector<EventCase> events = {{SIGINT, "control-C", 130}, {SIGTERM, "terminate", 143}};
  // Under wine, SIGINT arrives as the console's control-C event; wine has no
  // event for SIGTERM.
  if (Target::current().windows) events.resize(1);
  const std::vector<std::string> tables = {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"};
  std::string riv = "20 0 0\r\n";
  for (int cell = 1; cell <= 20; ++cell) riv += "1 1 1 0.0 " + std::to_string(cell) + "\r\n";
  std::string rf;
  for (int set = 0; set < 2; ++set) {
    for (int period = 1; period <= 450; ++period) {
      rf += "RF 1 1 " + std::to_string(period);
      for (int cell = 1; cell <= 20; ++cell) rf += set == 0 ? " 0.5" : " 0.25";
      rf += "\r\n";
    }
  }
  std::string half_row;
  std::string quarter_row;
  std::string zero_row;
  for (int reach = 1; reach <= 20; ++reach) {
    half_row += "  0.5000E+00";
    quarter_row += "  0.2500E+00";
    zero_row += "  0.0000E+00";
  }
  const std::map<std::string, std::string> whole = {{"FROM1.TXT", repeat(half_row + "\r\n", 450)},
                                                    {"FROM2.TXT", repeat(zero_row + "\r\n", 450)},
                                                    {"FROM3.TXT", repeat(zero_row + "\r\n", 450)},
                                                    {"TO.TXT", repeat(quarter_row + "\r\n", 450)}};
  const std::string old = repeat("a longer line that an earlier run left in this table\r\n", 2000);
  for (const EventCase& event : events) {
    for (std::size_t blocked = 0; blocked < tables.size(); ++blocked) {
      SCOPED_TRACE(std::string(event.name) + " while " + tables[blocked] + " is written");
      TempDir dir;
      dir.write("TRANSF.RIV", riv);
      dir.write("RF.TXT", rf);
      dir.write("TRANSF.WEL", "2");
      for (const std::string& table : tables) {
        if (table != tables[blocked]) dir.write(table, old);
      }
      ASSERT_EQ(mkfifo(dir.file(tables[blocked]).c_str(), 0666), 0);
      const int reader = open(dir.file(tables[blocked]).c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      RunningProgram run(dir);
      // The program writes into the blocked table only once it has read its
      // inputs: wait for its first bytes there, so that the event finds the
      // program's handler in place however slowly it starts (under wine in
      // an emulated machine, say).
      pollfd first_bytes = {reader, POLLIN, 0};
      EXPECT_EQ(poll(&first_bytes, 1, 60000), 1) << "nothing was written into " << tables[blocked];
      // The tables are written in the order of `tables`; the one before the
      // blocked one is complete once its last record is on disk.
      const std::string before = blocked > 0 ? tables[blocked - 1] : "";
      for (int i = 0; i < 500 && !before.empty() && dir.read(before) != whole.at(before); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(run.pid(), event.signal);
      const RunResult result = run.wait();
      close(reader);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.status, event.status);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, std::string("forrtl: error (200): program aborting due to ") + event.name + " event\n");
      for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t < blocked) {
          EXPECT_EQ(dir.read(tables[t]), whole.at(tables[t])) << tables[t];
        } else if (t > blocked) {
          EXPECT_EQ(dir.read(tables[t]), old) << tables[t];
        }
      }
    }
  }
}

}  // namespace
}  // namespace keldoran::e2e
