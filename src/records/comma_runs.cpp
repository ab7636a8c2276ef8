#include "records/internal/comma_runs.h"

#include <cstdint>

#include "numbers/plain_decimal_batch.h"
#include "records/internal/comma_places.h"
#include "records/internal/four_at_a_time.h"
#include "records/internal/free_read_steps.h"

namespace keldoran::records {
namespace {

constexpr std::size_t step = comma_step;
// Runs read in one call, at the least.
constexpr std::size_t batch = 192;
// What the reading of a run may look at from its start: its sign and eight
// characters.
constexpr std::size_t run_reach = 9;

// How a step finds its commas and places them, and how a batch of runs is
// read: the portable way, two runs at a time where there is SSE2.
struct PortableReading {
  static std::uint64_t commas(const char* p) { return comma_bits(p); }
  static std::size_t place(const char* p, std::uint64_t commas, const char** to) { return place_commas(p, commas, to); }
  static std::size_t take(const char* const* bounds, std::size_t count, float* out) {
    return numbers::take_plain_decimals(bounds, count, out);
  }
};

#if KELDORAN_PLAIN_DECIMAL_AVX2
struct FourAtATimeReading : PortableReading {
  static std::size_t take(const char* const* bounds, std::size_t count, float* out) {
    return numbers::take_plain_decimals_avx2(bounds, count, out);
  }
};
#endif

#if KELDORAN_PLAIN_DECIMAL_AVX512
// Eight runs a step where the processor has AVX-512, the commas placed one
// by one where it lacks the byte compress.
struct EightAtATimeReading : PortableReading {
  static std::size_t take(const char* const* bounds, std::size_t count, float* out) {
    return numbers::take_plain_decimals_avx512(bounds, count, out);
  }
};

// With the byte compress too, a step's commas are one comparison and their
// places are packed (comma_places.h).
struct PackedReading {
  [[gnu::target(KELDORAN_COMMA_PLACES_AVX512_TARGET)]] static std::uint64_t commas(const char* p) {
    return comma_bits_avx512(p);
  }
  [[gnu::target(KELDORAN_COMMA_PLACES_AVX512_TARGET)]] static std::size_t place(const char* p, std::uint64_t commas,
                                                                                const char** to) {
    return place_commas_avx512(p, commas, to);
  }
  static std::size_t take(const char* const* bounds, std::size_t count, float* out) {
    return numbers::take_plain_decimals_avx512(bounds, count, out);
  }
};
#endif

// The commas' bits without those past the `room`-th: a step has at most 32
// (no two are neighbours), so only the last steps of a statement count.
std::uint64_t first_commas(std::uint64_t commas, std::size_t room) {
  if (room >= 32) return commas;
  while (static_cast<std::size_t>(__builtin_popcountll(commas)) > room) {
    commas &= ~(std::uint64_t{1} << (63 - __builtin_clzll(commas)));
  }
  return commas;
}

template <class Reading>
[[gnu::always_inline]] inline std::size_t take_runs_with(FreeReadState& state, float* items, std::size_t count,
                                                         bool after_comma) {
  const char* const end = state.record + state.length;
  const char* p = state.record + state.position;
  if (p < end && *p == ',') {
    if (after_comma) return 0;  // a null value: the general way's
    ++p;
  }
  // A run's reading looks at the eight characters before its end: bytes of
  // the unit's buffer, whatever record they belong to.
  if (p - state.block->buffer < 8) return 0;
  std::size_t stored = 0;
  const char* last_end = nullptr;  // the end of the last value taken
  // The runs' separators, gathered over steps and read a batch at a time:
  // the commas that end them, after the place just before the first; room
  // for a whole step's places past the batch.
  const char* bounds[batch + step + 1];
  while (stored < count) {
    bounds[0] = p - 1;
    std::size_t found = 0;
    bool stop = false;
    // Each step finds the runs that start in the 64 characters from p and
    // end at a comma among them; the next step starts at the first that
    // does not.
    while (found < batch && stored + found < count && static_cast<std::size_t>(end - p) >= step + run_reach) {
      std::uint64_t commas = Reading::commas(p);
      // A comma right after another (or at p) closes an empty run, a null
      // value: the runs up to it are read, then the general way takes over.
      const std::uint64_t nulls = commas & ((commas >> 1) | 1);
      if (nulls != 0) {
        commas &= ((nulls & (0 - nulls)) << 1) - 1;  // up to the first of the two
        stop = true;
      }
      if (commas == 0) {  // a run longer than a step is none of these
        stop = true;
        break;
      }
      commas = first_commas(commas, count - stored - found);
      found += Reading::place(p, commas, bounds + found + 1);
      p += 64 - __builtin_clzll(commas);  // just after the last comma placed
      if (stop) break;
    }
    if (found == 0) break;
    const std::size_t taken = Reading::take(bounds, found, items + stored);
    if (taken > 0) last_end = bounds[taken];
    stored += taken;
    if (stop || taken < found) break;
  }
  if (stored == 0) return 0;
  state.position = static_cast<std::size_t>(last_end - state.record);
  free_read_steps::saw(state, last_end[-1]);
  return stored;
}

#if KELDORAN_PLAIN_DECIMAL_AVX512
[[gnu::target(KELDORAN_COMMA_PLACES_AVX512_TARGET)]] std::size_t take_runs_packed(FreeReadState& state, float* items,
                                                                               std::size_t count, bool after_comma) {
  return take_runs_with<PackedReading>(state, items, count, after_comma);
}
#endif

}  // namespace

std::size_t take_comma_runs(FreeReadState& state, float* items, std::size_t count, bool after_comma) {
#if KELDORAN_PLAIN_DECIMAL_AVX512
  if (packs_bytes()) return take_runs_packed(state, items, count, after_comma);
  if (reads_eight_at_a_time()) return take_runs_with<EightAtATimeReading>(state, items, count, after_comma);
#endif
#if KELDORAN_PLAIN_DECIMAL_AVX2
  if (reads_four_at_a_time()) return take_runs_with<FourAtATimeReading>(state, items, count, after_comma);
#endif
  return take_runs_with<PortableReading>(state, items, count, after_comma);
}

}  // namespace keldoran::records
