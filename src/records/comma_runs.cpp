#include "records/internal/comma_runs.h"

#include <cstdint>

#include "numbers/plain_decimal_batch.h"
#include "records/internal/four_at_a_time.h"
#include "records/internal/free_read_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::records {
namespace {

constexpr std::size_t step = 64;
// Runs read in one call, at the least.
constexpr std::size_t batch = 192;
// What the reading of a run may look at from its start: its sign and eight
// characters.
constexpr std::size_t run_reach = 9;

// The commas among the 64 characters from p, as bit i for the i-th.
std::uint64_t comma_bits(const char* p) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  for (int block = 0; block < 4; ++block) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, comma))))
            << (16 * block);
  }
#else
  for (std::size_t i = 0; i < step; ++i) bits |= std::uint64_t{p[i] == ','} << i;
#endif
  return bits;
}

std::size_t take_runs(const char* const* bounds, std::size_t count, float* out) {
#if KELDORAN_PLAIN_DECIMAL_AVX2
  if (reads_four_at_a_time()) return numbers::take_plain_decimals_avx2(bounds, count, out);
#endif
  return numbers::take_plain_decimals(bounds, count, out);
}

}  // namespace

std::size_t take_comma_runs(FreeReadState& state, float* items, std::size_t count, bool after_comma) {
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
  // the commas that end them, after the place just before the first.
  const char* bounds[batch + step + 1];
  while (stored < count) {
    bounds[0] = p - 1;
    std::size_t found = 0;
    bool stop = false;
    // Each step finds the runs that start in the 64 characters from p and
    // end at a comma among them; the next step starts at the first that
    // does not.
    while (found < batch && stored + found < count && static_cast<std::size_t>(end - p) >= step + run_reach) {
      std::uint64_t commas = comma_bits(p);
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
      for (; commas != 0 && stored + found < count; commas &= commas - 1) {
        bounds[++found] = p + __builtin_ctzll(commas);
      }
      p = bounds[found] + 1;
      if (stop) break;
    }
    if (found == 0) break;
    const std::size_t taken = take_runs(bounds, found, items + stored);
    if (taken > 0) last_end = bounds[taken];
    stored += taken;
    if (stop || taken < found) break;
  }
  if (stored == 0) return 0;
  state.position = static_cast<std::size_t>(last_end - state.record);
  free_read_steps::saw(state, last_end[-1]);
  return stored;
}

}  // namespace keldoran::records
