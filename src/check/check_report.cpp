#include "check/check_report.h"

#include <algorithm>
#include <map>

#include "tabulation/run_state.h"

namespace keldoran::check {
namespace {

constexpr const char* line_end = "\r\n";

const char* const table_names[] = {"FROM1.TXT", "FROM2.TXT", "FROM3.TXT", "TO.TXT"};

// Which table each set read goes to, as a run fills them.
std::vector<const char*> tables_for_sets(int sets) {
  if (sets == 3) return {table_names[0], table_names[1], table_names[3]};
  if (sets == 4) return {table_names[0], table_names[1], table_names[2], table_names[3]};
  return {table_names[0], table_names[3]};
}

void add_line(std::string& out, const std::string& text) {
  out += text;
  out += line_end;
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void write_summary(std::string& out, const CheckSummary& s) {
  add_line(out, "What a run would read");
  if (s.set_count_known) {
    std::string line = "  TRANSF.WEL  set count " + std::to_string(s.set_count) + " (line 1, columns 1-10: \"" +
                       s.set_count_field + "\"): " + plural(s.sets_to_read, "RF set", "RF sets") + " to read";
    add_line(out, line);
  } else {
    add_line(out, "  TRANSF.WEL  no set count (see the findings); RF.TXT checked as for 2 sets");
  }
  if (s.cells_known) {
    add_line(out, "  TRANSF.RIV  cell count " + std::to_string(s.cell_count) + " (header, line 1); " +
                      plural(s.cells_read, "cell record read", "cell records read"));
    std::map<std::int32_t, int> per_reach;
    for (std::int32_t reach : s.cell_reaches) ++per_reach[reach];
    // Six reaches to a line.
    std::string reaches = "              cells per reach:";
    std::size_t listed = 0;
    for (const auto& [reach, count] : per_reach) {
      if (listed > 0) reaches += ",";
      if (listed > 0 && listed % 6 == 0) {
        add_line(out, reaches);
        reaches = "                              ";
      }
      reaches += " " + std::to_string(reach) + ": " + std::to_string(count);
      ++listed;
    }
    add_line(out, reaches);
    const std::int32_t columns = s.max_reach > 0 ? s.max_reach : 0;
    const std::int32_t lines = columns > 0 ? (columns + 19) / 20 : 1;
    add_line(out, "              max_reach " + std::to_string(s.max_reach) + ": every table gets " +
                      plural(columns, "column", "columns") + " and " + plural(lines, "line", "lines") +
                      " per period (" + std::to_string(lines * tabulation::period_count) + " lines)");
  }
  if (!s.records_read.empty()) {
    std::string line = "  RF.TXT      RF records read per set:";
    for (std::size_t i = 0; i < s.records_read.size(); ++i) {
      line += (i == 0 ? " " : ", ") + std::to_string(s.records_read[i]);
    }
    line += " (a run reads " + std::to_string(tabulation::period_count) + " per set)";
    add_line(out, line);
    const std::vector<const char*> tables = tables_for_sets(s.sets_to_read);
    std::string sets = "              ";
    for (std::size_t i = 0; i < tables.size(); ++i) {
      sets += (i == 0 ? "set " : ", set ") + std::to_string(i + 1) + " -> " + tables[i];
    }
    if (s.sets_to_read < 4) sets += "; the other tables are written as zeros";
    add_line(out, sets);
  }
  if (!s.not_read_note.empty()) add_line(out, "  " + s.not_read_note);
}

std::string where(const Finding& f) {
  std::string text = f.file_label;
  if (f.line > 0) text += ", line " + std::to_string(f.line) + ", column " + std::to_string(f.column);
  text += ":";
  if (!f.text.empty()) text += " \"" + f.text + "\"";
  return text;
}

void write_finding(std::string& out, const Finding& f) {
  add_line(out, std::string(f.weight == FindingWeight::stop ? "stop     " : "warning  ") + where(f));
  std::size_t start = 0;
  while (start <= f.what.size()) {
    std::size_t end = f.what.find('\n', start);
    if (end == std::string::npos) end = f.what.size();
    add_line(out, "         " + f.what.substr(start, end - start));
    start = end + 1;
  }
  add_line(out, "         advice: " + f.advice);
}

}  // namespace

int CheckReport::exit_status() const {
  int status = 0;
  for (const Finding& f : findings_) status = std::max(status, f.weight == FindingWeight::stop ? 2 : 1);
  return status;
}

std::string CheckReport::text(const std::string& directory) const {
  std::string out;
  add_line(out, "KELDORAN input check of " + directory);
  add_line(out, "");
  write_summary(out, summary_);
  add_line(out, "");
  std::vector<Finding> ordered = findings_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  add_line(out, "Findings: " + std::to_string(ordered.size()));
  for (const Finding& f : ordered) {
    add_line(out, "");
    write_finding(out, f);
  }
  add_line(out, "");
  switch (exit_status()) {
    case 0: add_line(out, "Result: a run would read these inputs as shown, with no message (exit status 0)"); break;
    case 1: add_line(out, "Result: a run would complete, but see the warnings (exit status 1)"); break;
    default: add_line(out, "Result: a run would stop (exit status 2)"); break;
  }
  return out;
}

}  // namespace keldoran::check
