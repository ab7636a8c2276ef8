/*
 * Builds inputs and expected tables from one rule, so the two cannot drift apart. A QuarterRun
 * gives each RF value as a whole number of quarters; rf_text() prints those values as input, while
 * table() sums the same integers by reach. Only the finished totals pass through quarters() and
 * field(), so no floating-point arithmetic enters the expected bytes. run_outputs() then decides
 * which set's table belongs in which output file.
 */
#include "tabulation_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace keldoran::e2e::tab {

// Works on the digit text alone. "-0.25" gives digits 025 with the point after one digit and the
// first nonzero at index 1, so the exponent is 0 and the result is " -0.2500E+00". A zero loses
// its sign and gives kZeroField.
std::string field(const std::string& decimal) {
  const bool negative = !decimal.empty() && decimal[0] == '-';
  std::string digits;
  std::size_t point = std::string::npos;
  for (std::size_t i = negative ? 1 : 0; i < decimal.size(); ++i) {
    if (decimal[i] == '.') {
      point = digits.size();
    } else {
      digits += decimal[i];
    }
  }
  if (point == std::string::npos) point = digits.size();
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return kZeroField;

  // value = 0.d1 d2 d3 ... x 10^exponent, d1 the first nonzero digit
  int exponent = static_cast<int>(point) - static_cast<int>(first);
  const std::string significant = digits.substr(first);
  std::string kept = significant.substr(0, 4);
  kept.resize(4, '0');
  const std::string rest = significant.size() > 4 ? significant.substr(4) : "";
  bool up = false;
  if (!rest.empty() && rest[0] > '5') up = true;
  if (!rest.empty() && rest[0] == '5') {
    const bool beyond_half = rest.find_first_not_of('0', 1) != std::string::npos;
    // On an exact tie the last kept digit decides: 1234.5 keeps 1234 because 4 is even, while
    // 1233.5 goes up to 1234.
    up = beyond_half || (kept[3] - '0') % 2 == 1;
  }
  if (up) {
    int q = std::stoi(kept) + 1;
    // Rounding 9999.6 up gives 10000, five digits, so it becomes 1000 with the exponent raised
    // from 4 to 5.
    if (q == 10000) {
      q = 1000;
      ++exponent;
    }
    kept = std::to_string(q);
  }
  const int magnitude = std::abs(exponent);
  return std::string(negative ? " -" : "  ") + "0." + kept + "E" + (exponent < 0 ? "-" : "+") +
         static_cast<char>('0' + magnitude / 10) + static_cast<char>('0' + magnitude % 10);
}

// The sign is split off first because % of a negative number is negative and would index before
// tails. For -6, magnitude 6 gives 1 and tail .5, so "-1.5".
std::string quarters(long long q) {
  static const char* const tails[] = {"", ".25", ".5", ".75"};
  const long long magnitude = q < 0 ? -q : q;
  return (q < 0 ? "-" : "") + std::to_string(magnitude / 4) + tails[magnitude % 4];
}

std::string table_file(const std::function<std::vector<std::string>(int period)>& fields) {
  std::string bytes;
  for (int p = 1; p <= kPeriods; ++p) {
    const std::vector<std::string> row = fields(p);
    if (row.empty()) bytes += "\r\n";
    for (std::size_t i = 0; i < row.size(); ++i) {
      bytes += row[i];
      // One test covers both a full record and the end of the row, so 40 fields end in two records
      // with no empty third.
      if ((i + 1) % 20 == 0 || i + 1 == row.size()) bytes += "\r\n";
    }
  }
  return bytes;
}

std::string zero_table(int max_reach) {
  // The clamp keeps a negative reach from converting to a huge size.
  const std::vector<std::string> row(static_cast<std::size_t>(std::max(max_reach, 0)), kZeroField);
  return table_file([&](int) { return row; });
}

std::string rf_record(int period, const std::vector<std::string>& values, const std::string& label) {
  std::string line = label + " 1 1 " + std::to_string(period);
  for (const std::string& value : values) line += " " + value;
  return line + "\r\n";
}

std::string rf_file(int sets, const std::function<std::string(int set, int period)>& record) {
  std::string bytes;
  for (int s = 0; s < sets; ++s) {
    for (int p = 1; p <= kPeriods; ++p) bytes += record(s, p);
  }
  return bytes;
}

int QuarterRun::max_reach() const {
  int result = reaches.empty() ? 0 : reaches.front();
  for (int r : reaches) result = std::max(result, r);
  return result;
}

std::vector<std::string> QuarterRun::values(int set, int period) const {
  std::vector<std::string> texts;
  for (std::size_t c = 1; c <= reaches.size(); ++c) texts.push_back(quarters(rf(set, period, static_cast<int>(c))));
  return texts;
}

std::string QuarterRun::riv() const {
  std::string bytes = std::to_string(reaches.size()) + " 10 0\r\n";
  for (std::size_t c = 1; c <= reaches.size(); ++c) {
    bytes += "1 " + std::to_string(c) + " 7 12.5 " + std::to_string(reaches[c - 1]) + "\r\n";
  }
  return bytes;
}

std::string QuarterRun::rf_text(int sets) const {
  return rf_file(sets, [&](int s, int p) { return rf_record(p, values(s, p)); });
}

// In period 1 of set 0, basic_run() has 5, 9 and 13 quarters for reaches 3, 1, 3. The totals are
// 9, 0 and 18, printed as 2.25, 0 and 4.5.
std::string QuarterRun::table(int set) const {
  return table_file([&](int p) {
    std::vector<long long> totals(static_cast<std::size_t>(std::max(max_reach(), 0)), 0);
    for (std::size_t c = 1; c <= reaches.size(); ++c) {
      const int r = reaches[c - 1];
      // Cells with a reach below 1 add to no column; max_reach() bounds the index above.
      if (r >= 1) totals[static_cast<std::size_t>(r - 1)] += rf(set, p, static_cast<int>(c));
    }
    std::vector<std::string> row;
    for (long long total : totals) row.push_back(field(quarters(total)));
    return row;
  });
}

QuarterRun basic_run() {
  return {{3, 1, 3}, [](int s, int p, int c) -> long long { return (s + 1) * (p + 4 * c); }};
}

FileMap outputs(const std::string& from1, const std::string& from2, const std::string& from3,
                const std::string& to) {
  return {{"FROM1.TXT", from1}, {"FROM2.TXT", from2}, {"FROM3.TXT", from3}, {"TO.TXT", to}};
}

// FROM1.TXT takes set 0 and TO.TXT the last set read. With three sets, FROM2.TXT holds set 1 and
// FROM3.TXT stays zero, though still full length.
FileMap run_outputs(const QuarterRun& run, int sets_read) {
  const std::string zeros = zero_table(run.max_reach());
  return outputs(run.table(0), sets_read >= 3 ? run.table(1) : zeros, sets_read >= 4 ? run.table(2) : zeros,
                 run.table(sets_read - 1));
}

FileMap empty_outputs() { return outputs("", "", "", ""); }

Case input_case(std::string name, std::string riv, std::string rf, std::string wel) {
  Case c;
  c.name = std::move(name);
  c.files = {{"TRANSF.RIV", std::move(riv)}, {"RF.TXT", std::move(rf)}, {"TRANSF.WEL", std::move(wel)}};
  return c;
}

ErrorExpectation unit_failure(int number, const std::string& text, int unit, const std::string& name) {
  return ErrorExpectation::report(unit_report(number, text, unit, name));
}

}  // namespace keldoran::e2e::tab
