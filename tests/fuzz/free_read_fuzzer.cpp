// The free-format reader over arbitrary file bytes. The input's first 21
// bytes describe up to four read statements, the rest is the file:
//   byte 0: bit 7 the end-of-file branch, bits 0-1 the statement count - 1;
//   then per statement 5 bytes: the item count - 1 (low 4 bits), and 2 bits
//   per item: 0 integer, 1 real, 2 text of 6 characters, 3 text of 1.
// What must hold: no crash, no hang, no byte touched outside the file's
// buffer or an item; every end is end_of_file (only with the branch) or one
// of the reader's conditions 24 (only without the branch), 59, 64, 22, 39;
// the values read do not change when LF line ends become CR LF, or when
// more lines follow the last one a completed run needed; consecutive real
// items read with one read_free_reals call read what one read_free_real call
// per item reads; and, where a file holds no character that reads otherwise
// in a text item than in a real one (parentheses, asterisks, quotes, NUL),
// they read what text items read there, converted by text_to_real32: the
// general way's values, found by the same rules of blanks, commas, nulls,
// slashes and record ends without the reals' fast way.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "numbers/conversions.h"
#include "records/free_read.h"
#include "runtime/unit_connection.h"

namespace keldoran::fuzz {
namespace {

namespace records = keldoran::records;
using records::ReadStatus;

constexpr std::int32_t reader_unit = 8;
constexpr std::size_t header_size = 21;

enum class Kind : std::uint8_t { integer, real, text6, text1 };

struct Statement {
  std::vector<Kind> items;
};

struct Program {
  bool end_of_file_branch = false;
  std::vector<Statement> statements;
};

Program decode(const std::uint8_t* header) {
  Program program;
  program.end_of_file_branch = (header[0] & 0x80) != 0;
  const int count = 1 + (header[0] & 3);
  for (int s = 0; s < count; ++s) {
    const std::uint8_t* bytes = header + 1 + 5 * s;
    Statement statement;
    const int items = 1 + (bytes[0] & 15);
    for (int i = 0; i < items; ++i) statement.items.push_back(static_cast<Kind>((bytes[1 + i / 4] >> (2 * (i % 4))) & 3));
    program.statements.push_back(statement);
  }
  return program;
}

// Everything a run showed, in order: each item's status and value.
struct Trace {
  std::string events;
  bool completed = false;   // every statement ran to its end
  std::uint32_t ended = 0;  // the status the run ended with, 0 if none
  bool unconverted = false; // a real read as text that is no number

