#pragma once

// Game files of any version, byte by byte, for tests and fuzz seeds. The
// sections a version holds are written in that version's order.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace game_file {

struct SceneEntry {
    std::string name;
    u32 flags = 0;
};

struct ResourceEntry {
    u8 type = 0;
    std::string name;
};

struct ExtraEntry {
    u8 first = 0;
    u8 second = 0;
    u32 third = 0;
    u32 fourth = 0;
};

// The saved form of a number and of a string variable.
std::string NumberVariable(float value);
std::string StringVariable(const std::string& text);

struct GameFileContent {
    std::string magic = "NcX";
    u8 version = 17;
    u32 identifier = 0;
    std::string headerText;
    u8 headerByte = 0;
    std::vector<std::string> aiModels;
    std::string ignoredName = "ignored";  // up to version 3
    std::string mainModel;
    std::string cameraModel;
    std::vector<SceneEntry> scenes;
    std::vector<ResourceEntry> resources;
    std::vector<std::string> models;
    // Name and saved value of each environment variable.
    std::vector<std::pair<std::string, std::string>> environment;
    // The 15 option words of a new game.
    std::vector<u32> options = {1, 0, 0, 1, 2, 0, 0, 4, 1024, 1, 0, 0, 1, 1, 0};
    std::vector<std::string> plugins;
    std::vector<ExtraEntry> extras;
    // Bytes appended inside every chunk, after what its reader knows.
    std::string chunkTail;

    std::vector<u8> Bytes() const;
};

}  // namespace game_file
