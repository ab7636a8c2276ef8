#include "records/internal/value_runs.h"

#include <bit>
#include <cstdint>

#include "numbers/delimited_real32.h"
#include "numbers/plain_decimal_real32.h"
#include "numbers/short_real32.h"
#include "numbers/short_real32_pair.h"
#include "records/internal/comma_runs.h"
#include "records/internal/free_read_steps.h"
#include "records/internal/gathered_runs.h"
#include "records/internal/model_lines.h"
#include "records/internal/read_spans.h"
#include "records/internal/separator_bits.h"

namespace keldoran::records {

using namespace numbers;
using namespace free_read_steps;
namespace {

// Records well short of a chunk of the scan read faster as part of a scan
// through the lines after them (ScannedLines): taken one at a time, each
// such record costs a chunk of its own, the steps to take it and, where the
// number of values changes from line to line, a wrong guess where its loop
// ends. Records of about a chunk or longer read as fast alone, and then the
// scan needs no line ends: model output's lines, and ten short values with
// commas to a line (most 64 to 80 characters, read 3% slower when a scan
// over lines started at their shorter ones, from 48 characters). Once
// started, a scan over lines runs to the last whole line in the buffer.
constexpr std::size_t short_record = 48;

// take_value_runs' progress through a statement's items.
struct ValueRuns {
  FreeReadState& state;
  float* const items;
  float* out;
  float* const out_end;
  float* const out_last;  // out < out_last: two items or more to fill
  // 1 while no non-blank character but a comma has been read since the last
  // value, and at the start of the statement: a comma met then is a null
  // value. It runs on over record ends, as the comma rule does.
  std::uint64_t after_comma;
  // Runs are tried as plain decimals first (take_runs_of_span).
  bool plain_decimals = false;
  ReadStatus status = ReadStatus::ok;

