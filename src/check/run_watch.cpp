#include "check/run_watch.h"

#include <cstring>

#include "check/check_text_scans.h"

namespace keldoran::check {

using records::ObservedItem;
using records::Taken;

void RunWatch::look_at_record(std::int32_t line, std::string_view record) {
  const std::size_t unit = slot(current_.unit);
  if (line <= looked_line_[unit]) return;
  looked_line_[unit] = line;
  RecordMarks& marks = marks_[unit];
  if (line == 1 && marks.bom_line == 0) {
    if (record.substr(0, 3) == "\xEF\xBB\xBF") {
      marks.bom_line = 1;
      marks.bom = "UTF-8";
    } else if (record.substr(0, 2) == "\xFF\xFE" || record.substr(0, 2) == "\xFE\xFF") {
      marks.bom_line = 1;
      marks.bom = "UTF-16";
    }
  }
  if (marks.first_cr_line == 0) {
    if (const void* cr = std::memchr(record.data(), '\r', record.size()); cr != nullptr) {
      marks.first_cr_line = line;
      marks.first_cr_column = static_cast<std::size_t>(static_cast<const char*>(cr) - record.data()) + 1;
    }
  }
  if (marks.first_nul_line == 0) {
    if (const void* nul = std::memchr(record.data(), '\0', record.size()); nul != nullptr) {
      marks.first_nul_line = line;
      marks.first_nul_column = static_cast<std::size_t>(static_cast<const char*>(nul) - record.data()) + 1;
    }
  }
}

void ItemCharacters::next_block() {
  if (used_block_ < blocks_.size()) ++used_block_;
  if (used_block_ == blocks_.size()) blocks_.push_back(std::make_unique<char[]>(block_size));
  used_ = 0;
}

namespace {

// More of `record` follows character `from` than blanks and one comma: the
// next item of a statement stands in the same record.
bool more_in_record(std::string_view record, std::size_t from) {
  const char* p = record.data() + from;
  const char* const end = record.data() + record.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == ',') {
    ++p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  }
  return p < end;
}

ObservedItem item_of(const records::ObservedValues& run, std::size_t k) {
  ObservedItem seen;
  seen.unit = run.unit;
  seen.kind = records::ItemKind::real;
  seen.line = run.line;
  seen.record = run.record;
  seen.column = static_cast<std::size_t>(run.spans[k].start - run.record.data()) + 1;
  seen.length = run.spans[k].length;
  seen.form = records::ItemForm::number;
  seen.value = run.values[k];
  return seen;
}

}  // namespace

// A plain number the sink judges from the reader's own account, where one
// comes after it in the same record: nothing is copied.
bool RunWatch::takes_plain(std::int32_t line, double value, std::string_view text) {
  if (!open_ || current_.count == 0 || !sink_.takes_plain(current_, line, value, text)) return false;
  ++current_.count;
  last_kept_ = false;
  return true;
}

bool RunWatch::watch_plain(const ObservedItem& item) {
  if (item.taken != Taken::value || item.form != records::ItemForm::number || item.delimited || item.repeated ||
      item.column == 0 || item.column - 1 + item.length > item.record.size() ||
      !takes_plain(item.line, item.value, item.record.substr(item.column - 1, item.length))) {
    return false;
  }
  hold_plain(item, more_in_record(item.record, item.column - 1 + item.length));
  return true;
}

// The plain item just taken, as the item before the next or the
// statement's last: its characters are copied only where the next item
// may stand in another record.
void RunWatch::hold_plain(const ObservedItem& item, bool more_in_its_record) {
  if (more_in_its_record) {
    plain_ = item;
    plain_held_ = true;
  } else {
    recall(item, current_.count - 1, true);
  }
}

void RunWatch::values_taken(const records::ObservedValues& run) {
  std::size_t k = 0;
  while (k < run.count) {
    const std::size_t plain = open_ && current_.count > 0 ? sink_.takes_plain_run(current_, run, k) : 0;
    if (plain == 0) {
      if (open_) watch(item_of(run, k));
      ++k;
      continue;
    }
    current_.count += plain;
    last_kept_ = false;
    k += plain;
    // Only the last of them can be the item before the next.
    const records::ValueSpan& last = run.spans[k - 1];
    const std::size_t end = static_cast<std::size_t>(last.start - run.record.data()) + last.length;
    hold_plain(item_of(run, k - 1), k < run.count || more_in_record(run.record, end));
  }
}

void RunWatch::watch(const ObservedItem& item) {
  if (plain_held_) recall(plain_, current_.count - 1, true);
  recall(item, current_.count++, true);
  RecentItem& recent = recent_[(current_.count - 1) % 2];
  const WatchedItem* before = current_.count > 1 ? &recent_[current_.count % 2].item : nullptr;
  last_kept_ = sink_.item_seen(current_, recent.item, before);
  if (last_kept_) keep(recent.item);
}

