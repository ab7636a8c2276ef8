#include "check/input_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_context.h"
#include "check/check_json.h"
#include "check/check_report.h"
#include "check/control_check.h"
#include "check/dry_run_hooks.h"
#include "check/finding_text.h"
#include "check/groups_check.h"
#include "check/names_check.h"
#include "check/output_check.h"
#include "check/reach_check.h"
#include "check/rf_check.h"
#include "check/run_watch.h"
#include "check/shape_passes.h"
#include "platform/platform.h"
#include "runtime/unit_connection.h"
#include "runtime/units.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;

// The dry run: connects the inputs in a run's order, then has the run's own
// readers read them while each file's checker looks at what they take.
class InputCheck final : public StatementSink {
 public:
  InputCheck(CheckReport& report, const tab::RunOptions& options)
      : report_(report), check_(report, options.shape), budget_(options.budget) {
    check_.watch = &watch_;
  }

  void run() {
    DryRunHooks hooks(watch_);
    // Connected in the run's order; the output files are never touched.
    open_input(check_.reach);
    open_input(check_.rf);
    open_input(check_.control);
    read_names_file(check_);
    read_groups_file(check_);
    if (check_.control.open) check_control_file(check_, control_record_);
    const bool cells_complete = check_.reach.open && reach_.check_file();
    if (check_.rf.open && cells_complete) {
      rf_.check_file();
    } else if (check_.rf.open) {
      check_.summary.not_read_note = "RF.TXT not checked: its records depend on the cells of TRANSF.RIV";
    }
    check_outputs(check_, budget_);
    check_names(check_, cells_complete);
    check_groups(check_, cells_complete);
    check_.summary.shape_options = shape_options();
    for (Finding& finding : check_.findings.list()) report_.add(std::move(finding));
  }

  bool item_seen(const WatchedStatement& s, const WatchedItem& item, const WatchedItem* before) override {
    return s.unit == tab::rf_unit ? rf_.item_seen(s, item, before) : true;
  }

  bool takes_plain(const WatchedStatement& s, std::int32_t line, double value, std::string_view text) override {
    return s.unit == tab::rf_unit && rf_.takes_plain(s, line, value, text);
  }

  std::size_t takes_plain_run(const WatchedStatement& s, const records::ObservedValues& run,
                              std::size_t from) override {
    return s.unit == tab::rf_unit ? rf_.takes_plain_run(s, run, from) : 0;
  }

  void statement(const WatchedStatement& s) override {
    if (s.unit == tab::reach_unit) reach_.statement(s);
    if (s.unit == tab::rf_unit) rf_.statement(s);
  }

  void console_message(std::string_view text) override { ++check_.messages[std::string(text)]; }

  void fixed_record(std::int32_t unit, std::int32_t line, std::string_view record) override {
    if (unit == tab::control_unit && line == 1) control_record_ = std::string(record);
  }

  // The shape the inputs seem to need: the one checked, widened by the
  // options they ask for.
  tab::RunShape shape_needed() const {
    tab::RunShape wider = check_.shape;
    if (check_.hints.periods > 0) wider.periods = check_.hints.periods;
    if (check_.hints.cells > 0) wider.cell_capacity = check_.hints.cells;
    if (check_.hints.reaches > 0) wider.reaches = check_.hints.reaches;
    return wider;
  }

 private:
  // The options that fit the inputs: those they seem to need, with the
  // ones given that still hold; none when the inputs fit as they are.
  std::vector<std::string> shape_options() const {
    const ShapeHints& hints = check_.hints;
    const tab::RunShape& shape = check_.shape;
    if (hints.periods == 0 && hints.cells == 0 && hints.reaches == 0) return {};
    std::vector<std::string> options;
    const auto option = [&](const char* name, std::int32_t hint, std::int32_t given) {
      if (hint > 0) given = hint;
      if (given > 0) options.push_back(std::string(name) + " " + std::to_string(given));
    };
    const bool periods_given = shape.given && shape.periods != tab::RunShape::plain_periods;
    const bool cells_given = shape.given && shape.cell_capacity != tab::RunShape::plain_cells;
    option("--periods", hints.periods, periods_given ? shape.periods : 0);
    option("--cells", hints.cells, cells_given ? shape.cell_capacity : 0);
    option("--reaches", hints.reaches, shape.reaches);
    return options;
  }

  // A named pipe or a device gives its bytes to one reader once: what the
  // check reads is gone for the run.
  void note_if_read_once(const InputFile& input) {
    runtime::UnitBlock& block = runtime::acquire_unit(input.unit);
    const bool disk_file = block.disk_file;
    runtime::release_unit(input.unit);
    if (disk_file) return;
    check_.findings.add("read-once-input", FindingWeight::note, input, input.connect_stage, {},
                        std::string(input.name) + " is not a regular file but a named pipe or a device: the check "
                                                  "reads what it gives now, and a named pipe gives its bytes only once",
                        "feed the pipe again for the run, or check a copy of its bytes kept in a regular file");
  }

