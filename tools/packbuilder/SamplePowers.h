#pragma once

// The sample power settings that PowerManagerAI reads at set-up, and the
// check the pack builder makes before writing them:
//   Resources/XML/PowersSettings.xml  from data/PowersSettings.xml: the four
//                                     arcanes complete ("Fireball" reloading
//                                     in 2 s), QTE 3 s and 5 inputs, lock
//                                     1 s, cancel 5 s, mini-game power
//                                     "Fireball"
// The sample mission configuration names it by the alias kSettingsAlias
// (child "PowersSettings", attribute "Path").

#include <string>

#include "SamplePack.h"

namespace sample_powers {

constexpr const char* kSettingsAlias = "PowersSettings";
constexpr const char* kSettingsPath = "Resources/XML/PowersSettings.xml";
constexpr const char* kDataFile = "tools/packbuilder/data/PowersSettings.xml";

// "" when the settings define a named power of every type ("Ponctual",
// "Trail", "Directionnal") for each of the four arcanes and the power
// manager's nWaitForReloadingValue is neither -1 nor 0; else the first
// fault, naming the file.
std::string Check(const std::string& text, const std::string& file, float waitForReloadingValue);

// The checked settings file (pack path, bytes), nWaitForReloadingValue
// taken from ModelDefaults.txt; empty, with *error set, when the data file
// cannot be read or is refused.
sample_pack::PackFiles Files(std::string* error);

}  // namespace sample_powers
