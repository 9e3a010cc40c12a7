/*
 * Builds the bytes of a scene file in memory from the fields of SceneFileBytes. Write puts the
 * header first, then walks the sections in enum order, asks Has whether the version carries one,
 * and appends what SectionBytes gives for it. Version checks therefore sit on two levels: Has
 * decides about whole sections, SectionBytes about the fields inside one. SectionBytes does not
 * consult Has, so a test can also ask for a section that its version lacks and splice it in by
 * hand.
 */
#include "support/SceneFileWriter.h"

#include "support/ByteHelpers.h"
#include "support/ObjectRecordBytes.h"

namespace {

// Lowest byte first: 0x11223344 goes out as 44 33 22 11.
void AppendColor(std::string& out, u32 color) {
    out.push_back(static_cast<char>(color & 0xFF));
    out.push_back(static_cast<char>((color >> 8) & 0xFF));
    out.push_back(static_cast<char>((color >> 16) & 0xFF));
    out.push_back(static_cast<char>(color >> 24));
}

void AppendFloats(std::string& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        AppendFloatLE(out, values[i]);
    }
}

// The count stands outside the records' chunks, so an empty list still gives a count of 0. Both
// object layouts, the single list and the older groups, are built from this.
std::string ObjectChunks(const std::vector<std::string>& records) {
    std::string out;
    AppendU32LE(out, static_cast<u32>(records.size()));
    for (const std::string& record : records) {
        out += ChunkBytes(record);
    }
    return out;
}

}  // namespace

// The first versions do not rise with file order, so each section needs its own test: version 5
// has fog, ambient, background, shadow, objects and edition, but not the parameters that come
// before the fog. A section without a case here ends at the final return and is left out by Write.
bool SceneFileBytes::Has(Section section) const {
    const u8 v = version;
    switch (section) {
        case kResources: return v >= 24;
        case kParameters: return v >= 10;
        case kFog: return true;
        case kPostEffect1:
        case kPostEffect2: return v >= 17;
        case kPostEffect9: return v >= 32;
        case kPostEffect14: return v >= 42;
        case kBloom: return v >= 13;
        case kPostEffect4: return v >= 20;
        case kPostEffect6:
        case kPostEffect8: return v >= 29;
        case kAmbient: return v >= 2;
        case kBackground: return v >= 3;
        case kSkyBox: return v >= 19;
        case kOcean: return v >= 31;
        case kShadow: return v >= 4;
        case kObjects: return true;
        case kCamera: return v >= 6;
        case kTags: return v >= 12;
        case kNavigation: return v >= 8;
        case kMusic: return v >= 9;
        case kLightmaps: return v >= 16;
        case kTerrain: return v >= 18;
        case kSectors: return v >= 22;
        case kEdition: return true;
    }
    return false;
}