// Item `index` of the statement among the last two, with its characters
// when they may still be read.
void RunWatch::recall(const ObservedItem& item, std::size_t index, bool with_characters) {
  plain_held_ = false;
  RecentItem& recent = recent_[index % 2];
  WatchedItem& watched = recent.item;
  watched = WatchedItem{};
  watched.kind = item.kind;
  watched.taken = item.taken;
  watched.form = item.form;
  watched.value = item.value;
  watched.line = item.line;
  watched.column = item.column;
  watched.delimited = item.delimited;
  watched.repeated = item.repeated;
  watched.record_length = item.record.size();
  watched.index = index;
  // Each record's bytes are looked at once, with its first item.
  if (!with_characters) return;
  if (item.line > looked_line_[slot(current_.unit)] && !item.record.empty()) look_at_record(item.line, item.record);
  const std::size_t size = item.record.size();
  const std::size_t start = item.column > 0 ? item.column - 1 : 0;
  if (start <= size) {
    std::size_t length = item.taken == Taken::end_of_file ? 0 : item.length;
    if (length > size - start) length = size - start;
    const char* const text = item.record.data() + start;
    const std::size_t after_size = size - start - length;
    const std::size_t after_length = after_size < 16 ? after_size : 16;
    const std::size_t kept = length < 64 ? length : 64;
    if (length <= 64) {
      ItemCharacters::copy(recent.characters, text, length + after_length);
    } else {
      ItemCharacters::copy(recent.characters, text, 64);
      ItemCharacters::copy(recent.characters + 64, text + length, after_length);
    }
    watched.text = {recent.characters, kept};
    watched.after = {recent.characters + kept, after_length};
    if (start > 0) watched.before = text[-1];
    const char* blank = text + length;
    const char* const end = item.record.data() + size;
    while (blank < end && (*blank == ' ' || *blank == '\t')) ++blank;
    watched.last_in_record = blank == end;
  }
}

// A copy of `item` among the statement's items, its characters kept with it.
void RunWatch::keep(const WatchedItem& item) {
  WatchedItem& kept = current_.items.add();
  kept = item;
  const std::size_t length = item.text.size();
  const char* const characters = characters_.keep(item.text.data(), length + item.after.size());
  kept.text = {characters, length};
  kept.after = {characters + length, item.after.size()};
}

// The statement to the sink, with its last item whether the sink kept it or not.
void RunWatch::hand_over() {
  if (plain_held_) recall(plain_, current_.count - 1, true);
  if (current_.count > 0 && !last_kept_) {
    keep(recent_[(current_.count - 1) % 2].item);
    last_kept_ = true;
  }
  open_ = false;
  sink_.statement(current_);
}

void RunWatch::statement_begun(std::int32_t unit, std::int32_t line, std::string_view record) {
  if (open_) {
    // Never left open by the reader; kept safe: the record of a plain item
    // held may be gone.
    if (plain_held_) recall(plain_, current_.count - 1, false);
    hand_over();
  }
  current_.unit = unit;
  current_.index = ++counts_[slot(unit)];
  current_.first_line = line;
  current_.items.clear();
  current_.count = 0;
  last_kept_ = false;
  plain_held_ = false;
  characters_.clear();
  current_.failed = false;
  current_.end_line = 0;
  current_.rest_column = 0;
  current_.rest.clear();
  open_ = true;
  look_at_record(line, record);
}

void RunWatch::item_taken(const ObservedItem& item) {
  // A statement with the end-of-file branch may meet the end as it begins.
  if (!open_ && item.taken == Taken::end_of_file) statement_begun(item.unit, item.line, item.record);
  if (!open_) return;
  if (watch_plain(item)) return;
  watch(item);
  if (item.taken == Taken::end_of_file) {
    // The statement is over (its end-of-file branch): no end_free_read.
    current_.end_line = item.line;
    hand_over();
  }
}

void RunWatch::item_failed(const ObservedItem& item) {
  // A statement may fail as it begins, at the end of the file.
  if (!open_) statement_begun(item.unit, item.line, item.record);
  current_.failed = true;
  current_.end_line = item.line;
  watch(item);
}

void RunWatch::hand_over_failed() {
  if (!open_ || !current_.failed) return;
  hand_over();
}

void RunWatch::statement_ended(std::int32_t line, std::size_t rest_column, std::string_view rest) {
  if (!open_) return;
  current_.end_line = line;
  current_.rest_column = rest_column;
  current_.rest.assign(rest.substr(0, 80));
  current_.rest_values = rest.empty() ? 0 : values_in(rest);
  hand_over();
}

void RunWatch::fixed_record_read(std::int32_t unit, std::int32_t line, std::string_view record) {
  sink_.fixed_record(unit, line, record);
}

void RunWatch::console_message(std::string_view text) { sink_.console_message(text); }

}  // namespace keldoran::check
