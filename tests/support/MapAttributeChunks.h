#pragma once

// Writers of the camera, projector and render-map attribute chunks by
// record version, and of a plain object record around attribute chunks.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace map_chunks {

// A u32 byte count, then the content.
std::string Chunk(const std::string& content);

struct Camera {
    float fieldOfView = 0.5f;
    float nearDistance = 0.25f;
    float farDistance = 500.0f;
    std::string renderMap;
    // Post effect 3, depth blur factor, focus min, focus max, effect 7
    // factor, B, C, D.
    float effects[8] = {0.1f, 0.2f, 1.0f, 50.0f, 0.3f, 0.02f, 0.25f, 2.0f};
    float motionBlur = 0.4f;
};
// Fields over 18, name over 26, the eight floats over 35, motion blur
// over 38.
std::string CameraChunk(const Camera& camera, u32 version);

struct Projector {
    u32 flags = 0x1;
    // Near, far, aspect, field of view, orthographic size.
    float lens[5] = {0.5f, 20.0f, 1.5f, 0.25f, 4.0f};
    u32 color = 0x10203040;
    u8 option = 3;
    u8 kind = 1;
    std::string map;
    u16 layerMask = 0x0006;
};
// Nothing up to 37; the layer mask from 47.
std::string ProjectorChunk(const Projector& projector, u32 version);

struct RenderMap {
    float distances[2] = {300.0f, 200.0f};
    // Reflection clear, refraction clear, reflection fog, refraction fog.
    u32 colors[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    float densities[2] = {0.5f, 0.75f};
    std::string maps[2];
    u32 flags = 0x3;
    float fogParameters[2] = {7.0f, 9.0f};
};
// Refraction distance, colours and densities from 32; second name from
// 28; flags and fog parameters from 34.
std::string RenderMapChunk(const RenderMap& renderMap, u32 version);

// An object record (version 21 or later) of id 1, visible, unmoved, without
// model, controllers or referenced resources, holding these attribute
// chunks in kind-bit order.
std::string ObjectRecord(u32 kinds, u8 version, const std::string& attributeChunks);

}  // namespace map_chunks
