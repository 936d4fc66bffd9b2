/*
 * Gives fixed answers to the system queries; only PromptForShell acts, by setting an environment
 * variable.
 */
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

void PromptForShell(System& system, std::string_view text) {
  system.SetEnv("PROMPT", std::string(text));
}

}  // namespace tessel