// Most cases fill c and break, so that the last line frames it; objects and camera return early
// and stay unframed. The empty flags drop the contents only: the chunk itself is still written,
// with nothing inside.
std::string SceneFileBytes::SectionBytes(Section section) const {
    const u8 v = version;
    std::string c;
    switch (section) {
        case kResources:
            AppendU32LE(c, static_cast<u32>(resources.size()));
            for (const auto& [type, name] : resources) {
                c.push_back(static_cast<char>(type));
                AppendLengthAndText(c, name);
            }
            break;
        case kParameters:
            // The block only grows with the version, each step going on where the last one
            // stopped, so the checks must stay in ascending order. Version 27 writes 2 + 2 + 4 + 1
            // = 9 floats; from 28 on all 11 are there.
            AppendFloats(c, parameters, 2);
            if (v >= 14) {
                AppendFloats(c, parameters + 2, 2);
            }
            if (v >= 26) {
                AppendFloats(c, parameters + 4, 4);
            }
            if (v >= 27) {
                AppendFloats(c, parameters + 8, 1);
            }
            if (v >= 28) {
                AppendFloats(c, parameters + 9, 2);
            }
            break;
        case kFog:
            if (!emptyFog) {
                AppendFloatLE(c, fogDensity);
                AppendColor(c, fogColor);
                // Version 20 ends after density and colour, 8 bytes; 21 adds the flags and one
                // float, making 13, and 38 two more floats, making 21.
                if (v >= 21) {
                    c.push_back(static_cast<char>(fogFlags));
                    AppendFloatLE(c, fog[0]);
                }
                if (v >= 38) {
                    AppendFloats(c, fog + 1, 2);
                }
            }
            break;
        case kPostEffect1:
            if (!emptyPostEffects) {
                AppendFloats(c, postEffect1, 4);
            }
            break;
        case kPostEffect2:
            if (!emptyPostEffects) {
                AppendFloats(c, postEffect2, 4);
            }
            break;
        case kPostEffect9:
            // Not governed by emptyPostEffects, and neither is the next case. The two floats after
            // the value are fixed at 1 and cannot be set through a field.
            AppendFloatLE(c, postEffect9);
            AppendFloatLE(c, 1.0f);
            AppendFloatLE(c, 1.0f);
            break;
        case kPostEffect14:
            AppendFloatLE(c, postEffect14);
            break;
        case kBloom:
            if (!emptyBloom) {
                AppendFloats(c, bloom, 3);
                // Three floats up to version 14, four from 15, five from 25.
                if (v >= 15) {
                    AppendFloats(c, bloom + 3, 1);
                }
                if (v >= 25) {
                    AppendFloats(c, bloom + 4, 1);
                }
            }
            break;
        case kPostEffect4:
            if (!emptyPostEffects) {
                AppendFloats(c, postEffect4, 4);
            }
            break;
        case kPostEffect6:
            if (!emptyPostEffects) {
                AppendFloats(c, postEffect6, 9);
            }
            break;
        case kPostEffect8:
            if (!emptyPostEffects) {
                AppendFloats(c, postEffect8, 5);
                if (v >= 37) {
                    AppendFloats(c, postEffect8 + 5, 3);
                }
            }
            break;
        case kAmbient:
            if (!emptyColors) {
                AppendColor(c, ambientColor);
            }
            break;
        case kBackground:
            if (!emptyColors) {
                AppendColor(c, backgroundColor);
                if (v >= 11) {
                    AppendLengthAndText(c, backgroundTexture);
                }
                if (v >= 23) {
                    AppendFloats(c, backgroundUV, 4);
                }
            }
            break;
        case kSkyBox:
            AppendColor(c, skyBoxColor);
            // All six names are written whatever they hold, since the place in the sequence is
            // what tells the slots apart.
            for (int slot : {3, 5, 0, 1, 4, 2}) {
                AppendLengthAndText(c, skyBox[slot]);
            }
            break;
        case kOcean:
            // This section and the other manager sections take contents the caller has already
            // serialised; an empty string gives a chunk without contents.
            c = ocean;
            break;
        case kShadow:
            if (!emptyColors) {
                AppendColor(c, shadowColor);
                if (v >= 34) {
                    c.push_back(static_cast<char>(shadowOption));
                }
            }
            break;
        case kObjects:
            // No chunk around the objects.
            if (v <= 6) {
                // Each of the seven groups brings its own count, so empty groups still take up
                // space and keep the later ones in place. The objects field is ignored here, as
                // objectGroups is from version 7 on.
                std::string groups;
                for (const auto& group : objectGroups) {
                    groups += ObjectChunks(group);
                }
                return groups;
            }
            return ObjectChunks(objects);
        case kCamera: {
            // The camera id stands bare in the file, without a chunk, so it must not reach the
            // shared return below.
            std::string id;
            AppendU32LE(id, camera);
            return id;
        }
        case kTags:
            AppendU32LE(c, static_cast<u32>(tags.size()));
            for (const auto& [tag, id] : tags) {
                AppendLengthAndText(c, tag);
                AppendU32LE(c, id);
            }
            break;
        case kNavigation:
            c = navigation;
            break;
        case kMusic:
            c = music;
            break;
        case kLightmaps:
            c = lightmaps;
            break;
        case kTerrain:
            c = terrain;
            break;
        case kSectors:
            c = sectors;
            break;
        case kEdition:
            c = edition;
            break;
    }
    return ChunkBytes(c);
}

std::string SceneFileBytes::Header() const {
    std::string out;
    AppendLengthAndText(out, magic);
    out.push_back(static_cast<char>(version));
    return out;
}

std::string SceneFileBytes::Write() const {
    std::string out = Header();
    // Needs the enumerators to run without gaps from the first to the last. A new section goes
    // between them at its place in the file, with a case in both Has and SectionBytes.
    for (int s = kResources; s <= kEdition; ++s) {
        if (Has(static_cast<Section>(s))) {
            out += SectionBytes(static_cast<Section>(s));
        }
    }
    return out;
}
