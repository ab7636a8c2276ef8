#include "check/input_check.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "records/free_read.h"
#include "records/integer_field.h"
#include "records/input_records.h"
#include "records/read_position.h"
#include "runtime/reports.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"
#include "runtime/units.h"
#include "check/check_report.h"
#include "check/check_text_scans.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/run_state.h"
#include "tabulation/table_layout.h"

namespace keldoran::check {

using namespace keldoran::tabulation;

namespace {

using records::FreeReadState;
using records::ReadStatus;

// Where a value stands, its text copied out of the record buffer, which the
// next record may overwrite.
struct ValuePlace {
  std::int32_t line = 0;
  std::size_t column = 0;
  std::string text;
};

ValuePlace place_of(const FreeReadState& statement) {
  const records::ValuePlace place = records::last_value_place(statement);
  return {place.line, place.column, std::string(place.text)};
}

constexpr std::size_t label_length = 6;
constexpr int listed_at_most = 10;  // cells or records named one by one in a finding

// A failure a run would stop with, handed back to the check instead of
// ending the process.
struct StoppedStatement {
  runtime::Condition condition;
  std::string report;  // what a run prints on standard error, without the traceback
};

void stop_statement(const runtime::UnitFailure& failure) {
  StoppedStatement stopped{failure.condition, {}};
  if (failure.os_error != 0) {
    char text[512];
    const std::size_t length = platform::error_text(failure.os_error, text, sizeof text);
    stopped.report = "forrtl: " + (length > 0 ? std::string(text, length)
                                              : "FormatMessage failed for sysmem message number " +
                                                    std::to_string(failure.os_error)) + "\n";
  }
  std::string_view line = failure.report_line;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  stopped.report += line;
  throw stopped;
}

template <class Body>
std::optional<StoppedStatement> attempt(Body&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const StoppedStatement& stopped) {
    return stopped;
  }
}

// The text involved, with bytes a terminal would not show written as <XX>.
std::string printable(std::string_view text, std::size_t limit = 40) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += '<';
      out += hex[c >> 4];
      out += hex[c & 15];
      out += '>';
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

// The report line of a condition a run would meet on a unit, without its
// line end.
std::string report_line(runtime::Condition condition, std::int32_t unit, std::string_view file_name) {
  char line[1024];
  runtime::TextBuffer text(line, sizeof line);
  runtime::append_report_line(text, condition, unit, file_name);
  std::string_view shown = text.view();
  if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
  return std::string(shown);
}

std::string full_path_of(const char* name) {
  char path[runtime::max_file_name];
  const std::size_t length = platform::full_path(name, path, sizeof path);
  return length > 0 ? std::string(path, length) : std::string(name);
}

bool is_blank_record(std::string_view record) {
  for (char c : record) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

// Advice for a condition a reader statement stops with.
std::string advice_for(runtime::Condition condition) {
  switch (condition.number()) {
    case 24: return "the file ends before a run has every value it reads: see the counts above and complete the file";
    case 59: return "write plain numbers here (digits, sign, decimal point, exponent letter), separated by blanks or commas";
    case 64: return "this value cannot be held by its item: an integer item takes whole numbers only up to 2147483647, text needs a text item";
    case 22: return "a line is too long to be held in memory: check the file's line ends";
    default: return "a run stops at this point; see the report above";
  }
}

struct Input {
  const char* name;
  std::int32_t unit;
  InputFileId id;
  std::string label;  // the name as found in the directory
  bool open = false;
  std::optional<std::string> bytes;
};

struct UnreadRecord {
  std::int32_t line = 0;
  std::size_t column = 0;
  std::string text;
  std::string owner;  // "cell 12", "set 1, period 3"
};

struct PeriodMismatch {
  int set = 0;
  int period = 0;
  std::int32_t read = 0;
  ValuePlace place;
};

struct Leftover {
  long long records = 0;  // non-blank records
  std::int32_t first_line = 0;
  std::string first_text;
};

class InputCheck {
 public:
  explicit InputCheck(CheckReport& report) : report_(report), summary_(report.summary()) {}

  void run() {
    // Connected in the run's order; the output files are never touched.
    open_input(reach_);
    open_input(rf_);
    open_input(control_);
    for (Input* input : {&control_, &reach_, &rf_}) {
      if (input->open) look_at_bytes(*input);
    }
    if (control_.open) check_control_file();
    const bool cells_complete = reach_.open && check_reach_file();
    if (rf_.open && cells_complete) {
      check_rf_file();
    } else if (rf_.open) {
      summary_.not_read_note = "RF.TXT not checked: its records depend on the cells of TRANSF.RIV";
    }
  }

 private:
  void add(FindingWeight weight, const Input& input, std::int32_t line, std::size_t column, std::string text,
           std::string what, std::string advice) {
    Finding finding;
    finding.weight = weight;
    finding.file = input.id;
    finding.file_label = input.label;
    finding.line = line;
    finding.column = column;
    finding.text = std::move(text);
    finding.what = std::move(what);
    finding.advice = std::move(advice);
    report_.add(std::move(finding));
  }

  // A statement a run would stop with: the finding at the place it stops.
  void add_stop(const Input& input, const StoppedStatement& stopped, const FreeReadState* statement,
                const std::string& context) {
    std::int32_t line = 1;
    std::size_t column = 1;
    std::string text;
    std::string what;
    if (stopped.condition.number() == 24) {
      if (statement != nullptr && statement->record != nullptr) {
        const records::ValuePlace end = records::record_end_place(*statement);
        line = end.line > 0 ? end.line : lines_taken(input.unit);
        column = end.column;
      }
      what = lines_taken(input.unit) == 0 ? "the file is empty" : "the file ends here";
      what += ", while a run still reads " + context;
    } else if (statement != nullptr && statement->record != nullptr) {
      const ValuePlace place = place_of(*statement);
      line = place.line;
      column = place.column;
      text = printable(place.text);
      what = "a run cannot read this as " + context;
    } else {
      what = "a run stops at " + context;
    }
    add(FindingWeight::stop, input, line, column, text, what + "; a run stops with:\n  " + indent(stopped.report),
        advice_for(stopped.condition));
  }

  static std::string indent(const std::string& report) {
    std::string out;
    for (char c : report) {
      out += c;
      if (c == '\n') out += "  ";
    }
    return out;
  }

  static std::int32_t lines_taken(std::int32_t unit) {
    runtime::UnitBlock& block = runtime::acquire_unit(unit);
    const std::int32_t count = block.record_count;
    runtime::release_unit(unit);
    return count;
  }

  // Connects the input as a run would, but never creates it.
  void open_input(Input& input) {
    input.label = input.name;
    // Read before the unit holds the file: it lets no other opener in.
    input.bytes = load_file(input.name);
    std::optional<StoppedStatement> stopped =
        attempt([&] { runtime::open_unit(input.unit, input.name, runtime::StatusArgument::of("OLD")); });
    if (!stopped) {
      input.open = true;
      return;
    }
    const bool missing = stopped->condition.number() == 29;
    std::string report = stopped->report;
    std::string what = "the file cannot be opened; a run stops with:\n  " + indent(report);
    if (missing && input.id == InputFileId::control) {
      // A run creates the control file empty, then finds no record in it.
      report = report_line(runtime::conditions::end_of_file, input.unit, full_path_of(input.name));
      what = "the file is missing: a run creates it empty, then stops with:\n  " + report;
    } else if (missing) {
      what = "the file is missing; a run stops with:\n  " + indent(report);
    }
    char other[runtime::max_file_name];
    const std::size_t other_length = missing ? platform::name_in_other_case(input.name, other, sizeof other) : 0;
    if (other_length == 0) {
      add(FindingWeight::stop, input, 0, 0, "", what,
          missing && input.id == InputFileId::control
              ? std::string("create TRANSF.WEL with the number of RF sets (2 to 4) in columns 1 to 10 of its first line")
          : missing ? std::string("put ") + input.name + " in the directory the run starts in"
                  : "make the file readable and close any program that holds it open for writing");
      return;
    }
    // The file is there under another letter case: read it as it is, so
    // that the rest of it is checked too.
    const std::string found(other, other_length);
    add(FindingWeight::stop, input, 0, 0, found,
        what + "\nthere is \"" + found + "\": a run looks for the name in capitals only",
        std::string("rename \"") + found + "\" to \"" + input.name + "\"");
    input.bytes = load_file(found);
    std::optional<StoppedStatement> again =
        attempt([&] { runtime::open_unit(input.unit, found, runtime::StatusArgument::of("OLD")); });
    if (again) return;
    input.label = found;
    input.open = true;
  }

  void look_at_bytes(Input& input) {
    if (!input.bytes) return;
    const std::string_view bytes = *input.bytes;
    if (const std::string_view mark = byte_order_mark(bytes); !mark.empty()) {
      add(FindingWeight::warning, input, 1, 1, printable(bytes.substr(0, mark == "UTF-8" ? 3 : 2)),
          std::string("the file starts with a ") + std::string(mark) +
              " byte order mark, which some editors save unseen; a run reads these bytes as part of the first value",
          "save the file as plain text (\"ANSI\" or \"UTF-8 without BOM\")");
    }
    const DecimalCommas commas = find_decimal_commas(bytes);
    if (commas.count == 0) return;
    const std::size_t comma = commas.first_text.find(',');
    add(FindingWeight::warning, input, commas.first_line, commas.first_column, commas.first_text,
        "this looks like a number with a decimal comma (" + std::to_string(commas.count) +
            (commas.count == 1 ? " such value" : " such values") +
            " in the file); a run reads the comma as a separator: \"" + commas.first_text.substr(0, comma) +
            "\" and \"" + commas.first_text.substr(comma + 1) + "\" are two values, and every later value shifts",
        "write decimals with a point, as the file's other numbers are: " + commas.first_text.substr(0, comma) + "." +
            commas.first_text.substr(comma + 1));
  }

  // --- TRANSF.WEL ---------------------------------------------------------------

  void check_control_file() {
    std::string first_line;
    if (control_.bytes) {
      const std::string& bytes = *control_.bytes;
      first_line = bytes.substr(0, bytes.find('\n'));
      if (!first_line.empty() && first_line.back() == '\r') first_line.pop_back();
    }
    std::string field = first_line.substr(0, set_count_columns);
    if (const std::size_t comma = field.find(','); comma != std::string::npos) field.resize(comma);

    std::int32_t set_count = 0;
    std::optional<StoppedStatement> stopped = attempt([&] { set_count = records::read_fixed_integer(control_unit, set_count_columns); });
    if (stopped) {
      if (stopped->condition.number() == 24) {
        add(FindingWeight::stop, control_, 1, 1, "",
            "the file is empty, and a run reads the set count from its first line; a run stops with:\n  " +
                indent(stopped->report),
            "write the number of RF sets in RF.TXT (2 to 4) in columns 1 to 10 of the first line");
      } else {
        const std::size_t column = bad_count_column(field);
        add(FindingWeight::stop, control_, 1, column, printable(field),
            "columns 1 to 10 of the first line must hold a whole number; a run stops with:\n  " +
                indent(stopped->report),
            "write the number of RF sets (2 to 4) in columns 1 to 10, digits only");
      }
      return;
    }
    summary_.set_count_known = true;
    summary_.set_count = set_count;
    summary_.set_count_field = printable(field);
    summary_.sets_to_read = set_count >= 4 ? 4 : (set_count == 3 ? 3 : 2);

    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) {
      const std::size_t later = first_line.find_first_not_of(" \t", field.size());
      if (later != std::string::npos && field.size() == set_count_columns) {
        add(FindingWeight::warning, control_, 1, later + 1, printable(first_line.substr(later, 10)),
            "columns 1 to 10 are blank and a run never looks past column 10, so the set count is 0 and 2 sets are read",
            "move the number of RF sets into columns 1 to 10");
      } else {
        add(FindingWeight::warning, control_, 1, 1, "",
            "the first line is blank: a run takes the set count as 0 and reads 2 sets",
            "write the number of RF sets (2 to 4) in columns 1 to 10 of the first line");
      }
      return;
    }
    const std::size_t last = field.find_last_not_of(' ');
    if (const std::size_t blank = field.find(' ', first); blank != std::string::npos && blank < last) {
      add(FindingWeight::warning, control_, 1, blank + 1, field.substr(first, last - first + 1),
          "blanks inside columns 1 to 10 are ignored: \"" + field.substr(first, last - first + 1) + "\" is read as " +
              std::to_string(set_count),
          "write the set count as one number in columns 1 to 10; anything else on the line belongs after column 10");
      return;
    }
    if (set_count < 2 || set_count > 4) {
      add(FindingWeight::warning, control_, 1, first + 1, field.substr(first, last - first + 1),
          "set count " + std::to_string(set_count) + ": a run reads " + std::to_string(summary_.sets_to_read) +
              " sets (2 to 4 are the counts it knows)",
          "write the number of RF sets in RF.TXT, 2 to 4");
    }
  }

  // The column of the character that makes the count unreadable.
  static std::size_t bad_count_column(const std::string& field) {
    bool digit = false;
    bool sign = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
      const char c = field[i];
      if (c == ' ') continue;
      if (c >= '0' && c <= '9') {
        digit = true;
        continue;
      }
      if ((c == '+' || c == '-') && !digit && !sign) {
        sign = true;
        continue;
      }
      return i + 1;
    }
    return 1;
  }

