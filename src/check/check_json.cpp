/*
 * Writes the check's result as one JSON object by driving a JsonWriter: a key, then its value or a
 * nested object or array. json_report opens the document and passes the writer to a helper for
 * each larger section, and each helper closes what it opens. Figures the check could not establish
 * are written as null, so their keys stay present and a script can tell unknown from zero.
 */
#include "check/check_json.h"

#include <vector>

#include "check/advice_grades.h"
#include "check/json_writer.h"
#include "tabulation/shape.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;

// Scripts read these words, so they belong to the document's layout; the return after the switch
// only serves a value outside the enumeration.
const char* severity_word(FindingWeight weight) {
  switch (weight) {
    case FindingWeight::note: return "note";
    case FindingWeight::warning: return "warning";
    case FindingWeight::stop: return "stop";
  }
  return "warning";
}

void number_or_null(JsonWriter& json, bool known, long long value) {
  if (known) {
    json.number(value);
  } else {
    json.null();
  }
}

// The weights' numeric values index the array, so they must stay within 0 to 2; a fourth weight
// needs a larger array as well as a key of its own.
void write_counts(JsonWriter& json, const std::vector<Finding>& findings) {
  long long counts[3] = {};
  for (const Finding& f : findings) ++counts[static_cast<int>(f.weight)];
  json.key("counts");
  json.begin_object(true);
  json.key("stops");
  json.number(counts[static_cast<int>(FindingWeight::stop)]);
  json.key("warnings");
  json.number(counts[static_cast<int>(FindingWeight::warning)]);
  json.key("notes");
  json.number(counts[static_cast<int>(FindingWeight::note)]);
  json.end_object();
}

// Two sources meet here: the periods and the limits are those of the command line (`given`), the
// other figures are what the check found in the inputs (`s`).
void write_shape(JsonWriter& json, const CheckSummary& s, const tab::RunShape& given) {
  json.key("shape");
  json.begin_object();
  json.key("periods");
  json.number(given.periods);
  json.key("cells_limit");
  json.number(given.cell_capacity);
  json.key("reaches_limit");
  // Without `--reaches`, the limit shown is the highest reach of a plain run, not the shape's own
  // `reaches`.
  json.number(given.reaches_given() ? given.reaches : tab::plain::highest_reach);
  json.key("sets");
  number_or_null(json, s.sets_to_read > 0, s.sets_to_read);
  json.key("cell_count");
  number_or_null(json, s.cells_known, s.cell_count);
  json.key("cells_read");
  number_or_null(json, s.cells_known, s.cells_read);
  json.key("max_reach");
  number_or_null(json, s.cells_known, s.max_reach);
  json.key("records_read");
  // null says that there are no record counts at all, which differs from an array holding zeros.
  if (s.records_read.empty()) {
    json.null();
  } else {
    json.begin_array(true);
    for (int records : s.records_read) json.number(records);
    json.end_array();
  }
  json.key("cells_in_no_reach");
  number_or_null(json, s.cells_known, s.cells_in_no_reach);
  json.end_object();
}

// The shape options given on the command line, as words.
std::vector<std::string> options_given(const tab::RunShape& shape) {
  std::vector<std::string> words;
  if (!shape.given) return words;
  const auto option = [&](const char* name, std::int32_t value) {
    words.push_back(name);
    words.push_back(std::to_string(value));
  };
  // The shape holds values, not what was typed, so an option given with its default cannot be told
  // from one left out: where the plain run has 450 periods, `--periods 450` is not listed.
  if (shape.periods != tab::plain::periods) option("--periods", shape.periods);
  if (shape.cell_capacity != tab::plain::cells) option("--cells", shape.cell_capacity);
  if (shape.reaches_given()) option("--reaches", shape.reaches);
  return words;
}

void write_words(JsonWriter& json, const char* key, const std::vector<std::string>& options) {
  json.key(key);
  json.begin_array(true);
  for (const std::string& option : options) {
    // "--periods 365" is two words on a command line.
    std::size_t start = 0;
    // "--periods 365" gives "--periods" and "365"; at the last word `end` becomes the size, so
    // `start` passes it and the loop ends. Empty pieces between doubled blanks are dropped, and
    // single words pass unchanged.
    while (start < option.size()) {
      std::size_t end = option.find(' ', start);
      if (end == std::string::npos) end = option.size();
      if (end > start) json.string(std::string_view(option).substr(start, end - start));
      start = end + 1;
    }
  }
  json.end_array();
}

void write_place(JsonWriter& json, const Place& place) {
  json.begin_object(true);
  json.key("line");
  json.number(place.line);
  json.key("column");
  json.number(static_cast<long long>(place.column));
  json.key("text");
  json.string(place.text);
  json.end_object();
}

void write_finding(JsonWriter& json, const Finding& f) {
  json.begin_object();
  json.key("kind");
  json.string(f.kind);
  json.key("severity");
  json.string(severity_word(f.weight));
  json.key("file");
  json.string(f.file_label);
  json.key("line");
  json.number(f.at.line);
  json.key("column");
  json.number(static_cast<long long>(f.at.column));
  json.key("text");
  json.string(f.at.text);
  json.key("message");
  json.string(f.what);
  json.key("advice");
  if (f.advice.empty()) {
    json.null();
  } else {
    json.string(f.advice);
  }
  // The grade belongs to the advice, so it is null whenever the advice is, even though
  // advice_safety would return one.
  json.key("advice_safety");
  if (f.advice.empty()) {
    json.null();
  } else {
    json.string(safety_word(advice_safety(f)));
  }
  // This counts all the places found and can be larger than the number of `positions`, which lists
  // only those kept.
  json.key("count");
  json.number(f.count);
  json.key("positions");
  json.begin_array();
  // The main place is repeated as the first position, so a script that walks `positions` needs no
  // special case for it.
  write_place(json, f.at);
  for (const Place& place : f.more) write_place(json, place);
  json.end_array();
  json.end_object();
}

}  // namespace

std::string json_report(const CheckReport& report, const tab::RunShape& given, std::string_view directory,
                        std::string_view version, int status) {
  // The counts and the list are both made from this one copy, so they agree.
  const std::vector<Finding> findings = report.ordered_findings();
  const CheckSummary& summary = report.summary();
  JsonWriter json;
  json.begin_object();
  json.key("program");
  json.string("keldoran");
  json.key("version");
  json.string(version);
  json.key("report");
  json.string("check");
  json.key("format");
  json.number(json_layout_version);
  json.key("directory");
  json.string(directory);
  json.key("status");
  // The status is the caller's and is not worked out again from the findings.
  json.number(status);
  write_counts(json, findings);
  write_shape(json, summary, given);
  write_words(json, "options_given", options_given(given));
  write_words(json, "suggested_options", summary.shape_options);
  json.key("findings");
  json.begin_array();
  for (const Finding& f : findings) write_finding(json, f);
  json.end_array();
  json.end_object();
  return json.text();
}

}  // namespace keldoran::check
