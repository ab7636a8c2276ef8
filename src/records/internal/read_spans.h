// The spans of a unit's buffer that the fast reader (value_runs.cpp) reads
// through in one scan, and how a statement is made to stand where the scan
// stops, just where reading one record at a time would have left it.
//
// Both spans answer the same calls: end() where the scan ends;
// passed(chunk, feeds) after each 64 characters with no stop in them;
// settle(at, chunk, feeds) where the scan stops at `at`, false when the
// file's end mark comes first; settle_at_end() when the whole span was
// passed. over_lines says whether line ends lie within the span (they
// separate values there), token_ends where the short forms end a token.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/char_classes.h"
#include "numbers/short_real32.h"
#include "records/internal/free_read_state.h"
#include "records/internal/free_read_steps.h"
#include "records/input_records.h"
#include "records/internal/line_ends.h"

namespace keldoran::records {

// The rest of the statement's record alone, as the fast reader reads
// through it: where the scan stops, the statement stands there in the same
// record, the last non-blank character before that point seen.
class RecordSpan {
 public:
  static constexpr bool over_lines = false;
  using token_ends = numbers::SeparatorEnds;

  explicit RecordSpan(FreeReadState& state) : state_(state) {}

  const char* end() const { return state_.record + state_.length; }
  void passed(const char*, std::uint64_t) {}
  bool settle(const char* at, const char*, std::uint64_t) {
    see_last_before(at);
    return true;
  }
  void settle_at_end() {
    see_last_before(end());
    state_.position = state_.length;
  }

 private:
  void see_last_before(const char* p) {
    const char* const first = state_.record + state_.position;
    while (p > first && numbers::is_blank(p[-1])) --p;
    if (p > first) free_read_steps::saw(state_, p[-1]);
  }

  FreeReadState& state_;
};

// The part of the unit's buffer that the fast reader reads through in one
// scan: the rest of the statement's record and the whole lines after it that
// were read already. A line end separates values there as a record's end
// does, so the scan need not stop at each record. Where it stops, settle()
// makes the statement stand just where reading the records one at a time
// would have left it: its record the line that holds the stopping point
// (the lines passed taken by take_read_lines, as next_input_record would
// take them), and the last non-blank character before that point seen, for
// the comma rule. A record of Ctrl-Z alone ends the file: the statement is
// not moved past it; it is next_input_record's to take.
class ScannedLines {
 public:
  static constexpr bool over_lines = true;
  using token_ends = LineEnds;

  explicit ScannedLines(FreeReadState& state)
      : state_(state), origin_(state.record + state.position) {
    const UnitBlock& block = *state.block;
    next_start_ = block.buffer + block.input_begin;
    const char* const last = last_line_feed(next_start_, block.buffer + block.input_end);
    end_ = last != nullptr ? last + 1 : state.record + state.length;
  }

  // Where the scan ends: after the last whole line, or at the record's end
  // when no whole line follows it.
  const char* end() const { return end_; }

  // The scan has passed the 64 characters from `chunk`, with these line
  // feeds among them. No branch on whether there are any: most chunks of
  // short records hold one or more, but not all.
  void passed(const char* chunk, std::uint64_t feeds) { passed(chunk, feeds, bit_count(feeds)); }
  // The same, the line feeds already counted.
  void passed(const char* chunk, std::uint64_t feeds, std::int32_t feed_count) {
    feeds_before_ += feed_count;
    const char* const last = chunk + highest_bit(feeds | 1);
    last_feed_ = feeds != 0 ? last : last_feed_;
  }

  // Makes the line that holds `at` the statement's record and sees the last
  // non-blank character before `at`. `feeds` are the line feeds of the 64
  // characters from `chunk`, the chunk the scan is in; `at` lies after the
  // scan's start, in the chunk, before it or in a run that crosses its end.
  // false when a record of Ctrl-Z alone comes first: the statement then
  // stands at the end of the record before it.
  bool settle(const char* at, const char* chunk, std::uint64_t feeds) {
    std::int32_t count = feeds_before_;  // line feeds before `at`
    const char* line_feed = last_feed_;  // the last of them
    if (at >= chunk) {
      const std::size_t offset = static_cast<std::size_t>(at - chunk);
      const std::uint64_t before = offset >= 64 ? feeds : feeds & ((std::uint64_t{1} << offset) - 1);
      count += bit_count(before);
      if (before != 0) line_feed = chunk + highest_bit(before);
    } else {
      // A value left waiting in an earlier chunk, or the scan at its end:
      // the line feeds counted are those before the chunk and the scan's end.
      const char* const counted_end = chunk < end_ ? chunk : end_;
      for (const char* q = at; (q = find_line_feed(q, counted_end)) != nullptr; ++q) --count;
      if (count > 0) line_feed = last_line_feed(origin_, at);
    }
    return settle_after(count, line_feed, at);
  }

  // The scan has passed every whole line: the last becomes the statement's
  // record, the statement at its end.
  void settle_at_end() {
    if (feeds_before_ == 0) {  // no whole line after the statement's record
      see_last_before(end_);
      state_.position = state_.length;
      return;
    }
    // The statement's record's own line feed is the first of those passed,
    // the last line's the last, at end_ - 1.
    const char* const line_feed = feeds_before_ > 1 ? last_line_feed(next_start_ - 1, end_ - 1) : nullptr;
    if (settle_after(feeds_before_ - 1, line_feed, end_ - 1)) state_.position = state_.length;
  }

 private:
  // `count` line feeds lie between the scan's start and `at`, the last at
  // `line_feed`.
  bool settle_after(std::int32_t count, const char* line_feed, const char* at) {
    if (count == 0) {
      see_last_before(at);
      return true;
    }
    const char* const line_start = line_feed + 1;
    const TakenLines taken = take_read_lines(*state_.block, count, line_start);
    if (taken.data != nullptr) {
      state_.record = taken.data;
      state_.length = taken.length;
      state_.position = 0;
    }
    if (taken.end_of_file_mark) {
      see_last_before(line_start);
      state_.position = state_.length;
      return false;
    }
    see_last_before(at);
    return true;
  }

  // The comma rule's memory: the last character before p, since the scan's
  // start, that is not a blank or a line end.
  void see_last_before(const char* p) {
    while (p > origin_ &&
           (numbers::is_blank(p[-1]) || p[-1] == '\n' || (p[-1] == '\r' && p < end_ && *p == '\n'))) {
      --p;
    }
    if (p > origin_) free_read_steps::saw(state_, p[-1]);
  }

  // The place of the highest set bit of x, which is not zero:
  // std::countl_zero must give 64 for zero, which costs a test and a branch.
  static int highest_bit(std::uint64_t x) { return 63 - __builtin_clzll(x); }

  // The set bits of x, without a call: the baseline x86-64 processor has no
  // instruction for it, and std::popcount then calls the run-time library.
  static std::int32_t bit_count(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::int32_t>((x * 0x0101010101010101u) >> 56);
  }

  FreeReadState& state_;
  const char* const origin_;
  const char* next_start_;
  const char* end_;
  std::int32_t feeds_before_ = 0;    // line feeds in the chunks passed
  const char* last_feed_ = nullptr;  // the last of them
};

}  // namespace keldoran::records