  // --- TRANSF.RIV -----------------------------------------------------------------

  // Reads the header and the cells; true when every cell a run reads was read.
  bool check_reach_file() {
    if (!check_header()) return false;
    summary_.cells_known = true;
    const std::int32_t cell_count = summary_.cell_count;
    if (cell_count > cell_capacity) return false;
    if (!check_cells()) return false;
    find_unnamed_reaches();
    const Leftover left = leftover_records(reach_);
    if (left.records > 0) {
      add(FindingWeight::warning, reach_, left.first_line, 1, printable(left.first_text),
          std::to_string(left.records) + (left.records == 1 ? " line with values follows" : " lines with values follow") +
              " the last cell record a run reads; the header says " + std::to_string(cell_count) +
              " cells, so a run never reads these",
          "make the header's cell count the number of cell lines (" + std::to_string(cell_count + left.records) +
              " if every line is a cell), or remove the extra lines");
    }
    return true;
  }

  bool check_header() {
    std::int32_t second = 0;
    std::int32_t third = 0;
    ValuePlace first_place;
    ValuePlace last_place;
    std::string rest;
    std::size_t rest_column = 0;
    const char* item = "the header (cell count and two more integers)";
    std::optional<StoppedStatement> stopped = attempt([&] {
      records::begin_free_read(statement_, reach_unit, false);
      item = "the cell count, the header's first value (an integer)";
      records::read_free_integer(statement_, summary_.cell_count);
      first_place = place_of(statement_);
      item = "the header's second value (an integer)";
      records::read_free_integer(statement_, second);
      item = "the header's third value (an integer)";
      records::read_free_integer(statement_, third);
      last_place = place_of(statement_);
      const records::UnreadRest unread = records::unread_rest(statement_);
      rest = std::string(unread.text);
      rest_column = unread.column;
      records::end_free_read(statement_);
    });
    if (stopped) {
      add_stop(reach_, *stopped, &statement_, item);
      return false;
    }
    const std::int32_t cell_count = summary_.cell_count;
    if (last_place.line > first_place.line && !rest.empty()) {
      add(FindingWeight::warning, reach_, last_place.line, last_place.column, printable(last_place.text),
          "the header statement spills into the cell lines: line " + std::to_string(first_place.line) +
              " holds fewer than three values, so the header takes its last value from line " +
              std::to_string(last_place.line) + " and the rest of that line (\"" + printable(rest) +
              "\") is never read; the cell records start one line later",
          "write the header as three integers on one line: the cell count and two more (e.g. \"" +
              std::to_string(cell_count) + " 0 0\")");
    }
    if (cell_count < 1 || cell_count > cell_capacity) {
      const bool too_many = cell_count > cell_capacity;
      add(too_many ? FindingWeight::stop : FindingWeight::warning, reach_, first_place.line, first_place.column,
          printable(first_place.text),
          "cell count " + std::to_string(cell_count) + ": a run prints \"" +
              std::string(messages::cell_count_out_of_range) + "\"" +
              (too_many ? " and stops with:\n  forrtl: severe (161): Program Exception - array bounds exceeded"
                        : ", reads no cell and writes empty tables"),
          "the header's first value is the number of cell lines that follow, 1 to 800");
    }
    return true;
  }

