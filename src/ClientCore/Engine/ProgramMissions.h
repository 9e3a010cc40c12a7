#pragma once

// The missions a pack holds, for the host's --mission: the program checks
// the name against them once the pack opens, before the game starts, so a
// name the pack lacks ends the run with a clear error instead of a start
// that never comes.
//
// A mission is an XML document of the pack whose root element is
// "Mission", named as the main model loads it: its folder, then the file's
// name without ".xml" (Resources/XML/Mission01.xml is "Mission01",
// DLC01/Resources/XML/DLC01_MissionEndless_L04_Hard.xml is
// "DLC01/DLC01_MissionEndless_L04_Hard"). An alias that a resource-name
// configuration of the pack (a document whose root holds a "ResourcesName"
// block of "Resource" elements with "Alias" and "ResourceName") maps to a
// mission is a mission name too: the main model resolves the name it is
// given through those aliases ("Mission03" plays Mission01 in the sample).

#include <string>
#include <vector>

// The pack file and its part files beside it (KVRX_Low.s01, .s02... up to
// the first missing one, as the engine mounts them): the mission names,
// sorted, each once. False, with nothing listed, when the pack itself
// cannot be read as a pack; a document that cannot be read or parsed is
// skipped.
bool ListPackMissions(const char* packPath, std::vector<std::string>* missions);

// The line the program writes on standard error for a mission name the
// pack does not hold: the name and the pack's missions.
std::string DescribeMissingMission(const char* mission, const std::vector<std::string>& missions);
