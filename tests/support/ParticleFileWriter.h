#pragma once

// Particle system files (".par") of any version 0-11, field by field, for
// the loader tests and the fuzz seeds.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct ParticleFileFields {
    u32 flags = 0x4;
    u8 emitterShape = 0;
    float shapeParameters[3] = {0.0f, 0.0f, 0.0f};
    u16 maxParticles = 128;
    // initialFill, emissionRate, speed, speedRandomness, life, lifeRandomness
    u8 emission[6] = {128, 128, 128, 128, 128, 128};
    i8 gravity = 0;
    u8 gravityRandomness = 128;
    i8 drag = 0;
    u8 keyPositions[2] = {85, 170};
    u32 colours[4] = {0xFFFF22FFu, 0xFF2222FFu, 0x222222FFu, 0x00000000u};
    float sizes[4] = {0.1f, 1.0f, 0.5f, 0.0f};
    std::string texture;
    float sizeMultiplier = 1.0f;
    // reservedByte2, rotationSpeed, rotationSpeedRandomness
    u8 rotation[3] = {0, 0, 128};
    u8 reservedByte = 127;
    u8 sizeRandomness = 128;
    float softFadeDistance = 0.5f;
    float speedMultiplier = 1.0f;
    u8 frameRows = 1;
    u8 frameColumns = 1;
    u8 forceRandomness = 128;
};

// Distinct values in every field, so that a swapped pair shows.
ParticleFileFields DistinctParticleFields();
// The resource header (tag and version), then the body of that version.
std::string ParticleFileBytes(u8 version, const ParticleFileFields& fields);
