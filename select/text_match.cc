/*
 * Searches a byte range for a text regardless of case: the constructor builds the fold and shift
 * tables once, and In then compares from the window's end and skips by the table.
 */
#include "select/text_match.h"

#include "ui/text.h"

namespace tessel {

// The cut at 255 bytes lets every shift fit in one byte.
TextMatch::TextMatch(std::string_view wanted) : upper_(UpperText(wanted.substr(0, 255))) {
  for (int b = 0; b < 256; ++b)
    fold_[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(UpperChar(static_cast<char>(b)));
  const std::size_t m = upper_.size();
  // Horspool's table over the folded bytes: a byte that is not in the
  // pattern lets the whole pattern length pass.
  std::array<std::uint8_t, 256> by_upper{};
  by_upper.fill(static_cast<std::uint8_t>(m == 0 ? 1 : m));
  // The last byte is left out, so no shift is 0 and In always moves on: "ABC" gives A 2, B 1 and C
  // 3.
  for (std::size_t j = 0; j + 1 < m; ++j)
    by_upper[static_cast<std::uint8_t>(upper_[j])] = static_cast<std::uint8_t>(m - 1 - j);
  for (std::size_t b = 0; b < 256; ++b)
    shift_[b] = by_upper[fold_[b]];
}

bool TextMatch::In(std::span<const std::uint8_t> text) const {
  const std::size_t m = upper_.size();
  const std::size_t n = text.size();
  if (m == 0 || m > n)
    return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(upper_.data());
  const std::uint8_t last = p[m - 1];
  for (std::size_t i = 0; i + m <= n;) {
    const std::uint8_t tail = text[i + m - 1];
    if (fold_[tail] == last) {
      std::size_t j = m - 1;
      while (j > 0 && fold_[text[i + j - 1]] == p[j - 1])
        --j;
      if (j == 0)
        return true;
    }
    i += shift_[tail];
  }
  return false;
}

}  // namespace tessel
