// The operating-system services the program uses, behind one interface.
// posix/ implements it on Linux, win32/ on Windows. Nothing outside
// src/platform/ includes an OS header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace keldoran::platform {

struct ReadAhead;

// An open file or one of the process's standard streams. `native` is a file
// descriptor on POSIX and a HANDLE on Windows. Standard handles are never
// closed by close_file. `read_ahead` belongs to the platform layer: the
// bytes of a file opened by open_file that were read before they were
// asked for (see read_bytes); copies of a File share it until close_file.
struct File {
  std::intptr_t native = -1;
  bool standard = false;
  ReadAhead* read_ahead = nullptr;
};

enum class Access { read_write, read_only };

enum class Creation {
  open_existing,   // fail when the file does not exist
  create_new,      // fail when the file exists
  open_or_create,  // never cuts an existing file
  temporary,       // create a new file that is deleted when it is closed
};

// What an open failure means to the caller; the raw code is kept beside it.
enum class OpenFailure {
  none,
  not_found,         // file or path not found
  access_denied,     // access denied, write-protected, read-only file system
  too_many_files,    // process or system out of file handles
  no_such_device,    // invalid drive, bad unit
  already_exists,    // create_new on an existing file
  bad_name,          // invalid name, bad path name, name too long
  no_reader,         // a named pipe to be written that no program reads
  open_here,         // a file this process has open already (see same_as)
  other,             // anything else; the sharing failure lands here
};

struct OpenResult {
  File file;
  OpenFailure failure = OpenFailure::none;
  std::uint32_t os_error = 0;  // the platform's own code when failure != none
  // The native handle of a file this process opened with open_file that is
  // the same file under another name (a link), or -1. Set with open_here,
  // and by open_for_append beside a successful open.
  std::intptr_t same_as = -1;
};

// What the caller will do with a file that is not on disk. A named pipe
// carries bytes one way: its reader must not hold it open for writing too,
// or it waits for ever for the end its own handle keeps away, and its
// writer needs a reader, or the bytes go nowhere. Disk files and devices are
// opened as `access` says, whatever the direction.
enum class Direction { both, reads, writes };

// Opens `path` (NUL-terminated). Read-write opens let other openers read the
// file but not write it; read-only opens refuse a concurrent writer. When
// the refusal comes from a file this process holds under another name, the
// failure is open_here. A named pipe given a direction is opened for that
// direction only: for reading it waits for a writer, as any reader of a
// pipe does; for writing it fails with no_reader when no program reads it.
OpenResult open_file(const char* path, Access access, Creation creation, Direction direction = Direction::both);

// Opens again, for reading alone, a file the process holds open already: a
// second reader beside the first, which keeps the sharing rule; this open
// takes none of its own. Its reads come ahead in blocks as open_file's do.
OpenResult open_second_reader(const char* path);

// Opens `path` for appending (diagnostic log, redirected diagnostic stream),
// creating it when absent. No sharing rule; same_as tells the caller when it
// is a file the process has open with open_file.
OpenResult open_for_append(const char* path);

// What opening `path` to write it from its start, creating it when absent,
// would meet, found without creating, cutting, locking or holding anything:
// a check ahead of the first write. A named pipe is not opened (that would
// end its reader's input): it counts as writable here, and its open tells.
enum class WriteProbe {
  writable,
  read_only,      // it exists and may be read, not written
  not_writable,   // it may be neither written nor read, or not created
  no_folder,      // its folder does not exist
  not_a_file,     // a folder
};
WriteProbe probe_writing(const char* path);

// The devices a file name may name instead of a file.
enum class Device { console_output, console_input, null_device, other };
OpenResult open_device(Device device);

File standard_output();
File standard_error();

// The line end of the platform's own text: "\n" on POSIX, "\r\n" on Windows.
// For text outside the program's records (usage and version), which keep CR LF.
const char* text_line_end();

struct IoResult {
  std::size_t count = 0;
  std::uint32_t os_error = 0;  // 0 on success
};

