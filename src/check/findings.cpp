/*
 * Keeps findings in one growing list, with a map from file and kind to a position in it. Callers
 * ask counted first and call add_kind only when it says false.
 */
#include "check/findings.h"

namespace keldoran::check {

Finding& Findings::add(std::string kind, FindingWeight weight, const InputFile& input, RunStage stage, Place at,
                       std::string what, std::string advice) {
  Finding finding;
  finding.kind = std::move(kind);
  finding.weight = weight;
  finding.file = input.id;
  finding.file_label = input.label;
  finding.stage = stage;
  finding.at = std::move(at);
  finding.what = std::move(what);
  finding.advice = std::move(advice);
  list_.push_back(std::move(finding));
  // The reference holds only until the next add, which may move the list.
  return list_.back();
}

bool Findings::counted(const InputFile& input, const std::string& kind, const Place& place) {
  const auto found = kinds_.find({input.id, kind});
  if (found == kinds_.end()) return false;
  Finding& finding = list_[found->second];
  ++finding.count;
  // The count goes on rising when `more` is full: ten places with three kept give 10 and 3.
  if (finding.more.size() < places_kept_) finding.more.push_back(place);
  return true;
}

Finding& Findings::add_kind(const std::string& kind, FindingWeight weight, const InputFile& input, Place at,
                        std::string what, std::string advice) {
  // The size before adding is the new finding's index, so this must precede add.
  kinds_[{input.id, kind}] = list_.size();
  return add(kind, weight, input, std::move(at), std::move(what), std::move(advice));
}

}  // namespace keldoran::check