  bool check_cells() {
    const std::int32_t cell_count = summary_.cell_count;
    std::vector<UnreadRecord> unread;
    long long unread_count = 0;
    int outside_listed = 0;
    for (std::int32_t k = 1; k <= cell_count; ++k) {
      std::int32_t first = 0, second = 0, third = 0, reach = 0;
      float quantity = 0.0f;
      bool ended = false;
      std::int32_t cell_line = 0;
      ValuePlace reach_place;
      records::UnreadRest rest;
      std::string rest_text;
      std::string item = "cell " + std::to_string(k);
      std::optional<StoppedStatement> stopped = attempt([&] {
        auto end = [&](ReadStatus status) { return ended = ended || status == ReadStatus::end_of_file; };
        if (end(records::begin_free_read(statement_, reach_unit, true))) return;
        cell_line = place_of(statement_).line;
        item = "value 1 of cell " + std::to_string(k) + " (an integer)";
        if (end(records::read_free_integer(statement_, first))) return;
        item = "value 2 of cell " + std::to_string(k) + " (an integer)";
        if (end(records::read_free_integer(statement_, second))) return;
        item = "value 3 of cell " + std::to_string(k) + " (an integer)";
        if (end(records::read_free_integer(statement_, third))) return;
        item = "value 4 of cell " + std::to_string(k) + " (a real)";
        if (end(records::read_free_real(statement_, quantity))) return;
        item = "the reach number of cell " + std::to_string(k) + " (value 5, an integer)";
        if (end(records::read_free_integer(statement_, reach))) return;
        reach_place = place_of(statement_);
        rest = records::unread_rest(statement_);
        rest_text = std::string(rest.text);
        records::end_free_read(statement_);
      });
      if (stopped) {
        add_stop(reach_, *stopped, &statement_, item);
        return false;
      }
      if (ended) {
        add(FindingWeight::stop, reach_, lines_taken(reach_unit), statement_.length + 1, "",
            "the file ends inside cell " + std::to_string(k) + " of the " + std::to_string(cell_count) +
                " the header names; a run prints \"" + std::string(messages::cells_cut_short) +
                "\" and stops without writing any table",
            "give one cell line for each of the header's " + std::to_string(cell_count) +
                " cells, or make the header's cell count the number of cell lines (" + std::to_string(k - 1) + ")");
        return false;
      }
      summary_.cell_reaches.push_back(reach);
      summary_.cells_read = k;
      reach_places_.push_back(reach_place);
      if (!rest_text.empty()) {
        if (unread_count++ == 0) {
          unread.push_back({reach_place.line, rest.column, rest_text, "cell " + std::to_string(k)});
        }
      }
      if (reach < lowest_valid_reach || reach > highest_valid_reach) {
        const bool beyond = reach < 1 || reach > reach_capacity;
        if (outside_listed++ < listed_at_most || beyond) {
          add(beyond ? FindingWeight::stop : FindingWeight::warning, reach_, reach_place.line, reach_place.column,
              printable(reach_place.text),
              "cell " + std::to_string(k) + " (line " + std::to_string(cell_line) + ") names reach " +
                  std::to_string(reach) + ": a run prints \"" + std::string(messages::reach_out_of_range) + "\"" +
                  (beyond ? " and, the tables holding reaches 1 to 50 only, stops after the cells with:\n"
                            "  forrtl: severe (161): Program Exception - array bounds exceeded"
                          : " and still sums the cell into reach " + std::to_string(reach)),
              "the fifth value of a cell line is its reach number, 1 to 20; check that the line has five values");
        }
      }
    }
    if (outside_listed > listed_at_most) {
      add(FindingWeight::warning, reach_, 0, 0, "",
          std::to_string(outside_listed) + " cells in all name a reach outside 1 to 20 (the first " +
              std::to_string(listed_at_most) + " are listed)",
          "the fifth value of a cell line is its reach number, 1 to 20");
    }
    if (unread_count > 0) add_unread_finding(reach_, unread.front(), unread_count, "cell");
    summary_.max_reach = max_reach();
    return true;
  }

