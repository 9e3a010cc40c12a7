// GFXDevice's shadow receiver pass: the bound geometry is drawn again with
// up to four shadow maps projected on it by the texture matrices, blended
// into the frame by multiplication (or addition).
//
//  [SECTION] Helpers
//  [SECTION] Pass
//  [SECTION] Program choice

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

using D = GFXDeviceGLES2;

constexpr u32 kLogRendering = 2;
constexpr u32 kTexGenObject = 36;
constexpr u8 kFirstFragmentId = 5;  // uFPCustom0
constexpr u8 kLight0DirId = 15;     // uFPLight0Dir

// [SECTION] Helpers

u32 FloatBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// MaxTextureUnits is signed, so zero and negative values are turned into 0 before the cast; cast
// directly, a negative one would become a huge unsigned count. Larger values are cut to
// kTextureUnitCount, the length that loops over TextureUnits rely on.
u32 UnitCount(const GFXDevice* device) {
    const i32 units = device->Caps.MaxTextureUnits;
    return units <= 0
               ? 0
               : (units > static_cast<i32>(D::kTextureUnitCount) ? D::kTextureUnitCount : static_cast<u32>(units));
}

// The map of a slot: the colour-encoded one first; null ends the list.
const GFXTexture* SlotMap(const GFXDevice* device, u32 slot, bool* colorEncoded) {
    *colorEncoded = device->ShadowColorMaps[slot] != nullptr;
    return *colorEncoded ? device->ShadowColorMaps[slot] : device->ShadowMaps[slot];
}

// Counts filled slots from slot 0 up to the first empty one, so a gap hides what follows: with
// slots 0 and 2 filled the result is 1. The bound is tested before SlotMap, which keeps the slot
// index below 4.
u32 MapCount(const GFXDevice* device) {
    u32 count = 0;
    bool colorEncoded = false;
    while (count < 4 && SlotMap(device, count, &colorEncoded) != nullptr) {
        ++count;
    }
    return count;
}

// Determinant of the upper left 3 x 3 part; the translation plays no part. Its sign tells whether
// the matrix mirrors: a scale of (-1, 1, 1) gives -1.
float Determinant3(const Matrix44& m) {
    const float* a = m.m;
    return a[0] * (a[5] * a[10] - a[6] * a[9]) - a[1] * (a[4] * a[10] - a[6] * a[8]) +
           a[2] * (a[4] * a[9] - a[5] * a[8]);
}

// Fragment constants in order, as uFPCustom0, 1, 2 ...
struct Constants {
    GFXDeviceGLES2* driver;
    // Slot of the next constant. The parameter id moves with it, so the third Add writes slot 2
    // with id 7, and the order of the Add calls is the layout the fragment programs read.
    u32 next;
    void Add(float x, float y, float z, float w) {
        driver->SetFragmentParam(next, static_cast<u8>(kFirstFragmentId + next), x, y, z, w);
        ++next;
    }
};

}  // namespace

// [SECTION] Pass

