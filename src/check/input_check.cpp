#include "check/input_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_report.h"
#include "check/check_text_scans.h"
#include "check/reach_names.h"
#include "check/read_watch.h"
#include "check/set_length.h"
#include "platform/platform.h"
#include "records/input_records.h"
#include "records/read_observer.h"
#include "runtime/reports.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"
#include "runtime/units.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"
#include "tabulation/rf_input.h"
#include "tabulation/run_state.h"
#include "tabulation/set_tables.h"
#include "tabulation/table_layout.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
namespace messages = keldoran::tabulation::messages;
using records::ItemKind;
using records::Taken;

// A failure a run would stop with, handed back to the check instead of
// ending the process: the lines a run prints, without the traceback.
struct StoppedRun {
  runtime::Condition condition;
  std::string report;
};

void stop_statement(const runtime::UnitFailure& failure) {
  std::string report(failure.report);
  if (!report.empty() && report.back() == '\n') report.pop_back();
  throw StoppedRun{failure.condition, report};
}

// Restores the run's own ways when the check ends, however it ends.
struct Hooks {
  explicit Hooks(records::ReadObserver* observer) {
    runtime::set_unit_failure_hook(stop_statement);
    records::set_read_observer(observer);
  }
  ~Hooks() {
    records::set_read_observer(nullptr);
    runtime::set_unit_failure_hook(nullptr);
  }
};

