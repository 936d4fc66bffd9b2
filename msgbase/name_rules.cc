// The name rule is applied step by step on one working copy; every step
// sees what the step before it left, as the positions it tests depend on
// earlier rewrites (a "." turned into a blank, characters dropped at the
// ends).
#include "msgbase/name_rules.h"

#include <cstdint>

#include "ui/text.h"

namespace tessel {
namespace {

using Byte = std::uint8_t;

Byte At(const std::string& s, std::size_t i) {
  return static_cast<Byte>(s[i]);
}

// Letters of code page 437 that make a text a name at all.
bool InLetterClass(Byte c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x7B && c <= 0x7E) ||
         (c >= 128 && c <= 168);
}

// Capitals Ä, Ö and Ü.
bool IsUmlautCapital(Byte c) {
  return c == 142 || c == 153 || c == 154;
}

bool InStartClass(Byte c) {
  return (c >= 'A' && c <= 'Z') || IsUmlautCapital(c);
}

bool InEndClass(Byte c) {
  return c == ')' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         IsUmlautCapital(c);
}

// Upper-cases a-z only.
Byte PlainUpper(Byte c) {
  return (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : c;
}

void UpperAt(std::string& s, std::size_t i) {
  if (i < s.size())
    s[i] = UpperChar(s[i]);
}

bool HasLetter(const std::string& s) {
  for (char c : s) {
    if (InLetterClass(static_cast<Byte>(c)))
      return true;
  }
  return false;
}

// Drops what cannot begin or end a name: leading characters up to a capital
// (after plain upper-casing), trailing ones back to a capital, digit, "."
// or ")".
void TrimToName(std::string& s) {
  std::size_t start = 0;
  while (start < s.size() && !InStartClass(PlainUpper(At(s, start))))
    ++start;
  s.erase(0, start);
  while (!s.empty() && !InEndClass(static_cast<Byte>(UpperChar(s.back()))))
    s.pop_back();
}

// Capital letters after apostrophes, hyphens, full stops and slashes, and
// the first letter of the last word.
void CapitaliseParts(std::string& s) {
  const std::size_t n = s.size();
  // O'Neil, but John's: only when the apostrophe is not the end of a word.
  for (std::size_t i = 0; i + 2 < n; ++i) {
    if (s[i] == '\'' && s[i + 2] != ' ')
      UpperAt(s, i + 1);
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (s[i] == '-')
      UpperAt(s, i + 1);
  }
  // An initial before ". " and the word behind it; a word that is the last
  // character of the name is left alone.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (s[i] == '.' && s[i + 1] == ' ') {
      UpperAt(s, i - 1);
      if (i + 3 < n)
        UpperAt(s, i + 2);
    }
  }
  // Initials written together ("a.b") become separate words.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (s[i] == '.' && s[i - 1] != ' ' && s[i + 1] != ' ')
      s[i] = ' ';
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (s[i] == '/' && (i == 0 || s[i - 1] != ' '))
      UpperAt(s, i + 1);
  }
  const std::size_t last_space = s.rfind(' ');
  if (last_space != std::string::npos)
    UpperAt(s, last_space + 1);
}

void ApplyExceptions(std::string& s) {
  const std::string upper = UpperText(s);
  for (const NameException& row : NameExceptions()) {
    if (upper == row.upper) {
      s = std::string(row.corrected);
      return;
    }
  }
}

// Name particles and titles.
void ApplyParticles(std::string& s) {
  const std::size_t paren = s.find('(');
  if (paren != std::string::npos)
    UpperAt(s, paren + 1);
  const std::size_t mc = s.find(" Mc");
  if (mc != std::string::npos)
    UpperAt(s, mc + 3);
  if (s.starts_with("DR. "))
    s.erase(0, 4);
  std::size_t pos = UpperText(s).find(" VON ");
  if (pos != std::string::npos)
    s.erase(pos, 4);
  pos = UpperText(s).find(" VAN ");
  if (pos != std::string::npos)
    s[pos + 1] = 'V';
  pos = UpperText(s).find(" DE ");
  if (pos != std::string::npos)
    s[pos + 1] = 'D';
}

}  // namespace

void NormaliseName(std::string& name) {
  if (name.size() > kNormalisedNameMax)
    name.resize(kNormalisedNameMax);
  if (name.empty() || !HasLetter(name))
    return;
  std::string s = name;
  TrimToName(s);
  s = LowerText(s);
  UpperAt(s, 0);
  for (char& c : s) {
    if (c == '_' || static_cast<Byte>(c) == 255)
      c = ' ';
  }
  CapitaliseParts(s);
  ApplyExceptions(s);
  ApplyParticles(s);
  name = std::move(s);
}

std::string NormalisedName(std::string_view name) {
  std::string s(name);
  NormaliseName(s);
  return s;
}

}  // namespace tessel
