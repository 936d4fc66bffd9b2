// Damage done to a sound base the way crashes, bad tossers and disk faults
// do it: files cut short or grown, random bytes in headers, numbers and
// length bytes out of range, folders 0 and 201, duplicate numbers, index
// files shorter or longer than MSGHDR.BBS, text runs past the end of
// MSGTXT.BBS, reply links that go round in circles, missing files. The
// same seed does the same damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessel::reliability {

// One kind of damage; Apply names what it did ("MSGHDR.BBS record 4:
// numblocks 65535").
struct DamageKind {
  const char* name;
  std::string (*apply)(const std::string& base_dir, std::uint64_t seed);
};

// Every kind of damage.
const std::vector<DamageKind>& DamageKinds();

// Does one to four kinds of damage, chosen by the seed, to the base in
// base_dir; what was done, one line each.
std::vector<std::string> DamageBase(const std::string& base_dir, std::uint64_t seed);

}  // namespace tessel::reliability
