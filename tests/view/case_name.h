// Readable names for the cases of parameterised tests: the case's index and
// the words that tell it apart, reduced to the letters and digits a test
// name may hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel::testing_names {

// "3_john_smith" for case 3 described as "john smith"; bytes outside
// letters and digits become "_", runs of them one, and the text is cut so
// that names stay short. A text without letters or digits says so.
inline std::string CaseName(std::size_t index, std::string_view words) {
  constexpr std::size_t kMaxWords = 40;
  std::string name = std::to_string(index);
  bool gap = true;
  for (char ch : words) {
    const bool word_char =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (word_char) {
      if (gap)
        name += '_';
      name += ch;
      gap = false;
    } else {
      gap = true;
    }
    if (name.size() >= kMaxWords)
      break;
  }
  // Empty texts and texts of punctuation alone still say what they are.
  if (name.find('_') == std::string::npos)
    name += words.empty() ? "_empty" : "_no_letters";
  return name;
}

}  // namespace tessel::testing_names
