// The search state that lives for the whole run: which field is searched and
// the four search texts. The search command owns it; the text viewer reads
// the Text search text to highlight it.
#pragma once

#include <string>

namespace tessel {

enum class SearchField { kFrom, kTo, kSubject, kText };

struct SearchState {
  SearchField field = SearchField::kSubject;
  std::string from;     // up to 35 characters
  std::string to;       // up to 35
  std::string subject;  // up to 72
  std::string text;     // up to 72
  std::string replacement;
};

}  // namespace tessel
