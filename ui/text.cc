/*
 * Works on single-byte text in code page 437: case change, trimming, searching and replacing.
 * UpperChar and LowerChar hold the letter pairs, and the whole-text functions apply them byte by
 * byte, so the length never changes. The searches that ignore case rely on this: a position found
 * in an upper-cased copy is valid in the original. Reported positions count from 1, and 0 means
 * not found.
 */
#include "ui/text.h"

#include <cstdint>

namespace tessel {

namespace {

// Where char is signed, codes above 127 are negative and would miss the case labels, so they are
// compared as unsigned.
std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}
char Char(int b) {
  return static_cast<char>(static_cast<std::uint8_t>(b));
}

bool IsProperSeparator(char c) {
  return c == ' ' || c == '.' || c == ':' || c == '\\' || c == '_';
}

// Letters above 127 stay as they are, unlike in UpperChar.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The plain-ASCII replacement of one code page 437 character.
const char* AsciiFor(std::uint8_t b) {
  switch (b) {
    case 128:
    case 155:
      return "C";
    case 129:
      return "ue";
    case 130:
    case 136:
      return "e";
    case 131:
    case 133:
    case 134:
    case 160:
      return "a";
    case 132:
    case 145:
      return "ae";
    case 135:
      return "c";
    case 139:
    case 140:
    case 141:
    case 161:
      return "i";
    case 142:
    case 146:
      return "Ae";
    case 143:
      return "A";
    case 144:
      return "E";
    case 147:
    case 149:
    case 162:
      return "o";
    case 148:
      return "oe";
    case 150:
    case 151:
    case 163:
      return "u";
    case 152:
      return "y";
    case 153:
      return "Oe";
    case 154:
      return "Ue";
    case 156:
      return "L";
    case 157:
      return "Y";
    case 159:
      return "f";
    case 164:
      return "n";
    case 165:
      return "N";
    default:
      return "?";
  }
}

}  // namespace

std::string Repeat(char ch, int count) {
  // A negative count would turn into a huge size in the cast below.
  if (count <= 0)
    return {};
  return std::string(static_cast<std::size_t>(count), ch);
}

char UpperChar(char ch) {
  const std::uint8_t b = Byte(ch);
  if (b >= 'a' && b <= 'z')
    return Char(b - 32);
  // Accented letters without a capital in the code page, such as 131, come back unchanged.
  switch (b) {
    case 129:
      return Char(154);
    case 130:
      return Char(144);
    case 132:
      return Char(142);
    case 134:
      return Char(143);
    case 135:
      return Char(128);
    case 145:
      return Char(146);
    case 148:
      return Char(153);
    case 164:
      return Char(165);
    case 225:  // sharp s: one "S", so the length stays
      return 'S';
    default:
      return ch;
  }
}

char LowerChar(char ch) {
  const std::uint8_t b = Byte(ch);
  if (b >= 'A' && b <= 'Z')
    return Char(b + 32);
  // UpperChar's sharp s has no way back: it became "S", which turns into "s" here.
  switch (b) {
    case 128:
      return Char(135);
    case 142:
      return Char(132);
    case 143:
      return Char(134);
    case 144:
      return Char(130);
    case 146:
      return Char(145);
    case 153:
      return Char(148);
    case 154:
      return Char(129);
    case 165:
      return Char(164);
    default:
      return ch;
  }
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = UpperChar(c);
  return out;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = LowerChar(c);
  return out;
}

std::string ProperText(std::string_view text) {
  // Everything is lowered first, so capitals inside a word do not survive: "NEW_MAIL.BOX" becomes
  // "New_Mail.Box".
  std::string out = LowerText(text.substr(0, kProperTextMax));
  if (out.empty())
    return out;
  out[0] = AsciiUpper(out[0]);
  for (std::size_t i = 1; i < out.size(); ++i) {
    // The character before decides, so a hyphen or apostrophe starts no new capital.
    if (IsProperSeparator(out[i - 1]))
      out[i] = AsciiUpper(out[i]);
  }
  return out;
}

std::string AsciiName(std::string_view name) {
  std::string out;
  for (char c : name) {
    const std::uint8_t b = Byte(c);
    // Control characters and 127 also go to AsciiFor, which answers "?" for them.
    if (b >= 32 && b <= 126) {
      out += c;
    } else {
      out += AsciiFor(b);
    }
    if (out.size() >= kAsciiNameMax)
      break;
  }
  // A two-letter replacement can run one character past the limit; the cut then leaves its first
  // letter.
  if (out.size() > kAsciiNameMax)
    out.resize(kAsciiNameMax);
  return out;
}

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  return std::string(text.substr(i));
}

std::string TrimChar(std::string_view text, char ch) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ch)
    ++begin;
  // The end stops at begin, so a text made up only of ch gives an empty result.
  while (end > begin && text[end - 1] == ch)
    --end;
  return std::string(text.substr(begin, end - begin));
}

std::string StripUntil(std::string_view text, std::string_view set) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the text's character is upper-cased, so letters in set must be capitals to match. The
    // result starts with the matching character and keeps its case.
    if (set.find(UpperChar(text[i])) != std::string_view::npos) {
      return std::string(text.substr(i));
    }
  }
  return {};
}

int CountChar(char ch, std::string_view text) {
  int count = 0;
  for (char c : text) {
    if (c == ch)
      ++count;
  }
  return count;
}

// start counts from 0 but the result from 1, so a result passed back as start resumes just after
// the first character of that match. "b" in "abcb" gives 2 from 0, then 4 from 2.
int PosFrom(std::string_view pattern, std::string_view text, int start) {
  if (pattern.empty())
    return 0;
  const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
  if (from >= text.size())
    return 0;
  const std::size_t at = text.find(pattern, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int LastPosNoCase(std::string_view pattern, std::string_view text) {
  if (pattern.empty())
    return 0;
  const std::size_t at = UpperText(text).rfind(UpperText(pattern));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement,
                int& counter) {
  // An empty pattern occurs everywhere and would never end the search.
  if (pattern.empty())
    return;
  const std::string upper_pattern = UpperText(pattern);
  // This copy is searched while text is changed; both get the same edits and cuts, so at means the
  // same place in each.
  std::string upper = UpperText(text);
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = upper.find(upper_pattern, from);
    if (at == std::string::npos)
      break;
    text.replace(at, pattern.size(), replacement);
    upper.replace(at, pattern.size(), UpperText(replacement));
    ++counter;
    // Going on past the inserted text keeps a replacement that contains the pattern, such as "a"
    // by "aa", from being replaced again without end.
    from = at + replacement.size();
    // The text is a 255-character string: what an insertion pushes past its
    // end is gone and is not searched.
    if (text.size() > kReplaceTextMax) {
      text.resize(kReplaceTextMax);
      upper.resize(kReplaceTextMax);
    }
    // The cut may have left from beyond the new end, with nothing more to search.
    if (from >= text.size())
      break;
  }
}

std::string StripTrailingBackslash(std::string_view path) {
  // What is removed is one "/"; a path of "/" alone stays, as it names the root.
  if (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return std::string(path);
}

std::string WithDrive(std::string_view path) {
  return std::string(path);
}

}  // namespace tessel
