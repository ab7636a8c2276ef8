// Checks of the Windows platform layer against the real system (or wine).
// Run it in an empty directory it may write to:
//   platform_win32_test.exe            all checks, "N passed, N failed" at the end
//   platform_win32_test.exe exit N     ends at once through exit_process(N)
//   platform_win32_test.exe console    writes "ready", then waits for a console
//                                      event, names it on standard error and
//                                      ends with status 40 + the event's number
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;
namespace pf = keldoran::platform;

namespace {

// Exercises the platform layer's files, devices, paths, texts, stack walks and exit statuses with
// real files in a scratch directory. main either serves one of two helper modes or enters that
// directory, calls the groups of checks in turn and sums up. The groups report through check and
// skip, which keep their counts in the three globals here; a failed check does not stop its group.
// exit_status starts this same program again in its exit mode, so main handles the modes before it
// touches any directory.
int passed = 0;
int failed = 0;
int skipped = 0;

// A skip has its own count and leaves the exit status alone: main looks at failed and nothing
// else.
void skip(const std::string& what) {
  ++skipped;
  std::printf("SKIPPED: %s\n", what.c_str());
}

// Prints on failure and stays silent on success. It returns in both cases, so code after a failed
// open still runs with whatever handle the result holds.
void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
    return;
  }
  ++failed;
  std::printf("FAILED: %s\n", what.c_str());
}

// The switch has no default, so a value outside the listed ones falls through to "?".
const char* failure_name(pf::OpenFailure failure) {
  switch (failure) {
    case pf::OpenFailure::none: return "none";
    case pf::OpenFailure::not_found: return "not_found";
    case pf::OpenFailure::access_denied: return "access_denied";
    case pf::OpenFailure::too_many_files: return "too_many_files";
    case pf::OpenFailure::no_such_device: return "no_such_device";
    case pf::OpenFailure::already_exists: return "already_exists";
    case pf::OpenFailure::bad_name: return "bad_name";
    case pf::OpenFailure::no_reader: return "no_reader";
    case pf::OpenFailure::open_here: return "open_here";
    case pf::OpenFailure::other: return "other";
  }
  return "?";
}

std::string describe(const pf::OpenResult& result) {
  return std::string(failure_name(result.failure)) + " (" + std::to_string(result.os_error) + ")";
}

// Binary mode keeps "\r\n" as the two bytes given, so later comparisons see exactly what was
// written.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a refusal shows up as a mismatch
// wherever text is expected.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stops at end of file or at an error and returns what came so far, so a failed read appears to
// the caller as a text that is too short. The file stays open; transfer goes on reading from it
// and closes it.
std::string read_all(pf::File file) {
  std::string text;
  char buffer[4096];
  for (;;) {
    pf::IoResult got = pf::read_bytes(file, buffer, sizeof buffer);
    if (got.os_error != 0 || got.count == 0) return text;
    text.append(buffer, got.count);
  }
}

// Returns whether the read-only mark holds writers off here: wine run by root
// maps it to permission bits that root is not held to.
bool make_read_only(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The probe opens for appending, which would not truncate the file if the open got through, so
  // the text written before stays in place for the later comparison.
  return !std::ofstream(path, std::ios::app).is_open();
}

// --- opening ---------------------------------------------------------------

enum class Before { absent, holds_text, read_only };

// One row of the table in open_rules: the state to prepare under the name, how to open it, and the
// failure and system error that must come back together.
struct OpenCase {
  const char* name;
  Before before;
  pf::Access access;
  pf::Creation creation;
  pf::OpenFailure failure;
  std::uint32_t os_error;
};