std::string indent(const std::string& report) {
  std::string out;
  for (char c : report) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

std::string full_path_of(const char* name) {
  char path[runtime::max_file_name];
  const std::size_t length = platform::full_path(name, path, sizeof path);
  return length > 0 ? std::string(path, length) : std::string(name);
}

std::string report_line(runtime::Condition condition, std::int32_t unit, std::string_view file_name) {
  char line[1024];
  runtime::TextBuffer text(line, sizeof line);
  runtime::append_report_line(text, condition, unit, file_name);
  std::string_view shown = text.view();
  if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
  return std::string(shown);
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct Input {
  const char* name;
  std::int32_t unit;
  InputFileId id;
  RunStage connect_stage;
  RunStage read_stage;
  std::string label;  // the name as found in the directory
  bool open = false;
};

// What an item of a statement is, in the modeller's words, and the advice
// that fits its field.
enum class Field { count, integer, real, label, reach };

struct ItemRole {
  std::string name;
  Field field;
};

std::string field_advice(Field field, const tab::RunShape& shape) {
  switch (field) {
    case Field::label:
      return "write the label as one word, or quote it ('M3/D', 'RIVER 1') when it holds blanks, commas or slashes";
    case Field::count:
      return "write the number of cell lines that follow as a whole number, 1 to " + std::to_string(shape.cell_capacity);
    case Field::integer: return "write a whole number here";
    case Field::reach:
      if (shape.reaches_given()) {
        return "write the reach number as a whole number, 0 to " + std::to_string(shape.reaches) +
               " (0: the cell is in no reach)";
      }
      return "write the reach number as a whole number, 1 to 20 (21 to 50 with a message)";
    case Field::real:
      return "write a plain number here (digits, a point, an exponent: 1.5, -2.5E-03), values separated by blanks or "
             "commas";
  }
  return {};
}

class InputCheck final : public StatementSink {
 public:
  InputCheck(CheckReport& report, const tab::RunShape& shape)
      : report_(report), summary_(report.summary()), shape_(shape), state_(new tab::RunState()) {
    state_->shape = shape;
    state_->rf_keeping = tab::RfKeeping::looked_at_only;
    summary_.shape = shape;
  }

  void run() {
    // Connected in the run's order; the output files are never touched.
    open_input(reach_);
    open_input(rf_);
    open_input(control_);
    read_names_file();
    Hooks hooks(&watch_);
    if (control_.open) check_control_file();
    const bool cells_complete = reach_.open && check_reach_file();
    if (rf_.open && cells_complete) {
      check_rf_file();
    } else if (rf_.open) {
      summary_.not_read_note = "RF.TXT not checked: its records depend on the cells of TRANSF.RIV";
    }
    check_names(cells_complete);
    summary_.shape_options = shape_options();
    for (Finding& finding : findings_) report_.add(std::move(finding));
  }

  // The options that fit the inputs: those they seem to need, with the
  // ones given that still hold; none when the inputs fit as they are.
  std::vector<std::string> shape_options() const {
    if (hint_periods_ == 0 && hint_cells_ == 0 && hint_reaches_ == 0) return {};
    std::vector<std::string> options;
    const auto option = [&](const char* name, std::int32_t hint, std::int32_t given) {
      if (hint > 0) given = hint;
      if (given > 0) options.push_back(std::string(name) + " " + std::to_string(given));
    };
    const bool periods_given = shape_.given && shape_.periods != tab::RunShape::plain_periods;
    const bool cells_given = shape_.given && shape_.cell_capacity != tab::RunShape::plain_cells;
    option("--periods", hint_periods_, periods_given ? shape_.periods : 0);
    option("--cells", hint_cells_, cells_given ? shape_.cell_capacity : 0);
    option("--reaches", hint_reaches_, shape_.reaches);
    return options;
  }

  // --- what the reader hands over -------------------------------------------------

  void statement(const WatchedStatement& s) override {
    if (s.unit == tab::reach_unit) reach_statement(s);
    if (s.unit == tab::rf_unit) rf_statement(s);
  }

  void console_message(std::string_view text) override { ++messages_[std::string(text)]; }

  void fixed_record(std::int32_t unit, std::int32_t line, std::string_view record) override {
    if (unit == tab::control_unit && line == 1) control_record_ = std::string(record);
  }

 private:
  // --- findings -------------------------------------------------------------------

  Finding& add(FindingWeight weight, const Input& input, RunStage stage, Place at, std::string what,
               std::string advice) {
    Finding finding;
    finding.weight = weight;
    finding.file = input.id;
    finding.file_label = input.label;
    finding.stage = stage;
    finding.at = std::move(at);
    finding.what = std::move(what);
    finding.advice = std::move(advice);
    findings_.push_back(std::move(finding));
    return findings_.back();
  }

  // One finding per kind and file: true when the kind has one already, the
  // place then counted into it.
  bool counted(const Input& input, const std::string& kind, const Place& place) {
    const auto found = kinds_.find({input.id, kind});
    if (found == kinds_.end()) return false;
    Finding& finding = findings_[found->second];
    ++finding.count;
    if (finding.more.size() < report_.places_kept()) finding.more.push_back(place);
    return true;
  }

  void add_kind(const std::string& kind, FindingWeight weight, const Input& input, Place at, std::string what,
                std::string advice) {
    kinds_[{input.id, kind}] = findings_.size();
    add(weight, input, input.read_stage, std::move(at), std::move(what), std::move(advice));
  }

  static Place place_of(const WatchedItem& item) { return {item.line, item.column, printable(item.text)}; }

  // --- connecting -----------------------------------------------------------------

  // A named pipe or a device gives its bytes to one reader once: what the
  // check reads is gone for the run.
  void note_if_read_once(const Input& input) {
    runtime::UnitBlock& block = runtime::acquire_unit(input.unit);
    const bool disk_file = block.disk_file;
    runtime::release_unit(input.unit);
    if (disk_file) return;
    add(FindingWeight::note, input, input.connect_stage, {},
        std::string(input.name) + " is not a regular file but a named pipe or a device: the check reads what it "
                                  "gives now, and a named pipe gives its bytes only once",
        "feed the pipe again for the run, or check a copy of its bytes kept in a regular file");
  }

  // Connects the input as a run would, but never creates it.
  void open_input(Input& input) {
    input.label = input.name;
    std::optional<StoppedRun> stopped;
    try {
      runtime::set_unit_failure_hook(stop_statement);
      runtime::open_unit(input.unit, input.name, runtime::StatusArgument::of("OLD"), platform::Direction::reads);
    } catch (const StoppedRun& failure) {
      stopped = failure;
    }
    runtime::set_unit_failure_hook(nullptr);
    if (!stopped) {
      input.open = true;
      note_if_read_once(input);
      return;
    }
    const bool missing = stopped->condition.number() == 29;
    const bool control = input.id == InputFileId::control;
    RunStage stage = input.connect_stage;
    std::string what = "the file cannot be opened; a run stops with:\n  " + indent(stopped->report);
    if (missing && control) {
      // A run creates the control file empty, then finds no record in it.
      stage = RunStage::read_control;
      what = "the file is missing: a run creates it empty, then stops with:\n  " +
             report_line(runtime::conditions::end_of_file, input.unit, full_path_of(input.name));
    } else if (missing) {
      what = "the file is missing; a run stops with:\n  " + indent(stopped->report);
    }
    char other[runtime::max_file_name];
    const std::size_t other_length = missing ? platform::name_in_other_case(input.name, other, sizeof other) : 0;
    if (other_length == 0) {
      add(FindingWeight::stop, input, stage, {}, what,
          missing && control ? std::string("create TRANSF.WEL with the number of RF sets (2 to 4) in columns 1 to 10 "
                                           "of its first line")
          : missing          ? std::string("put ") + input.name + " in the directory the run starts in"
                             : "make the file readable and close any program that holds it open for writing");
      return;
    }
    // The file is there under another letter case: read it as it is, so
    // that the rest of it is checked too.
    const std::string found(other, other_length);
    add(FindingWeight::stop, input, stage, {0, 0, found},
        what + "\nthere is \"" + found + "\": a run looks for the name in capitals only",
        "rename \"" + found + "\" to \"" + input.name + "\"");
    try {
      runtime::set_unit_failure_hook(stop_statement);
      runtime::open_unit(input.unit, found, runtime::StatusArgument::of("OLD"), platform::Direction::reads);
      input.label = found;
      input.open = true;
    } catch (const StoppedRun&) {
    }
    runtime::set_unit_failure_hook(nullptr);
  }

  // --- TRANSF.WEL -----------------------------------------------------------------

  void check_control_file() {
    std::int32_t set_count = 0;
    std::optional<StoppedRun> stopped;
    try {
      set_count = tab::read_set_count();
    } catch (const StoppedRun& failure) {
      stopped = failure;
    }
    std::string field = control_record_.substr(0, tab::set_count_columns);
    if (const std::size_t comma = field.find(','); comma != std::string::npos) field.resize(comma);
    const Input& in = control_;
    const RunStage stage = RunStage::read_control;
    if (stopped) {
      if (stopped->condition.number() == 24) {
        add(FindingWeight::stop, in, stage, {1, 1, ""},
            "the file is empty, and a run reads the set count from its first line; a run stops with:\n  " +
                indent(stopped->report),
            "write the number of RF sets in RF.TXT (2 to 4) in columns 1 to 10 of the first line");
      } else {
        add(FindingWeight::stop, in, stage, {1, bad_count_column(field), printable(field)},
            "columns 1 to 10 of the first line must hold a whole number; a run stops with:\n  " +
                indent(stopped->report),
            "write the number of RF sets (2 to 4) in columns 1 to 10, digits only");
      }
      return;
    }
    state_->set_count = set_count;
    summary_.set_count_known = true;
    summary_.set_count = set_count;
    summary_.set_count_field = printable(field);
    summary_.sets_to_read = tab::sets_read(set_count);

    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) {
      const std::size_t later = control_record_.find_first_not_of(" \t", field.size());
      if (later != std::string::npos && field.size() == tab::set_count_columns) {
        add(FindingWeight::warning, in, stage, {1, later + 1, printable(control_record_.substr(later, 10))},
            "columns 1 to 10 are blank and a run never looks past column 10, so the set count is 0 and 2 sets are "
            "read",
            "move the number of RF sets into columns 1 to 10");
      } else {
        add(FindingWeight::warning, in, stage, {1, 1, ""},
            "the first line is blank: a run takes the set count as 0 and reads 2 sets",
            "write the number of RF sets (2 to 4) in columns 1 to 10 of the first line");
      }
      return;
    }
    const std::size_t last = field.find_last_not_of(' ');
    if (const std::size_t blank = field.find(' ', first); blank != std::string::npos && blank < last) {
      add(FindingWeight::warning, in, stage, {1, blank + 1, field.substr(first, last - first + 1)},
          "blanks inside columns 1 to 10 are ignored: \"" + field.substr(first, last - first + 1) +
              "\" is read as " + std::to_string(set_count),
          "write the set count as one number in columns 1 to 10; anything else on the line belongs after column 10");
      return;
    }
    if (set_count < 2 || set_count > 4) {
      add(FindingWeight::warning, in, stage, {1, first + 1, field.substr(first, last - first + 1)},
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

  // --- reading through the run's readers --------------------------------------------

  // Runs `body`, one of the run's reading steps; false when a run would stop
  // in it, the stop then found (at the statement the reader failed in, when
  // there is one).
  template <class Body>
  bool attempt(Body&& body) {
    try {
      body();
      return true;
    } catch (const StoppedRun& stopped) {
      stopped_ = &stopped;
      stop_found_ = false;
      watch_.hand_over_failed();
      stopped_ = nullptr;
      if (!stop_found_) last_stop_ = stopped;
      return false;
    }
  }

  // The stop of a statement that failed at its last item.
  void add_statement_stop(const Input& in, const WatchedStatement& s, const ItemRole& role, const std::string& context) {
    stop_found_ = true;
    const WatchedItem& item = s.items.back();
    const std::string report = "; a run stops with:\n  " + indent(stopped_->report);
    if (item.taken == Taken::end_of_file) {
      const bool empty = item.line == 0;
      const std::string what = (empty ? std::string("the file is empty")
                                      : item.record_length == 0 && item.column <= 1
                                          ? "the file ends after line " + std::to_string(item.line)
                                          : std::string("the file ends here")) +
                               std::string(", while a run still reads ") + role.name + context + report;
      add(FindingWeight::stop, in, in.read_stage, {item.line, item.column, ""}, what,
          in.id == InputFileId::rf ? rf_end_advice() : "complete the file: see the counts above");
      return;
    }
    Place at = place_of(item);
    std::string cause;
    std::string advice = field_advice(role.field, shape_);
    const std::string& t = item.text;
    const std::optional<double> number = number_in(t);
    const RecordMarks& marks = watch_.marks(in.unit);
    if (const std::size_t nul = t.find('\0'); nul != std::string::npos || marks.first_nul_line != 0 || marks.bom == "UTF-16") {
      if (nul != std::string::npos) at.column = item.column + nul;
      cause = "the file is saved as UTF-16 (two bytes to a character, NUL bytes between them)";
      advice = "save the file as plain text (ANSI or UTF-8)";
    } else if (const std::size_t cr = t.find('\r'); cr != std::string::npos) {
      at.column = item.column + cr;
      cause = "a carriage return inside the line: the file ends its lines with CR alone, so a run sees them as one "
              "line";
      advice = "save the file with CR LF or LF line ends";
    } else if (t.rfind("\xEF\xBB\xBF", 0) == 0) {
      cause = "the file starts with a UTF-8 byte order mark, which a run reads as part of the first value";
      advice = "save the file as plain text (\"ANSI\" or \"UTF-8 without BOM\")";
    } else if (is_overflowed_field(t)) {
      cause = "a field of asterisks: the number was too wide for the field it was written in";
      advice = "write the file again with wider fields, so that every number is written out";
    } else if (is_quoted_number(t)) {
      cause = "a number in quotes: a run reads quoted text, which a number item cannot take";
      advice = "write numbers without quotes (in a spreadsheet, save numbers as numbers, not text)";
    } else if (const std::size_t semicolon = t.find(';'); semicolon != std::string::npos) {
      at.column = item.column + semicolon;
      cause = "a semicolon: a run separates values by blanks or commas only, so \"" + printable(t) +
              "\" is one value to it";
      advice = "separate values by blanks or commas (save the spreadsheet as CSV with commas)";
    } else if (number && std::fabs(*number) > 3.4028234663852886e38 && role.field == Field::real) {
      cause = "a no-data value beyond the largest single-precision number (3.4E+38)";
      advice = "replace no-data values by the RF value a run should sum (0 for none)";
    } else if (number && (role.field != Field::real && role.field != Field::label)) {
      cause = "a whole number beyond what an integer item holds (-2147483648 to 2147483647)";
    } else if (in.id == InputFileId::rf && s.items.size() == 2 && !s.items[0].delimited && !s.items[0].after.empty() &&
               is_blank(s.items[0].after[0]) && s.items[0].line == item.line && numbers_follow(item.after)) {
      at = {item.line, s.items[0].column + s.items[0].text.size(), printable(s.items[0].text + " " + t)};
      cause = "an unquoted label with a blank (" + quoted(s.items[0].text + " " + t) +
              "): a run ends the label at the blank and reads " + quoted(t) + " as value 2";
      advice = "quote the label ('" + s.items[0].text + " " + t + "') or write it without blanks";
    } else if (is_word(t) && (item.before == 0 || (s.items.size() > 1 && s.items[0].line == item.line &&
                                                    is_word(s.items[0].text)))) {
      cause = "a heading or comment line where numbers are expected";
      advice = "remove heading and comment lines: a run reads every line as values";
    } else if (is_word(t)) {
      cause = "a word where a number is expected";
    }
    std::string what = "a run cannot read this as " + role.name + context;
    if (!cause.empty()) what = cause + ";\n" + what;
    add(FindingWeight::stop, in, in.read_stage, at, what + report, advice);
  }

  // Whether the next value after a word is a number: the word is then part
  // of a label, not of a heading.
  static bool numbers_follow(const std::string& after) {
    const std::size_t next = after.find_first_not_of(" \t,");
    if (next == std::string::npos) return false;
    const char c = after[next];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  }

  // --- REACHES.TXT ----------------------------------------------------------------

  // The reach names, read whole; no file, no names. A run never reads it.
  void read_names_file() {
    names_.label = reach_names_file;
    const platform::OpenResult opened =
        platform::open_file(reach_names_file, platform::Access::read_only, platform::Creation::open_existing);
    if (opened.failure == platform::OpenFailure::not_found) return;
    std::string bytes;
    bool read = opened.failure == platform::OpenFailure::none;
    for (char block[65536]; read;) {
      const platform::IoResult got = platform::read_bytes(opened.file, block, sizeof block);
      if (got.os_error != 0) read = false;
      if (got.count == 0) break;
      bytes.append(block, got.count);
    }
    if (opened.failure == platform::OpenFailure::none) platform::close_file(opened.file);
    if (!read) {
      add(FindingWeight::warning, names_, RunStage::read_names, {}, "the file cannot be read: the table tool shows no names",
          "make the file readable, or remove it");
      return;
    }
    names_.open = true;
    reach_names_ = parse_reach_names(bytes);
    for (const auto& [reach, named] : reach_names_.names) summary_.reach_names[reach] = printable(named.name, 24);
  }

  // " ("Upper Creek")" when REACHES.TXT names the reach, otherwise nothing.
  std::string name_of(std::int64_t reach) const {
    const auto named = reach_names_.names.find(reach);
    return named == reach_names_.names.end() ? std::string() : " (" + quoted(named->second.name) + ")";
  }

  // "reach 12", or "reach 12 ("Upper Creek")".
  std::string reach_called(std::int64_t reach) const { return "reach " + std::to_string(reach) + name_of(reach); }

  void check_names(bool cells_complete) {
    if (!names_.open) return;
    for (const NamesProblem& problem : reach_names_.problems) {
      const Place at{problem.line, 1, printable(problem.text)};
      if (problem.kind == NamesProblem::Kind::named_again) {
        if (counted(names_, "reach named again", at)) continue;
        const ReachName& first = reach_names_.names.at(problem.reach);
        add_kind("reach named again", FindingWeight::warning, names_, at,
                 "reach " + std::to_string(problem.reach) + " is named again (" + quoted(problem.name) +
                     "): the table tool keeps the first name, " + quoted(first.name) + " (line " +
                     std::to_string(first.line) + ")",
                 "give each reach one line");
        continue;
      }
      if (counted(names_, "not a name line", at)) continue;
      add_kind("not a name line", FindingWeight::warning, names_, at,
               "not a \"reach,name\" line: the table tool passes over it",
               "write a reach number (1 or more), a comma and the name (12,Upper Creek); begin comments with #");
    }
    if (!cells_complete) return;
    for (const auto& [reach, named] : reach_names_.names) {
      if (has_cells(reach)) continue;
      const Place at{named.line, 1, printable(std::to_string(reach) + "," + named.name)};
      if (counted(names_, "name without cells", at)) continue;
      add_kind("name without cells", FindingWeight::warning, names_, at,
               reach_called(reach) + " is named, but no cell of TRANSF.RIV is in it" +
                   (reach > summary_.max_reach ? ": the tables end at reach " + std::to_string(summary_.max_reach)
                                               : std::string(": its column in the tables is zeros")),
               "check the reach numbers of REACHES.TXT against the fifth values of TRANSF.RIV's cell lines");
    }
  }

  // --- TRANSF.RIV -----------------------------------------------------------------

  // Reads the header and the cells; true when every cell a run reads was read.
  bool check_reach_file() {
    tab::ReachInput read = tab::ReachInput::complete;
    if (!attempt([&] { read = tab::read_reach_assignment(*state_); })) {
      if (last_stop_ && last_stop_->condition.value == runtime::conditions::array_bounds.value) {
        if (state_->cell_count > shape_.cell_capacity) {
          cells_beyond_store();
        } else {
          reach_beyond_option();
        }
      }
      summary_.cells_known = header_read_;
      summary_.cell_count = state_->cell_count;
      return false;
    }
    const std::int32_t cell_count = state_->cell_count;
    summary_.cells_known = true;
    summary_.cell_count = cell_count;
    const std::int32_t cells_read = read == tab::ReachInput::complete ? std::max(cell_count, 0) : cells_read_;
    summary_.cells_read = cells_read;
    for (std::int32_t k = 0; k < cells_read; ++k) summary_.cell_reaches.push_back(state_->cells[k].reach);
    if (cell_count < 1) {
      add(FindingWeight::warning, reach_, RunStage::read_reach, cell_count_place_,
          "cell count " + std::to_string(cell_count) + ": a run prints \"" +
              std::string(messages::cell_count_out_of_range) + "\", reads no cell and writes empty tables",
          field_advice(Field::count, shape_));
    }
    summary_.max_reach = tab::find_max_reach(*state_);
    cell_reaches_ = summary_.cell_reaches;
    std::sort(cell_reaches_.begin(), cell_reaches_.end());
    cell_reaches_.erase(std::unique(cell_reaches_.begin(), cell_reaches_.end()), cell_reaches_.end());
    if (read == tab::ReachInput::cut_short) return false;
    state_->max_reach = summary_.max_reach;
    find_reaches_out_of_range();
    if (!attempt([&] { tab::check_store_bounds(*state_); })) return false;
    find_unnamed_reaches();
    find_leftover_cells();
    return true;
  }

  void cells_beyond_store() {
    const std::int32_t cell_count = state_->cell_count;
    const std::string capacity = std::to_string(shape_.cell_capacity);
    std::string advice = field_advice(Field::count, shape_);
    if (cell_count <= tab::max_cells) {
      hint_cells_ = cell_count;
      advice = "if the model has " + std::to_string(cell_count) + " river cells, run with --cells " +
               std::to_string(cell_count) + "; otherwise " + advice;
    }
    add(FindingWeight::stop, reach_, RunStage::read_reach, cell_count_place_,
        "cell count " + std::to_string(cell_count) + ": a run prints \"" + tab::cell_count_message(shape_) +
            "\" and, the cell store holding " + capacity + " cells" +
            (shape_.given ? " (--cells " + capacity + ")" : std::string()) + ", stops with:\n  " +
            indent(last_stop_->report),
        advice);
  }

  // With --reaches N a run stops at the first cell whose reach is not 0 to N.
  void reach_beyond_option() {
    const std::int32_t cell = cells_read_;
    if (cell < 1 || static_cast<std::size_t>(cell) > reach_places_.size()) return;
    const std::int32_t reach = state_->cells[cell - 1].reach;
    const std::string limit = std::to_string(shape_.reaches);
    std::string advice = "a reach number is 0 or more: check that the line's fifth value is the reach";
    if (reach > shape_.reaches) {
      advice = "if reach " + std::to_string(reach) + " is right, run with --reaches set to the largest reach of "
               "TRANSF.RIV (" + std::to_string(reach) + " or more); otherwise " + field_advice(Field::reach, shape_);
    }
    add(FindingWeight::stop, reach_, RunStage::read_reach, reach_places_[static_cast<std::size_t>(cell - 1)],
        "cell " + std::to_string(cell) + " names " + reach_called(reach) + ", outside 0 to " + limit +
            " (--reaches " + limit + "): a run stops at this cell, before any table is written, with:\n  " +
            indent(last_stop_->report),
        advice);
  }

  ItemRole reach_role(long long index, std::size_t item) const {
    if (index == 1) {
      static const char* const header[] = {"the cell count (the header's first value, an integer)",
                                           "the header's second value (an integer)",
                                           "the header's third value (an integer)"};
      return {header[item < 3 ? item : 2], item == 0 ? Field::count : Field::integer};
    }
    const std::string cell = " of cell " + std::to_string(index - 1);
    if (item == 4) return {"the reach number" + cell + " (value 5, an integer)", Field::reach};
    if (item == 3) return {"value 4" + cell + " (a real)", Field::real};
    return {"value " + std::to_string(item + 1) + cell + " (an integer)", Field::integer};
  }

  void reach_statement(const WatchedStatement& s) {
    const Input& in = reach_;
    look_at_marks(in);
    if (s.failed) {
      add_statement_stop(in, s, reach_role(s.index, s.items.size() - 1), "");
      return;
    }
    if (s.index == 1) {
      header_statement(s);
      return;
    }
    const long long cell = s.index - 1;
    if (!s.items.empty() && s.items.back().taken == Taken::end_of_file) {
      cut_short(s, cell);
      return;
    }
    cells_read_ = static_cast<std::int32_t>(cell);
    if (s.items.size() < 5) return;
    const std::int32_t start = s.items.front().line;
    if (cell == 1) cell_lines_ = s.end_line - start + 1;
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      const WatchedItem& item = s.items[i];
      if (item.taken == Taken::value && !item.delimited && is_logical_word(item.text)) word_read_as_logical(in, item);
    }
    const WatchedItem& reach = s.items[4];
    reach_places_.push_back(place_of(reach));
    // A line short of values: the statement takes the rest from the next.
    if (cell_lines_ > 0 && s.end_line - start + 1 > cell_lines_) {
      std::size_t spill = 0;
      while (spill < 5 && s.items[spill].line < start + cell_lines_) ++spill;
      if (spill < 5 && !counted(in, "short cell line", place_of(s.items[spill]))) {
        add_kind("short cell line", FindingWeight::warning, in, place_of(s.items[spill]),
                 "cell " + std::to_string(cell) + " has fewer than five values on its line: a run takes value " +
                     std::to_string(spill + 1) + " and on from the next line, so every later cell record starts a "
                     "line late and takes a wrong reach",
                 "give each cell line five values: three integers, a real and the reach number");
      }
    }
    const std::optional<double> reach_number = number_in(reach.text);
    const bool fraction = reach.taken == Taken::value && reach_number && *reach_number != std::trunc(*reach_number);
    if (!s.rest.empty()) {
      Place at = fraction ? place_of(reach) : Place{s.end_line, s.rest_column, printable(s.rest)};
      if (!counted(in, "more than five values", at)) {
        std::string what = "cell " + std::to_string(cell) + "'s line has more than five values: a run takes value 5 (" +
                           quoted(reach.text) + ", column " + std::to_string(reach.column) + ") as the reach number (" +
                           std::to_string(state_->cells[cell - 1].reach) + ") and never reads the rest (" +
                           quoted(s.rest) + ")";
        add_kind("more than five values", FindingWeight::warning, in, at, what,
                 "give each cell line exactly five values: three integers, a real and the reach number last");
      }
    } else if (fraction && !counted(in, "reach with a fraction", place_of(reach))) {
      add_kind("reach with a fraction", FindingWeight::warning, in, place_of(reach),
               "the reach number of cell " + std::to_string(cell) + " is written with a fraction: a run takes " +
                   quoted(reach.text) + " as reach " + std::to_string(state_->cells[cell - 1].reach) +
                   " (an integer item keeps the whole part)",
               field_advice(Field::reach, shape_));
    }
    if (reach.taken == Taken::null_value && !counted(in, "null reach", place_of(reach))) {
      add_kind("null reach", FindingWeight::warning, in, place_of(reach),
               "an empty field where cell " + std::to_string(cell) +
                   "'s reach number belongs: a run reads no value, and the cell's reach stays 0",
               field_advice(Field::reach, shape_));
    }
  }

  void header_statement(const WatchedStatement& s) {
    header_read_ = true;
    if (s.items.empty()) return;
    cell_count_place_ = place_of(s.items[0]);
    const WatchedItem& last = s.items.back();
    if (last.line > s.items[0].line) {
      add(FindingWeight::warning, reach_, RunStage::read_reach, place_of(last),
          "the header statement spills into the cell lines: line " + std::to_string(s.items[0].line) +
              " holds fewer than three values, so the header takes its last value from line " +
              std::to_string(last.line) + (s.rest.empty() ? "" : " and the rest of that line (" + quoted(s.rest) +
                                                                       ") is never read") +
              "; the cell records start one line later",
          "write the header as three integers on one line: the cell count and two more (e.g. \"" +
              printable(s.items[0].text) + " 0 0\")");
    }
    for (const WatchedItem& item : s.items) {
      if (item.taken == Taken::value && !item.delimited && is_logical_word(item.text)) word_read_as_logical(reach_, item);
    }
  }

  void cut_short(const WatchedStatement& s, long long cell) {
    const WatchedItem& end = s.items.back();
    const std::int32_t cell_count = state_->cell_count;
    add(FindingWeight::stop, reach_, RunStage::read_reach, {end.line, end.column, ""},
        "the file ends inside cell " + std::to_string(cell) + " of the " + std::to_string(cell_count) +
            " the header names; a run prints \"" + std::string(messages::cells_cut_short) +
            "\" and stops without writing any table",
        "give one cell line for each of the header's " + std::to_string(cell_count) +
            " cells, or make the header's cell count the number of cell lines (" + std::to_string(cell - 1) + ")");
  }

  void find_reaches_out_of_range() {
    if (shape_.reaches_given()) {
      // Every reach is 0 to N: the run checked them as it read them.
      summary_.cells_in_no_reach = std::count(summary_.cell_reaches.begin(), summary_.cell_reaches.end(), 0);
      return;
    }
    const std::int32_t cells = static_cast<std::int32_t>(summary_.cell_reaches.size());
    const bool any_negative = std::any_of(summary_.cell_reaches.begin(), summary_.cell_reaches.end(),
                                          [](std::int32_t reach) { return reach < 0; });
    // A model of more reaches, or one whose reach 0 means "in no reach", is
    // what --reaches is for.
    const std::int32_t reaches_option = std::max(summary_.max_reach, 1);
    const bool option_fits = !any_negative && summary_.max_reach <= tab::max_reaches &&
                             static_cast<std::int64_t>(reaches_option) * shape_.periods <= tab::max_reach_periods;
    const std::string run_with = "run with --reaches " + std::to_string(reaches_option);
    long long summed = 0;  // 21 to 50: a message, and the tables hold them
    for (std::int32_t k = 0; k < cells && k < static_cast<std::int32_t>(reach_places_.size()); ++k) {
      const std::int32_t reach = summary_.cell_reaches[k];
      const Place& at = reach_places_[k];
      if (reach > tab::highest_valid_reach && reach <= tab::reach_capacity) {
        if (summed++ == 0) note_at_ = at;
        continue;
      }
      if (reach >= tab::lowest_valid_reach && reach <= tab::reach_capacity) continue;
      if (!counted(reach_, "reach beyond the tables", at)) {
        std::string advice = reach < 1 ? "a reach number is 1 or more: check that the line's fifth value is the reach"
                                       : field_advice(Field::reach, shape_);
        if (option_fits && reach == 0) {
          advice = "if reach 0 means a cell in no reach, " + run_with + ": a cell of reach 0 is then not counted; "
                   "otherwise check that the line's fifth value is the reach";
        } else if (option_fits) {
          advice = "if the model has " + std::to_string(reaches_option) + " reaches, " + run_with + "; otherwise " +
                   advice;
        }
        if (option_fits) hint_reaches_ = reaches_option;
        add_kind("reach beyond the tables", FindingWeight::stop, reach_, at,
                 "cell " + std::to_string(k + 1) + " names " + reach_called(reach) + ": a run prints \"" +
                     std::string(messages::reach_out_of_range) +
                     "\" and, the tables holding reaches 1 to 50 only, stops after the cells with:\n"
                     "  forrtl: severe (161): Program Exception - array bounds exceeded",
                 advice);
      }
    }
    if (summed > 0) {
      const auto printed = messages_.find(std::string(messages::reach_out_of_range));
      const long long message_count = printed != messages_.end() ? printed->second : summed;
      add(FindingWeight::note, reach_, RunStage::read_reach, note_at_,
          plural(summed, "cell names", "cells name") + " a reach from 21 to 50: a run prints \"" +
              std::string(messages::reach_out_of_range) + "\" " + plural(message_count, "time", "times") +
              ", and sums them all the same: the tables hold reaches up to " + std::to_string(summary_.max_reach),
          option_fits ? "nothing to do if the model has that many reaches; " + run_with + " to go without the messages"
                      : std::string("nothing to do if the model has that many reaches; the messages can be ignored"));
    if (summed > 0 && option_fits) hint_reaches_ = reaches_option;
    // One cell of reach 37 among reaches 1 to 6 is more likely a slip than a
    // model of 37 reaches: the summary names --reaches only when most
    // reaches up to the largest have cells.
    if (hint_reaches_ > 0 && 2 * reaches_with_cells() < summary_.max_reach) hint_reaches_ = 0;
    }
  }

  // Whether a cell read is in `reach`.
  bool has_cells(std::int64_t reach) const {
    return std::binary_search(cell_reaches_.begin(), cell_reaches_.end(), reach);
  }

  // The reaches from 1 up that cells are in.
  std::int32_t reaches_with_cells() const {
    return static_cast<std::int32_t>(
        std::count_if(cell_reaches_.begin(), cell_reaches_.end(), [](std::int32_t reach) { return reach >= 1; }));
  }

  void find_unnamed_reaches() {
    const std::int32_t highest = summary_.max_reach;
    if (highest < 2 || highest > (shape_.reaches_given() ? shape_.reaches : tab::reach_capacity)) return;
    const auto first_highest = std::find(summary_.cell_reaches.begin(), summary_.cell_reaches.end(), highest);
    const std::size_t highest_cell =
        first_highest == summary_.cell_reaches.end() ? 0 : static_cast<std::size_t>(first_highest - summary_.cell_reaches.begin()) + 1;
    std::string missing;
    int count = 0;
    for (std::int32_t reach = 1; reach < highest; ++reach) {
      if (has_cells(reach)) continue;
      missing += (count++ == 0 ? "" : ", ") + std::to_string(reach) + name_of(reach);
    }
    if (count == 0 || highest_cell == 0 || highest_cell > reach_places_.size()) return;
    add(FindingWeight::note, reach_, RunStage::read_reach, reach_places_[highest_cell - 1],
        "the largest reach is " + std::to_string(highest) + " (cell " + std::to_string(highest_cell) +
            "), so every table gets " + std::to_string(highest) + " columns; no cell names reach" +
            (count == 1 ? " " : "es ") + missing + (count == 1 ? ", whose column is" : ", whose columns are") +
            " written as zeros",
        "check the reach numbers; a reach with no cell is fine only if that is what you meant");
  }

  // The lines with values a run never reads, after the last one it reads.
  struct Leftover {
    long long lines = 0;
    Place first;
  };
  Leftover leftover_lines(const Input& input) {
    Leftover left;
    try {
      runtime::set_unit_failure_hook(stop_statement);
      runtime::UnitBlock& block = runtime::acquire_unit(input.unit);
      for (;;) {
        const records::InputRecord record = records::next_input_record(block);
        if (record.end_of_file) break;
        const std::string_view text(record.data, record.length);
        const std::size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        if (left.lines++ == 0) left.first = {block.record_count, first + 1, printable(text.substr(first))};
      }
      runtime::release_unit(input.unit);
    } catch (const StoppedRun&) {
    }
    return left;
  }

  void find_leftover_cells() {
    const Leftover left = leftover_lines(reach_);
    if (left.lines == 0) return;
    const std::int32_t cell_count = state_->cell_count;
    add(FindingWeight::warning, reach_, RunStage::read_reach, left.first,
        plural(left.lines, "line with values follows", "lines with values follow") +
            " the last cell record a run reads; the header says " + std::to_string(cell_count) +
            " cells, so a run never reads these",
        "make the header's cell count the number of cell lines (" + std::to_string(cell_count + left.lines) +
            " if every line is a cell), or remove the extra lines");
  }

  // --- RF.TXT ---------------------------------------------------------------------

  void check_rf_file() {
    sets_ = summary_.sets_to_read > 0 ? summary_.sets_to_read : 2;
    summary_.sets_to_read = sets_;
    cells_ = std::max(state_->cell_count, 0);
    summary_.records_read.assign(1, 0);
    if (!attempt([&] { tab::read_rf_sets(*state_, nullptr); })) {
      find_file_set_length(0);
      finish_rf();
      return;
    }
    const Leftover left = leftover_lines(rf_);
    const long long records_read = static_cast<long long>(sets_) * shape_.periods;
    const long long per_record = rf_lines_ > 0 ? rf_lines_ : 1;
    const long long more_records = (left.lines + per_record - 1) / per_record;
    find_file_set_length(records_read + more_records);
    finish_rf();
    if (left.lines == 0) return;
    std::string what = plural(left.lines, "line with values follows", "lines with values follow") +
                       " the last RF record a run reads (" + std::to_string(sets_) + " sets of " +
                       std::to_string(shape_.periods) + " records";
    what += summary_.set_count_known ? ", as TRANSF.WEL's set count " + std::to_string(summary_.set_count) + " says)"
                                     : ")";
    what += "; about " + plural(more_records, "more RF record", "more RF records");
    const long long more_sets = more_records / shape_.periods;
    if (more_sets > 0) what += ", that is " + plural(more_sets, "more whole set", "more whole sets");
    const long long total_sets = sets_ + more_sets;
    std::string advice = "make the set count in TRANSF.WEL match the sets in RF.TXT, or remove the extra lines";
    if (hint_periods_ > shape_.periods) {
      advice = periods_advice(hint_periods_);
    } else if (total_sets > sets_ && total_sets <= tab::table_slot_count) {
      advice = "if RF.TXT holds " + std::to_string(total_sets) + " sets, write " + std::to_string(total_sets) +
               " in columns 1 to 10 of TRANSF.WEL's first line (it holds " +
               (summary_.set_count_known ? std::to_string(summary_.set_count) : std::string("none")) +
               "); otherwise remove the extra lines";
    }
    add(FindingWeight::warning, rf_, RunStage::read_rf, left.first, what + ", never read", advice);
  }

  // When the file's own period numbers show sets of another length than a
  // run reads, that length is the --periods the file needs.
  void find_file_set_length(long long records_in_file) {
    const std::int32_t length = set_length_shown(file_periods_, records_in_file, sets_);
    if (length > 0 && length != shape_.periods && length <= tab::max_periods) hint_periods_ = length;
  }

  std::string periods_given() const {
    return shape_.given ? " (--periods " + std::to_string(shape_.periods) + ")" : std::string();
  }

  static std::string periods_advice(std::int32_t set_length) {
    const std::string periods = std::to_string(set_length);
    return "RF.TXT seems to hold sets of " + periods + " periods: run with --periods " + periods;
  }

  std::string rf_end_advice() const {
    // Sets shorter than a run's: the file ends before the run's last set.
    const std::int32_t shown = set_length_shown(file_periods_, 0, sets_);
    if (shown > 0 && shown < shape_.periods) return periods_advice(shown);
    return "give RF.TXT " + std::to_string(sets_) + " sets of " + std::to_string(shape_.periods) +
           " records, each a label, three integers and " + std::to_string(cells_) +
           " RF values (the cell count of TRANSF.RIV), or make TRANSF.WEL's set count the number of sets it holds";
  }

  ItemRole rf_role(std::size_t item, long long set, long long period) const {
    const std::string record = " of the RF record for set " + std::to_string(set) + ", period " + std::to_string(period);
    if (item == 0) return {"the label" + record + " (text)", Field::label};
    if (item == 3) return {"the period number" + record + " (value 4, an integer)", Field::integer};
    if (item < 3) return {"value " + std::to_string(item + 1) + record + " (an integer)", Field::integer};
    return {"the RF value of cell " + std::to_string(item - 3) + record + " (a real)", Field::real};
  }

  static bool is_logical_word(const std::string& text) {
    if (text.empty()) return false;
    const char c = text[0] == '.' && text.size() > 1 ? text[1] : text[0];
    return c == 'T' || c == 't' || c == 'F' || c == 'f';
  }

  void word_read_as_logical(const Input& in, const WatchedItem& item) {
    if (counted(in, "word read as logical", place_of(item))) return;
    const char c = item.text[0] == '.' ? item.text[1] : item.text[0];
    const bool truth = c == 'T' || c == 't';
    add_kind("word read as logical", FindingWeight::warning, in, place_of(item),
             "a word where a number is expected: a run reads a word that starts with " + std::string(1, c) + " as " +
                 (truth ? "true, the number -1" : "false, the number 0") +
                 " (a heading or comment line read as values?)",
             "remove heading and comment lines, and write numbers only where a run reads numbers");
  }

  // Something in a record that may be why a statement does not fit its
  // line: reported when the statement shows it does not.
  struct Suspect {
    std::string kind;
    Place at;
    std::string what;
    std::string advice;
    // A comma between the record's integers in a comma-separated file reads
    // like a thousands group ("1,1,101" holds "1,101") yet is most often just
    // the separator: blamed only when nothing else in the record is.
    bool weak = false;
  };

  void rf_statement(const WatchedStatement& s) {
    const Input& in = rf_;
    look_at_marks(in);
    const long long set = (s.index - 1) / shape_.periods + 1;
    const long long period = (s.index - 1) % shape_.periods + 1;
    if (s.items.empty()) return;
    const std::int32_t start = s.items.front().line;
    const std::int32_t lines = s.end_line - start + 1;
    // The lines a record takes, by the file's own layout: the fewest any
    // record before took (a record short of values takes more).
    const std::int32_t norm = rf_lines_;
    if (!s.failed && (rf_lines_ == 0 || lines < rf_lines_)) rf_lines_ = lines;

    std::vector<Suspect> suspects;
    bool spilled = false;
    bool slash = false;
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      const WatchedItem& item = s.items[i];
      const bool failing = s.failed && i + 1 == s.items.size();
      // A value taken from a line after the ones its record should hold.
      // A value taken from a line after the ones its record holds, or a
      // word (the next record's label) where an RF value belongs, at the
      // start of a line: the record is short of values.
      const bool past_norm = norm > 0 && item.line >= start + norm;
      const bool label_taken = i >= 4 && item.taken == Taken::value && !item.delimited &&
                               item.line > s.items[i - 1].line && is_word(item.text);
      if (!spilled && (past_norm || label_taken) && item.taken != Taken::end_of_file) {
        spilled = true;
        suspects.push_back(spill_suspect(s, i, set, period));
        if (label_taken) continue;
      }
      if (failing) break;
      if (item.taken == Taken::null_value) {
        null_value(item, i, set, period);
        continue;
      }
      if (item.taken == Taken::slash) {
        slash_met(s, i, set, period);
        slash = true;
        break;
      }
      if (item.taken != Taken::value) continue;
      if (!item.delimited && i > 0 && is_logical_word(item.text)) word_read_as_logical(in, item);
      if (i == 0) {
        label_suspects(s, suspects);
        continue;
      }
      comma_suspects(item, i, suspects);
      if (i >= 4 && !item.repeated) rf_value(item, set, period, i - 3);
    }
    // A label with a blank, or a comma between the integers, is the cause
    // only when nothing else is.
    std::stable_partition(suspects.begin(), suspects.end(),
                          [](const Suspect& suspect) { return !suspect.weak; });
    if (s.failed) {
      if (!suspects.empty()) blame(suspects.front(), set, period);
      add_statement_stop(in, s, rf_role(s.items.size() - 1, set, period), "");
      return;
    }
    if (static_cast<long long>(summary_.records_read.size()) < set) summary_.records_read.push_back(0);
    ++summary_.records_read.back();
    std::int32_t period_read = last_period_;
    if (s.items.size() > 3 && s.items[3].taken == Taken::value) {
      if (const std::optional<double> p = number_in(s.items[3].text)) period_read = static_cast<std::int32_t>(*p);
    }
    // A number that goes on from the record before, or starts again at 1:
    // the file's own numbering, not values shifted out of place.
    const bool in_sequence = period_read == 1 || period_read == last_period_ + 1;
    last_period_ = period_read;
    const bool period_taken = s.items.size() > 3 && s.items[3].taken == Taken::value;
    file_periods_.push_back(period_taken ? period_read : unknown_period);
    const bool mismatch = period_read != period;
    if (mismatch && s.items.size() > 3) {
      // A period item that took no value (a slash, a null value) is the
      // finding of that; its message is counted all the same.
      if (mismatches_.size() < 450 && s.items[3].taken == Taken::value) {
        mismatches_.push_back({set, period, period_read, place_of(s.items[3])});
      }
      ++mismatch_count_;
    }
    if (slash) return;
    const bool left_unread = !s.rest.empty();
    if (!left_unread && !spilled && (!mismatch || in_sequence)) {
      // A comma inside a number among values separated by blanks shifts
      // values even where the count still fits.
      for (const Suspect& suspect : suspects) {
        if (suspect.kind == "comma inside a number") blame(suspect, set, period);
      }
      return;
    }
    if (!suspects.empty()) {
      blame(suspects.front(), set, period);
      return;
    }
    if (left_unread) {
      const Place at{s.end_line, s.rest_column, printable(s.rest)};
      if (!counted(in, "values left unread", at)) {
        add_kind("values left unread", FindingWeight::warning, in, at,
                 "values left unread at the end of the RF record for set " + std::to_string(set) + ", period " +
                     std::to_string(period) + ": the record holds more than its label, three integers and " +
                     std::to_string(cells_) + " RF values, and a run never reads the rest",
                 "give each RF record a label, three integers and exactly " + std::to_string(cells_) +
                     " RF values (the cell count of TRANSF.RIV)");
      }
    }
  }

  Suspect spill_suspect(const WatchedStatement& s, std::size_t i, long long set, long long period) {
    const WatchedItem& item = s.items[i];
    const std::string role = rf_role(i, set, period).name;
    if (i > 0) {
      const WatchedItem& before = s.items[i - 1];
      const std::size_t comma = before.after.find_first_not_of(" \t");
      if (before.line < item.line && before.last_in_record == false && comma != std::string::npos &&
          before.after[comma] == ',' && before.after.find_first_not_of(" \t", comma + 1) == std::string::npos) {
        const Place at{before.line, before.column + before.text.size() + comma, ","};
        return {"trailing comma", at,
                "a trailing comma at the end of the line (a spreadsheet's empty last cell): a run takes no value "
                "from it, and reads " + role + " from line " + std::to_string(item.line) + " (" + quoted(item.text) +
                    "), so the records after it shift",
                "remove the trailing comma, or give the empty cell its value"};
      }
    }
    const WatchedItem& last = s.items[i > 0 ? i - 1 : 0];
    const Place line_end{last.line, last.record_length + 1, ""};
    return {"record short of values", i > 0 && last.line < item.line ? line_end : place_of(item),
            "the record for set " + std::to_string(set) + ", period " + std::to_string(period) +
                " ends here, short of values: a run reads " + role + " from line " + std::to_string(item.line) +
                " (" + quoted(item.text) + "), the line after the record's own lines, so the records after it shift",
            "give each RF record a label, three integers and exactly " + std::to_string(cells_) +
                " RF values (the cell count of TRANSF.RIV)"};
  }

  void blame(const Suspect& suspect, long long set, long long period) {
    (void)set;
    (void)period;
    if (counted(rf_, suspect.kind, suspect.at)) return;
    add_kind(suspect.kind, FindingWeight::warning, rf_, suspect.at, suspect.what, suspect.advice);
  }

  void label_suspects(const WatchedStatement& s, std::vector<Suspect>& suspects) {
    const WatchedItem& label = s.items[0];
    if (label.delimited) return;
    if (const std::size_t semicolon = label.text.find(';'); semicolon != std::string::npos) {
      const Place at{label.line, label.column + semicolon, printable(label.text)};
      if (!counted(rf_, "semicolons", at)) {
        add_kind("semicolons", FindingWeight::warning, rf_, at,
                 "semicolons between values: a run separates values by blanks and commas only, so the label takes " +
                     quoted(label.text) + " and every later value shifts",
                 "separate values by blanks or commas (save the spreadsheet as CSV with commas)");
      }
      return;
    }
    // "RIVER 1": a blank, then a word on the same line, before the first
    // integer.
    if (s.items.size() < 5 || label.after.empty() || !is_blank(label.after[0])) return;
    const WatchedItem& next = s.items[1];
    if (next.line != label.line || next.taken != Taken::value) return;
    // Confirmed when the label taken whole would put the period number in
    // its place: the value after the period's place is the period.
    const long long period = (s.index - 1) % shape_.periods + 1;
    const std::optional<double> period_read = number_in(s.items[3].text);
    const std::optional<double> one_later = number_in(s.items[4].text);
    if (!one_later || *one_later != static_cast<double>(period)) return;
    if (period_read && *period_read == period && s.rest.empty()) return;
    const Place at{label.line, label.column + label.text.size(), printable(label.text + " " + next.text)};
    std::string what = "an unquoted label with a blank (" + quoted(label.text + " " + next.text) +
                       "): a run ends the label at the blank and reads " + quoted(next.text) +
                       " as value 2, so every later value of the record shifts by one place";
    suspects.push_back({"label with a blank", at, what,
                        "quote the label ('" + label.text + " " + next.text + "') or write it without blanks", true});
  }

  void comma_suspects(const WatchedItem& item, std::size_t index, std::vector<Suspect>& suspects) {
    if (item.after.size() < 2 || item.after[0] != ',' || item.delimited) return;
    const std::string_view after = std::string_view(item.after).substr(1);
    const bool thousands = starts_thousands_group(item.text, after);
    const bool decimal = !thousands && starts_decimal_fraction(item.text, after);
    if (!thousands && !decimal) return;
    std::size_t end = 0;
    while (end < after.size() && !is_blank(after[end]) && after[end] != ',') ++end;
    const std::string whole = item.text + "," + std::string(after.substr(0, end));
    const Place at{item.line, item.column + item.text.size(), printable(whole)};
    // Among values separated by blanks, a comma inside a token is no
    // separator the file means.
    const bool among_blanks = (item.before == 0 || is_blank(item.before)) &&
                              (end == after.size() || is_blank(after[end]));
    const std::string kind = among_blanks ? "comma inside a number" : (thousands ? "thousands separator" : "decimal comma");
    const std::string first = item.text;
    const std::string second(after.substr(0, end));
    std::string what = thousands ? "a thousands separator: a run reads the comma in " + quoted(whole) +
                                       " as a separator, so " + quoted(first) + " and " + quoted(second) +
                                       " are two values and every later value of the record shifts"
                                 : "a decimal comma: a run reads the comma in " + quoted(whole) +
                                       " as a separator, so " + quoted(first) + " and " + quoted(second) +
                                       " are two values and every later value of the record shifts";
    std::string advice = thousands ? "write numbers without thousands separators: " + first + second
                                   : "write decimals with a point: " + first + "." + second;
    suspects.push_back({kind, at, what, advice, index <= 3 && !among_blanks});
  }

  void null_value(const WatchedItem& item, std::size_t i, long long set, long long period) {
    Place at = place_of(item);
    if (at.text.empty()) at.text = ",";
    if (counted(rf_, "null value", at)) return;
    const std::string what_it_takes =
        i >= 4 ? "cell " + std::to_string(i - 3) + " keeps what the store holds for period " + std::to_string(period) +
                     ": " + (set == 1 ? std::string("zero, in set 1") : "its value in set " + std::to_string(set - 1))
               : (i == 3 ? std::string("the period number stays as the record before set it")
                         : std::string("the item keeps what it held"));
    add_kind("null value", FindingWeight::warning, rf_, at,
             "a null value (an empty field: an empty spreadsheet cell, \",,\", a comma at the start of a line, or "
             "\"n*\"): a run reads no value here, and " + what_it_takes,
             "fill every field with its value (0 where there is none); a run never reads an empty field as 0");
  }

  void slash_met(const WatchedStatement& s, std::size_t i, long long set, long long period) {
    const WatchedItem& item = s.items[i];
    const bool inside = item.before != 0 && !is_blank(item.before) && item.before != ',';
    std::string token = item.text;
    if (inside && i > 0 && s.items[i - 1].line == item.line) token = s.items[i - 1].text + "/" + item.after.substr(0, item.after.find_first_of(" \t,"));
    const long long skipped = static_cast<long long>(4 + cells_) - static_cast<long long>(i);
    const std::string what =
        (inside ? "a \"/\" inside the unquoted value " + quoted(token) : std::string("a slash")) +
        ": a run ends the record's values at the slash, so " + plural(skipped, "item", "items") +
        " of the record for set " + std::to_string(set) + ", period " + std::to_string(period) +
        " get no value (RF values keep what the store holds: " +
        (set == 1 ? std::string("zero in set 1") : "the previous set's") + ")";
    const Place at{item.line, item.column, inside ? printable(token) : "/"};
    if (counted(rf_, "slash", at)) return;
    add_kind("slash", FindingWeight::warning, rf_, at, what,
             inside ? "quote a label that holds a slash ('" + token + "'), or write it without one"
                    : "remove the slash: it ends a record's values");
  }

  void rf_value(const WatchedItem& item, long long set, long long period, std::size_t cell) {
    const std::optional<double> value = number_in(item.text);
    if (!value) return;
    const double magnitude = std::fabs(*value);
    if (is_huge(*value)) {
      if (!counted(rf_, "no-data value", place_of(item))) {
        add_kind("no-data value", FindingWeight::warning, rf_, place_of(item),
                 "a no-data value (" + quoted(item.text) + ", cell " + std::to_string(cell) + " in set " +
                     std::to_string(set) + ", period " + std::to_string(period) +
                     "): a run adds it into its reach's sum like any other value",
                 "replace no-data values by the RF value a run should sum (0 for none)");
      }
      return;
    }
    if (is_no_data_pattern(*value)) {
      if (sentinels_.empty()) sentinel_text_ = item.text;
      if (sentinels_.size() < report_.places_kept() + 1) sentinels_.push_back(place_of(item));
      ++sentinel_count_;
      sentinel_magnitude_ = std::max(sentinel_magnitude_, magnitude);
      return;
    }
    largest_other_ = std::max(largest_other_, magnitude);
  }

  void look_at_marks(const Input& in) {
    const RecordMarks& marks = watch_.marks(in.unit);
    bool (&told)[3] = marks_told_[static_cast<int>(in.id)];
    if (marks.bom_line != 0 && !told[0]) {
      told[0] = true;
      add(FindingWeight::warning, in, in.read_stage, {1, 1, ""},
          "the file starts with a " + marks.bom +
              " byte order mark, which some editors save unseen; a run reads these bytes as part of the first value",
          "save the file as plain text (\"ANSI\" or \"UTF-8 without BOM\")");
    }
    if (marks.first_nul_line != 0 && !told[1]) {
      told[1] = true;
      add(FindingWeight::warning, in, in.read_stage, {marks.first_nul_line, marks.first_nul_column, "<00>"},
          "NUL bytes in the file: it is saved as UTF-16 (two bytes to a character), which a run cannot read as "
          "numbers",
          "save the file as plain text (ANSI or UTF-8)");
    }
    if (marks.first_cr_line != 0 && marks.first_nul_line == 0 && !told[2]) {
      told[2] = true;
      add(FindingWeight::warning, in, in.read_stage, {marks.first_cr_line, marks.first_cr_column, "<0D>"},
          "a carriage return inside a line: the file ends its lines with CR alone (an old Mac format), so a run "
          "reads what follows as part of the same line",
          "save the file with CR LF or LF line ends");
    }
  }

  void finish_rf() {
    report_periods();
    report_sentinels();
  }

  void report_sentinels() {
    if (sentinel_count_ == 0) return;
    // -999 and the like stand out where no other value comes near them.
    if (largest_other_ >= sentinel_magnitude_ / 2.0) return;
    Finding& f = add(FindingWeight::warning, rf_, RunStage::read_rf, sentinels_.front(),
                     "a no-data value (" + quoted(sentinel_text_) + "), far from the file's other values (none above " +
                         printable(std::to_string(static_cast<long long>(std::ceil(largest_other_)))) +
                         " in magnitude): a run adds it into its reach's sum like any other value",
                     "replace no-data values by the RF value a run should sum (0 for none)");
    f.count = sentinel_count_;
    f.more.assign(sentinels_.begin() + 1, sentinels_.end());
    if (f.more.size() > report_.places_kept()) f.more.resize(report_.places_kept());
  }

  struct PeriodMismatch {
    long long set = 0;
    long long period = 0;
    std::int32_t read = 0;
    Place at;
  };

  void report_periods() {
    if (mismatches_.empty()) return;
    const PeriodMismatch& first = mismatches_.front();
    const auto printed = messages_.find(std::string(messages::periods_not_matching));
    const long long message_count = printed != messages_.end() ? printed->second : mismatch_count_;
    std::string what = plural(mismatch_count_, "RF record has", "RF records have") +
                       " a period number that does not match the period a run reads there; a run prints \"" +
                       std::string(messages::periods_not_matching) + "\" " + plural(message_count, "time", "times") +
                       " and uses the values for the period it reads";
    bool same_offset = true;
    bool counted_on = true;
    for (const PeriodMismatch& m : mismatches_) {
      same_offset = same_offset && m.read - m.period == first.read - first.period;
      counted_on = counted_on && m.set > 1 && m.read == m.period + (m.set - 1) * shape_.periods;
    }
    std::string advice = "number the RF records of every set 1 to " + std::to_string(shape_.periods) + ", in order";
    const long long offset = static_cast<long long>(first.read) - first.period;
    Place at = first.at;
    bool restarts = first.read == 1 && first.period > 1;
    for (std::size_t i = 1; i < mismatches_.size() && i < 4 && restarts; ++i) {
      const PeriodMismatch& m = mismatches_[i];
      restarts = m.set != first.set || m.read == m.period - (first.period - 1);
    }
    const std::string out_of_step = ", so its sets and periods do not line up with the file's (" +
                                    plural(mismatch_count_, "record", "records") + " out of step; " +
                                    plural(message_count, "message", "messages") + ")";
    if (hint_periods_ > 0 && hint_periods_ < shape_.periods) {
      const std::string held = std::to_string(hint_periods_);
      what = "the period numbers start again at 1 in the record a run reads as period " +
             std::to_string(hint_periods_ + 1) + " of set 1: the sets of RF.TXT hold " + held + " records each (periods 1 to " +
             held + "), and a run reads " + std::to_string(shape_.periods) + " to a set" + periods_given() +
             out_of_step;
      advice = periods_advice(hint_periods_);
    } else if (hint_periods_ > shape_.periods) {
      what = "the period numbers go on past " + std::to_string(shape_.periods) + ": the record a run reads as period " +
             std::to_string(first.period) + " of set " + std::to_string(first.set) + " is numbered " +
             std::to_string(first.read) + "; the sets of RF.TXT seem to hold " + std::to_string(hint_periods_) +
             " records each, and a run reads " + std::to_string(shape_.periods) + " to a set" + periods_given() +
             out_of_step;
      advice = periods_advice(hint_periods_);
    } else if (restarts) {
      // The numbers start again: a set of the file holds fewer records.
      const long long held = first.period - 1;
      what = "the period numbers start again at 1 in the record a run reads as period " + std::to_string(first.period) +
             " of set " + std::to_string(first.set) + ": the sets of RF.TXT seem to hold " +
             plural(held, "record", "records") + " each, and a run reads " + std::to_string(shape_.periods) +
             " to a set" + out_of_step;
      advice = "give every set " + std::to_string(shape_.periods) + " RF records, periods 1 to " + std::to_string(shape_.periods) +
               ", or, if every set of RF.TXT holds " + std::to_string(held) + ", run with --periods " +
               std::to_string(held);
    } else if (same_offset && offset == -1) {
      what += "\nevery period number is one less than expected: numbered from 0?";
      advice = "number the periods from 1, not 0: a run takes the record it reads first as period 1";
    } else if (same_offset) {
      what += "\nevery period number is " + std::to_string(offset < 0 ? -offset : offset) +
              (offset < 0 ? " less" : " more") + " than expected";
    } else if (counted_on) {
      what += "\nthe period numbers count on from set to set; a run expects each set to start again at 1";
      advice = "number the periods of each set 1 to " + std::to_string(shape_.periods);
    }
    what += "; the first:";
    for (std::size_t i = 0; i < mismatches_.size() && i < 3; ++i) {
      const PeriodMismatch& m = mismatches_[i];
      what += "\n  line " + std::to_string(m.at.line) + ": set " + std::to_string(m.set) + ", period " +
              std::to_string(m.period) + " read as " + std::to_string(m.read);
    }
    add(FindingWeight::warning, rf_, RunStage::read_rf, at, what, advice);
  }

  CheckReport& report_;
  CheckSummary& summary_;
  const tab::RunShape shape_;
  std::unique_ptr<tab::RunState> state_;
  ReadWatch watch_{*this};
  std::vector<Finding> findings_;
  std::map<std::pair<InputFileId, std::string>, std::size_t> kinds_;
  std::map<std::string, long long> messages_;  // console messages a run would print, and how often
  Input control_{"TRANSF.WEL", tab::control_unit, InputFileId::control, RunStage::connect_control,
                 RunStage::read_control, {}, false};
  Input reach_{"TRANSF.RIV", tab::reach_unit, InputFileId::reach, RunStage::connect_reach, RunStage::read_reach, {}, false};
  Input rf_{"RF.TXT", tab::rf_unit, InputFileId::rf, RunStage::connect_rf, RunStage::read_rf, {}, false};
  Input names_{reach_names_file, 0, InputFileId::names, RunStage::read_names, RunStage::read_names, {}, false};
  ReachNames reach_names_;
  bool marks_told_[3][3] = {};
  std::string control_record_;

  const StoppedRun* stopped_ = nullptr;  // while a failed statement is handed over
  bool stop_found_ = false;
  std::optional<StoppedRun> last_stop_;  // a stop with no statement to show it

  bool header_read_ = false;
  Place cell_count_place_;
  std::int32_t cells_read_ = 0;
  std::int32_t cell_lines_ = 0;  // lines of the first cell record
  std::vector<Place> reach_places_;
  std::vector<std::int32_t> cell_reaches_;  // the reaches of the cells read, each once, in order
  Place note_at_;

  int sets_ = 2;
  std::int32_t cells_ = 0;
  std::int32_t rf_lines_ = 0;  // lines of the first RF record
  std::int32_t last_period_ = 0;
  std::vector<PeriodMismatch> mismatches_;
  std::vector<std::int32_t> file_periods_;  // the period number of each RF record read
  // The options the inputs seem to need (0: none): what the check tells
  // the modeller to run with.
  std::int32_t hint_periods_ = 0;
  std::int32_t hint_cells_ = 0;
  std::int32_t hint_reaches_ = 0;
  long long mismatch_count_ = 0;
  std::vector<Place> sentinels_;
  std::string sentinel_text_;
  long long sentinel_count_ = 0;
  double sentinel_magnitude_ = 0;
  double largest_other_ = 0;
};

std::string current_directory() {
  std::string path = full_path_of(".");
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.resize(path.size() - 2);
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "\\.") == 0) path.resize(path.size() - 2);
  return path;
}

void print(const std::string& text) { platform::write_bytes(platform::standard_output(), text.data(), text.size()); }

}  // namespace

int check_inputs(const tabulation::RunOptions& options, const CheckOptions& check_options) {
  CheckReport report(check_options.all_positions);
  int status = 2;
  runtime::set_record_buffer_limit(tabulation::input_line_limit(options.shape));  // as a run reads
  try {
    InputCheck check(report, options.shape);
    check.run();
    print(report.text(current_directory()));
    status = report.exit_status();
  } catch (const std::exception& failure) {
    print(std::string("the check could not finish: ") + failure.what() + platform::text_line_end());
  }
  return status;
}

}  // namespace keldoran::check
