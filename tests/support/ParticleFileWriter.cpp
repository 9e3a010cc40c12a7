/*
 * Builds a particle system file in memory: one function supplies a set of field values, the other
 * writes a header and then the body that the given version calls for. Later versions only add
 * fields, and each version check inserts its bytes at their own place in the stream, so the order
 * of the appends is the file format. The version tests are cumulative: version 5 gets the
 * additions of 3, 4 and 5 and none of the later ones.
 */
#include "support/ParticleFileWriter.h"

#include "support/ByteHelpers.h"

ParticleFileFields DistinctParticleFields() {
    ParticleFileFields f;
    f.flags = 0x1A5B;
    f.emitterShape = 2;
    f.shapeParameters[0] = 0.25f;
    f.shapeParameters[1] = 3.5f;
    f.shapeParameters[2] = -7.0f;
    // Above 255 so that both bytes matter: 300 is 0x012C, and a loader that dropped the high byte
    // would read 44.
    f.maxParticles = 300;
    for (u8 i = 0; i < 6; ++i) {
        f.emission[i] = static_cast<u8>(11 + i);
    }
    f.gravity = -100;
    f.gravityRandomness = 21;
    f.drag = 55;
    f.keyPositions[0] = 31;
    f.keyPositions[1] = 201;
    f.colours[0] = 0x11223344u;
    f.colours[1] = 0x55667788u;
    f.colours[2] = 0x99AABBCCu;
    f.colours[3] = 0xDDEEFF01u;
    f.sizes[0] = 0.5f;
    f.sizes[1] = 1.5f;
    f.sizes[2] = 2.5f;
    f.sizes[3] = 3.5f;
    f.sizeMultiplier = 2.0f;
    f.rotation[0] = 41;
    f.rotation[1] = 42;
    f.rotation[2] = 43;
    f.reservedByte = 44;
    f.sizeRandomness = 45;
    f.softFadeDistance = 6.0f;
    f.speedMultiplier = 1.25f;
    f.frameRows = 3;
    f.frameColumns = 5;
    f.forceRandomness = 46;
    return f;
}

std::string ParticleFileBytes(u8 version, const ParticleFileFields& f) {
    // The literal contains zero bytes; a plain C string conversion would stop after the first
    // byte.
    std::string b = LiteralBytes("\x03\0\0\0NcX");
    b += static_cast<char>(version);
    AppendU32LE(b, f.flags);
    b += static_cast<char>(f.emitterShape);
    if (version >= 3) {
        for (float p : f.shapeParameters) {
            AppendFloatLE(b, p);
        }
    }
    // Low byte first, so 300 goes out as 2C 01.
    b += static_cast<char>(f.maxParticles & 0xFF);
    b += static_cast<char>(f.maxParticles >> 8);
    for (u8 e : f.emission) {
        b += static_cast<char>(e);
    }
    // Negative values keep their two's complement byte: -100 becomes 0x9C.
    b += static_cast<char>(f.gravity);
    b += static_cast<char>(f.gravityRandomness);
    b += static_cast<char>(f.drag);
    b += static_cast<char>(f.keyPositions[0]);
    b += static_cast<char>(f.keyPositions[1]);
    for (u32 c : f.colours) {
        AppendU32LE(b, c);
    }
    for (float s : f.sizes) {
        AppendFloatLE(b, s);
    }
    AppendLengthAndText(b, f.texture);
    if (version >= 4) {
        AppendFloatLE(b, f.sizeMultiplier);
    }
    if (version >= 5) {
        for (u8 r : f.rotation) {
            b += static_cast<char>(r);
        }
    }
    if (version >= 6) {
        b += static_cast<char>(f.reservedByte);
    }
    if (version >= 7) {
        b += static_cast<char>(f.sizeRandomness);
    }
    if (version >= 8) {
        AppendFloatLE(b, f.softFadeDistance);
    }
    if (version >= 9) {
        AppendFloatLE(b, f.speedMultiplier);
    }
    if (version >= 10) {
        b += static_cast<char>(f.frameRows);
        b += static_cast<char>(f.frameColumns);
    }
    if (version >= 11) {
        b += static_cast<char>(f.forceRandomness);
    }
    return b;
}