void open_rules() {
  using pf::Access;
  using pf::Creation;
  using pf::OpenFailure;
  // A missing file (2) and a missing directory (3) share not_found, so the system error is what
  // tells them apart. Apart from the names prepared in the loop, the rows count on main having
  // emptied the directory: a new.txt left from an earlier run would turn the create_new row into
  // already_exists.
  const OpenCase cases[] = {
      {"missing.txt", Before::absent, Access::read_write, Creation::open_existing,
       OpenFailure::not_found, 2},
      {"missing.txt", Before::absent, Access::read_only, Creation::open_existing,
       OpenFailure::not_found, 2},
      {"no_dir\\file.txt", Before::absent, Access::read_write, Creation::open_or_create,
       OpenFailure::not_found, 3},
      {"new.txt", Before::absent, Access::read_write, Creation::create_new, OpenFailure::none, 0},
      {"old.txt", Before::holds_text, Access::read_write, Creation::create_new,
       OpenFailure::already_exists, 80},
      {"created.txt", Before::absent, Access::read_write, Creation::open_or_create,
       OpenFailure::none, 0},
      {"kept.txt", Before::holds_text, Access::read_write, Creation::open_or_create,
       OpenFailure::none, 0},
      {"locked.txt", Before::read_only, Access::read_write, Creation::open_existing,
       OpenFailure::access_denied, 5},
      {"locked2.txt", Before::read_only, Access::read_write, Creation::open_or_create,
       OpenFailure::access_denied, 5},
      {"locked3.txt", Before::read_only, Access::read_only, Creation::open_existing,
       OpenFailure::none, 0},
      {"bad<name>.txt", Before::absent, Access::read_write, Creation::open_or_create,
       OpenFailure::bad_name, 123},
      {".", Before::absent, Access::read_write, Creation::open_existing,
       OpenFailure::access_denied, 5},
  };
  for (const OpenCase& c : cases) {
    if (c.before != Before::absent) write_text(c.name, "old text\r\n");
    // The text must be written before the mark is set, or the write itself would be refused. Rows
    // that are not read_only count as enforced without any probing.
    bool enforced = c.before != Before::read_only || make_read_only(c.name);
    pf::OpenResult result = pf::open_file(c.name, c.access, c.creation);
    std::string label = std::string("open ") + c.name + ": " + describe(result);
    // Rows that need the mark to be refused are skipped where it has no force. locked3.txt expects
    // success, so it is checked either way, and "." expects access_denied but was never marked, so
    // it is checked too.
    if (!enforced && c.failure == pf::OpenFailure::access_denied) {
      skip(label + " (read-only mark not enforced for this user)");
      // The open may well have succeeded here, so the handle is given back before the next row.
      pf::close_file(result.file);
      continue;
    }
    check(result.failure == c.failure && result.os_error == c.os_error, label);
    if (result.failure != pf::OpenFailure::none) {
      check(result.file.native == -1, label + " leaves no handle");
      continue;
    }
    check(pf::is_disk_file(result.file), label + " is a disk file");
    check(pf::close_file(result.file) == 0, label + " closes");
    // A file the open itself created must be empty, and one that was there must keep its 10 bytes:
    // open_or_create on kept.txt may not truncate.
    std::string expected = c.before == Before::absent ? "" : "old text\r\n";
    check(read_text(c.name) == expected, label + " leaves the contents as they were");
  }
}

// A read-write open may be read by others but not written; two writers, or a
// writer and a reader of ours, refuse each other with a sharing violation.
void sharing() {
  write_text("shared.txt", "shared\r\n");
  struct Pair {
    pf::Access first, second;
    bool second_opens;
  };
  const Pair pairs[] = {
      {pf::Access::read_write, pf::Access::read_write, false},
      {pf::Access::read_write, pf::Access::read_only, false},
      {pf::Access::read_only, pf::Access::read_write, false},
      {pf::Access::read_only, pf::Access::read_only, true},
  };
  for (const Pair& p : pairs) {
    std::string label = std::string("sharing ") +
                        (p.first == pf::Access::read_write ? "rw" : "ro") + " then " +
                        (p.second == pf::Access::read_write ? "rw" : "ro");
    pf::OpenResult first = pf::open_file("shared.txt", p.first, pf::Creation::open_existing);
    // The second open comes while the first is still held; closing in between would let all four
    // pairs succeed.
    pf::OpenResult second = pf::open_file("shared.txt", p.second, pf::Creation::open_existing);
    check(first.failure == pf::OpenFailure::none, label + ": first " + describe(first));
    if (p.second_opens) {
      check(second.failure == pf::OpenFailure::none, label + ": second " + describe(second));
      pf::close_file(second.file);
    } else {
      check(second.failure == pf::OpenFailure::other && second.os_error == 32,
            label + ": second " + describe(second));
    }
    // Without this close the handle would stay open into the next pair and make its first open
    // fail.
    pf::close_file(first.file);
  }

  pf::OpenResult held = pf::open_file("shared.txt", pf::Access::read_write,
                                      pf::Creation::open_existing);
  // The stream gets in although the layer's own read-only open was refused in the same position in
  // the second pair above.
  check(read_text("shared.txt") == "shared\r\n", "another reader reads a file held read-write");
  // Append mode would leave the text whole even if the open were wrongly let through.
  std::ofstream writer("shared.txt", std::ios::app);
  check(!writer.is_open(), "another writer is refused a file held read-write");
  pf::close_file(held.file);
}

