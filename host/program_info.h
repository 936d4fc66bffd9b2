// The program information screen (Alt-I): the version, the operating
// system, memory and disk figures of this machine, the size and number
// range of the base, the mouse and the user. It changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "core/command.h"

namespace tessel {

struct Context;

void ProgramInfoCommand(CommandCall& call);  // Alt-I
// The screen over the current one, until a key (left waiting for the
// caller, which discards it) or a click on "here".
void ShowProgramInformation(Context& ctx);

// A size in kilobytes for a field of `width` characters and its unit: " kb"
// while the number fits, else " mb", " gb" or " tb", so that a size never
// overflows its field. hex: four hexadecimal digits, right-aligned in the
// field.
std::string SizeField(std::uint64_t kb, int width, bool hex);
// The operating system in the eight columns the screen has for it: the
// kernel's name and its release as major.minor ("Linux6.1"), or the major
// number alone when that does not fit ("Linux 6").
std::string OperatingSystemText(const std::string& kernel);

}  // namespace tessel