  // Connects the input as a run would, but never creates it.
  void open_input(InputFile& input) {
    input.label = input.name;
    std::optional<StoppedRun> stopped;
    try {
      runtime::open_unit(input.unit, input.name, runtime::StatusArgument::of("OLD"), platform::Direction::reads);
    } catch (const StoppedRun& failure) {
      stopped = failure;
    }
    if (!stopped) {
      input.open = true;
      note_if_read_once(input);
      return;
    }
    const bool missing = stopped->condition.number() == runtime::conditions::file_not_found.number();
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
      check_.findings.add(
          missing ? "missing-file" : "file-cannot-be-opened", FindingWeight::stop, input, stage, {}, what,
          missing && control ? std::string("create TRANSF.WEL with the number of RF sets (2 to 4) in columns 1 to 10 "
                                           "of its first line")
          : missing          ? std::string("put ") + input.name + " in the directory the run starts in"
                             : "make the file readable and close any program that holds it open for writing");
      return;
    }
    // The file is there under another letter case: read it as it is, so
    // that the rest of it is checked too.
    const std::string found(other, other_length);
    check_.findings.add("name-in-other-case", FindingWeight::stop, input, stage, {0, 0, found},
                        what + "\nthere is \"" + found + "\": a run looks for the name in capitals only",
                        "rename \"" + found + "\" to \"" + input.name + "\"");
    try {
      runtime::open_unit(input.unit, found, runtime::StatusArgument::of("OLD"), platform::Direction::reads);
      input.label = found;
      input.open = true;
    } catch (const StoppedRun&) {
    }
  }

  CheckReport& report_;
  CheckContext check_;
  RunWatch watch_{*this};
  ReachCheck reach_{check_};
  RfCheck rf_{check_};
  std::string control_record_;  // the first record of TRANSF.WEL, as the fixed-field read took it
  bool budget_ = false;         // BUDGET.CSV is written too
};

std::string current_directory() {
  std::string path = full_path_of(".");
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.resize(path.size() - 2);
  if (path.size() > 2 && path.compare(path.size() - 2, 2, "\\.") == 0) path.resize(path.size() - 2);
  return path;
}

// False when standard output could not take the whole text.
bool print(const std::string& text) {
  const platform::IoResult written = platform::write_bytes(platform::standard_output(), text.data(), text.size());
  return written.os_error == 0 && written.count == text.size();
}

// Checks the inputs in one go, whatever their shape: a pass that finds the
// inputs need a shape option (more cells, more reaches, sets of another
// length) reads them again as if it had been given, until they need no
// more. The report holds what a run without the options does, and then
// everything the last pass found.
void check_whole_shape(CheckReport& report, const tab::RunOptions& options) {
  const tab::RunShape& given = options.shape;
  tab::RunShape shape = given;
  std::vector<Finding> lifted;
  bool probing = false;  // this pass reads the cells with every reach allowed, to learn the largest
  for (int pass = 1;; ++pass) {
    CheckReport attempt(report.all_positions());
    tab::RunOptions pass_options = options;
    pass_options.shape = shape;
    InputCheck check(attempt, pass_options);
    check.run();
    const std::vector<Finding>& found = attempt.findings();
    tab::RunShape wider = check.shape_needed();
    if (probing) {
      // What it found is of a shape no one asked for; the largest reach
      // and any other option it found make the next pass's shape.
      probing = false;
      wider.reaches = std::max(attempt.summary().max_reach, 1);
      shape = wider;
      continue;
    }
    const bool stopped = std::any_of(found.begin(), found.end(), [](const Finding& f) {
      return f.weight == FindingWeight::stop && names_shape_option(f);
    });
    const bool reach_above = std::any_of(found.begin(), found.end(), reach_above_option);
    const bool probe = pass < most_shape_passes && reach_above && wider.reaches == shape.reaches &&
                       reach_probe(wider.periods) > shape.reaches;
    if (probe || (pass < most_shape_passes && reads_again(shape, wider, stopped))) {
      for (const Finding& finding : found) {
        const auto again = [&](const Finding& other) { return same_finding(finding, other); };
        if (names_shape_option(finding) && std::none_of(lifted.begin(), lifted.end(), again)) lifted.push_back(finding);
      }
      shape = wider;
      if (probe) shape.reaches = reach_probe(shape.periods);
      probing = probe;
      continue;
    }
    CheckSummary& summary = report.summary();
    summary = attempt.summary();
    summary.given = given;
    for (const Finding& finding : lifted) {
      const auto again = [&](const Finding& other) { return same_finding(finding, other); };
      if (std::none_of(found.begin(), found.end(), again)) report.add(finding);
    }
    for (const Finding& finding : found) report.add(finding);
    if (pass == 1) return;
    std::vector<std::string> options = options_for(wider, given);
    std::string joined;
    for (const std::string& option : options) joined += " " + option;
    summary.shape = shape;
    summary.shape.given = true;
    summary.shape_options = std::move(options);
    const std::string read_as = "Checked as if run with" + joined + ", the options these inputs need; a finding "
                                "that names an option says what a run without it does";
    summary.not_read_note = summary.not_read_note.empty() ? read_as : read_as + "; " + summary.not_read_note;
    return;
  }
}

}  // namespace

int check_inputs(const tabulation::RunOptions& options, const CheckOptions& check_options) {
  const bool json = check_options.format == ReportFormat::json;
  // A script is given every place of each finding.
  CheckReport report(check_options.all_positions || json);
  int status = check_failed_status;
  std::string out;
  runtime::set_record_buffer_limit(tabulation::input_line_limit(options.shape));  // as a run reads
  try {
    check_whole_shape(report, options);
    status = report.exit_status();
    const std::string directory = current_directory();
    out = json ? json_report(report, options.shape, directory, check_options.version, status) : report.text(directory);
  } catch (const std::exception& failure) {
    status = check_failed_status;
    const std::string why = std::string("the check could not finish: ") + failure.what();
    if (json) {
      // The document still says how the check ended; why goes to standard error.
      out = json_report(CheckReport(true), options.shape, current_directory(), check_options.version, status);
      const std::string line = why + platform::text_line_end();
      platform::write_bytes(platform::standard_error(), line.data(), line.size());
    } else {
      out = why + platform::text_line_end();
    }
  }
  if (!print(out)) return check_failed_status;
  return status;
}

}  // namespace keldoran::check
