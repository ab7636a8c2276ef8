// Which characters of a unit's buffer separate values (blanks, tabs, line
// ends and commas), 64 at a time, as the bits of two words: bit i for the
// i-th character.
//
// The free-format reader finds where its values start from these bits
// rather than by stepping from one value's end to the next: each value's
// position is then known without waiting for the value before it to be
// read, so the processor can work on several values at once. A line end
// (a line feed, and a carriage return just before one) separates values as
// a record's end does, so the bits may span several records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/wide_readings.h"
#include "numbers/char_classes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KELDORAN_SEPARATOR_BITS_SSE2 1
#endif

namespace keldoran::records {

struct SeparatorBits {
  std::uint64_t blanks = 0;  // spaces, tabs and line ends
  std::uint64_t commas = 0;
  std::uint64_t feeds = 0;   // line feeds alone: where records end
};

#ifdef KELDORAN_SEPARATOR_BITS_SSE2
// The 16 bits of a compare's matches, placed as block `block` of 64.
inline std::uint64_t block_bits(__m128i matches, int block) {
  return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(matches)))
         << static_cast<unsigned>(16 * block);
}
#endif

// The separators among the n (at most 64) characters from p; `readable`
// marks how far characters may be looked at, at least p + n. Bits from n up
// may be anything. With line_ends, a line feed, and a carriage return just
// before one, separate values too (and the line feeds are marked); a
// carriage return elsewhere is a record's own character. Without, the
// characters are those of one record, which holds neither.
template <bool line_ends>
inline SeparatorBits separator_bits(const char* p, std::size_t n, const char* readable) {
  SeparatorBits bits;
#ifdef KELDORAN_SEPARATOR_BITS_SSE2
  if (readable - p >= 64) {
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    __m128i comma_blocks[4];
    __m128i feed_blocks[4];
    __m128i return_blocks[4];
    __m128i any_comma = _mm_setzero_si128();
    for (int block = 0; block < 4; ++block) {
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
      __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(chars, space), _mm_cmpeq_epi8(chars, tab));
      if constexpr (line_ends) {
        feed_blocks[block] = _mm_cmpeq_epi8(chars, line_feed);
        return_blocks[block] = _mm_cmpeq_epi8(chars, carriage_return);
        blank = _mm_or_si128(blank, feed_blocks[block]);
      }
      bits.blanks |= block_bits(blank, block);
      comma_blocks[block] = _mm_cmpeq_epi8(chars, comma);
      any_comma = _mm_or_si128(any_comma, comma_blocks[block]);
    }
    if constexpr (line_ends) {
      // Carriage returns are looked at in every chunk, with no test for
      // them: files mix CR LF and LF lines.
      std::uint64_t returns = 0;
      for (int block = 0; block < 4; ++block) {
        bits.feeds |= block_bits(feed_blocks[block], block);
        returns |= block_bits(return_blocks[block], block);
      }
      const std::uint64_t feed_after = (bits.feeds >> 1) | (std::uint64_t{readable - p > 64 && p[64] == '\n'} << 63);
      bits.blanks |= returns & feed_after;
    }
    // Model output has no commas: one test of all 64 characters then
    // spares it the four comma masks.
    if (_mm_movemask_epi8(any_comma) == 0) return bits;
    for (int block = 0; block < 4; ++block) bits.commas |= block_bits(comma_blocks[block], block);
    return bits;
  }
#else
  (void)readable;
#endif
  for (std::size_t i = 0; i < n; ++i) {
    const bool line_end = line_ends && (p[i] == '\n' || (p[i] == '\r' && p + i + 1 < readable && p[i + 1] == '\n'));
    bits.blanks |= std::uint64_t{numbers::is_blank(p[i]) || line_end} << i;
    bits.feeds |= std::uint64_t{line_ends && p[i] == '\n'} << i;
    bits.commas |= std::uint64_t{p[i] == ','} << i;
  }
  return bits;
}

#if KELDORAN_AVX2_READINGS
// The 32 bits of a compare's matches, placed `shift` bits up.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t half_bits(__m256i matches, unsigned shift) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(matches))) << shift;
}

// separator_bits<true> for a processor with AVX2, the 64 characters from p
// in two steps of 32; at least 64 characters from p must be readable.
[[gnu::target("avx2")]] inline SeparatorBits separator_bits_avx2(const char* p, const char* readable) {
  SeparatorBits bits;
  std::uint64_t returns = 0;
  for (int half = 0; half < 2; ++half) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
    const __m256i feed = _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('\n'));
    const __m256i blank = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chars, _mm256_set1_epi8(' ')),
                                                          _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('\t'))),
                                          feed);
    const unsigned shift = 32u * static_cast<unsigned>(half);
    bits.blanks |= half_bits(blank, shift);
    bits.feeds |= half_bits(feed, shift);
    returns |= half_bits(_mm256_cmpeq_epi8(chars, _mm256_set1_epi8('\r')), shift);
    bits.commas |= half_bits(_mm256_cmpeq_epi8(chars, _mm256_set1_epi8(',')), shift);
  }
  const std::uint64_t feed_after = (bits.feeds >> 1) | (std::uint64_t{readable - p > 64 && p[64] == '\n'} << 63);
  bits.blanks |= returns & feed_after;
  return bits;
}
#endif

}  // namespace keldoran::records