bool GFXDevice::BeginShadowReceivers(bool additive) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // Without a GLES2 driver the pass does nothing and still reports success; the draw does the
    // same.
    if (driver == nullptr) {
        return true;
    }
    // The pass runs as one BeginShadowReceivers, a DrawShadowReceiver per receiver, then
    // EndShadowReceivers. Blend, depth and map units are set once here; world matrix, texture
    // matrices, culling and programs follow with each receiver. The reset comes first because the
    // settings below build on it.
    driver->ResetState();
    ApplyViewport(1.0f);
    driver->ProjectionMatrix = ProjectionMatrix;
    driver->ViewMatrix = ViewMatrix;
    // Rearms the missing light warning, which DrawShadowReceiver gives at most once between two
    // calls of this method.
    ShadowLightWarned = 0;

    driver->SetPendingState(27, 256);
    driver->SetPendingState(D::kPolygonOffsetFill, 1);
    // Pending states are integers, so a float travels as its bit pattern: -1.0f is stored as
    // 0xBF800000. The negative offset pulls the redrawn surface towards the viewer, so it does not
    // fight with the same surface already in the depth buffer.
    driver->SetPendingState(D::kPolygonOffset, FloatBits(-1.0f));
    driver->SetPendingState(48, StateOption48);
    driver->SetPendingState(D::kCullEnable, 1);
    driver->SetPendingState(15, 0);
    driver->SetPendingState(D::kBlendEnable, 1);
    // Multiplying uses 0 * source + frame * source, so a white fragment leaves the frame as it was
    // and 0.5 over 0.8 gives 0.4. Adding uses source + frame, where a black fragment is the
    // neutral one.
    driver->SetPendingState(D::kBlendSource, additive ? D::kBlendOne : D::kBlendZero);
    driver->SetPendingState(D::kBlendDestination, additive ? D::kBlendOne : D::kBlendSourceColor);
    driver->SetPendingState(D::kAlphaTestEnable, 0);
    driver->SetPendingState(D::kAlphaReference, 0);
    driver->SetPendingState(D::kDepthWrite, 0);
    driver->SetPendingState(D::kFogEnable, 1);
    driver->SetPendingState(D::kFogColor, FogColor);
    driver->SetPendingState(13, FloatBits(FogDensity));
    driver->SetPendingState(D::kLightingEnable, 0);
    driver->SetPendingState(25, 0x4000000u);
    driver->SetPendingState(30, 255);

    const u32 units = UnitCount(this);
    // Map i goes to unit i, and the first empty slot ends the loop just as it ends MapCount, so
    // both agree on which units hold maps.
    for (u32 i = 0; i < 4 && i < D::kTextureUnitCount; ++i) {
        bool colorEncoded = false;
        const GFXTexture* map = SlotMap(this, i, &colorEncoded);
        if (map == nullptr) {
            break;
        }
        TextureUnitState& unit = driver->TextureUnits[i];
        unit.TextureName = map->GetDeviceHandle();
        unit.TextureFlags = map->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo;
        unit.ChangeBits |= 1u;
        unit.WrapS = 22;
        unit.WrapT = 22;
        // Codes 23 and 29 are the nearest filters of the texture unit code. Blending neighbouring
        // texels would mix stored depths into values that belong to no surface.
        unit.MinFilter = 23;
        unit.MagFilter = 29;
        if (colorEncoded) {
            unit.MaxAnisotropy = 1;
            // EndShadowReceivers sets this code back to 0; a colour-encoded map is the case that
            // raises it.
            unit.EnvironmentCodes[11] = 0xFFFFFFFFu;
        } else {
            unit.TexGenMode = kTexGenObject;
            unit.EnvironmentCodes[0] = 4;
            unit.EnvironmentCodes[1] = 9;
            unit.EnvironmentCodes[2] = 4;
            unit.EnvironmentCodes[3] = 6;
        }
        // Each turn empties the units above its own and the next turn fills one of them again, so
        // with two maps units 2 and up end without a texture. If slot 0 is empty the loop has
        // already stopped and no unit is cleared.
        for (u32 u = i + 1; u < units; ++u) {
            driver->TextureUnits[u].TextureName = 0;
            driver->TextureUnits[u].TextureFlags = 0;
        }
        // Raised but not lowered, since other code may already have asked for more units.
        if (driver->TextureUnitsToBind < i + 1) {
            driver->TextureUnitsToBind = i + 1;
        }
    }
    DynamicRangeFlags[kRangeIndexLimit] = 1;
    return true;
}

// Closes the pass. The colour maps must still be in their slots at this point: a unit's code 11 is
// reset by looking at its slot, so a slot emptied earlier would keep the code. The range flag is
// lowered even without a driver.
bool GFXDevice::EndShadowReceivers() {
    if (GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this)) {
        for (u32 i = 0; i < 4; ++i) {
            if (ShadowColorMaps[i] != nullptr && driver->TextureUnits[i].EnvironmentCodes[11] != 0) {
                driver->TextureUnits[i].EnvironmentCodes[11] = 0;
            }
        }
    }
    DynamicRangeFlags[kRangeIndexLimit] = 0;
    return true;
}

// [SECTION] Program choice

