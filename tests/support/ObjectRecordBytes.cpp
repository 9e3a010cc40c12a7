/*
 * Writes one object record as a flat byte string, with the version deciding which fields appear.
 * The order of the appends is the layout, so a field moved here shifts all that follow it. At the
 * default version 50 everything but oldName is written.
 */
#include "support/ObjectRecordBytes.h"

#include "support/ByteHelpers.h"

std::string ChunkBytes(const std::string& content) {
    std::string out;
    // "abc" becomes 03 00 00 00 and then the three letters; empty content is four zero bytes.
    AppendU32LE(out, static_cast<u32>(content.size()));
    return out + content;
}

std::string ObjectRecordBytes::Bytes() const {
    std::string out;
    AppendU32LE(out, kinds);
    out.push_back(static_cast<char>(version));
    // Fills the version byte up to four, so the id starts at byte 8.
    out.append(3, '\0');
    AppendU32LE(out, id);
    AppendU32LE(out, state);
    if (version <= 16) {
        AppendLengthAndText(out, oldName);
    }
    if (version >= 21) {
        AppendFloatLE(out, activation);
    }
    if (version >= 22) {
        AppendFloatLE(out, fadeNear);
    }
    if (version >= 26) {
        AppendFloatLE(out, fadeFar);
        AppendFloatLE(out, fadeTime);
    }
    if (version >= 10) {
        AppendU32LE(out, transformFlags);
    }
    for (float f : translation) {
        AppendFloatLE(out, f);
    }
    for (float f : rotation) {
        AppendFloatLE(out, f);
    }
    for (float f : scale) {
        AppendFloatLE(out, f);
    }
    if (version >= 35) {
        for (float f : shear) {
            AppendFloatLE(out, f);
        }
    }
    AppendLengthAndText(out, model);
    out += ChunkBytes(reserved);
    // Added without a count of its own: the test must put any counts in, for example with
    // ChunkBytes.
    out += chunks;
    if (version >= 44) {
        // Built apart first, because its size in bytes goes before it; no number of entries is
        // written.
        std::string list;
        AppendU32LE(list, static_cast<u32>(resources.size()));
        for (const auto& [type, name] : resources) {
            list.push_back(static_cast<char>(type));
            AppendLengthAndText(list, name);
        }
        out += ChunkBytes(list);
    }
    return out;
}
