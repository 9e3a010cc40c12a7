/*
 * Writes a material file into one string, field by field, with version tests choosing what
 * appears. Names and blocks go in without a count, so a reader has to know from elsewhere how many
 * to expect. A final trim can make the file end too early.
 */
#include "support/MaterialFileWriter.h"

#include "support/ByteHelpers.h"

namespace {

void AppendU8(std::string& bytes, u8 value) {
    bytes += static_cast<char>(value);
}

void AppendColor(std::string& bytes, u32 rgba) {
    // Top byte first: 0x3F3F3FFF becomes 3F 3F 3F FF. The shift has to be signed, as the loop ends
    // when it reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8) {
        AppendU8(bytes, static_cast<u8>(rgba >> shift));
    }
}

}  // namespace

std::string MaterialFileBytes(const MaterialFileFields& f) {
    const u8 v = f.version;
    std::string bytes;
    AppendLengthAndText(bytes, f.tag);
    AppendU8(bytes, v);
    // The same place in the file holds four bytes up to version 5 and a single byte from 6 on.
    if (v <= 5) {
        AppendU32LE(bytes, f.reserved);
    } else {
        AppendU8(bytes, f.effectMapMode);
    }
    if (v >= 14) {
        for (float factor : f.blendFactors) {
            AppendFloatLE(bytes, factor);
        }
    }
    AppendU32LE(bytes, f.flags);
    if (v >= 20) {
        AppendU32LE(bytes, f.flags2);
    }
    for (u32 color : {f.emissive, f.ambient, f.diffuse, f.specular}) {
        AppendColor(bytes, color);
    }
    // The float and byte forms come from separate fields and nothing converts between them, so a
    // test has to set the pair its version uses.
    if (v <= 11) {
        AppendFloatLE(bytes, f.shininessUnit);
        AppendFloatLE(bytes, f.opacityUnit);
    } else {
        AppendU8(bytes, f.shininess);
        AppendU8(bytes, f.opacity);
    }
    if (v >= 11) {
        AppendU8(bytes, f.parameterA);
    }
    if (v >= 12) {
        AppendU8(bytes, f.parameterB);
    }
    if (v >= 15) {
        AppendU8(bytes, f.alphaReference);
    }
    if (v >= 17) {
        AppendU8(bytes, f.extraByte);
    }
    // This field is older than the byte before it: version 16 goes straight from alphaReference to
    // the factor.
    if (v >= 16) {
        AppendFloatLE(bytes, f.extraFactor);
    }
    if (v >= 4) {
        AppendU8(bytes, f.addressMode);
        AppendU8(bytes, f.filterMode);
    }
    for (const std::string& name : f.names) {
        AppendLengthAndText(bytes, name);
    }
    if (v >= 7) {
        // From version 10 on a block takes 102 bytes: two single bytes and five waves of 20.
        // Version 9 gives 101, versions 7 and 8 give 100.
        for (const MaterialFileFields::Block& block : f.blocks) {
            if (v >= 9) {
                AppendU8(bytes, block.mode);
            }
            if (v >= 10) {
                AppendU8(bytes, block.animated);
            }
            for (const MaterialFileFields::Wave& wave : block.waves) {
                AppendU8(bytes, wave.kind);
                AppendU8(bytes, wave.keptByte);
                AppendU8(bytes, static_cast<u8>(wave.keptWord));
                AppendU8(bytes, static_cast<u8>(wave.keptWord >> 8));
                for (float value : {wave.base, wave.amplitude, wave.phase, wave.frequency}) {
                    AppendFloatLE(bytes, value);
                }
            }
        }
    }
    if (v >= 18) {
        AppendColor(bytes, f.extraColor);
    }
    // A cut as long as the file or longer leaves an empty string; without the test the unsigned
    // subtraction would wrap to a huge size. A cut of 4 from 90 bytes leaves 86.
    bytes.resize(f.cut < bytes.size() ? bytes.size() - f.cut : 0);
    return bytes;
}
