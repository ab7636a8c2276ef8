// Watching a run at work, what it reads and what it prints: an observer
// that sees every value a free-format statement takes (or the null value,
// slash or end of file it meets instead), where it stands, what the
// statement leaves unread, the fixed-field records read, and the console
// messages a run would print.
//
// A run has no observer: the reader then pays one test of a pointer per
// statement and per run of real values, never one per value it takes fast.
// An observer is told the values the reader takes fast a run at a time.
// The dry run (check/) installs one to learn what a run reads, from the run's
// own reading code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keldoran::records {

enum class ItemKind : std::uint8_t { integer, real, text };

// What an item met.
enum class Taken : std::uint8_t { value, null_value, slash, end_of_file };

// The form of a value an item took: a number, a logical value (T, .FALSE.)
// or text; none when it took no value.
enum class ItemForm : std::uint8_t { none, number, logical, text };

// One item of a statement, as the reader met it.
struct ObservedItem {
  std::int32_t unit = 0;
  ItemKind kind = ItemKind::integer;
  Taken taken = Taken::value;
  std::int32_t line = 0;    // the line (input record) it stands in, from 1
  std::string_view record;  // that record's characters, valid during the call
  // From 1: the value's first character; the comma or asterisk that gave a
  // null value; the slash; the record's end + 1 at the end of the file.
  std::size_t column = 0;
  std::size_t length = 0;  // the value's characters in the record
  bool delimited = false;  // quoted text
  bool repeated = false;   // a copy of an "r*" form, nothing read
  ItemForm form = ItemForm::none;
  // What the item stored, exactly: a number read into a real item as its
  // single-precision value, into an integer item as that integer; a logical
  // value as -1 (true) or 0. 0 for text and where no value was taken.
  double value = 0;
};

// Where a value stands in its record.
struct ValueSpan {
  const char* start;
  std::size_t length;
};

// Real values the reader took many at a time from one record, in order:
// value k stood at `spans[k]` in `record` and stored `values[k]` (each a
// number, as item_taken would tell it).
struct ObservedValues {
  std::int32_t unit = 0;
  std::int32_t line = 0;
  std::string_view record;
  const ValueSpan* spans = nullptr;
  const float* values = nullptr;
  std::size_t count = 0;
};

class RunObserver {
 public:
  // Values taken many at a time; by default told one by one to item_taken.
  virtual void values_taken(const ObservedValues& run);
  // A free-format statement took its first record.
  virtual void statement_begun(std::int32_t unit, std::int32_t line, std::string_view record) = 0;
  // An item took a value (once it has stored it), a null value, a slash or
  // the end of the file.
  virtual void item_taken(const ObservedItem& item) = 0;
  // The item at which a condition arises, just before it is reported (or
  // handed to the unit-failure hook). An item whose value it cannot store
  // is told here only, never as taken as well.
  virtual void item_failed(const ObservedItem& item) = 0;
  // The statement ends; `rest` is what it leaves unread of its last record
  // from the next value on (column from 1), empty when nothing is left.
  virtual void statement_ended(std::int32_t line, std::size_t rest_column, std::string_view rest) = 0;
  // A fixed-field read took this record (or met the end of the file: line 0).
  virtual void fixed_record_read(std::int32_t unit, std::int32_t line, std::string_view record) = 0;
  // A console message a run would print; with an observer it is not printed.
  virtual void console_message(std::string_view text) = 0;

 protected:
  ~RunObserver() = default;
};

// The observer of all reading and console output: nullptr in a run.
extern RunObserver* run_observer;

inline void set_run_observer(RunObserver* observer) { run_observer = observer; }

}  // namespace keldoran::records
