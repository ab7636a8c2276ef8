// The baseline of the whole-run timing: the same job written the way a user
// would write it with the standard streams. It reads the set count, the
// cells and the RF sets with >> (RF values as words, converted by strtof
// once a D or Q exponent letter is made an E; commas count as blanks), sums
// each period by reach in float and writes the four tables with stream
// formatting. Its tables carry the same sums; their number layout is the
// streams' own, not the program's.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <string>
#include <vector>

namespace {

constexpr int periods = 450;
constexpr int reaches = 50;
constexpr int values_per_line = 20;

using Table = std::vector<float>;  // periods x reaches, reach fastest

// Commas separate values as blanks do: the classic character table with the
// comma marked as space.
class CommaIsBlank : public std::ctype<char> {
 public:
  CommaIsBlank() : std::ctype<char>(table()) {}

 private:
  static const mask* table() {
    static std::vector<mask> classes(classic_table(), classic_table() + table_size);
    classes[static_cast<unsigned char>(',')] |= space;
    return classes.data();
  }
};

// One RF value's word; false when it is no number.
bool to_float(std::string& word, float& value) {
  for (char& c : word) {
    if (c == 'D' || c == 'd' || c == 'Q' || c == 'q') c = 'E';
  }
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return !word.empty() && *end == '\0';
}

int read_set_count() {
  std::ifstream in("TRANSF.WEL");
  std::string first;
  std::getline(in, first);
  try {
    return std::stoi(first.substr(0, 10));
  } catch (const std::exception&) {
    return 0;
  }
}

void write_table(const char* name, const Table& table, int max_reach) {
  std::ofstream out(name);
  out << std::scientific << std::uppercase << std::setprecision(4);
  for (int period = 0; period < periods; ++period) {
    for (int reach = 0; reach < max_reach; ++reach) {
      out << std::setw(12) << table[period * reaches + reach];
      if ((reach + 1) % values_per_line == 0 && reach + 1 < max_reach) out << "\r\n";
    }
    out << "\r\n";
  }
}

}  // namespace

int main() {
  const int set_count = read_set_count();

  std::ifstream cells_in("TRANSF.RIV");
  int cell_count = 0, unused_a = 0, unused_b = 0;
  cells_in >> cell_count >> unused_a >> unused_b;
  if (!cells_in || cell_count < 1 || cell_count > 800) {
    std::cout << " ERROR - NUMBER OF RIVER CELLS NOT BETWEEN 1 - 800\n";
    return 1;
  }
  std::vector<int> reach(cell_count);
  for (int cell = 0; cell < cell_count; ++cell) {
    int layer = 0, row = 0, column = 0;
    float conductance = 0;
    cells_in >> layer >> row >> column >> conductance >> reach[cell];
    if (!cells_in) {
      std::cout << " ERROR - END OF FILE BEFORE ALL RIVER CELLS READ\n";
      return 1;
    }
    if (reach[cell] < 1 || reach[cell] > 20) std::cout << " ERROR, REACH GREATER THAN 20 OR LESS THAN 1\n";
    if (reach[cell] < 1 || reach[cell] > reaches) return 1;  // no column for it
  }
  const int max_reach = *std::max_element(reach.begin(), reach.end());

  std::vector<Table> tables(4, Table(periods * reaches, 0.0f));  // FROM1, FROM2, FROM3, TO
  std::vector<int> filled = {0, 3};
  if (set_count == 3) filled = {0, 1, 3};
  if (set_count >= 4) filled = {0, 1, 2, 3};

  std::ifstream rf("RF.TXT");
  rf.imbue(std::locale(rf.getloc(), new CommaIsBlank));
  std::vector<float> values(cell_count);
  std::string label, word;
  int first = 0, second = 0, period_number = 0;
  for (int set : filled) {
    Table& table = tables[set];
    for (int period = 1; period <= periods; ++period) {
      rf >> label >> first >> second >> period_number;
      bool numbers = true;
      for (float& value : values) numbers = rf >> word && to_float(word, value) && numbers;
      if (!rf || !numbers) {
        std::cerr << "RF.TXT: read failed at period " << period << "\n";
        return 1;
      }
      if (period_number != period) std::cout << " ERROR - STRESS PERIODS NOT MATCHING WITH RF INPUT\n";
      float* totals = &table[(period - 1) * reaches];
      for (int cell = 0; cell < cell_count; ++cell) totals[reach[cell] - 1] += values[cell];
    }
  }

  write_table("FROM1.TXT", tables[0], max_reach);
  write_table("FROM2.TXT", tables[1], max_reach);
  write_table("FROM3.TXT", tables[2], max_reach);
  write_table("TO.TXT", tables[3], max_reach);
  std::cout << " KELDORAN PROGRAM SUCCESSFULLY COMPLETED\n";
  return 0;
}