// Reads up to `size` bytes; count 0 with os_error 0 is end of file. A file
// opened by open_file is read from the system in blocks of read_block_size
// bytes, and smaller requests are served from the block; what arrives, and
// where a failure is met, is what reads of `size` bytes would give (see
// read_ahead.h). A request of a block or more goes to the system as it is,
// straight into `buffer`.
inline constexpr std::size_t read_block_size = 64 * 1024;
IoResult read_bytes(File file, void* buffer, std::size_t size);
// Writes all `size` bytes, or fails.
IoResult write_bytes(File file, const void* buffer, std::size_t size);
// Cuts the file at its current position. Returns 0 or the platform's code.
std::uint32_t set_end_of_file(File file);
// Cuts the file at `length` bytes and moves its position there. Returns 0 or
// the platform's code.
std::uint32_t set_end_of_file_at(File file, std::uint64_t length);
bool is_disk_file(File file);
// The offset in the file of the next byte read_bytes gives (bytes read ahead
// not counted), or -1 when the file has no position (a pipe, a terminal).
std::int64_t read_offset(File file);
// Makes `offset` the place the next read_bytes starts at; bytes read ahead
// are dropped. Returns 0 or the platform's code.
std::uint32_t seek_for_read(File file, std::uint64_t offset);
// Returns 0 or the platform's code. Standard handles are left open.
std::uint32_t close_file(File file);
// The file's length in bytes, or -1 when it has none (a pipe, a terminal).
std::int64_t file_length(File file);

// Full path of a relative or absolute `name` against the current directory,
// without resolving links and without changing letter case. Writes at most
// `capacity` characters (no terminator) and returns the length, or 0 when the
// expansion fails or does not fit.
std::size_t full_path(const char* name, char* out, std::size_t capacity);

// The name of an entry of the current directory that equals `name` when
// letter case is ignored but differs from it in case, written to `out` (at
// most `capacity` characters, no terminator). Returns its length, or 0 when
// there is none. Where names never differ by case alone, always 0.
std::size_t name_in_other_case(const char* name, char* out, std::size_t capacity);

// The platform's text for one of its error codes, without a line end.
// Returns the length written (at most `capacity`), 0 when it has no text.
std::size_t error_text(std::uint32_t code, char* out, std::size_t capacity);

// The value of an environment variable, or nullptr when it is not set.
const char* environment_value(const char* name);

// One frame of the current thread's call stack.
struct StackFrame {
  char image[64];     // file name (name and extension) of the image holding the code
  std::uint32_t pc;   // low 32 bits of the address relative to the image's load address
};

// Walks the calling thread's stack, innermost frame first, skipping `skip`
// frames above the caller. Returns the number of frames stored, or -1 when the
// platform cannot walk the stack.
int walk_stack(StackFrame* frames, int capacity, int skip);

// Memory for the run's own blocks: unit blocks, record buffers, read-ahead
// blocks. resize_memory makes `block` (nullptr: a new one) `size` bytes
// long, `size` > 0, keeping its contents; nullptr when memory is exhausted,
// `block` then kept as it was. free_memory(nullptr) does nothing.
void* resize_memory(void* block, std::size_t size);
void free_memory(void* block);

// A block of `size` bytes, all zero, for the rest of the run (it is never
// given back), placed so that the system may back it with large pages: a
// store of a megabyte or two whose every page a run touches then costs one
// fault rather than hundreds. nullptr when the system gives no such block;
// the caller then keeps its data where it would have anyway.
void* claim_run_block(std::size_t size);

// Process-wide settings the program relies on, made once at start: a write to
// a closed pipe fails like any other write instead of ending the process.
void prepare_process();

// The requests from outside to end the run: the three console events, and
// `terminate`, the system's or a scheduler's request to stop (SIGTERM on
// POSIX, the shut-down event on Windows).
enum class ConsoleEvent { control_c, control_break, window_close, terminate };

// Installs `handler` for the four events. It runs on a thread the
// platform provides, while the program's thread goes on; it normally ends the
// process itself.
void install_console_event_handler(void (*handler)(ConsoleEvent event));

// The processors the process may run on: 1 when the system does not say.
int processor_count();

// A thread of the process's own, running `work(argument)`. start_thread
// gives nullptr when the system cannot start one; the caller then does the
// work itself. join_thread waits for the thread's end and lets it go.
struct Thread;
Thread* start_thread(void (*work)(void* argument), void* argument);
void join_thread(Thread* thread);

// Ends the process with `status`. POSIX passes on the low 8 bits.
[[noreturn]] void exit_process(std::uint32_t status);

// Blocks the calling thread for good; used by a thread that finds another one
// already ending the process.
[[noreturn]] void park_thread();

}  // namespace keldoran::platform