  void add_unread_finding(const Input& input, const UnreadRecord& first, long long count, const char* kind) {
    const bool cell = std::string_view(kind) == "cell";
    add(FindingWeight::warning, input, first.line, first.column, printable(first.text),
        "values left unread at the end of the " + std::string(kind) + " record for " + first.owner + ": " +
            std::to_string(count) + (count == 1 ? " record ends" : " records end") +
            " with values a run never reads (the first is here). The usual causes: a decimal comma, " +
            (cell ? "a line with more or fewer than five values"
                  : "a cell count that does not match the number of values, a label with a blank") +
            ", or a record shifted by the one before it",
        cell ? std::string("give each cell line exactly five values: three integers, a real and the reach number")
             : "give each RF record a label, three integers and exactly " + std::to_string(summary_.cell_count) +
                   " RF values (the cell count of TRANSF.RIV)");
  }

  std::int32_t max_reach() const {
    const std::vector<std::int32_t>& reaches = summary_.cell_reaches;
    if (reaches.empty()) return 0;
    std::int32_t highest = reaches[0];
    for (std::int32_t reach : reaches) {
      if (reach > highest) highest = reach;
    }
    return highest;
  }

  void find_unnamed_reaches() {
    const std::int32_t highest = summary_.max_reach;
    if (highest < 2 || highest > reach_capacity) return;
    std::vector<bool> named(static_cast<std::size_t>(highest) + 1, false);
    std::size_t highest_cell = 0;
    for (std::size_t i = 0; i < summary_.cell_reaches.size(); ++i) {
      const std::int32_t reach = summary_.cell_reaches[i];
      if (reach >= 1 && reach <= highest) named[static_cast<std::size_t>(reach)] = true;
      if (reach == highest && highest_cell == 0) highest_cell = i + 1;
    }
    std::string missing;
    int count = 0;
    for (std::int32_t reach = 1; reach < highest; ++reach) {
      if (named[static_cast<std::size_t>(reach)]) continue;
      missing += (count++ == 0 ? "" : ", ") + std::to_string(reach);
    }
    if (count == 0) return;
    const ValuePlace& place = reach_places_[highest_cell - 1];
    add(FindingWeight::warning, reach_, place.line, place.column, printable(place.text),
        "the largest reach is " + std::to_string(highest) + " (cell " + std::to_string(highest_cell) +
            "), so every table gets " + std::to_string(highest) + " columns; no cell names reach" +
            (count == 1 ? " " : "es ") + missing + (count == 1 ? ", whose column is" : ", whose columns are") +
            " written as zeros",
        "check the reach numbers; a reach with no cell is fine only if that is what you meant");
  }

