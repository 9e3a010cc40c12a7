#pragma once

// Scene files of any version 0-42, written section by section with the
// fields the version holds. Colours are packed 0xRRGGBBAA and stored as
// the bytes A, B, G, R. Object records are given whole (see
// ObjectRecordBytes.h) and wrapped in their chunks here.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct SceneFileBytes {
    // Sections in file order; Section() gives one with its framing.
    enum Section {
        kResources = 1,
        kParameters,
        kFog,
        kPostEffect1,
        kPostEffect2,
        kPostEffect9,
        kPostEffect14,
        kBloom,
        kPostEffect4,
        kPostEffect6,
        kPostEffect8,
        kAmbient,
        kBackground,
        kSkyBox,
        kOcean,
        kShadow,
        kObjects,
        kCamera,
        kTags,
        kNavigation,
        kMusic,
        kLightmaps,
        kTerrain,
        kSectors,
        kEdition,
    };

    std::string magic = "NcX";
    u8 version = 42;

    std::vector<std::pair<u8, std::string>> resources;
    // M, L, K, J, A, C, B, E, D, F, G.
    float parameters[11] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 1.2f};
    bool emptyFog = false;
    float fogDensity = 0.02f;
    u32 fogColor = 0x11223344;
    u8 fogFlags = 3;
    float fog[3] = {0.25f, 0.5f, 0.75f};  // parameters A, B, C
    bool emptyPostEffects = false;        // 1, 2, 4, 6 and 8
    float postEffect1[4] = {0.5f, 0.1f, 0.2f, 0.3f};  // intensity, R, G, B
    float postEffect2[4] = {0.25f, 0.4f, 0.5f, 0.6f};
    float postEffect9 = 7.0f;
    float postEffect14 = 3.0f;
    bool emptyBloom = false;
    float bloom[5] = {1.5f, 0.6f, 2.0f, 0.3f, 0.4f};  // intensity, threshold, A, B, C
    float postEffect4[4] = {0.75f, 0.7f, 0.8f, 0.9f};
    // Intensity, A, B, C, R, G, B, distances A and B.
    float postEffect6[9] = {2.0f, 50.0f, 24.0f, 0.5f, 0.1f, 0.2f, 0.3f, 100.0f, 200.0f};
    // Intensity, R, G, B, A, B, distances A and B.
    float postEffect8[8] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 2.0f, 300.0f, 400.0f};
    bool emptyColors = false;  // ambient, background and shadow
    u32 ambientColor = 0x203040FF;
    u32 backgroundColor = 0x405060FF;
    std::string backgroundTexture;
    float backgroundUV[4] = {0.5f, 0.25f, 2.0f, 4.0f};  // offset, scale
    u32 skyBoxColor = 0x607080FF;
    // Names of slots 0-5; stored in the order 3, 5, 0, 1, 4, 2.
    std::string skyBox[6];
    u32 shadowColor = 0x102030FF;
    u8 shadowOption = 2;
    // Records for versions 7 and later; an empty record gives an empty
    // chunk.
    std::vector<std::string> objects;
    // Versions up to 6: the seven groups.
    std::vector<std::string> objectGroups[7];
    u32 camera = 0xFFFFFFFFu;
    std::vector<std::pair<std::string, u32>> tags;
    // Contents of the manager chunks, as they come.
    std::string ocean;
    std::string navigation;
    std::string music;
    std::string lightmaps;
    std::string terrain;
    std::string sectors;
    std::string edition;

    // Whether the version has the section.
    bool Has(Section section) const;
    // The section's bytes (chunk included), whatever the version.
    std::string SectionBytes(Section section) const;
    // Header and every section the version has.
    std::string Write() const;
    // The magic String and the version byte.
    std::string Header() const;
};
