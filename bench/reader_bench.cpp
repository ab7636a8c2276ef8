// The free-format reader on RF-style files of every spelling, beside the
// floor of reading the model-output file in blocks and counting its lines
// with memchr.
//
// Each file holds 450 records of a label, three integers and 800 reals
// (about 5 to 6 MB), the values spelt one way:
//
//   model        "  0.1234568E+02", ten to a line, CR LF line ends
//   model_line   the same fields, all 800 on one line
//   comma        "%.4g" joined by commas, one line per record
//   comma_ten    the same, ten values to a line
//   comma_blank  "%.4g" joined by ", "
//   blank        "%.4g" joined by a blank
//   d_exponent   "1.234568D+02", blanks between
//   lower_e      "1.2346e+02"
//   signed       "+123.457" and "-0.042"
//   fixed        "123.4568", no exponent
//   integer      "123"
//   long_fixed   "123.4567891": more than nine significant digits, which
//                the reader takes the general way
//   quoted_text  "'123.46'": the 800 values read into text items of 6
//
// Every iteration reads a file from its start, one RF statement per record
// (804 items), so each spelling's values/s is directly its cost per value:
//
//   free_reader/SPELLING  units, record cutting, value scan and conversions
//   record_cutting        the model file's records only (next_input_record)
//   real_conversion       text_to_real32 alone on the model file's 360,000
//                         real tokens, already cut out
//   line_scan_floor/N     the model file in N-byte blocks, lines counted
//
// run_reader_bench.sh runs them interleaved and prints medians and ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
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

const char* const spellings[] = {"model",      "model_line", "comma", "comma_ten", "comma_blank",
                                 "blank",      "d_exponent", "lower_e", "signed",  "fixed",
                                 "integer",    "long_fixed", "quoted_text"};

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
std::string model_field(double value) {
  char field[32];
  if (value == 0) {
    std::snprintf(field, sizeof field, "%15s", "0.0000000E+00");
    return field;
  }
  // "%.6E" gives d.ddddddE+xx; the field wants 0.dddddddE+(xx+1).
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.6E", std::fabs(value));
  const int exponent = std::atoi(scientific + 9) + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%s0.%c%.6sE%+03d", value < 0 ? "-" : "", scientific[0], scientific + 2, exponent);
  std::snprintf(field, sizeof field, "%15s", text);
  return field;
}

// One value in the spelling's own form (model fields aside).
std::string spelt(const std::string& spelling, double value) {
  char text[48];
  if (spelling == "d_exponent") {
    std::snprintf(text, sizeof text, "%.6E", value);
    *std::strchr(text, 'E') = 'D';
  } else if (spelling == "lower_e") {
    std::snprintf(text, sizeof text, "%.4e", value);
  } else if (spelling == "signed") {
    std::snprintf(text, sizeof text, "%+.3f", value);
  } else if (spelling == "fixed") {
    std::snprintf(text, sizeof text, "%.4f", value);
  } else if (spelling == "integer") {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else if (spelling == "long_fixed") {
    std::snprintf(text, sizeof text, "%.7f", value + (value < 0 ? -100.0 : 100.0));
  } else if (spelling == "quoted_text") {
    std::snprintf(text, sizeof text, "'%.5g'", value);
  } else {
    std::snprintf(text, sizeof text, "%.4g", value);
  }
  return text;
}

std::string rf_file_text(const std::string& spelling) {
  ValueSource source;
  const bool model = spelling == "model" || spelling == "model_line";
  const bool one_line = spelling != "model" && spelling != "comma_ten";
  const char* const separator = spelling == "comma" || spelling == "comma_ten" ? ","
                                : spelling == "comma_blank"                    ? ", "
                                                                               : " ";
  const char* const line_end = model ? "\r\n" : "\n";
  std::string text;
  for (int period = 1; period <= record_count; ++period) {
    char header[64];
    std::snprintf(header, sizeof header, " RF1%03d%s1%s1%s%d", period, separator, separator, separator, period);
    text += header;
    text += one_line && !model ? separator : line_end;
    for (int cell = 0; cell < cell_count; ++cell) {
      const double value = source.next();
      text += model ? model_field(value) : spelt(spelling, value);
      const bool last = cell + 1 == cell_count;
      if (last || (!one_line && (cell + 1) % values_per_line == 0)) {
        text += line_end;
      } else if (!model) {
        text += separator;
      }
    }
  }
  return text;
}

// An input file, written once per process and removed at its end.
class InputFile {
 public:
  explicit InputFile(const std::string& spelling) {
    path_ = (std::filesystem::temp_directory_path() /
             ("keldoran_reader_bench_" + spelling + "_" + std::to_string(std::random_device{}()) + ".txt"))
                .string();
    const std::string text = rf_file_text(spelling);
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

const InputFile& input(const std::string& spelling = "model") {
  static std::map<std::string, InputFile> files;
  auto found = files.find(spelling);
  if (found == files.end()) found = files.try_emplace(spelling, spelling).first;
  return found->second;
}

// The model file's text in memory with its real tokens cut out, for the
// conversions alone.
struct RealTokens {
  std::string text = rf_file_text("model");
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

void report_rates(benchmark::State& state, std::size_t file_size) {
  const std::int64_t iterations = state.iterations();
  state.SetBytesProcessed(iterations * static_cast<std::int64_t>(file_size));
  state.counters["values/s"] = benchmark::Counter(static_cast<double>(iterations * record_count * items_per_record),
                                                  benchmark::Counter::kIsRate);
}

void free_reader(benchmark::State& state, const std::string& spelling) {
  const InputFile& file = input(spelling);
  const bool text_items = spelling == "quoted_text";
  static records::FreeReadState statement;  // its text buffer is large
  char label[6];
  std::int32_t first = 0, second = 0, period_number = 0;
  std::vector<float> row(cell_count);
  std::vector<char> words(6 * cell_count);
  for (auto _ : state) {
    // Reconnecting closes the file and starts again from its first byte.
    runtime::open_unit(rf_unit, file.path(), runtime::StatusArgument::of("OLD"));
    for (int record = 0; record < record_count; ++record) {
      records::begin_free_read(statement, rf_unit, false);
      records::read_free_text(statement, label, sizeof label);
      records::read_free_integer(statement, first);
      records::read_free_integer(statement, second);
      records::read_free_integer(statement, period_number);
      if (text_items) {
        for (int cell = 0; cell < cell_count; ++cell) records::read_free_text(statement, &words[6 * cell], 6);
      } else {
        records::read_free_reals(statement, row.data(), row.size());
      }
      records::end_free_read(statement);
    }
    benchmark::DoNotOptimize(row.data());
    benchmark::DoNotOptimize(words.data());
    benchmark::DoNotOptimize(period_number);
    benchmark::ClobberMemory();
  }
  if (period_number != record_count) state.SkipWithError("the last record is not the last period");
  report_rates(state, file.size());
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
  report_rates(state, input().size());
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
  report_rates(state, file.text.size());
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
  report_rates(state, input().size());
}

// One free_reader benchmark per spelling, registered before main runs.
const bool registered = [] {
  for (const char* spelling : spellings) {
    benchmark::RegisterBenchmark((std::string("free_reader/") + spelling).c_str(),
                                 [spelling](benchmark::State& state) { free_reader(state, spelling); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

BENCHMARK(record_cutting)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(real_conversion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(line_scan_floor)->Arg(8192)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