  // The non-blank records a run never reads, after the last one it reads.
  Leftover leftover_records(const Input& input) {
    Leftover left;
    attempt([&] {
      runtime::UnitBlock& block = runtime::acquire_unit(input.unit);
      for (;;) {
        const records::InputRecord record = records::next_input_record(block);
        if (record.end_of_file) break;
        const std::string_view text(record.data, record.length);
        if (is_blank_record(text)) continue;
        if (left.records++ == 0) {
          left.first_line = block.record_count;
          left.first_text = std::string(text);
        }
      }
      runtime::release_unit(input.unit);
    });
    return left;
  }

  // --- RF.TXT ---------------------------------------------------------------------

  void check_rf_file() {
    const int sets = summary_.sets_to_read > 0 ? summary_.sets_to_read : 2;
    summary_.sets_to_read = sets;
    const std::int32_t cell_count = summary_.cell_count;
    const std::size_t cells = cell_count > 0 ? static_cast<std::size_t>(cell_count) : 0;
    std::vector<PeriodMismatch> mismatches;
    std::vector<UnreadRecord> unread;
    long long unread_count = 0;
    char label[label_length];
    std::int32_t first = 0, second = 0, period_number = 0;
    std::vector<float> row(cells > 0 ? cells : 1);
    for (int set = 1; set <= sets; ++set) {
      summary_.records_read.push_back(0);
      for (int period = 1; period <= period_count; ++period) {
        ValuePlace period_place;
        records::UnreadRest rest;
        std::string rest_text;
        const std::string record = "set " + std::to_string(set) + ", period " + std::to_string(period);
        std::string item = "the RF record for " + record;
        std::optional<StoppedStatement> stopped = attempt([&] {
          records::begin_free_read(statement_, rf_unit, false);
          item = "the label of the RF record for " + record + " (text)";
          records::read_free_text(statement_, label, label_length);
          item = "value 2 of the RF record for " + record + " (an integer)";
          records::read_free_integer(statement_, first);
          item = "value 3 of the RF record for " + record + " (an integer)";
          records::read_free_integer(statement_, second);
          item = "the period number of the RF record for " + record + " (value 4, an integer)";
          records::read_free_integer(statement_, period_number);
          period_place = place_of(statement_);
          for (std::size_t cell = 0; cell < cells; ++cell) {
            item = "the RF value of cell " + std::to_string(cell + 1) + " in the RF record for " + record + " (a real)";
            records::read_free_real(statement_, row[cell]);
          }
          rest = records::unread_rest(statement_);
          rest_text = std::string(rest.text);
          records::end_free_read(statement_);
        });
        if (stopped) {
          add_stop(rf_, *stopped, &statement_, item);
          report_periods(mismatches);
          if (unread_count > 0) add_unread_finding(rf_, unread.front(), unread_count, "RF");
          return;
        }
        ++summary_.records_read.back();
        if (period_number != period) mismatches.push_back({set, period, period_number, period_place});
        if (!rest_text.empty() && unread_count++ == 0) {
          unread.push_back({lines_taken(rf_unit), rest.column, rest_text, record});
        }
      }
    }
    report_periods(mismatches);
    if (unread_count > 0) add_unread_finding(rf_, unread.front(), unread_count, "RF");
    const std::int32_t lines_read = lines_taken(rf_unit);
    const Leftover left = leftover_records(rf_);
    if (left.records == 0) return;
    const long long records_read = static_cast<long long>(sets) * period_count;
    const long long per_record = lines_read > 0 && records_read > 0 ? (lines_read + records_read - 1) / records_read : 1;
    const long long more_records = (left.records + per_record - 1) / (per_record > 0 ? per_record : 1);
    std::string what = std::to_string(left.records) + (left.records == 1 ? " line with values follows" : " lines with values follow") +
                       " the last RF record a run reads (" + std::to_string(sets) +
                       " sets of " + std::to_string(period_count) + " records";
    what += summary_.set_count_known ? ", as TRANSF.WEL's set count " + std::to_string(summary_.set_count) + " says)"
                                     : ")";
    what += "; about " + std::to_string(more_records) + (more_records == 1 ? " more RF record" : " more RF records");
    if (more_records >= period_count) what += ", that is " + std::to_string(more_records / period_count) + " more whole sets";
    const long long total_sets = sets + more_records / period_count;
    add(FindingWeight::warning, rf_, left.first_line, 1, printable(left.first_text), what + ", never read",
        total_sets > sets && total_sets <= 4
            ? "if RF.TXT holds " + std::to_string(total_sets) + " sets, write " + std::to_string(total_sets) +
                  " in columns 1 to 10 of TRANSF.WEL's first line; otherwise remove the extra lines"
            : std::string("make the set count in TRANSF.WEL match the sets in RF.TXT, or remove the extra lines"));
  }

