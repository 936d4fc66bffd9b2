// The tag selection dialog: the criteria From, To, Subject, first and last
// date and folder that the "T" command tags by and the global filter
// selects by, and the test of a header against them.
#pragma once

#include <string>
#include <string_view>

#include "core/command.h"
#include "msgbase/records.h"
#include "ui/dates.h"

namespace tessel {

struct Context;
struct TagCriteria;

// Edits ctx.tag_criteria and the selected folder in the dialog with this
// title; true when it was left with Enter. Criteria typed before an Esc
// stay changed.
bool TagSelectionDialog(Context& ctx, std::string_view title);

// The criteria as a header test, upper-cased once for a whole walk.
class CriteriaMatch {
 public:
  CriteriaMatch(const TagCriteria& criteria, int folder);
  // True when the header meets every criterion that is set.
  bool operator()(const MsgHdr& header) const;

 private:
  std::string from_;
  std::string to_;
  std::string subject_;
  DayNumber first_ = 0;
  DayNumber last_ = 0;
  int folder_ = 0;
};

// The criteria of the run: ctx.tag_criteria and ctx.selected_folder.
CriteriaMatch CriteriaOf(const Context& ctx);

// "T": the dialog, then every message that meets the criteria tagged.
void TagByCriteriaCommand(CommandCall& call);

}  // namespace tessel
