#pragma once

// Game files and application packs for client and game tests, and for the
// sample data of tools/packbuilder.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace game_fixtures {

// A game file: resource header (tag, version), the header section with
// the identifier and empty further sections (options all 0), in the
// version's layout.
std::vector<u8> GameFileBytes(u32 identifier, u8 version = 17, const char* tag = "NcX");

// Writes "<folder>/app/native/KVRX_Low.vdk" holding Games/<game>.gam and
// the extra files (pack path, bytes), and `parts` part files beside it
// (.s01, .s02, ...). Returns the pack path, empty on failure.
std::string WriteApplicationPack(const std::string& folder, u32 identifier = 6699, u32 parts = 0,
                                 const std::string& game = "Main",
                                 const std::vector<std::pair<std::string, std::vector<u8>>>& extraFiles = {});

}  // namespace game_fixtures