void temporary_file() {
  pf::OpenResult scratch = pf::open_file("scratch.tmp", pf::Access::read_write,
                                         pf::Creation::temporary);
  check(scratch.failure == pf::OpenFailure::none, "temporary opens: " + describe(scratch));
  check(fs::exists("scratch.tmp"), "temporary exists while open");
  // Same name while the first handle is still open: the second call has to fail rather than share
  // or replace the file.
  pf::OpenResult again = pf::open_file("scratch.tmp", pf::Access::read_write,
                                       pf::Creation::temporary);
  check(again.failure != pf::OpenFailure::none, "temporary never reuses a file: " + describe(again));
  check(pf::write_bytes(scratch.file, "abc", 3).os_error == 0, "temporary takes writes");
  check(pf::close_file(scratch.file) == 0, "temporary closes");
  // Nothing here deletes the file, so its disappearance has to come from the close.
  check(!fs::exists("scratch.tmp"), "temporary is gone after close");
}

// --- transfer --------------------------------------------------------------

void transfer() {
  // Large enough to need several reads, and more than a console or pipe
  // takes in one piece.
  std::string big(200000, '\0');
  // The pattern repeats every 23 bytes, which does not divide the 4096-byte buffer of read_all:
  // 4096 % 23 is 2, so a lost or doubled buffer would shift the letters by two and break the
  // comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('A' + i % 23);
  pf::OpenResult out = pf::open_file("big.dat", pf::Access::read_write, pf::Creation::create_new);
  pf::IoResult wrote = pf::write_bytes(out.file, big.data(), big.size());
  check(wrote.os_error == 0 && wrote.count == big.size(), "write_bytes writes everything");
  // Needed before the next open, since a reader is refused while a read-write handle is held, as
  // sharing checks.
  pf::close_file(out.file);
  pf::OpenResult in = pf::open_file("big.dat", pf::Access::read_only, pf::Creation::open_existing);
  check(read_all(in.file) == big, "read_bytes reads it back, then end of file");
  // Overwriting big would do no harm now, because its comparison is already done.
  pf::IoResult after = pf::read_bytes(in.file, &big[0], 10);
  check(after.count == 0 && after.os_error == 0, "end of file stays end of file");
  pf::close_file(in.file);

  // The cut happens at the current position, after what was written.
  write_text("cut.txt", "0123456789abcdefghij");
  pf::OpenResult cut = pf::open_file("cut.txt", pf::Access::read_write,
                                     pf::Creation::open_or_create);
  // The write leaves the position at 5, so the cut shortens the 20 bytes to "HELLO".
  pf::write_bytes(cut.file, "HELLO", 5);
  check(pf::set_end_of_file(cut.file) == 0, "set_end_of_file succeeds");
  pf::close_file(cut.file);
  check(read_text("cut.txt") == "HELLO", "cut after the first write: " + read_text("cut.txt"));

  // Files are read in blocks larger than the requests; a write and a cut
  // after some reads still act where the reads stopped.
  write_text("ahead.txt", "0123456789abcdefghij");
  pf::OpenResult ahead = pf::open_file("ahead.txt", pf::Access::read_write, pf::Creation::open_existing);
  char first[5];
  char next[3];
  // The read takes "01234" and leaves the position at 5. "XY" then replaces bytes 5 and 6, the
  // next read gives "789", and the cut at position 10 leaves "01234XY789". A layer that wrote or
  // cut at the end of its larger block would act at 20 instead.
  const pf::IoResult first_read = pf::read_bytes(ahead.file, first, sizeof first);
  pf::write_bytes(ahead.file, "XY", 2);
  const pf::IoResult next_read = pf::read_bytes(ahead.file, next, sizeof next);
  pf::set_end_of_file(ahead.file);
  pf::close_file(ahead.file);
  // The counts are tested first, so next is not compared unless it was filled.
  check(first_read.count == 5 && next_read.count == 3 && std::string(next, 3) == "789" &&
            read_text("ahead.txt") == "01234XY789",
        "a write and a cut after reads act where the reads stopped: " + read_text("ahead.txt"));

  pf::OpenResult read_only = pf::open_file("cut.txt", pf::Access::read_only,
                                           pf::Creation::open_existing);
  check(pf::write_bytes(read_only.file, "x", 1).os_error != 0, "a read-only open refuses writes");
  pf::close_file(read_only.file);
}

