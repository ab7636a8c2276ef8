// The free-format reader on an RF-style file, beside the floor of reading the
// same file in blocks and counting its lines with memchr.
//
// The file holds 450 records of a label, three integers and 800 reals written
// "  0.1234568E+02", ten to a line, CR LF line ends (about 5.5 MB). Every
// iteration reads it from its start:
//
//   free_reader          units, record cutting, value scan and conversions:
//                        the RF statement of the program, 804 items a record
//   record_cutting       the unit's records only (next_input_record)
//   real_conversion      text_to_real32 alone on the file's 360,000 real
//                        tokens, already cut out: the conversions' share
//   line_scan_floor/N    the file in N-byte blocks, lines counted with memchr
//
// run_reader_bench.sh runs them interleaved and prints medians and ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numbers/conversions.h"
#include "records/free_read.h"
#include "records/input_records.h"
#include "runtime/unit_connection.h"
#include "line_scan_floor.h"

namespace {

namespace records = keldoran::records;
namespace numbers = keldoran::numbers;
namespace runtime = keldoran::runtime;

constexpr int record_count = 450;
constexpr int cell_count = 800;
constexpr int values_per_line = 10;
constexpr int items_per_record = 4 + cell_count;
constexpr std::int32_t rf_unit = 9;

// A reproducible spread of values over six decades, both signs, some zeros.
class ValueSource {
 public:
  double next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state_ >> 11) * 0x1p-53;
    const double magnitude = unit < 0.02 ? 0.0 : std::pow(10.0, 6.0 * unit - 3.0);
    return (state_ >> 7) % 10 < 3 ? -magnitude : magnitude;
  }

 private:
  std::uint64_t state_ = 20261213;
};

// "  0.1234568E+02": a 15-column field, seven digits after "0.".
void append_field(std::string& out, double value) {
  char field[32];
  if (value == 0) {
    std::snprintf(field, sizeof field, "%15s", "0.0000000E+00");
    out += field;
    return;
  }
  // "%.6E" gives d.ddddddE+xx; the field wants 0.dddddddE+(xx+1).
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.6E", std::fabs(value));
  const int exponent = std::atoi(scientific + 9) + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%s0.%c%.6sE%+03d", value < 0 ? "-" : "", scientific[0], scientific + 2, exponent);
  std::snprintf(field, sizeof field, "%15s", text);
  out += field;
}

std::string rf_file_text() {
  ValueSource source;
  std::string text;
  for (int period = 1; period <= record_count; ++period) {
    char header[64];
    std::snprintf(header, sizeof header, " RF1%03d%6d%6d%6d\r\n", period, 1, 1, period);
    text += header;
    for (int cell = 0; cell < cell_count; ++cell) {
      append_field(text, source.next());
      if ((cell + 1) % values_per_line == 0 || cell + 1 == cell_count) text += "\r\n";
    }
  }
  return text;
}

// The input file, written once per process and removed at its end.
class InputFile {
 public:
  InputFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("keldoran_reader_bench_" + std::to_string(std::random_device{}()) + ".txt"))
                .string();
    const std::string text = rf_file_text();
    size_ = text.size();
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
      std::perror(path_.c_str());
      std::exit(1);
    }
  }
  ~InputFile() { std::filesystem::remove(path_); }

  const std::string& path() const { return path_; }
  std::size_t size() const { return size_; }

 private:
  std::string path_;
  std::size_t size_ = 0;
};

// The file's text in memory with its real tokens cut out, for the
// conversions alone.
struct RealTokens {
  std::string text = rf_file_text();
  std::vector<std::pair<std::size_t, std::size_t>> tokens;  // offset, length

  RealTokens() {
    std::size_t line_start = 0;
    while (line_start < text.size()) {
      const std::size_t line_end = text.find('\n', line_start);
      // Record headers begin with a label; lines of reals with blanks.
      const bool header = text.compare(line_start, 3, " RF") == 0;
      for (std::size_t p = line_start; !header && p < line_end;) {
        while (p < line_end && (text[p] == ' ' || text[p] == '\r')) ++p;
        const std::size_t start = p;
        while (p < line_end && text[p] != ' ' && text[p] != '\r') ++p;
        if (p > start) tokens.emplace_back(start, p - start);
      }
      line_start = line_end + 1;
    }
  }
};

const InputFile& input() {
  static const InputFile file;
  return file;
}

void report_rates(benchmark::State& state, std::int64_t values_per_iteration) {
  const std::int64_t iterations = state.iterations();
  state.SetBytesProcessed(iterations * static_cast<std::int64_t>(input().size()));
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(iterations * values_per_iteration), benchmark::Counter::kIsRate);
}

void free_reader(benchmark::State& state) {
  const std::string& path = input().path();
  static records::FreeReadState statement;  // its text buffer is large
  char label[6];
  std::int32_t first = 0, second = 0, period_number = 0;
  std::vector<float> row(cell_count);
  for (auto _ : state) {
    // Reconnecting closes the file and starts again from its first byte.
    runtime::open_unit(rf_unit, path, runtime::StatusArgument::of("OLD"));
    for (int record = 0; record < record_count; ++record) {
      records::begin_free_read(statement, rf_unit, false);
      records::read_free_text(statement, label, sizeof label);
      records::read_free_integer(statement, first);
      records::read_free_integer(statement, second);
      records::read_free_integer(statement, period_number);
      records::read_free_reals(statement, row.data(), row.size());
      records::end_free_read(statement);
    }
    benchmark::DoNotOptimize(row.data());
    benchmark::DoNotOptimize(period_number);
    benchmark::ClobberMemory();
  }
  if (period_number != record_count) state.SkipWithError("the last record is not the last period");
  report_rates(state, static_cast<std::int64_t>(record_count) * items_per_record);
}

void record_cutting(benchmark::State& state) {
  const std::string& path = input().path();
  std::int64_t records = 0;
  for (auto _ : state) {
    runtime::open_unit(rf_unit, path, runtime::StatusArgument::of("OLD"));
    runtime::UnitBlock& block = runtime::acquire_unit(rf_unit);
    records = 0;
    for (;;) {
      const records::InputRecord record = records::next_input_record(block);
      if (record.end_of_file) break;
      benchmark::DoNotOptimize(record.data);
      ++records;
    }
    runtime::release_unit(rf_unit);
  }
  state.counters["records"] = static_cast<double>(records);
  report_rates(state, static_cast<std::int64_t>(record_count) * items_per_record);
}

void real_conversion(benchmark::State& state) {
  static const RealTokens file;
  float sum = 0;
  for (auto _ : state) {
    for (const auto& [offset, length] : file.tokens) {
      sum += numbers::text_to_real32(file.text.data() + offset, length).value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["tokens"] = static_cast<double>(file.tokens.size());
  report_rates(state, static_cast<std::int64_t>(record_count) * items_per_record);
}

void line_scan_floor(benchmark::State& state) {
  const std::string& path = input().path();
  std::vector<char> block(static_cast<std::size_t>(state.range(0)));
  std::int64_t lines = 0;
  for (auto _ : state) {
    // Plain stdio: the unit keeps the file open between benchmarks, and the
    // platform's sharing rule would refuse a second opener.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("cannot open the input file");
      break;
    }
    lines = static_cast<std::int64_t>(keldoran::bench::count_lines(file, block));
    std::fclose(file);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  report_rates(state, static_cast<std::int64_t>(record_count) * items_per_record);
}

BENCHMARK(free_reader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(record_cutting)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(real_conversion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(line_scan_floor)->Arg(8192)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
