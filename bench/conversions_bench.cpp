// Time per value of the decimal conversions, beside the standard library's
// conversions of the same inputs: text_to_real32 against std::from_chars and
// std::strtof; real32_to_digits (4 digits) against std::to_chars with
// precision 3 and snprintf("%.3E"); real32_to_shortest_text against
// std::to_chars's shortest form. One value per iteration, cycling through
// a fixed set of inputs so branch prediction cannot learn a single one.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numbers/conversions.h"
#include "numbers/real32_shortest.h"
#include "records/fixed_records.h"

namespace {

using keldoran::numbers::real32_to_digits;
using keldoran::numbers::text_to_real32;

// The loops pick an input with i++ & (set_size - 1), which wraps only because the size is a power
// of two: the mask is 1023, so index 1024 comes back to 0.
constexpr std::size_t set_size = 1024;  // a power of two

// The numbers are the benchmark arguments 0 to 2 and also index the names in set_label, so all
// three must keep the same order.
enum TokenStyle { scaled_fraction = 0, short_decimal = 1, short_exponent = 2 };

// "0.1234568E+02": how the input files are written; "12.5"; "-3.25E-4".
std::vector<std::string> make_tokens(int style) {
  // One fixed seed per style, so every function timed on a style gets the same tokens.
  std::mt19937 rng(static_cast<unsigned>(style) + 1);
  std::vector<std::string> tokens;
  char buffer[32];
  for (std::size_t i = 0; i < set_size; ++i) {
    // Two separate declarators draw in a fixed order; two rng() calls among the arguments of one
    // call would not.
    const unsigned a = rng(), b = rng();
    switch (style) {
      case scaled_fraction:
        // The mantissa stays within 1000000 to 9999999, so the digit after the point is never
        // zero, and the exponent runs from -5 to 5. With a = 234568 and b = 7 the token is
        // "-0.1234568E+02", negative because a divides by 4.
        std::snprintf(buffer, sizeof buffer, "%s0.%07uE%+03d", a % 4 ? "" : "-", 1000000 + a % 9000000,
                      static_cast<int>(b % 11) - 5);
        break;
      case short_decimal:
        std::snprintf(buffer, sizeof buffer, "%u.%u", a % 1000, b % 100);
        break;
      default:
        // With a = 2 and b = 25 this gives "-3.25E-8": b supplies both the fraction and the
        // exponent, which runs from -1 to -9.
        std::snprintf(buffer, sizeof buffer, "-%u.%02uE%d", 1 + a % 9, b % 100, -1 - static_cast<int>(b % 9));
        break;
    }
    tokens.emplace_back(buffer);
  }
  return tokens;
}

std::vector<float> make_finite_floats() {
  std::mt19937 rng(7);
  std::vector<float> values;
  while (values.size() < set_size) {
    // Drawing random bit patterns spreads the values over the exponents, tiny and huge alike,
    // where a uniform draw over a range would favour large magnitudes.
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // Infinity minus infinity is NaN, which fails the comparison with 0. A rejected draw is
    // replaced by the next, so the set always fills.
    if (v == v && v - v == 0) values.push_back(v);  // finite: neither NaN nor infinite
  }
  return values;
}

void set_label(benchmark::State& state) {
  static const char* const names[] = {"0.1234568E+02", "12.5", "-3.25E-4"};
  state.SetLabel(names[state.range(0)]);
}

void BM_text_to_real32(benchmark::State& state) {
  const std::vector<std::string> tokens = make_tokens(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& t = tokens[i++ & (set_size - 1)];
    benchmark::DoNotOptimize(text_to_real32(t.data(), t.size()));
  }
  set_label(state);
}

void BM_from_chars_float(benchmark::State& state) {
  const std::vector<std::string> tokens = make_tokens(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& t = tokens[i++ & (set_size - 1)];
    float value;
    benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
    // The parsed number comes back through the reference, apart from the returned result, so both
    // are kept alive.
    benchmark::DoNotOptimize(value);
  }
  set_label(state);
}

void BM_strtof(benchmark::State& state) {
  const std::vector<std::string> tokens = make_tokens(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtof(tokens[i++ & (set_size - 1)].c_str(), nullptr));
  }
  set_label(state);
}

// DenseRange includes both ends, so this runs styles 0, 1 and 2.
BENCHMARK(BM_text_to_real32)->DenseRange(0, 2);
BENCHMARK(BM_from_chars_float)->DenseRange(0, 2);
BENCHMARK(BM_strtof)->DenseRange(0, 2);

void BM_real32_to_digits_4(benchmark::State& state) {
  const std::vector<float> values = make_finite_floats();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(real32_to_digits(values[i++ & (set_size - 1)], 4));
}

void BM_to_chars_scientific_3(benchmark::State& state) {
  const std::vector<float> values = make_finite_floats();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (set_size - 1)],
                                           std::chars_format::scientific, 3));
    // Makes the compiler treat the characters in buffer as read, so their stores cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
}

void BM_snprintf_3E(benchmark::State& state) {
  const std::vector<float> values = make_finite_floats();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(buffer, sizeof buffer, "%.3E", static_cast<double>(values[i++ & (set_size - 1)])));
    benchmark::ClobberMemory();
  }
}

// The tables' field (12 columns, 4 digits) of random finite floats and of
// table-like totals (a few decades around 10^3, either sign).
void BM_table_field(benchmark::State& state) {
  std::vector<float> values = make_finite_floats();
  if (state.range(0) == 1) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-5000.0f, 5000.0f);
    for (float& v : values) v = spread(rng);
  }
  std::size_t i = 0;
  char field[12];
  for (auto _ : state) {
    keldoran::records::format_exponent_field(values[i++ & (set_size - 1)], 12, 4, field);
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) == 0 ? "random bit patterns" : "totals within +-5000");
}

// The budget's shortest text of random finite floats and of sums like the
// budget's (a few decades around 10^3, either sign, most of them 7 or 8
// digits), each text written after the one before as the budget's lines
// are built, beside the standard library's shortest conversion.
std::vector<float> make_shortest_inputs(std::int64_t kind) {
  std::vector<float> values = make_finite_floats();
  if (kind == 1) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> spread(-5000.0f, 5000.0f);
    for (float& v : values) v = spread(rng);
  }
  return values;
}

template <typename Write>
void shortest_texts(benchmark::State& state, Write write) {
  const std::vector<float> values = make_shortest_inputs(state.range(0));
  std::vector<char> buffer(set_size * (keldoran::numbers::shortest_text_capacity + 1));
  std::size_t i = 0;
  char* at = buffer.data();
  for (auto _ : state) {
    const std::size_t k = i++ & (set_size - 1);
    if (k == 0) at = buffer.data();
    at += write(values[k], at);
    *at++ = ',';
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(at);
  state.SetLabel(state.range(0) == 0 ? "random bit patterns" : "sums within +-5000");
}

void BM_real32_to_shortest_text(benchmark::State& state) {
  shortest_texts(state, [](float v, char* out) { return keldoran::numbers::real32_to_shortest_text(v, out); });
}

void BM_to_chars_shortest(benchmark::State& state) {
  shortest_texts(state, [](float v, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + keldoran::numbers::shortest_text_capacity, v).ptr - out);
  });
}

BENCHMARK(BM_real32_to_digits_4);
BENCHMARK(BM_table_field)->DenseRange(0, 1);
BENCHMARK(BM_real32_to_shortest_text)->DenseRange(0, 1);
BENCHMARK(BM_to_chars_shortest)->DenseRange(0, 1);
BENCHMARK(BM_to_chars_scientific_3);
BENCHMARK(BM_snprintf_3E);

}  // namespace