  void add(char tag, const void* bytes, std::size_t size) {
    events += tag;
    events.append(static_cast<const char*>(bytes), size);
  }
};

// An item's storage of exactly its own size on the heap, so that a write past
// it is caught.
template <typename T>
std::unique_ptr<T[]> item_storage(std::size_t count, T fill) {
  std::unique_ptr<T[]> item(new T[count]);
  for (std::size_t i = 0; i < count; ++i) item[i] = fill;
  return item;
}

// Reads one item; returns false when the statement met end of file.
bool read_item(records::FreeReadState& state, Kind kind, Trace& trace, const Program& program) {
  ReadStatus status = ReadStatus::ok;
  switch (kind) {
    case Kind::integer: {
      auto item = item_storage<std::int32_t>(1, 99);
      status = records::read_free_integer(state, item[0]);
      trace.add('i', item.get(), sizeof(std::int32_t));
      break;
    }
    case Kind::real: {
      auto item = item_storage<float>(1, 99.0f);
      status = records::read_free_real(state, item[0]);
      trace.add('r', item.get(), sizeof(float));
      break;
    }
    case Kind::text6:
    case Kind::text1: {
      const std::size_t length = kind == Kind::text6 ? 6 : 1;
      auto item = item_storage<char>(length, 'X');
      status = records::read_free_text(state, item.get(), length);
      trace.add('t', item.get(), length);
      break;
    }
  }
  if (status == ReadStatus::end_of_file) {
    if (!program.end_of_file_branch) finding("end_of_file returned in a statement without the branch");
    trace.events += 'E';
    return false;
  }
  return true;
}

enum class Reals { alone, together, one_by_one, as_text };

// The value a real item takes from the text a text item of `length` took
// at its place: a logical value's letter, or the number. False when the
// text is no number a real item could take (or may have been cut).
bool real_of_text(const char* text, std::size_t length, float& value) {
  if (text[0] == '\x01') return true;  // a null value: unchanged
  if (text[length - 1] != ' ') return false;
  while (text[length - 1] == ' ') --length;
  const char letter = text[0] == '.' && length > 1 ? text[1] : text[0];
  if (letter == 'T' || letter == 't' || letter == 'F' || letter == 'f') {
    value = letter == 'T' || letter == 't' ? -1.0f : 0.0f;
    return true;
  }
  const numbers::ParseResult<float> parsed = numbers::text_to_real32(text, length);
  if (parsed.status != numbers::ParseStatus::parsed) return false;
  value = parsed.value;
  return true;
}

// A run of n real items, read with one read_free_reals call, one
// read_free_real call at a time, or as text items converted; the trace is
// the same shape every way. Returns false when the statement met end of file.
bool read_reals(records::FreeReadState& state, std::size_t n, Reals reals, Trace& trace, const Program& program) {
  auto items = item_storage<float>(n, 99.0f);
  ReadStatus status = ReadStatus::ok;
  if (reals == Reals::together) {
    status = records::read_free_reals(state, items.get(), n);
  } else if (reals == Reals::one_by_one) {
    for (std::size_t i = 0; i < n && status == ReadStatus::ok; ++i) status = records::read_free_real(state, items[i]);
  } else {
    for (std::size_t i = 0; i < n && status == ReadStatus::ok; ++i) {
      char text[64];
      std::memset(text, '\x01', sizeof text);
      status = records::read_free_text(state, text, sizeof text);
      if (status == ReadStatus::ok && !real_of_text(text, sizeof text, items[i])) trace.unconverted = true;
    }
  }
  trace.add('R', items.get(), n * sizeof(float));
  if (status == ReadStatus::end_of_file) {
    if (!program.end_of_file_branch) finding("end_of_file returned in a statement without the branch");
    trace.events += 'E';
    return false;
  }
  return true;
}

// Reals::alone: every item alone; otherwise runs of real items are read
// together, one call each, or one item at a time, or as text items, and
// traced as runs.
Trace run(const Program& program, std::string_view file, Reals reals = Reals::alone) {
  const std::string path = write_scratch_file("reader.txt", file);
  Trace trace;
  const auto ended = run_to_end([&] {
    runtime::open_unit(reader_unit, path, runtime::StatusArgument::of("OLD"));
    for (const Statement& statement : program.statements) {
      // A fresh state for each statement, as a caller's local would be.
      auto state = std::make_unique<records::FreeReadState>();
      if (records::begin_free_read(*state, reader_unit, program.end_of_file_branch) == ReadStatus::end_of_file) {
        if (!program.end_of_file_branch) finding("begin_free_read returned end_of_file without the branch");
        trace.events += 'B';
        return;
      }
      for (std::size_t i = 0; i < statement.items.size();) {
        std::size_t n = 1;
        if (reals != Reals::alone && statement.items[i] == Kind::real) {
          while (i + n < statement.items.size() && statement.items[i + n] == Kind::real) ++n;
          if (!read_reals(*state, n, reals, trace, program)) return;
        } else if (!read_item(*state, statement.items[i], trace, program)) {
          return;
        }
        i += n;
      }
      if (records::end_free_read(*state) != ReadStatus::ok) finding("end_free_read did not return ok");
      trace.events += '|';
    }
    trace.completed = true;
  });
  if (ended) {
    trace.ended = *ended;
    const bool allowed = program.end_of_file_branch ? is_severe_condition(*ended, {59, 64, 22, 39})
                                                    : is_severe_condition(*ended, {24, 59, 64, 22, 39});
    if (!allowed) finding("the reader ended with %08x", *ended);
    trace.completed = false;
  }
  return trace;
}

// Every LF that has no CR before it gets one: the records stay the same.
std::string with_crlf(std::string_view file) {
  std::string converted;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r')) converted += '\r';
    converted += file[i];
  }
  return converted;
}

void expect_same(const Trace& a, const Trace& b, const char* what) {
  if (a.events != b.events || a.ended != b.ended) {
    finding("%s changed what was read (ended %08x and %08x)", what, a.ended, b.ended);
  }
}

}  // namespace
}  // namespace keldoran::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  keldoran::fuzz::quiet_reports();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keldoran::fuzz;
  if (size < header_size) return 0;
  const Program program = decode(data);
  const std::string_view file(reinterpret_cast<const char*>(data) + header_size, size - header_size);

  const Trace trace = run(program, file);
  expect_same(trace, run(program, with_crlf(file)), "CR LF line ends");
  const Trace together = run(program, file, Reals::together);
  expect_same(together, run(program, file, Reals::one_by_one), "reading runs of reals together");
  // The general way: where the reals were read to the end (or to the end of
  // the file) and every value read as text is a number.
  if (file.find_first_of(std::string_view("()*'\"\0", 6)) == std::string_view::npos &&
      (together.ended == 0 || is_severe_condition(together.ended, {24}))) {
    const Trace as_text = run(program, file, Reals::as_text);
    // A text item stops at a text of more than 2049 characters, where a
    // number goes on: such a run ends otherwise and is left out.
    if (!as_text.unconverted && as_text.ended == together.ended) {
      expect_same(together, as_text, "reading runs of reals as text");
    }
  }
  // A run that completed never looked past its last record. (A CR ending the
  // file belongs to its last record only while no LF follows it.)
  if (trace.completed && !file.ends_with('\r')) expect_same(trace, run(program, std::string(file) + "\n" + std::string(file)), "more lines");
  return 0;
}