void appending() {
  write_text("log.txt", "old\n");
  pf::OpenResult a = pf::open_for_append("log.txt");
  // Two read_write opens would refuse each other here; appenders have to be able to coexist.
  pf::OpenResult b = pf::open_for_append("log.txt");
  check(a.failure == pf::OpenFailure::none && b.failure == pf::OpenFailure::none,
        "two appenders open at once: " + describe(a) + ", " + describe(b));
  // The writes alternate to show that each goes to the current end. With a separate position per
  // handle, "2" would land on top of "1" at offset 4 and the file would end as "old\n23".
  pf::write_bytes(a.file, "1", 1);
  pf::write_bytes(b.file, "2", 1);
  pf::write_bytes(a.file, "3", 1);
  pf::close_file(a.file);
  pf::close_file(b.file);
  check(read_text("log.txt") == "old\n123", "appends land at the end: " + read_text("log.txt"));
  pf::OpenResult fresh = pf::open_for_append("fresh.log");
  check(fresh.failure == pf::OpenFailure::none && fs::exists("fresh.log"),
        "append creates a missing file");
  pf::close_file(fresh.file);
}

void devices() {
  pf::OpenResult null = pf::open_device(pf::Device::null_device);
  check(null.failure == pf::OpenFailure::none, "NUL opens: " + describe(null));
  check(!pf::is_disk_file(null.file), "NUL is not a disk file");
  check(pf::write_bytes(null.file, "gone", 4).os_error == 0, "NUL takes writes");
  // The result object merely lends its address as a one-byte buffer; a count of 0 means that
  // nothing is stored in it.
  pf::IoResult nothing = pf::read_bytes(null.file, &null, 1);
  check(nothing.count == 0 && nothing.os_error == 0, "NUL reads as end of file");
  check(pf::close_file(null.file) == 0, "NUL closes");

  pf::OpenResult console = pf::open_device(pf::Device::console_output);
  check(console.failure == pf::OpenFailure::none, "console output opens: " + describe(console));
  check(pf::close_file(console.file) == 0, "console output closes");

  pf::OpenResult other = pf::open_device(pf::Device::other);
  check(other.failure == pf::OpenFailure::no_such_device, "other device: " + describe(other));

  check(pf::standard_output().standard && pf::standard_error().standard,
        "standard handles are marked");
  // Closing has to report success and yet leave the handle usable, as later groups and main's
  // summary still print to it.
  check(pf::close_file(pf::standard_output()) == 0, "closing standard output is a no-op");
  // A default File stands for no handle, and closing it must be reported as an error rather than
  // pass as done.
  check(pf::close_file(pf::File{}) != 0, "closing no handle fails");
}

// --- names, texts, environment ---------------------------------------------

