/*
 * Serialises the contents of the light map and music sections as strings without an outer chunk,
 * which is the form SceneFileBytes expects in its fields for them. Both start with a version byte
 * and an entry count, and numbers go out lowest byte first. LightmapPattern supplies repeatable
 * pixels to put into light map entries.
 */
#include "support/SceneSectionBytes.h"

#include <zlib.h>

namespace {

void PutU32(std::string& out, u32 v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void PutU16(std::string& out, u16 v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string LightmapSectionBytes(const std::vector<LightmapEntryBytes>& entries, u8 version) {
    std::string out(1, static_cast<char>(version));
    PutU32(out, static_cast<u32>(entries.size()));
    for (const LightmapEntryBytes& e : entries) {
        PutU32(out, e.objectId);
        out.push_back(static_cast<char>(e.format));
        PutU16(out, e.width);
        PutU16(out, e.height);
        // The size before packing, in both versions; version 2 adds the packed size after it. An
        // entry without pixels ends here, with no packed size.
        PutU32(out, static_cast<u32>(e.pixels.size()));
        if (e.pixels.empty()) {
            continue;
        }
        if (version == 1) {
            out += e.pixels;
            continue;
        }
        std::string packed(compressBound(e.pixels.size()), '\0');
        // Capacity going in, bytes used coming out. If packing fails it becomes 0, and the entry
        // is written with no data.
        uLongf length = packed.size();
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(e.pixels.data()),
                      e.pixels.size(), 9) != Z_OK) {
            length = 0;
        }
        PutU32(out, static_cast<u32>(length));
        out.append(packed.data(), length);
    }
    return out;
}

std::string LightmapPattern(u8 format, u16 width, u16 height, u32 seed) {
    // Format 1 takes 2 bytes a pixel and anything else 3: a 4 x 2 image of format 0 has 24 bytes.
    std::string image(static_cast<size_t>(width) * height * (format == 1 ? 2u : 3u), '\0');
    for (size_t i = 0; i < image.size(); ++i) {
        // Smooth gradients with some noise, like baked lighting.
        const size_t x = (i / 3) % (width == 0 ? 1u : width);
        // With seed 0 the last term vanishes and only the gradients remain.
        image[i] = static_cast<char>((x * 2 + i / (static_cast<size_t>(width) * 3 + 1) + ((i * seed * 2654435761u) >> 29)) & 0xFF);
    }
    return image;
}

std::string MusicSectionBytes(const std::vector<std::string>& names) {
    std::string out(1, '\x01');
    PutU32(out, static_cast<u32>(names.size()));
    for (const std::string& name : names) {
        PutU32(out, static_cast<u32>(name.size()));
        out += name;
    }
    return out;
}
