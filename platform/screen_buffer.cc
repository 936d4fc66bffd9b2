#include "platform/screen_buffer.h"

namespace tessel {

std::array<std::uint8_t, kScreenBytes> ScreenBuffer::Bytes() const {
  std::array<std::uint8_t, kScreenBytes> out{};
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    out[2 * i] = cells_[i].ch;
    out[2 * i + 1] = cells_[i].attr;
  }
  return out;
}

void ScreenBuffer::SetBytes(const std::array<std::uint8_t, kScreenBytes>& bytes) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i].ch = bytes[2 * i];
    cells_[i].attr = bytes[2 * i + 1];
  }
}

std::string ScreenBuffer::RowText(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count && c <= kScreenCols; ++c) {
    out.push_back(static_cast<char>(At(c, row).ch));
  }
  return out;
}

}  // namespace tessel