void full_paths() {
  const std::string here = fs::current_path().string();
  std::printf("current directory: %s\n", here.c_str());
  struct Case {
    const char* name;
    std::string expected;
  };
  // Letter case is kept, "." and ".." are resolved in the text, and a full path comes back as it
  // is. The names need not exist: no check creates the directory sub.
  const Case cases[] = {
      {"TRANSF.RIV", here + "\\TRANSF.RIV"},
      {"tRaNsF.rIv", here + "\\tRaNsF.rIv"},
      {".\\RF.TXT", here + "\\RF.TXT"},
      {"sub\\..\\FROM1.TXT", here + "\\FROM1.TXT"},
      {"C:\\Data\\Run 1\\TO.TXT", "C:\\Data\\Run 1\\TO.TXT"},
  };
  for (const Case& c : cases) {
    char out[256];
    std::size_t length = pf::full_path(c.name, out, sizeof out);
    std::string got(out, length);
    check(got == c.expected, std::string("full_path ") + c.name + " -> " + got);
  }

  // The directory's length plus 11 for "\\TRANSF.RIV", with no room for a terminating zero. The
  // path must fit without one, and callers go by the returned length.
  const std::size_t exact = here.size() + std::strlen("\\TRANSF.RIV");
  std::vector<char> out(exact, '#');
  check(pf::full_path("TRANSF.RIV", out.data(), exact) == exact,
        "full_path fills exactly the capacity");
  // A path that does not fit gives 0 and is not cut, unlike error_text, which shortens its text.
  check(pf::full_path("TRANSF.RIV", out.data(), exact - 1) == 0,
        "full_path refuses a path one longer than the capacity");
  check(pf::full_path("", out.data(), exact) == 0, "full_path of an empty name fails");
}

void error_texts() {
  // The system errors that open_rules and sharing expect, so a failure reported there has a text
  // too.
  const std::uint32_t codes[] = {2, 3, 5, 32, 80, 123};
  for (std::uint32_t code : codes) {
    char text[512];
    std::size_t length = pf::error_text(code, text, sizeof text);
    std::string_view got(text, length);
    std::printf("error_text(%u): %.*s\n", static_cast<unsigned>(code), static_cast<int>(length),
                text);
    check(length > 0, "error_text has a text for " + std::to_string(code));
    // The length test comes first because back() on an empty view is undefined.
    check(length > 0 && got.back() != '\n' && got.back() != '\r' && got.back() != ' ',
          "error_text drops the line end for " + std::to_string(code));
    char cut[10];
    std::size_t short_length = pf::error_text(code, cut, sizeof cut);
    // With a capacity of 10, a text of 40 characters must give 10 and a text of 6 must give 6, in
    // both cases the same start as the full text.
    check(short_length == std::min(length, sizeof cut) &&
              std::string_view(cut, short_length) == got.substr(0, short_length),
          "error_text cuts to the capacity for " + std::to_string(code));
  }
  char text[64];
  check(pf::error_text(0x2000FFFFu, text, sizeof text) == 0, "error_text of an unknown code is 0");
}

void environment() {
  check(pf::environment_value("PATH") != nullptr, "PATH is set");
  check(pf::environment_value("pAtH") != nullptr, "names ignore letter case");
  check(pf::environment_value("KELDORAN_NEVER_SET_ANYWHERE") == nullptr, "unset name is null");
}

// --- stack -------------------------------------------------------------------

[[gnu::noinline]] void walk_twice(pf::StackFrame* from_here, int* count_here,
                                  pf::StackFrame* from_caller, int* count_caller) {
  *count_here = pf::walk_stack(from_here, 20, 0);
  *count_caller = pf::walk_stack(from_caller, 20, 1);
  asm volatile("");  // keeps the calls from becoming tail calls
}

// Puts one more real frame between walk_twice and stack_walk; inlined, it would vanish from the
// walk and the frames would not line up as checked.
[[gnu::noinline]] void walk_from_two_levels(pf::StackFrame* a, int* na, pf::StackFrame* b,
                                            int* nb) {
  walk_twice(a, na, b, nb);
  asm volatile("");
}

