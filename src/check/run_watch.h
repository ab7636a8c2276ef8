// The dry run's eyes on a run's reading and console output: a read observer that gathers what each
// free-format statement took, item by item, where every value stood and
// what its record holds around it, and hands each statement, once it has
// ended or failed, to a sink. Console messages and the fixed-field record of
// the control file are handed on as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_observer.h"

namespace keldoran::check {

// One item of a statement, copied out of the record it stood in.
struct WatchedItem {
  records::ItemKind kind = records::ItemKind::integer;
  records::Taken taken = records::Taken::value;
  std::int32_t line = 0;
  std::size_t column = 0;  // from 1
  std::string text;        // the value's characters (the comma of a null value, the slash)
  bool delimited = false;
  bool repeated = false;
  char before = 0;         // the character just before the value in its record; 0 at its start
  std::string after;       // up to 16 characters just after it in its record
  bool last_in_record = false;  // nothing but blanks after it in its record
  std::size_t record_length = 0;
};

// Something in a record's bytes that no value shows by itself.
struct RecordMarks {
  std::int32_t first_cr_line = 0;  // a carriage return inside a record (CR-only line ends)
  std::size_t first_cr_column = 0;
  std::int32_t first_nul_line = 0;  // a NUL byte (UTF-16 text)
  std::size_t first_nul_column = 0;
  std::int32_t bom_line = 0;  // a byte order mark at the start of the file
  std::string bom;
};

struct WatchedStatement {
  std::int32_t unit = 0;
  long long index = 0;  // from 1, per unit
  std::int32_t first_line = 0;
  std::vector<WatchedItem> items;  // in list order; the failing one last when failed
  bool failed = false;             // a condition arose at the last item
  std::int32_t end_line = 0;       // the line it ended in
  std::size_t rest_column = 0;     // what it left unread of that line, from 1
  std::string rest;                // its first 80 characters
  long long rest_values = 0;       // the values a run would split the whole of it into
};

class StatementSink {
 public:
  virtual void statement(const WatchedStatement& statement) = 0;
  virtual void console_message(std::string_view text) = 0;
  virtual void fixed_record(std::int32_t unit, std::int32_t line, std::string_view record) = 0;

 protected:
  ~StatementSink() = default;
};

class RunWatch final : public records::RunObserver {
 public:
  explicit RunWatch(StatementSink& sink) : sink_(sink) {}

  // The statement a failure arose in, handed over once the failure is known
  // (the unit-failure hook runs after item_failed).
  void hand_over_failed();

  // What the bytes of the unit's records read so far show.
  const RecordMarks& marks(std::int32_t unit) const { return marks_[slot(unit)]; }
  // The last line of the unit a statement has taken a value from (0: none).
  std::int32_t last_line(std::int32_t unit) const { return looked_line_[slot(unit)]; }

  void statement_begun(std::int32_t unit, std::int32_t line, std::string_view record) override;
  void item_taken(const records::ObservedItem& item) override;
  void item_failed(const records::ObservedItem& item) override;
  void statement_ended(std::int32_t line, std::size_t rest_column, std::string_view rest) override;
  void fixed_record_read(std::int32_t unit, std::int32_t line, std::string_view record) override;
  void console_message(std::string_view text) override;

 private:
  void look_at_record(std::int32_t line, std::string_view record);
  WatchedItem copy_of(const records::ObservedItem& item);
  static std::size_t slot(std::int32_t unit) { return unit >= 0 && unit < 16 ? static_cast<std::size_t>(unit) : 0; }

  StatementSink& sink_;
  WatchedStatement current_;
  bool open_ = false;
  long long counts_[16] = {};  // statements per unit (units 0 to 15)
  std::int32_t looked_line_[16] = {};  // the last line of each unit whose bytes were looked at
  RecordMarks marks_[16];
};

}  // namespace keldoran::check
