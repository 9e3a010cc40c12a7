#pragma once

// Material resource files (type 3) of any version 0-20 as bytes: the
// resource header, then the fields the version holds in file order. Names
// and blocks are written as given, whatever the flags announce, so that
// tests can also build files the flags do not match.

#include <array>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct MaterialFileFields {
    // A 20-byte oscillator record.
    struct Wave {
        u8 kind = 0;
        u8 keptByte = 0;
        u16 keptWord = 0;
        float base = 0.0f;
        float amplitude = 0.0f;
        float phase = 0.0f;
        float frequency = 0.0f;
    };
    // Mode from version 9, animated from 10; waves in file order: U offset,
    // V offset, U scale, V scale, fifth.
    struct Block {
        u8 mode = 0;
        u8 animated = 0;
        std::array<Wave, 5> waves = {};
    };

    std::string tag = "NcX";
    u8 version = 20;
    u32 reserved = 0;        // versions 0-5
    u8 effectMapMode = 1;    // 6 and later, as stored (6-7 hold one lower)
    std::array<float, 4> blendFactors = {1.0f, 1.0f, 1.0f, 1.0f};  // 14 and later
    u32 flags = 0x20;
    u32 flags2 = 1;          // 20
    // 0xRRGGBBAA, stored as R, G, B, A.
    u32 emissive = 0x000000FF;
    u32 ambient = 0x3F3F3FFF;
    u32 diffuse = 0x7F7F7FFF;
    u32 specular = 0x000000FF;
    float shininessUnit = 0.5f;  // 0-11
    float opacityUnit = 1.0f;    // 0-11
    u8 shininess = 128;          // 12 and later
    u8 opacity = 255;            // 12 and later
    u8 parameterA = 127;         // 11 and later
    u8 parameterB = 0;           // 12 and later
    u8 alphaReference = 0;       // 15 and later
    u8 extraByte = 0;            // 17 and later
    float extraFactor = 1.0f;    // 16 and later
    u8 addressMode = 0;          // 4 and later
    u8 filterMode = 1;           // 4 and later
    std::vector<std::string> names;
    std::vector<Block> blocks;   // 7 and later
    u32 extraColor = 0;          // 18 and later
    // Bytes cut from the end.
    u32 cut = 0;
};

std::string MaterialFileBytes(const MaterialFileFields& fields);
