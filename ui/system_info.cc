#include "ui/system_info.h"

namespace tessel {

std::string MultitaskerVersion() {
  return {};
}

bool UnderDoubleDos() {
  return false;
}

char CurrentDrive() {
  return 'C';
}

}  // namespace tessel