  std::size_t stored() const { return static_cast<std::size_t>(out - items); }
};

// Whether the values from p look like model output's: the first one's
// exponent letter where the fifteen-column form has it, on this line or the
// next, and, for a statement of several values, the next field's fifteen
// columns on where the line goes on (a file of mixed spellings writes that
// form too, now and then first in a statement, and most of its pairs would
// then be refused). Such values are read two at a time; others one at a
// time, their short forms in line.
bool looks_like_model_output(const char* p, const char* readable, bool several) {
  while (p < readable && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  if (p < readable && (*p == '-' || *p == '+')) ++p;
  if (readable - p < 16 || p[1] != '.' || p[9] != 'E') return false;
  const bool last_on_line = p[13] == '\r' || p[13] == '\n';
  return !several || last_on_line || readable - p < 25 || (p[16] == '.' && p[24] == 'E');
}

// Whether the values from p look like a script's plain decimals: the first
// few runs all read as such. A file of mixed spellings seldom starts a
// statement so; there the attempt would cost more than it saves.
[[gnu::noinline]] bool looks_like_plain_decimals(const char* p, const char* readable) {
  auto separates = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
  for (int run = 0; run < 4; ++run) {
    while (p < readable && separates(*p)) ++p;
    if (readable - p < 9) return false;
    int length = 0;
    while (length < 10 && p + length < readable && !separates(p[length])) ++length;
    if (length > 9 || take_plain_decimal_real32(p, length).end == nullptr) return false;
    p += length;
  }
  return true;
}

// The statement ends its fast reading at `at`, in the chunk from p whose
// line feeds are `feeds`; at the end-of-file mark, the file's end is
// reported as the record-by-record reading would.
template <class Span>
void stop_runs_at(ValueRuns& runs, Span& span, const char* at, const char* p, std::uint64_t feeds) {
  FreeReadState& state = runs.state;
  if (span.settle(at, p, feeds)) {
    state.position = static_cast<std::size_t>(at - state.record);
  } else if (!take_record(state)) {
    runs.status = reached_end_of_file(state);
  }
}

// The last item was stored, its token ending at value_end.
template <class Span>
void stop_runs_filled(ValueRuns& runs, Span& span, const char* value_end, const char* p, std::uint64_t feeds) {
  stop_runs_at(runs, span, value_end, p, feeds);
  saw(runs.state, value_end[-1]);
}

// Reads the runs of a span (RecordSpan or ScannedLines) from p. true when
// take_value_runs is done (the items filled, or a run or null value
// stopped it); false when the whole span was passed and the statement
// stands at the end of its record.
template <class Span, bool model_output>
bool take_runs_of_span(ValueRuns& runs, const char* p) {
  FreeReadState& state = runs.state;
  Span span(state);
  // Kept in locals for the loop and handed back at every way out: as
  // members of `runs` they were stored and loaded again around each call,
  // and the loop's branches guessed wrong twice as often.
  float* out = runs.out;
  float* const out_end = runs.out_end;
  float* const out_last = runs.out_last;
  std::uint64_t after_comma = runs.after_comma;
  auto leave = [&](bool done) {
    runs.out = out;
    runs.after_comma = after_comma;
    return done;
  };
  // The span's end also ends the tokens: within it, a token ends at a
  // separator or a line end, as the short forms see.
  const char* const end = span.end();
  const char* const readable = state.readable_end;
  std::uint64_t feeds = 0;  // the line feeds of the chunk at p
  const char* const lowest = state.record;  // where the reading may look back to
  auto stop_at = [&](const char* at) {
    stop_runs_at(runs, span, at, p, feeds);
    return true;
  };
  auto filled = [&](const char* value_end) { stop_runs_filled(runs, span, value_end, p, feeds); };
  // One value alone: false when the run at `start` is not taken, or when
  // it fills the last item; the statement then stops.
  auto take_one = [&](const char* start) __attribute__((always_inline)) {
    const ShortReal32 value = take_short_real32_at<typename Span::token_ends, !model_output>(start, end, readable);
    if (value.end == nullptr) {
      stop_at(start);
      return false;
    }
    *out = value.value;
    if (++out == out_end) {
      filled(value.end);
      return false;
    }
    return true;
  };
  // A run whose end lies in the chunk (`stops_from` holds the chunk's
  // separators from its start on) is tried as a plain decimal first, its
  // length known: most values that are not model output's are written so.
  // After the first run that is not, the short forms read the rest of the
  // chunk, and the next chunk tries again: a script's file may hold a value
  // in another form now and then. A statement whose first values are not
  // plain decimals (a file of mixed spellings, where most runs would be read
  // twice) is read by take_delimited_or_one below.
  bool plain = false;
  auto take_plain_or_one = [&](const char* start, std::uint64_t stops_from) __attribute__((always_inline)) {
    const int length = stops_from != 0 ? std::countr_zero(stops_from) : 64;
    if (length <= 9 && readable - start >= 9) {
      const ShortReal32 value = take_plain_decimal_real32(start, length);
      if (value.end != nullptr) {
        *out = value.value;
        if (++out == out_end) {
          filled(value.end);
          return false;
        }
        return true;
      }
      plain = false;
    }
    return take_one(start);
  };
  // A statement of mixed spellings: each run whose end lies in the chunk
  // (`stops_from` as above) is read knowing its length, exponent or not, in
  // one pass that does not branch on its form; the short forms read the
  // rest, and what it refuses. Over lines only: such files' lines are
  // short, and the reading of long records, grown by it, was no longer
  // inlined where model output's is, which then read slower.
  auto take_delimited_or_one = [&](const char* start, std::size_t length) __attribute__((always_inline)) {
    if (Span::over_lines && readable - start >= 17 && length <= 64) {
      const ShortReal32 value = take_delimited_real32(start, static_cast<int>(length));
      if (value.end != nullptr) {
        *out = value.value;
        if (++out == out_end) {
          filled(value.end);
          return false;
        }
        return true;
      }
    }
    return take_one(start);
  };
  // Runs are taken two at a time where both are of the fifteen-column
  // form; `waiting` holds the first of two while the second is found.
  const char* waiting = nullptr;
  // In a statement of mixed spellings, a run that crosses the chunk's end,
  // left for the next chunk to say where it ends: about one run in six at
  // such files' lengths, which the short forms would otherwise read.
  const char* crossing = nullptr;
  std::uint64_t run_before = 0;  // the character before the chunk is part of a run
  for (; p < end; p += 64) {
    const std::size_t n = static_cast<std::size_t>(end - p) < 64 ? static_cast<std::size_t>(end - p) : 64;
    // Pairs of plain decimals read the eight characters before each run's
    // end and nine from its start: from the chunk's, where all may be read.
    plain = runs.plain_decimals;
    bool pairs = model_output || (plain && p - lowest >= 8 && readable - p >= 64 + 9);
    const std::uint64_t used = ~std::uint64_t{0} >> (64 - n);  // 1 <= n <= 64
    const SeparatorBits separators = separator_bits<Span::over_lines>(p, n, readable);
    // Past the span's end counts as blank, as a record's end does.
    const std::uint64_t blanks = separators.blanks | ~used;
    const std::uint64_t commas = separators.commas & used;
    feeds = separators.feeds & used;
    const std::uint64_t stops = blanks | commas;  // where runs end
    const std::uint64_t run_bits = ~stops;
    std::uint64_t starts = run_bits & ~((run_bits << 1) | run_before);
    run_before = run_bits >> 63;
    // The comma rule: a carry set just after each comma (and at the start
    // while after_comma holds) runs through the blanks after it and lands
    // on the next non-blank character; where that is a comma, it is a null
    // value. A carry out of the chunk goes on in the next one.
    std::uint64_t nulls = 0;
    if ((commas | after_comma) != 0) {  // model output has no commas
      const std::uint64_t carries = (commas << 1) | after_comma;
      const std::uint64_t landed = blanks + carries;
      nulls = landed & ~blanks & commas;
      after_comma = (commas >> 63) | std::uint64_t{landed < blanks};
    }
    // Only the runs before the first null value are taken.
    if (nulls != 0) starts &= (nulls & (0 - nulls)) - 1;
    if (!model_output && !plain) {
      if (Span::over_lines && crossing != nullptr) {
        // It ends at the chunk's first stop; with none, it is longer than
        // any the one-pass reading takes.
        const std::size_t length = static_cast<std::size_t>(p - crossing) + static_cast<unsigned>(std::countr_zero(stops));
        if (!take_delimited_or_one(crossing, stops != 0 ? length : 65)) return leave(true);
        crossing = nullptr;
      }
      for (; starts != 0; starts &= starts - 1) {
        const unsigned at = static_cast<unsigned>(std::countr_zero(starts));
        const std::uint64_t stops_from = stops >> at;
        // Only a full chunk's last run can cross its end: past a shorter
        // chunk's characters all is blank.
        if (Span::over_lines && stops_from == 0) {
          crossing = p + at;
          starts = 0;
          break;
        }
        if (!take_delimited_or_one(p + at, static_cast<unsigned>(std::countr_zero(stops_from)))) return leave(true);
      }
    }
    for (; starts != 0; starts &= starts - 1) {
      const char* const start = p + static_cast<unsigned>(std::countr_zero(starts));
      if constexpr (!model_output) {
        if (!plain) {
          if (!take_one(start)) return leave(true);
          continue;
        }
        const unsigned at = static_cast<unsigned>(start - p);
        const std::uint64_t next_starts = starts & (starts - 1);
        // Two runs at once while they are plain decimals; once a pair is
        // not, the rest of the chunk is read one by one, and the rest of
        // the span by the short forms.
        if (pairs && next_starts != 0 && out < out_last) {
          const unsigned next_at = static_cast<unsigned>(std::countr_zero(next_starts));
          const std::uint64_t stops_after_next = stops >> next_at;
          // A separator lies between two starts, so the first run ends in
          // the chunk; the second must too.
          const int length = std::countr_zero(stops >> at);
          if (stops_after_next != 0) {
            const int next_length = std::countr_zero(stops_after_next);
            if (take_two_plain_decimals(start, length, p + next_at, next_length, out)) {
              out += 2;
              starts = next_starts;
              if (out == out_end) {
                filled(p + next_at + next_length);
                return leave(true);
              }
              continue;
            }
            plain = false;
          }
          pairs = false;
        }
        if (!take_plain_or_one(start, stops >> at)) return leave(true);
        continue;
      }
      if (waiting == nullptr) {
        if (out < out_last) {
          waiting = start;
          continue;
        }
        take_one(start);  // the last item, taken or not
        return leave(true);
      }
      // Two fifteen-column values lie at least fourteen characters apart.
      // Once a pair is not taken, the rest of the chunk is read one by
      // one: in a file of mixed spellings most pairs would fail, each
      // after a mispredicted test.
      const char* const value_end = pairs && out < out_last && start - waiting >= 14
                                        ? take_two_fifteen_column<typename Span::token_ends>(waiting, start, end, readable, out)
                                        : nullptr;
      pairs = value_end != nullptr;
      if (value_end != nullptr) {
        out += 2;
        waiting = nullptr;
        if (out == out_end) {
          filled(value_end);
          return leave(true);
        }
        continue;
      }
      if (!take_one(waiting)) return leave(true);
      waiting = start;
    }
    if (nulls != 0) {
      if (waiting != nullptr && !take_one(waiting)) return leave(true);
      return leave(stop_at(p + static_cast<unsigned>(std::countr_zero(nulls))));
    }
    span.passed(p, feeds);
  }
  if (waiting != nullptr && !take_one(waiting)) return leave(true);
  if (crossing != nullptr && !take_one(crossing)) return leave(true);  // the span ends at a separator: not met
  span.settle_at_end();
  return leave(false);
}

#if KELDORAN_DELIMITED_AVX2
// The places of the set bits of `bits`, from p on, into `to`; how many.
// Eight are written whatever their number, with no branch on it: a loop
// that ends with the bits would guess wrong where it ends at nearly every
// chunk, the number of runs changing from one to the next. `to` has room for
// eight past the places written.
[[gnu::target("avx2,bmi,popcnt"), gnu::always_inline]] inline std::size_t places_of(std::uint64_t bits, const char* p,
                                                                                const char** to) {
  const auto count = static_cast<std::size_t>(_mm_popcnt_u64(bits));
  for (int k = 0; k < 8; ++k) {
    to[k] = p + _tzcnt_u64(bits);
    bits = _blsr_u64(bits);
  }
  for (std::size_t k = 8; k < count; ++k) {
    to[k] = p + _tzcnt_u64(bits);
    bits = _blsr_u64(bits);
  }
  return count;
}

// take_runs_of_span<ScannedLines, false> for a statement of mixed
// spellings where the processor has AVX2: the separators found 32
// characters a step, and every run's start and end gathered
// (GatheredRuns) and read four at a time by take_delimited_runs_avx2 (eight
// by take_delimited_runs_avx512 where the processor has AVX-512); a run
// it refuses is read as take_runs_of_span reads it, by
// take_delimited_real32 and then the short forms. It stops where that
// would: at the first run that neither takes, with the items filled, or
// before a null value.
[[gnu::target("avx2,bmi,popcnt")]] bool take_gathered_runs(ValueRuns& runs, const char* p) {
  FreeReadState& state = runs.state;
  ScannedLines span(state);
  float* out = runs.out;
  float* const out_end = runs.out_end;
  std::uint64_t after_comma = runs.after_comma;
  auto leave = [&](bool done) {
    runs.out = out;
    runs.after_comma = after_comma;
    return done;
  };
  const char* const end = span.end();
  const char* const readable = state.readable_end;
  std::uint64_t feeds = 0;  // the line feeds of the chunk at p
  auto stop_at = [&](const char* at) {
    stop_runs_at(runs, span, at, p, feeds);
    return true;
  };
  auto filled = [&](const char* value_end) { stop_runs_filled(runs, span, value_end, p, feeds); };
  // A run of `length` characters from `start` alone: false when it is not
  // taken, or when it fills the last item; the statement then stops.
  auto take_alone = [&](const char* start, std::size_t length) {
    ShortReal32 value{};
    if (readable - start >= 17 && length <= 64) value = take_delimited_real32(start, static_cast<int>(length));
    if (value.end == nullptr) value = take_short_real32_at<LineEnds, true>(start, end, readable);
    if (value.end == nullptr) {
      stop_at(start);
      return false;
    }
    *out = value.value;
    if (++out == out_end) {
      filled(value.end);
      return false;
    }
    return true;
  };
  GatheredRuns gathered;
#if KELDORAN_DELIMITED_AVX512
  const bool eight_at_a_time = reads_eight_at_a_time();  // eight runs a step where it can
#endif
  // The sixteen characters before a run's end are read four at a time:
  // bytes of the unit's buffer, whatever record they belong to.
  const char* const window_floor = state.block->buffer + 16;
  // Reads the whole runs gathered, in order, up to the last whole step of
  // four unless `all`; false when the statement stops at one of them.
  auto read_gathered = [&](bool all) {
    std::size_t i = 0;
    const std::size_t count = gathered.ended;
    while (i < count) {
      if (gathered.ends[i] >= window_floor) {
        const std::size_t left = static_cast<std::size_t>(out_end - out);
        const std::size_t runs_here = count - i < left ? count - i : left;
#if KELDORAN_DELIMITED_AVX512
        const std::size_t taken = eight_at_a_time
                                      ? take_delimited_runs_avx512(gathered.starts + i, gathered.ends + i, runs_here, out)
                                      : take_delimited_runs_avx2(gathered.starts + i, gathered.ends + i, runs_here, out);
#else
        const std::size_t taken = take_delimited_runs_avx2(gathered.starts + i, gathered.ends + i, runs_here, out);
#endif
        out += taken;
        i += taken;
        if (out == out_end) {
          filled(gathered.ends[i - 1]);
          return false;
        }
        if (i == count || (!all && count - i < 4)) break;
      }
      if (!take_alone(gathered.starts[i], static_cast<std::size_t>(gathered.ends[i] - gathered.starts[i]))) return false;
      ++i;
    }
    gathered.keep_from(i);
    return true;
  };
  std::uint64_t run_before = 0;  // the character before the chunk is part of a run
  for (; p < end; p += 64) {
    const std::size_t n = static_cast<std::size_t>(end - p) < 64 ? static_cast<std::size_t>(end - p) : 64;
    const std::uint64_t used = ~std::uint64_t{0} >> (64 - n);
    const SeparatorBits separators = readable - p >= 64 ? separator_bits_avx2(p, readable) : separator_bits<true>(p, n, readable);
    const std::uint64_t blanks = separators.blanks | ~used;
    const std::uint64_t commas = separators.commas & used;
    feeds = separators.feeds & used;
    const std::uint64_t stops = blanks | commas;
    const std::uint64_t run_bits = ~stops;
    const std::uint64_t after_run = (run_bits << 1) | run_before;
    std::uint64_t starts = run_bits & ~after_run;
    std::uint64_t ends = stops & after_run;  // the separator just after each run
    run_before = run_bits >> 63;
    // The comma rule, as take_runs_of_span follows it.
    std::uint64_t nulls = 0;
    if ((commas | after_comma) != 0) {
      const std::uint64_t carries = (commas << 1) | after_comma;
      const std::uint64_t landed = blanks + carries;
      nulls = landed & ~blanks & commas;
      after_comma = (commas >> 63) | std::uint64_t{landed < blanks};
    }
    if (nulls != 0) {
      const std::uint64_t before_null = (nulls & (0 - nulls)) - 1;
      starts &= before_null;
      ends &= before_null;
    }
    gathered.started += places_of(starts, p, gathered.starts + gathered.started);
    gathered.ended += places_of(ends, p, gathered.ends + gathered.ended);
    // Read before a null value, at the span's end, once a few steps are
    // gathered, or once there are runs enough for the items (a statement
    // of a few values reads no further).
    const std::size_t left = static_cast<std::size_t>(out_end - out);
    const bool last = nulls != 0 || end - p <= 64 || gathered.ended >= left;
    if ((last || gathered.ended >= GatheredRuns::steps_gathered) && !read_gathered(last)) return leave(true);
    if (nulls != 0) return leave(stop_at(p + static_cast<unsigned>(std::countr_zero(nulls))));
    span.passed(p, feeds, static_cast<std::int32_t>(_mm_popcnt_u64(feeds)));
  }
  span.settle_at_end();
  return leave(false);
}
#endif

// A statement's runs over lines, neither model output's nor a script's
// plain decimals: gathered and read four at a time where the processor
// can and the items are four or more (a record's one real among integers
// is read faster alone).
bool take_mixed_runs_over_lines(ValueRuns& runs, const char* p) {
#if KELDORAN_DELIMITED_AVX2
  if (!runs.plain_decimals && runs.out_end - runs.out >= 4 && GatheredRuns::reads_four()) return take_gathered_runs(runs, p);
#endif
  return take_runs_of_span<ScannedLines, false>(runs, p);
}

}  // namespace

std::size_t take_value_runs(FreeReadState& state, float* items, std::size_t count, ReadStatus& status) {
  status = ReadStatus::ok;
  if (state.repeat_left > 0 || state.slash || count == 0) return 0;
  // Right after an asterisk a comma is a null value: the general way's case.
  if (state.position > 0 && state.position < state.length && state.record[state.position - 1] == '*') return 0;
  ValueRuns runs{state, items, items, items + count, items + count - 1,
                 std::uint64_t{!state.seen_nonblank || state.last_nonblank == ','}};
  // Chosen once, at the first value: a statement's values are mostly
  // spelt alike. Model output's are read two at a time by their own
  // reading, a script's plain decimals by theirs.
  int model_output = -1;
  for (;;) {
    // A record read to its end needs no span: the next one is taken, and
    // its length chooses how the scan goes on.
    if (state.position < state.length) {
      const char* p = state.record + state.position;
      if (model_output < 0) {
        model_output = looks_like_model_output(p, state.readable_end, count > 1) ? 1 : 0;
        runs.plain_decimals = !model_output && looks_like_plain_decimals(p, state.readable_end);
      }
      // Model output's lines of ten fields are taken whole, many at once,
      // with no search for where each value starts.
      if (model_output && state.position == 0) {
        if (const std::size_t taken = take_model_lines(state, runs.out, static_cast<std::size_t>(runs.out_end - runs.out))) {
          runs.out += taken;
          runs.after_comma = 0;
          if (runs.out == runs.out_end) return runs.stored();
          continue;  // at the end of the last line taken
        }
      }
      // A script's long records of plain decimals and single commas are
      // taken many values a step, as long as they are so.
      if (runs.plain_decimals && state.length >= short_record) {
        if (const std::size_t taken = take_comma_runs(state, runs.out, static_cast<std::size_t>(runs.out_end - runs.out),
                                                      runs.after_comma != 0)) {
          runs.out += taken;
          runs.after_comma = 0;
          if (runs.out == runs.out_end) return runs.stored();
          p = state.record + state.position;
        }
      }
      const bool done = state.length < short_record
                            ? (model_output ? take_runs_of_span<ScannedLines, true>(runs, p)
                                            : take_mixed_runs_over_lines(runs, p))
                            : (model_output ? take_runs_of_span<RecordSpan, true>(runs, p)
                                            : take_runs_of_span<RecordSpan, false>(runs, p));
      if (done) {
        status = runs.status;
        return runs.stored();
      }
    }
    if (!take_record(state)) {
      status = reached_end_of_file(state);
      return runs.stored();
    }
  }
}

}  // namespace keldoran::records
