/*
 * Serializes camera, projector and render-map values into byte strings whose fields depend on the
 * record version. Each writer fills a body first and lets Chunk put the size in front, so the
 * count matches what was written. ObjectRecord takes such finished chunks, already joined, and
 * sets them between its own fields and the block that closes newer records.
 */
#include "support/MapAttributeChunks.h"

#include "support/ByteHelpers.h"

namespace map_chunks {

std::string Chunk(const std::string& content) {
    std::string out;
    // The count leaves out its own four bytes: empty content gives just a zero count, and five
    // bytes of content give nine in all.
    AppendU32LE(out, static_cast<u32>(content.size()));
    return out + content;
}

std::string CameraChunk(const Camera& camera, u32 version) {
    std::string body;
    // The limits are strict: version 26 has no name yet, 27 does. At 18 or lower the body stays
    // empty, but the result is still a chunk with a zero count.
    if (version > 18) {
        AppendFloatLE(body, camera.fieldOfView);
        AppendFloatLE(body, camera.nearDistance);
        AppendFloatLE(body, camera.farDistance);
    }
    if (version > 26) {
        AppendLengthAndText(body, camera.renderMap);
    }
    if (version > 35) {
        for (const float value : camera.effects) {
            AppendFloatLE(body, value);
        }
    }
    if (version > 38) {
        AppendFloatLE(body, camera.motionBlur);
    }
    return Chunk(body);
}

std::string ProjectorChunk(const Projector& projector, u32 version) {
    if (version <= 37) {
        // No chunk at all, not even a zero count, unlike a camera of an old version.
        return "";
    }
    std::string body;
    AppendU32LE(body, projector.flags);
    for (const float value : projector.lens) {
        AppendFloatLE(body, value);
    }
    AppendU32LE(body, projector.color);
    body.push_back(static_cast<char>(projector.option));
    body.push_back(static_cast<char>(projector.kind));
    AppendLengthAndText(body, projector.map);
    if (version >= 47) {
        // Low byte first: 0x0006 is written as 06 00.
        body.push_back(static_cast<char>(projector.layerMask & 0xFF));
        body.push_back(static_cast<char>(projector.layerMask >> 8));
    }
    return Chunk(body);
}

std::string RenderMapChunk(const RenderMap& renderMap, u32 version) {
    std::string body;
    AppendFloatLE(body, renderMap.distances[0]);
    // Version differences fall in the middle of the body, not just at its end, so the order of
    // these blocks matters. Version 30, for example, has one distance, no colours and two names.
    if (version >= 32) {
        AppendFloatLE(body, renderMap.distances[1]);
        for (const u32 color : renderMap.colors) {
            AppendU32LE(body, color);
        }
        AppendFloatLE(body, renderMap.densities[0]);
        AppendFloatLE(body, renderMap.densities[1]);
    }
    AppendLengthAndText(body, renderMap.maps[0]);
    if (version >= 28) {
        AppendLengthAndText(body, renderMap.maps[1]);
    }
    if (version >= 34) {
        AppendU32LE(body, renderMap.flags);
        AppendFloatLE(body, renderMap.fogParameters[0]);
        AppendFloatLE(body, renderMap.fogParameters[1]);
    }
    return Chunk(body);
}

std::string ObjectRecord(u32 kinds, u8 version, const std::string& attributeChunks) {
    std::string out;
    AppendU32LE(out, kinds);
    out.push_back(static_cast<char>(version));
    // Fills the version byte up to four bytes.
    out.append(3, '\0');
    AppendU32LE(out, 1);    // id
    AppendU32LE(out, 0x1);  // visible
    // Versions 17 to 20 get neither this text nor the activation distance.
    if (version <= 16) {
        AppendLengthAndText(out, "");
    }
    if (version >= 21) {
        AppendFloatLE(out, 100.0f);  // activation distance
    }
    if (version >= 22) {
        AppendFloatLE(out, 100.0f);  // fade near
    }
    if (version >= 26) {
        AppendFloatLE(out, 125.0f);  // fade far
        AppendFloatLE(out, 0.5f);    // fade time
    }
    if (version >= 10) {
        AppendU32LE(out, 0x1F0000);  // transform options
    }
    // Three, four and three floats. The identity rotation ends in 1, which is why four ones follow
    // six zeros.
    const float placement[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};  // translation, rotation, scale
    for (const float value : placement) {
        AppendFloatLE(out, value);
    }
    if (version >= 35) {
        for (int i = 0; i < 3; ++i) {
            AppendFloatLE(out, 0.0f);  // shear
        }
    }
    AppendLengthAndText(out, "");  // model
    out += Chunk("");              // reserved
    out += attributeChunks;
    if (version >= 44) {
        std::string none;
        // One zero u32 inside a chunk, so eight bytes are added: the count 4, then 0.
        AppendU32LE(none, 0);
        out += Chunk(none);
    }
    return out;
}

}  // namespace map_chunks