void stack_walk(const char* program) {
  pf::StackFrame here[20];
  pf::StackFrame caller[20];
  int count_here = 0;
  int count_caller = 0;
  walk_from_two_levels(here, &count_here, caller, &count_caller);
  for (int i = 0; i < count_here; ++i)
    std::printf("frame %2d: %-20s %08X\n", i, here[i].image, static_cast<unsigned>(here[i].pc));

  // The images are compared with this name exactly, so the program has to be started by its file
  // name as the system records it, extension and letter case included.
  std::string exe = fs::path(program).filename().string();
  check(count_here >= 4, "at least four frames: " + std::to_string(count_here));
  // The count guards the slots: entries beyond it were not filled by the walk.
  check(count_here >= 3 && here[0].image == exe && here[1].image == exe && here[2].image == exe,
        "the innermost frames are in " + exe);
  check(count_here >= 1 && here[0].pc != 0 && here[0].pc < 0x01000000u,
        "pc is relative to the image");
  // Both walks start in the same call of walk_twice, so from its caller outwards the return
  // addresses agree, and the second list is the first without its innermost entry. This holds
  // while the whole stack fits into the 20 slots; a deeper one would fill both arrays and make the
  // counts equal.
  check(count_caller == count_here - 1 && count_caller >= 1 &&
            std::strcmp(caller[0].image, here[1].image) == 0 && caller[0].pc == here[1].pc,
        "skip 1 starts at the caller");
  bool all_named = true;
  for (int i = 0; i < count_here; ++i) all_named = all_named && here[i].image[0] != '\0';
  check(all_named, "every frame lies in a loaded image");

  pf::StackFrame two[2];
  check(pf::walk_stack(two, 2, 0) == 2, "walk_stack stops at the capacity");
}

// --- exit status -------------------------------------------------------------

void exit_status(const char* program) {
  // The last value is above the range of a signed int: std::system returns it as -1073741795, and
  // the cast back to unsigned restores it for the comparison.
  const std::uint32_t statuses[] = {0, 2, 130, 3221225501u};
  for (std::uint32_t status : statuses) {
    // The quotes keep a program path with spaces together as one word for the command interpreter.
    std::string command = std::string("\"") + program + "\" exit " + std::to_string(status);
    int got = std::system(command.c_str());
    check(static_cast<std::uint32_t>(got) == status,
          "exit status " + std::to_string(status) + " arrives whole: " + std::to_string(got));
  }
}

// --- console events ------------------------------------------------------------

void name_event_and_exit(pf::ConsoleEvent event) {
  // Indexed by the event's number, so the order must follow pf::ConsoleEvent, and a new event
  // needs a name here. Number 1, for example, writes "control-BREAK" and ends with status 41.
  static const std::string_view names[] = {"control-C\n", "control-BREAK\n", "window-CLOSE\n", "terminate\n"};
  const std::string_view name = names[static_cast<int>(event)];
  pf::write_bytes(pf::standard_error(), name.data(), name.size());
  pf::exit_process(40 + static_cast<std::uint32_t>(event));
}

[[noreturn]] void wait_for_console_event() {
  // The handler goes in before "ready" is written, because whoever waits for that word may send an
  // event at once.
  pf::install_console_event_handler(name_event_and_exit);
  pf::write_bytes(pf::standard_output(), "ready\n", 6);
  pf::park_thread();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
    pf::exit_process(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  if (argc == 2 && std::strcmp(argv[1], "console") == 0) wait_for_console_event();

  const fs::path home = fs::current_path();
  const fs::path work = home / "platform_win32_test.files";
  // Clears what an interrupted run left behind; several checks depend on their file not being
  // there yet.
  fs::remove_all(work);
  fs::create_directory(work);
  fs::current_path(work);
  // Built from home because the current directory has already changed: a relative argv[0] would
  // otherwise be looked up inside work. An absolute argv[0] replaces home in the join.
  const std::string program = fs::absolute(home / argv[0]).string();

  open_rules();
  sharing();
  temporary_file();
  transfer();
  appending();
  devices();
  full_paths();
  error_texts();
  environment();
  stack_walk(program.c_str());
  exit_status(program.c_str());

  // Windows does not remove a directory that is a process's current one, so leave it before the
  // cleanup.
  fs::current_path(home);
  std::error_code ignored;
  // Files still marked read-only by open_rules would resist deletion, so they get their write
  // permission back first.
  for (const auto& entry : fs::recursive_directory_iterator(work, ignored))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  // An error here is dropped, so leftovers in the directory do not turn a passed run into a failed
  // one.
  fs::remove_all(work, ignored);
  std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed == 0 ? 0 : 1;
}