bool GFXDevice::DrawShadowReceiver(const Vector3* lightPosition, const float* spotParameters, float spotScale,
                                   float shadowParameter) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return true;
    }
    driver->WorldMatrix = WorldMatrix;
    const u32 count = MapCount(this);
    // The texture matrices are read anew for each receiver, so the caller sets them together with
    // WorldMatrix before the call.
    for (u32 i = 0; i < count; ++i) {
        TextureUnitState& unit = driver->TextureUnits[i];
        unit.TexGenMode = kTexGenObject;
        unit.TexGenMatrix = TextureMatrices[i];
        TexCoordSources[i] = 3;
    }
    // With no map in slot 0 the receiver is skipped. The code below relies on this: it reads the
    // first map without a null test and computes count - 1.
    if (count == 0) {
        return true;
    }
    // The streams of the geometry bound for this receiver.
    BindVertexAttributes();
    // A mirroring world matrix reverses the winding of the triangles, so the other face has to be
    // culled or the receiver would show its inside.
    driver->SetPendingState(D::kCullFace, Determinant3(WorldMatrix) < 0.0f ? D::kCullFront : D::kCullBack);
    // The fragment stage binds the material's units: the maps' units are
    // kept as the pass bound them.
    TextureUnitState kept[4];
    std::memcpy(static_cast<void*>(kept), driver->TextureUnits, count * sizeof(TextureUnitState));
    const bool prepared = PrepareFragmentStage();
    // Put back before the result is tested, so a failed preparation also leaves the maps in place
    // for the next receiver. MapCount stops at 4, so the copy fits the array.
    std::memcpy(static_cast<void*>(driver->TextureUnits), kept, count * sizeof(TextureUnitState));
    if (!prepared) {
        return true;
    }

    // The uniform and sampler location pointers belong to the current program, so they are dropped
    // together with it and no later write can use the locations of a program that is gone.
    auto clearPrograms = [driver]() {
        std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
        std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
        driver->CurrentProgram = 0;
        driver->VertexUniformLocations = nullptr;
        driver->FragmentUniformLocations = nullptr;
        driver->SamplerLocations = nullptr;
    };

    if (FragmentProgramsEnabled == 0) {
        clearPrograms();
    } else {
        bool colorEncoded = false;
        // Slot 0 speaks for the whole set: its width gives the texel size and its kind picks
        // between the key pairs for depth and colour-encoded maps. Maps of one receiver are
        // therefore expected to match in size and kind.
        const GFXTexture* first = SlotMap(this, 0, &colorEncoded);
        const bool depthMap = !colorEncoded;
        const float width = static_cast<float>(first->GetWidth());
        const float inverseWidth = width > 0.0f ? 1.0f / width : 0.0f;
        // The filter radius as a fraction of the map: a ShadowFilterSize of 1.5 on a map 1024 wide
        // gives about 0.00146. A width of 0 gives 0, which turns filtering off instead of dividing
        // by zero.
        const float d = width > 0.0f ? ShadowFilterSize / width : 0.0f;
        const bool filter = d > 1e-10f;
        const u8 kind = ShadowFilterKind;
        const bool distance = ShadowDistanceMaps != 0;
        const bool spot = spotParameters != nullptr && spotScale > 0.0f;
        // Key pairs: without, with the distance-map flag.
        auto pick = [distance](u64 plain, u64 withDistance) { return distance ? withDistance : plain; };
        auto made = [this](u64 key) { return CreateSpecialFragmentProgram(key, 0); };

        u64 fragmentKey = 0;
        enum Family { kCascade, kCascadeFilter, kCascadeFilter8, kLightFilter, kLightFilter8, kSpot, kPlain };
        Family family = kPlain;
        // Filtered programs are chosen for four maps, or for one map with a light position; two or
        // three maps use the plain cascade. Kind 8 is built at once, and if that fails kind 4
        // takes over: four maps with distance maps try key 53, then fall back to 52. The family
        // must change with the key, because it decides which constants are sent.
        if (count == 4) {
            if (filter && kind == 8 && made(pick(42, 53))) {
                fragmentKey = pick(42, 53);
                family = kCascadeFilter8;
            } else if (filter && (kind == 4 || kind == 8)) {
                fragmentKey = pick(41, 52);
                family = kCascadeFilter;
            } else {
                fragmentKey = pick(40, 51);
                family = kCascade;
            }
        } else if (count == 3) {
            fragmentKey = pick(37, 48);
            family = kCascade;
        } else if (count == 2) {
            fragmentKey = pick(34, 45);
            family = kCascade;
        } else if (lightPosition != nullptr && filter && (kind == 4 || kind == 8)) {
            const u64 key8 = depthMap ? pick(109, 111) : pick(71, 73);
            if (kind == 8 && made(key8)) {
                fragmentKey = key8;
                family = kLightFilter8;
            } else {
                fragmentKey = depthMap ? pick(108, 110) : pick(70, 72);
                family = kLightFilter;
            }
        } else if (spot) {
            // Tested after the filtered light case, so a receiver with both a light position and
            // an active filter gets the light program and its spot parameters go unused.
            fragmentKey = pick(33, 44);
            family = kSpot;
        } else {
            fragmentKey = depthMap ? pick(106, 107) : pick(32, 43);
            family = kPlain;
        }

        static const u64 kVertexBase[4] = {10, 12, 14, 16};
        static const u64 kSkinnedBase[8] = {17, 21, 25, 29, 33, 37, 41, 45};
        // Three maps with the distance flag give index 5: an unskinned receiver takes key 14 + 1 =
        // 15, a skinned one with two influences 37 + 2 = 39. The skinned bases lie four apart, so
        // influence counts from 1 to 4 keep the keys distinct, while a fifth would run into the
        // next group.
        const u32 index = 2 * (count - 1) + (distance ? 1 : 0);
        const u64 vertexKey = SkinnedGeometry != 0 ? SkinInfluenceCount + kSkinnedBase[index]
                                                   : kVertexBase[count - 1] + (distance ? 1 : 0);

        // The colour is packed with red in the top byte: 0x80000000 gives red 128 / 255, about
        // 0.502. The lowest byte is not read, and the fourth component is sent as 1.
        const float red = static_cast<float>((ShadowColor >> 24) & 0xFFu) / 255.0f;
        const float green = static_cast<float>((ShadowColor >> 16) & 0xFFu) / 255.0f;
        const float blue = static_cast<float>((ShadowColor >> 8) & 0xFFu) / 255.0f;
        const float range = ShadowFar - ShadowNear;
        // The absolute length, so swapped near and far values still give a positive span.
        const float span = range < 0.0f ? -range : range;
        Constants c{driver, 0};
        c.Add(red, green, blue, 1.0f);
        // Several maps put the split depths in slot 1 and so push the later constants one slot on:
        // the filter constants start at slot 3 here and at slot 2 for a single map. All four
        // splits are sent even when only two maps are bound.
        if (count >= 2) {
            c.Add(ShadowSplitDepths[0], ShadowSplitDepths[1], ShadowSplitDepths[2], ShadowSplitDepths[3]);
            c.Add(ShadowNear, span, 0.0f, shadowParameter);
            if (family == kCascadeFilter || family == kCascadeFilter8) {
                c.Add(d, 2.0f, -1.0f, inverseWidth);
                // Sample offsets along the diagonals, one filter radius to each side. The 8
                // variants add offsets of twice the radius along each axis.
                c.Add(d, d, 0.0f, 0.0f);
                c.Add(-d, d, 0.0f, 0.0f);
                if (family == kCascadeFilter8) {
                    c.Add(2.0f * d, 0.0f, 0.0f, 0.0f);
                    c.Add(0.0f, 2.0f * d, 0.0f, 0.0f);
                }
            } else {
                c.Add(1.0f, 0.0f, 0.1f, -0.5f);
            }
        } else {
            c.Add(ShadowNear, span, 0.0f, shadowParameter);
            if (family == kLightFilter || family == kLightFilter8) {
                c.Add(d, 2.0f, -1.0f, inverseWidth);
                c.Add(d, d, 0.0f, 0.0f);
                c.Add(-d, d, 0.0f, 0.0f);
                if (family == kLightFilter8) {
                    c.Add(2.0f * d, 0.0f, 0.0f, 0.0f);
                    c.Add(0.0f, 2.0f * d, 0.0f, 0.0f);
                }
            } else if (family == kSpot) {
                // The kSpot family is chosen only when spotParameters is not null, so reading its
                // three floats needs no further test.
                c.Add(spotParameters[0], spotParameters[1], spotParameters[2], spotScale);
                c.Add(1.0f, 0.00005f, 0.1f, -0.5f);
            } else {
                c.Add(1.0f, 0.001f, 0.1f, -0.5f);
            }
        }
        if (distance) {
            Vector3 light = {0.0f, 0.0f, 0.0f};
            if (lightPosition != nullptr) {
                light = *lightPosition;
            } else if (ShadowLightWarned == 0) {
                ShadowLightWarned = 1;
                Log::Warning(kLogRendering, "Shadow receiver without a light position: using the origin");
            }
            // Takes the next free slot but has its own id, 15. The longest list, the 8 filter with
            // four maps, fills slots 0 to 7 with ids 5 to 12, so the two do not collide.
            driver->SetFragmentParam(c.next, kLight0DirId, -light.x, -light.y, -light.z, 0.0f);
        }

        if (!made(fragmentKey) || !BindSpecialProgram(vertexKey, fragmentKey, 0)) {
            // Nothing draws; the constants must not reach a later program.
            clearPrograms();
            driver->ResetParams();
        }
    }
    DrawPrimitives();
    UnbindPrograms();
    return true;
}