  void report_periods(const std::vector<PeriodMismatch>& mismatches) {
    if (mismatches.empty()) return;
    const PeriodMismatch& first = mismatches.front();
    std::string what = std::to_string(mismatches.size()) + (mismatches.size() == 1 ? " RF record has" : " RF records have") +
                       " a period number that does not match the period a run reads there; a run prints \"" +
                       std::string(messages::periods_not_matching) +
                       "\" for each and uses the values for the period it reads. First ones:";
    for (std::size_t i = 0; i < mismatches.size() && i < 3; ++i) {
      const PeriodMismatch& m = mismatches[i];
      what += "\n  line " + std::to_string(m.place.line) + ": set " + std::to_string(m.set) + ", period " +
              std::to_string(m.period) + " read as " + std::to_string(m.read);
    }
    bool same_offset = true;
    bool counted_on = mismatches.size() > 0;
    for (const PeriodMismatch& m : mismatches) {
      same_offset = same_offset && m.read - m.period == first.read - first.period;
      counted_on = counted_on && m.set > 1 && m.read == m.period + (m.set - 1) * period_count;
    }
    std::string advice = "number the RF records of every set 1 to " + std::to_string(period_count) + ", in order";
    const long long offset = static_cast<long long>(first.read) - first.period;
    if (same_offset && offset == -1) {
      what += "\nevery period number is one less than expected: numbered from 0?";
      advice = "number the periods from 1, not 0: a run takes the record it reads first as period 1";
    } else if (same_offset) {
      what += "\nevery period number is " + std::to_string(offset < 0 ? -offset : offset) +
              (offset < 0 ? " less" : " more") + " than expected";
    } else if (counted_on) {
      what += "\nthe period numbers count on from set to set; a run expects each set to start again at 1";
      advice = "number the periods of each set 1 to " + std::to_string(period_count);
    }
    add(FindingWeight::warning, rf_, first.place.line, first.place.column, printable(first.place.text), what, advice);
  }

  CheckReport& report_;
  CheckSummary& summary_;
  Input control_{"TRANSF.WEL", control_unit, InputFileId::control, {}, false, {}};
  Input reach_{"TRANSF.RIV", reach_unit, InputFileId::reach, {}, false, {}};
  Input rf_{"RF.TXT", rf_unit, InputFileId::rf, {}, false, {}};
  std::vector<ValuePlace> reach_places_;
  FreeReadState statement_;
};

std::string current_directory() {
  std::string path = full_path_of(".");
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.resize(path.size() - 2);
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "\\.") == 0) path.resize(path.size() - 2);
  return path;
}

void print(const std::string& text) { platform::write_bytes(platform::standard_output(), text.data(), text.size()); }

}  // namespace

int check_inputs(const tabulation::RunOptions& /*options*/) {
  runtime::set_unit_failure_hook(stop_statement);
  CheckReport report;
  int status = 2;
  try {
    InputCheck check(report);
    check.run();
    print(report.text(current_directory()));
    status = report.exit_status();
  } catch (const std::exception& failure) {
    print(std::string("the check could not finish: ") + failure.what() + "\r\n");
  }
  runtime::set_unit_failure_hook(nullptr);
  return status;
}

}  // namespace keldoran::check
