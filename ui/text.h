// Text helpers on code page 437 byte strings: case conversion that knows the
// letters with umlauts and accents, transliteration to plain ASCII, trimming,
// searching and replacing, and the path helpers.
#pragma once

#include <string>
#include <string_view>

namespace tessel {

inline constexpr int kAsciiNameMax = 35;
inline constexpr int kProperTextMax = 67;
inline constexpr int kReplaceTextMax = 255;

// count copies of ch (empty for count <= 0).
std::string Repeat(char ch, int count);

// One character upper-cased (a-z and the accented letters; the sharp s
// becomes "S") or lower-cased.
char UpperChar(char ch);
char LowerChar(char ch);
// The whole text upper- or lower-cased; the length never changes.
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// Display form of a name: lower-cased, the first letter and every letter
// after a blank, ".", ":", "\" or "_" upper-cased; at most 67 characters.
// Never used on a path that is opened or written back.
std::string ProperText(std::string_view text);

// The name in plain ASCII letters (Jürgen -> Juergen), at most 35 characters.
std::string AsciiName(std::string_view name);

// The text without leading blanks.
std::string TrimLeft(std::string_view text);
// The text without leading and trailing copies of ch.
std::string TrimChar(std::string_view text, char ch);
// The text from its first character whose upper case is in set (empty when
// there is none).
std::string StripUntil(std::string_view text, std::string_view set);
// Number of occurrences of ch in text.
int CountChar(char ch, std::string_view text);

// Positions are 1-based; 0 means "not found".
// First position greater than start at which pattern occurs (case kept).
int PosFrom(std::string_view pattern, std::string_view text, int start);
// Last position at which pattern occurs, comparing upper-cased copies.
int LastPosNoCase(std::string_view pattern, std::string_view text);

// Replaces every occurrence of pattern (compared without regard to case) by
// replacement, never inside an inserted replacement; counter grows by the
// number of replacements. The text is kept to 255 characters.
void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement,
                int& counter);

// The path without one final "/" (the root "/" stays).
std::string StripTrailingBackslash(std::string_view path);
// The path made absolute where a DOS path would get the current drive: on
// POSIX an absolute path already names its root, so the path comes back as
// it is.
std::string WithDrive(std::string_view path);

}  // namespace tessel
