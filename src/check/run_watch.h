// The dry run's eyes on a run's reading and console output: a read observer that shows a sink
// each item of a free-format statement as it is taken, where its value
// stood and what its record holds around it, keeps the items the sink asks
// for, and hands each statement, once it has ended or failed, to the sink.
// A sink that judges items as they come keeps a statement of a hundred
// thousand values in a few of them. Console messages and the fixed-field
// record of the control file are handed on as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_observer.h"

namespace keldoran::check {

// One item of a statement. Its characters are kept by the watch for the
// statement: `text` and `after` are valid while the sink looks at it.
struct WatchedItem {
  records::ItemKind kind = records::ItemKind::integer;
  records::Taken taken = records::Taken::value;
  records::ItemForm form = records::ItemForm::none;
  bool delimited = false;
  bool repeated = false;
  bool last_in_record = false;  // nothing but blanks after it in its record
  char before = 0;              // the character just before the value in its record; 0 at its start
  std::int32_t line = 0;
  std::size_t column = 0;  // from 1
  std::size_t record_length = 0;
  std::size_t index = 0;   // its place in the statement, from 0
  double value = 0;        // what the item stored (records::ObservedItem::value)
  std::string_view text;   // the value's characters (the comma of a null value, the slash), up to 64
  std::string_view after;  // up to 16 characters just after it in its record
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

// The characters of a statement's items, kept in blocks that never move
// while the statement is read, and used again for the next one: watching
// an item allocates nothing once the first statements have been read.
class ItemCharacters {
 public:
  // A copy of n characters, n at most block_size.
  const char* keep(const char* characters, std::size_t n) {
    if (used_block_ == blocks_.size() || used_ + n > block_size) next_block();
    char* const kept = blocks_[used_block_].get() + used_;
    copy(kept, characters, n);
    used_ += n;
    return kept;
  }
  void clear() { used_block_ = 0, used_ = 0; }

  // A few dozen characters, most often: copied in pieces of a fixed size
  // (the last two may overlap), which the compiler turns into plain moves,
  // where a copy of any length would be a string instruction that costs
  // more to start than to run.
  static void copy(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
      std::size_t done = 0;
      for (; done + 16 <= n; done += 16) std::memcpy(to + done, from + done, 16);
      if (done < n) std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

 private:
  static constexpr std::size_t block_size = 64 * 1024;
  void next_block();
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_block_ = 0;  // the block being filled
  std::size_t used_ = 0;        // characters of it used
};

// A statement's items, in blocks that never move: a statement of a
// hundred thousand items grows without copying those it holds, and needs
// no more than it holds but for the last block. Kept for the next
// statement when cleared.
class WatchedItems {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const WatchedItem& operator[](std::size_t i) const { return blocks_[i / block_size][i % block_size]; }
  const WatchedItem& front() const { return (*this)[0]; }
  const WatchedItem& back() const { return (*this)[size_ - 1]; }

  // A new item at the end, as WatchedItem{} leaves it.
  WatchedItem& add() {
    if (size_ == blocks_.size() * block_size) blocks_.push_back(std::make_unique<WatchedItem[]>(block_size));
    WatchedItem& item = blocks_[size_ / block_size][size_ % block_size];
    item = WatchedItem{};
    ++size_;
    return item;
  }
  void clear() { size_ = 0; }

  class Iterator {
   public:
    Iterator(const WatchedItems& items, std::size_t at) : items_(&items), at_(at) {}
    const WatchedItem& operator*() const { return (*items_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const WatchedItems* items_;
    std::size_t at_;
  };
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size_}; }

 private:
  static constexpr std::size_t block_size = 1024;
  std::vector<std::unique_ptr<WatchedItem[]>> blocks_;
  std::size_t size_ = 0;
};

struct WatchedStatement {
  std::int32_t unit = 0;
  long long index = 0;  // from 1, per unit
  std::int32_t first_line = 0;
  // The items the sink kept, in list order, and always the last one taken
  // (the failing one when failed).
  WatchedItems items;
  std::size_t count = 0;           // the items taken so far
  bool failed = false;             // a condition arose at the last item
  std::int32_t end_line = 0;       // the line it ended in
  std::size_t rest_column = 0;     // what it left unread of that line, from 1
  std::string rest;                // its first 80 characters
  long long rest_values = 0;       // the values a run would split the whole of it into
};

class StatementSink {
 public:
  // Item `item` of `s`, just taken (`s.failed` already set for the failing
  // one); `before` is the item taken before it in `s`, or nullptr. Both are
  // valid during the call only. Returns whether `s` must keep it for its end.
  virtual bool item_seen(const WatchedStatement& s, const WatchedItem& item, const WatchedItem* before) = 0;
  // A number (`value`, from `line`, spelled `text`, valid during the call)
  // taken after the first item of `s`: the sink may judge it from these
  // alone and return true, when it needs neither to keep it nor to
  // see it again as the item before the next. It is then never shown to
  // item_seen(), unless as `before` or as the statement's last.
  virtual bool takes_plain(const WatchedStatement& s, std::int32_t line, double value, std::string_view text) = 0;
  // Of the numbers of `run` from value `from` on, how many in a row
  // takes_plain() would take, each as the statement's next item, taken as
  // it would take them: one call for a record's many plain values.
  virtual std::size_t takes_plain_run(const WatchedStatement& s, const records::ObservedValues& run,
                                      std::size_t from) = 0;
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
  void values_taken(const records::ObservedValues& run) override;
  void item_failed(const records::ObservedItem& item) override;
  void statement_ended(std::int32_t line, std::size_t rest_column, std::string_view rest) override;
  void fixed_record_read(std::int32_t unit, std::int32_t line, std::string_view record) override;
  void console_message(std::string_view text) override;

 private:
  void look_at_record(std::int32_t line, std::string_view record);
  bool takes_plain(std::int32_t line, double value, std::string_view text);
  bool watch_plain(const records::ObservedItem& item);
  void hold_plain(const records::ObservedItem& item, bool more_in_its_record);
  void watch(const records::ObservedItem& item);
  void recall(const records::ObservedItem& item, std::size_t index, bool with_characters);
  void keep(const WatchedItem& item);
  void hand_over();
  static std::size_t slot(std::int32_t unit) { return unit >= 0 && unit < 16 ? static_cast<std::size_t>(unit) : 0; }

  StatementSink& sink_;
  WatchedStatement current_;
  ItemCharacters characters_;  // of current_'s items
  // The last two items taken, each with its characters, whether kept or not.
  struct RecentItem {
    WatchedItem item;
    char characters[64 + 16];
  };
  RecentItem recent_[2];
  bool last_kept_ = false;  // the last item taken is among current_.items
  // The last item taken, a plain one, as the reader told it: its record is
  // still the reader's current one, until the next item.
  records::ObservedItem plain_;
  bool plain_held_ = false;
  bool open_ = false;
  long long counts_[16] = {};  // statements per unit (units 0 to 15)
  std::int32_t looked_line_[16] = {};  // the last line of each unit whose bytes were looked at
  RecordMarks marks_[16];
};

}  // namespace keldoran::check
