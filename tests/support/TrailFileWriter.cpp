/*
 * Each function appends its fields to one string, and the order of the appends is the byte layout,
 * so moving a line changes the format.
 */
#include "support/TrailFileWriter.h"

#include "support/ByteHelpers.h"

std::string TrailFileBytes(const TrailFileFields& fields) {
    // A std::string made straight from this literal would stop at its first zero byte, after one
    // character.
    std::string b = LiteralBytes("\x03\0\0\0NcX\x01");
    AppendU32LE(b, fields.flags);
    // Low byte first: the default 32 goes out as 20 00 in hex.
    b += static_cast<char>(fields.maxSections & 0xFF);
    b += static_cast<char>(fields.maxSections >> 8);
    AppendFloatLE(b, fields.lifeTime);
    b += static_cast<char>(fields.middlePosition);
    AppendFloatLE(b, fields.period);
    AppendU32LE(b, fields.startColor);
    AppendU32LE(b, fields.middleColor);
    AppendU32LE(b, fields.endColor);
    AppendFloatLE(b, fields.endWidth);
    AppendLengthAndText(b, fields.texture);
    return b;
}

std::string TrailInstanceChunkBytes(const std::string& trail, const Vector3& a, const Vector3& b) {
    std::string body(1, '\x01');
    AppendLengthAndText(body, trail);
    for (float v : {a.x, a.y, a.z, b.x, b.y, b.z}) {
        AppendFloatLE(body, v);
    }
    std::string chunk;
    // The size counts the body only, not these four bytes, so the body has to be complete first.
    AppendU32LE(chunk, static_cast<u32>(body.size()));
    return chunk + body;
}
