#include "browser/menu_layout.h"

namespace tessel {
namespace {

using P = Pulldown;

// The highlight runs over the whole inside of the frame; the greying and
// the separators over the labels' own columns.
constexpr std::array<PulldownLayout, 6> kLayouts = {{
    {P::kFile, "File", 3, 2, 2, 33, 16, 4, 3, 32, 4, 31, {6, 11, 14, 0}, 28},
    {P::kEdit, "Edit", 10, 9, 2, 48, 12, 11, 10, 47, 11, 46, {6, 9, 0, 0}, 36},
    {P::kSearch, "Search", 17, 16, 2, 44, 16, 18, 17, 43, 17, 43, {6, 11, 14, 0}, 25},
    {P::kTag, "Tag", 26, 25, 2, 60, 19, 27, 26, 59, 27, 58, {6, 11, 14, 17}, 32},
    {P::kMisc, "Miscellaneous", 32, 31, 2, 69, 21, 33, 32, 68, 33, 67, {6, 9, 12, 0}, 35},
    {P::kOptions, "Options", 48, 9, 2, 76, 15, 11, 0, 0, 0, 0, {0, 0, 0, 0}, 0},
}};

std::size_t IndexOf(Pulldown pulldown) {
  for (std::size_t i = 0; i < kLayouts.size(); ++i) {
    if (kLayouts[i].id == pulldown)
      return i;
  }
  return 0;  // kNone: the File pull-down, where the menu starts
}

}  // namespace

std::span<const PulldownLayout> PulldownLayouts() {
  return kLayouts;
}

const PulldownLayout& LayoutOf(Pulldown pulldown) {
  return kLayouts[IndexOf(pulldown)];
}

Pulldown NeighbourOf(Pulldown pulldown, int step) {
  const auto n = static_cast<int>(kLayouts.size());
  const int index = (static_cast<int>(IndexOf(pulldown)) + step % n + n) % n;
  return kLayouts[static_cast<std::size_t>(index)].id;
}

Pulldown PulldownOfInitial(KeyCode letter) {
  for (const PulldownLayout& layout : kLayouts) {
    if (static_cast<KeyCode>(layout.title.front()) == letter)
      return layout.id;
  }
  return Pulldown::kNone;
}

}  // namespace tessel
