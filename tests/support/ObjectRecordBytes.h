#pragma once

// Object records laid out byte by byte at any version, for tests that load
// old records (the engine writes only the newest one).

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

// A u32 byte count, then the content.
std::string ChunkBytes(const std::string& content);

// A record with the fields a test changes; Bytes() writes those the
// version holds.
struct ObjectRecordBytes {
    u32 kinds = 0;
    u8 version = 50;
    u32 id = 7;
    u32 state = 0x1;
    std::string oldName = "old";  // up to version 16
    float activation = 40.0f;     // from version 21
    float fadeNear = 10.0f;       // from version 22
    float fadeFar = 30.0f;        // from version 26, with the fade time
    float fadeTime = 2.0f;
    u32 transformFlags = 0x1F0000;  // from version 10
    float translation[3] = {1.0f, 2.0f, 3.0f};
    float rotation[4] = {0.0f, 0.0f, 0.6f, 0.8f};
    float scale[3] = {1.0f, 2.0f, 4.0f};
    float shear[3] = {0.5f, 0.0f, 0.25f};  // from version 35
    std::string model;
    std::string reserved;
    std::string chunks;  // controllers and attributes, as they come
    std::vector<std::pair<u8, std::string>> resources;  // from version 44

    std::string Bytes() const;
};
