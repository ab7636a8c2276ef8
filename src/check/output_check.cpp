/*
 * Finds the first table that would stop a run and reports that one alone, as the run would get no
 * further. check_outputs() walks the tables in the order they are connected and asks
 * runtime::file_write_condition() about each; a nonzero condition other than write_read_only ends
 * the check with a finding. Only when none turns up are the tables walked again, in the order they
 * are written, for one that may only be read. The orders matter: they decide which table is named.
 */
#include "check/output_check.h"

#include <string>
#include <vector>

#include "check/finding_text.h"
#include "platform/platform.h"
#include "runtime/write_checks.h"
#include "tabulation/files.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
namespace conditions = runtime::conditions;

struct Output {
  std::string name;
  std::int32_t unit;
};

// In the order a run connects them; the budget table last.
std::vector<Output> outputs_connected(bool budget) {
  std::vector<Output> outputs;
  for (const tab::ProgramFile& file : tab::program_files) {
    if (!file.is_input) outputs.push_back({std::string(file.name), file.unit});
  }
  if (budget) outputs.push_back({std::string(tab::budget_file_name), tab::budget_unit});
  return outputs;
}

// In the order a run makes sure of them before writing the first.
std::vector<Output> outputs_written(bool budget) {
  std::vector<Output> outputs;
  // The list of units sets the order here, whatever the order of program_files.
  for (const std::int32_t unit : {tab::from1_unit, tab::from2_unit, tab::from3_unit, tab::to_unit}) {
    for (const tab::ProgramFile& file : tab::program_files) {
      if (file.unit == unit) outputs.push_back({std::string(file.name), unit});
    }
  }
  if (budget) outputs.push_back({std::string(tab::budget_file_name), tab::budget_unit});
  return outputs;
}

// Any failure other than not_found counts as there: a file that cannot be opened for reading still
// exists.
bool exists(const std::string& name) {
  const platform::OpenResult opened =
      platform::open_file(name.c_str(), platform::Access::read_only, platform::Creation::open_existing);
  if (opened.failure == platform::OpenFailure::none) platform::close_file(opened.file);
  return opened.failure != platform::OpenFailure::not_found;
}

// The stage tells when the run would stop: at connect_tables or at write_tables.
InputFile output_file(const Output& output, RunStage stage) {
  InputFile file{nullptr, output.unit, InputFileId::output, stage, stage, output.name};
  return file;
}

std::string report_for(runtime::Condition condition, const Output& output) {
  return report_line(condition, output.unit, full_path_of(output.name.c_str()));
}

// A table that may only be read: a run reads every input, then stops before
// writing the first table.
void find_read_only_table(CheckContext& check, bool budget) {
  for (const Output& output : outputs_written(budget)) {
    // Other conditions need no finding here: check_outputs() has already returned for them.
    if (runtime::file_write_condition(output.name).value != conditions::write_read_only.value) continue;
    check.findings.add("table-read-only", FindingWeight::stop, output_file(output, RunStage::write_tables), {},
                       "the file may only be read: a run reads the inputs, then stops before it writes any table, "
                       "with:\n  " + report_for(conditions::write_read_only, output),
                       "make " + output.name + " writable, or remove it: a run writes it anew");
    return;
  }
}

}  // namespace

void check_outputs(CheckContext& check, bool budget) {
  for (const Output& output : outputs_connected(budget)) {
    // This call has to leave no new file behind, or exists() below would find the table it just
    // made and the wrong finding would follow.
    const runtime::Condition condition = runtime::file_write_condition(output.name);
    // A read-only table passes here because it stops the run later, before the first write;
    // reporting it now could hide a table further on that fails to connect.
    if (condition.value == 0 || condition.value == conditions::write_read_only.value) continue;
    // A run cannot connect the table: it stops there, before it reads anything.
    const bool absent = !exists(output.name);
    const InputFile file = output_file(output, RunStage::connect_tables);
    const std::string report = ", with:\n  " + report_for(condition, output);
    // A missing table with a write condition could not be created, which points at the folder; one
    // that exists points at the file itself.
    if (absent) {
      check.findings.add("folder-not-writable", FindingWeight::stop, file, {},
                         "a run cannot create the table here: the folder may not be written; a run stops as it "
                         "connects its files, before it reads any" + report,
                         "run in a folder you may write, or make this one writable");
    } else {
      check.findings.add("table-not-writable", FindingWeight::stop, file, {},
                         "the file may not be written; a run stops as it connects its files, before it reads any" +
                             report,
                         "make " + output.name + " writable, or remove it: a run writes it anew");
    }
    return;  // a run connects no file after it
  }
  find_read_only_table(check, budget);
}

}  // namespace keldoran::check
