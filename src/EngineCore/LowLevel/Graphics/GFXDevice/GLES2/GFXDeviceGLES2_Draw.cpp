// GFXDeviceGLES2's draw path: vertex streams, the constants of the linked
// program, the three draw forms and the device's draw of its bound geometry.
//
//  [SECTION] Streams
//  [SECTION] Parameter banks
//  [SECTION] Constants
//  [SECTION] Draw forms
//  [SECTION] Device draw

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogRendering = 2;

// Arguments of glVertexAttribPointer for one stream. The locations are fixed, so linked programs
// must have their attributes at these numbers. Normalised bytes arrive as 0..1 (255 becomes 1.0),
// while matrix indices are not normalised, so byte 3 arrives as 3.0.
struct StreamFormat {
    GLuint location;
    GLint components;
    GLenum type;
    GLboolean normalised;
};

// By stream, in the record's order.
constexpr StreamFormat kStreamFormats[GFXDeviceGLES2::kStreamCount] = {
    {0, 3, GL_FLOAT, GL_FALSE},         // position
    {1, 3, GL_FLOAT, GL_FALSE},         // normal
    {2, 4, GL_UNSIGNED_BYTE, GL_TRUE},  // colour
    {5, 2, GL_FLOAT, GL_FALSE},         // texcoord0
    {6, 2, GL_FLOAT, GL_FALSE},         // texcoord1
    {4, 2, GL_FLOAT, GL_FALSE},         // lightmap coordinates
    {6, 4, GL_UNSIGNED_BYTE, GL_TRUE},  // weights
    {7, 4, GL_UNSIGNED_BYTE, GL_FALSE}, // matrix indices
    {3, 4, GL_FLOAT, GL_FALSE},         // tangent
};

using S = GFXDeviceGLES2;
// Texcoord1 before the weights: both use location 6 and the weights win.
constexpr u32 kBindOrder[] = {S::kStreamNormal,    S::kStreamTangent,       S::kStreamLightmap,
                              S::kStreamTexCoord0, S::kStreamTexCoord1,     S::kStreamMatrixIndices,
                              S::kStreamWeights,   S::kStreamColor,         S::kStreamPosition};
// The order carries no dependency here: texcoord1 and weights share location 6, and disabling it
// twice has no further effect.
constexpr u32 kUnbindOrder[] = {S::kStreamWeights,   S::kStreamNormal,    S::kStreamTangent,
                                S::kStreamLightmap,  S::kStreamTexCoord0, S::kStreamTexCoord1,
                                S::kStreamMatrixIndices, S::kStreamColor, S::kStreamPosition};

// Offset and Stride do not count: a stream with only those set is skipped by both bind and unbind.
bool Present(const VertexStream& stream) {
    return stream.Buffer != 0 || stream.ClientPointer != nullptr;
}

// Column i of a row-major matrix.
void Column(const Matrix44& m, u32 i, float out[4]) {
    out[0] = m.m[i];
    out[1] = m.m[4 + i];
    out[2] = m.m[8 + i];
    out[3] = m.m[12 + i];
}

// A negative location means the program lacks the uniform. The id is not checked, so callers must
// keep it inside the location table.
void Upload(const i32* locations, u32 id, const float value[4]) {
    if (locations[id] >= 0) {
        GLApi::Get().Uniform4fv(locations[id], 1, value);
    }
}

// Normalised, or zero when the squared length is 1e-10 or less.
void Normalise(float v[3]) {
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Guards the division below: a vector that is zero or nearly so stays zero instead of becoming
    // infinite or NaN.
    if (squared <= 1e-10f) {
        v[0] = v[1] = v[2] = 0.0f;
        return;
    }
    const float scale = 1.0f / std::sqrt(squared);
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
}

// Returns 0..255 unscaled. Callers divide by 255 for one colour, or by 65025 (255 * 255) for the
// product of two.
float Channel(u32 color, u32 shift) {
    return static_cast<float>((color >> shift) & 0xFFu);
}

// Copies the bits instead of casting the pointer, which would break the aliasing rules. It suits
// slots that store a float's bits, not slots that store plain integers.
float FloatBits(u32 bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Lowest value first; -1 reads as the largest.
i32 MinIgnoringNone(i32 current, i32 value) {
    // Current -1 with value 5 gives 5; 5 with 3 gives 3; 3 with 7 stays 3.
    return current < 0 || value < current ? value : current;
}

}  // namespace

// [SECTION] Streams

void GFXDeviceGLES2::BindVertexStreams() {
    GLApi& gl = GLApi::Get();
    for (u32 s : kBindOrder) {
        const VertexStream& stream = VertexStreams[s];
        if (!Present(stream)) {
            continue;
        }
        const StreamFormat& f = kStreamFormats[s];
        // glVertexAttribPointer captures the buffer bound at the moment of the call. Binding 0 for
        // client streams is therefore necessary: with another buffer still bound, GL would read
        // the address as an offset.
        gl.BindBuffer(GL_ARRAY_BUFFER, stream.Buffer);
        // For a buffer object the pointer argument is a byte offset; for client memory it is a
        // real address, which must stay valid until the draw has been issued.
        const void* pointer = stream.Buffer != 0
                                  ? reinterpret_cast<const void*>(static_cast<uintptr_t>(stream.Offset))
                                  : static_cast<const void*>(stream.ClientPointer + stream.Offset);
        gl.VertexAttribPointer(f.location, f.components, f.type, f.normalised, static_cast<GLsizei>(stream.Stride),
                               pointer);
        gl.EnableVertexAttribArray(f.location);
    }
}

// Disables the same streams BindVertexStreams enabled, going by the same test. The stream records
// must not change between the two calls, or an array could stay enabled for the next draw.
void GFXDeviceGLES2::UnbindVertexStreams() {
    GLApi& gl = GLApi::Get();
    for (u32 s : kUnbindOrder) {
        if (Present(VertexStreams[s])) {
            gl.DisableVertexAttribArray(kStreamFormats[s].location);
        }
    }
}

// [SECTION] Parameter banks

void GFXDeviceGLES2::ResetParams() {
    // Filling with 0xFF bytes makes every float a NaN, which marks an entry as unwritten.
    std::memset(VertexParams, 0xFF, sizeof(VertexParams));
    std::memset(FragmentParams, 0xFF, sizeof(FragmentParams));
    // -1 stands for none in the lowest and first-dirty fields, while the end and count fields
    // start at 0 because they hold one past the highest value seen.
    VertexParamLowestId = -1;
    VertexParamEndId = 0;
    VertexParamFirstDirty = -1;
    VertexParamCount = 0;
    std::memset(VertexParamDirty, 0, sizeof(VertexParamDirty));
    FragmentParamFirstDirty = -1;
    FragmentParamCount = 0;
    std::memset(FragmentParamDirty, 0, sizeof(FragmentParamDirty));
}

// k is the entry in the bank, id the uniform it is meant for; the two are independent. Setting k 3
// with id 64 and then k 5 with id 72 leaves lowest id 64, end id 73, first dirty 3, count 6 and
// dirty word 0 at 0x28. A k of 256 or more is ignored.
void GFXDeviceGLES2::SetVertexParam(u32 k, u8 id, float x, float y, float z, float w) {
    if (k >= kParamCount) {
        return;
    }
    VertexParams[k][0] = x;
    VertexParams[k][1] = y;
    VertexParams[k][2] = z;
    VertexParams[k][3] = w;
    VertexParamIds[k] = id;
    VertexParamLowestId = MinIgnoringNone(VertexParamLowestId, id);
    if (static_cast<i32>(id) + 1 > VertexParamEndId) {
        VertexParamEndId = static_cast<i32>(id) + 1;
    }
    VertexParamFirstDirty = MinIgnoringNone(VertexParamFirstDirty, static_cast<i32>(k));
    if (static_cast<i32>(k) + 1 > VertexParamCount) {
        VertexParamCount = static_cast<i32>(k) + 1;
    }
    // One bit per entry, 32 to a word: k 40 sets bit 8 of word 1.
    VertexParamDirty[k / 32] |= 1u << (k % 32);
}

// Keeps no lowest or end id, as no fragment upload needs a range of ids. Any id is stored;
// CommitConstants drops those of 143 and above.
void GFXDeviceGLES2::SetFragmentParam(u32 k, u8 id, float x, float y, float z, float w) {
    if (k >= kParamCount) {
        return;
    }
    FragmentParams[k][0] = x;
    FragmentParams[k][1] = y;
    FragmentParams[k][2] = z;
    FragmentParams[k][3] = w;
    FragmentParamIds[k] = id;
    FragmentParamFirstDirty = MinIgnoringNone(FragmentParamFirstDirty, static_cast<i32>(k));
    if (static_cast<i32>(k) + 1 > FragmentParamCount) {
        FragmentParamCount = static_cast<i32>(k) + 1;
    }
    FragmentParamDirty[k / 32] |= 1u << (k % 32);
}

// [SECTION] Constants

void GFXDeviceGLES2::CommitConstants() {
    GLApi& gl = GLApi::Get();
    const i32* lv = VertexUniformLocations;
    const i32* lf = FragmentUniformLocations;
    // glUniform calls write to the program in use, so this has to precede every upload below.
    gl.UseProgram(CurrentProgram);

    Matrix44 mv;
    Matrix44 mvp;
    // View and world are combined first because mv is used on its own further down as well as
    // inside mvp.
    Matrix44::Multiply(mv, ViewMatrix, WorldMatrix);
    Matrix44::Multiply(mvp, ProjectionMatrix, mv);
    float v[4];
    for (u32 i = 0; i < 4; ++i) {
        Column(mvp, i, v);
        Upload(lv, 7 + i, v);
    }
    // Column i of the transposed inverse is row i of the inverse; the
    // inverse is skipped when the program has none of its rows.
    if (lv[4] >= 0 || lv[5] >= 0 || lv[6] >= 0) {
        // Invert works in place, so it gets a copy; mv itself is still needed for ids 0 to 3
        // below.
        Matrix44 inverse = mv;
        inverse.Invert();
        for (u32 i = 0; i < 3; ++i) {
            std::memcpy(v, inverse.m + 4 * i, sizeof(v));
            Upload(lv, 4 + i, v);
        }
    }
    for (u32 i = 0; i < 4; ++i) {
        Column(mv, i, v);
        Upload(lv, i, v);
    }

    const u32 emissive = PendingState[kEmissiveColor];
    const u32 specular = PendingState[kSpecularColor];
    // The power slot is a plain integer converted to float, so 32 becomes 32.0. It goes out twice:
    // as the fourth component of the specular colour, in place of that colour's low byte, and
    // alone in id 38.
    const float power = static_cast<float>(PendingState[kSpecularPower]);
    const float emissiveValue[4] = {Channel(emissive, 24) / 255.0f, Channel(emissive, 16) / 255.0f,
                                    Channel(emissive, 8) / 255.0f, Channel(emissive, 0) / 255.0f};
    Upload(lv, 37, emissiveValue);
    const float specularValue[4] = {Channel(specular, 24) / 255.0f, Channel(specular, 16) / 255.0f,
                                    Channel(specular, 8) / 255.0f, power};
    Upload(lv, 39, specularValue);
    const float shininess[4] = {power, 0.0f, 0.0f, 0.0f};
    Upload(lv, 38, shininess);

    for (u32 u = 0; u < 4; ++u) {
        const TextureUnitState& unit = TextureUnits[u];
        if (unit.TexGenMode != 31) {
            for (u32 row = 0; row < 4; ++row) {
                // Ids are grouped by row and then by unit: unit 2, row 1 goes to 12 + 4 + 2 = 18.
                // The four units fill ids 12 to 27, and the two TexMod columns follow at 28 to 31
                // and 32 to 35. Units that are switched off are skipped, so the program keeps the
                // values it had.
                Upload(lv, 12 + 4 * row + u, unit.TexGenMatrix.m + 4 * row);
            }
        }
        if (unit.TexModEnable != 0) {
            Column(unit.TexModMatrix, 0, v);
            Upload(lv, 28 + u, v);
            Column(unit.TexModMatrix, 1, v);
            Upload(lv, 32 + u, v);
        }
    }

    if (PendingState[kLightingEnable] != 0) {
        const u32 diffuse = PendingState[kDiffuseColor];
        // n counts light slots across both loops, directional lights first. With 4 directional and
        // 3 point lights, the points take slots 4 and 5 and the third is dropped. Each slot has
        // four ids, so the last one used is 40 + 4 * 5 + 3 = 63, just below kVPCustom0.
        u32 n = 0;
        for (u32 i = 0; i < DirectionalLightCount && i < kMaxLightRecords && n < kMaxLights; ++i, ++n) {
            const DirectionalLightRecord& light = DirectionalLights[i];
            Vector3 d;
            Matrix44::RotateVector(d, ViewMatrix, {light.Direction[0], light.Direction[1], light.Direction[2]});
            float dir[3] = {d.x, d.y, d.z};
            Normalise(dir);
            // Negated so that the vector points towards the light instead of along its rays.
            const float dirValue[4] = {-dir[0], -dir[1], -dir[2], 0.0f};
            // Half vector: the direction to the light plus the view axis (0, 0, 1). For a light
            // along (0, 0, -1) the sum is (0, 0, 2), normalised to (0, 0, 1). For (0, 0, 1) the
            // sum is zero, and Normalise keeps it zero.
            float half[3] = {-dir[0], -dir[1], 1.0f - dir[2]};
            Normalise(half);
            const float halfValue[4] = {half[0], half[1], half[2], 0.0f};
            const float color[4] = {Channel(light.Color, 24) * Channel(diffuse, 24) / 65025.0f,
                                    Channel(light.Color, 16) * Channel(diffuse, 16) / 65025.0f,
                                    Channel(light.Color, 8) * Channel(diffuse, 8) / 65025.0f, 0.0f};
            Upload(lv, kVPLight0 + 4 * n, dirValue);
            Upload(lv, kVPLight0 + 4 * n + 1, halfValue);
            Upload(lv, kVPLight0 + 4 * n + 2, color);
        }
        for (u32 i = 0; i < PointLightCount && i < kMaxLightRecords && n < kMaxLights; ++i, ++n) {
            const PointLightRecord& light = PointLights[i];
            Vector3 p;
            Matrix44::TransformCoord(p, ViewMatrix, {light.Position[0], light.Position[1], light.Position[2]});
            const float a = light.Attenuation;
            const float pos[4] = {p.x, p.y, p.z, a};
            const float color[4] = {Channel(light.Color, 24) * Channel(diffuse, 24) / 65025.0f,
                                    Channel(light.Color, 16) * Channel(diffuse, 16) / 65025.0f,
                                    Channel(light.Color, 8) * Channel(diffuse, 8) / 65025.0f, a};
            // A point light uses the fourth id of its slot for position and the third for colour,
            // both with the attenuation in the last component. The two ids that hold the vectors
            // of a directional light are not written.
            Upload(lv, kVPLight0 + 4 * n + 3, pos);
            Upload(lv, kVPLight0 + 4 * n + 2, color);
        }
    }

    // Only entries below the counts can have been written since the last
    // draw left both banks NaN.
    const size_t vertexWritten = static_cast<size_t>(VertexParamCount);
    // With nothing dirty the loop starts at the count and so never runs. Clean entries in between
    // are passed over by their bit.
    for (i32 k = VertexParamFirstDirty < 0 ? VertexParamCount : VertexParamFirstDirty; k < VertexParamCount; ++k) {
        if ((VertexParamDirty[k / 32] & (1u << (k % 32))) == 0) {
            continue;
        }
        const u8 id = VertexParamIds[k];
        // Only these ids are uploaded one by one; other ids, apart from the start of the palette,
        // are ignored. The tests also keep id within the 73 entries of the location table.
        if (id == kVPModelMatrixRow1 || id == kVPHeightFogParams || (id >= kVPCustom0 && id < kVPSkinMatrices)) {
            Upload(lv, id, VertexParams[k]);
        } else if (id == kVPSkinMatrices && lv[kVPSkinMatrices] >= 0) {
            // The palette's rows follow entry k; they stay inside the bank.
            i32 rows = VertexParamEndId - kVPSkinMatrices;
            // The row count comes from the highest id set: ids 72 to 95 give an end id of 96 and
            // so 24 rows. It is cut to 54, then to what is left of the bank: at k 250 at most 6
            // rows can be read. Because one call sends them all, the rows must lie in consecutive
            // entries.
            const i32 room = static_cast<i32>(kParamCount) - k;
            rows = rows > 54 ? 54 : rows;
            rows = rows > room ? room : rows;
            if (rows > 0) {
                gl.Uniform4fv(lv[kVPSkinMatrices], rows, VertexParams[k]);
            }
        }
    }
    // Cleared only after the loop, since the palette's row count depends on the end id.
    VertexParamEndId = 0;
    VertexParamFirstDirty = -1;
    VertexParamLowestId = -1;
    VertexParamCount = 0;
    std::memset(VertexParamDirty, 0, sizeof(VertexParamDirty));

    // Entry 0 takes its first component from the alpha reference slot at draw time, replacing what
    // SetFragmentParam stored. The dirty bit, first index and count are adjusted so that the loop
    // below picks the entry up even if nothing else was set.
    if (FragmentParamIds[0] == kFPAlphaParams) {
        FragmentParams[0][0] = FloatBits(PendingState[kAlphaReference]);
        FragmentParamDirty[0] |= 1u;
        FragmentParamFirstDirty = 0;
        if (FragmentParamCount < 1) {
            FragmentParamCount = 1;
        }
    }
    const size_t fragmentWritten = static_cast<size_t>(FragmentParamCount);
    for (i32 k = FragmentParamFirstDirty < 0 ? FragmentParamCount : FragmentParamFirstDirty; k < FragmentParamCount;
         ++k) {
        // Ids are bytes and can reach 255, but the fragment table has 143 entries; the test
        // prevents a read past its end.
        if ((FragmentParamDirty[k / 32] & (1u << (k % 32))) != 0 && FragmentParamIds[k] < kFragmentUniformCount) {
            Upload(lf, FragmentParamIds[k], FragmentParams[k]);
        }
    }
    FragmentParamCount = 0;
    FragmentParamFirstDirty = -1;
    std::memset(FragmentParamDirty, 0, sizeof(FragmentParamDirty));

    // Restores NaN only in the entries that may have been written: 6 entries cost 96 bytes instead
    // of the bank's 4096. The sizes were saved earlier because the counts are already 0 here.
    std::memset(VertexParams, 0xFF, vertexWritten * sizeof(VertexParams[0]));
    std::memset(FragmentParams, 0xFF, fragmentWritten * sizeof(FragmentParams[0]));
}

// [SECTION] Draw forms

void GFXDeviceGLES2::DrawArrays(u32 mode, u32 first, u32 count) {
    // Without a program and both location tables the call does nothing, and the parameters set so
    // far stay banked for the next draw that goes through.
    if (!CanDraw()) {
        return;
    }
    BindVertexStreams();
    CommitConstants();
    GLApi::Get().DrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    UnbindVertexStreams();
}

void GFXDeviceGLES2::DrawElements(u32 mode, const void* indices, u32 count, u32 type, u32 offset) {
    if (!CanDraw()) {
        return;
    }
    BindVertexStreams();
    CommitConstants();
    // GL reads indices from this address only while no element buffer is bound. The offset is in
    // bytes, not indices.
    GLApi::Get().DrawElements(mode, static_cast<GLsizei>(count), type, static_cast<const u8*>(indices) + offset);
    UnbindVertexStreams();
}

void GFXDeviceGLES2::DrawIndexBuffer(u32 mode, u32 offset, u32 count, u32 type, u32 buffer) {
    if (!CanDraw()) {
        return;
    }
    BindVertexStreams();
    CommitConstants();
    GLApi& gl = GLApi::Get();
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    gl.DrawElements(mode, static_cast<GLsizei>(count), type, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    // Unbinding matters for DrawElements: with a buffer left bound, its client pointer would be
    // taken as an offset into that buffer.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    UnbindVertexStreams();
}

// [SECTION] Device draw

void GFXDeviceGLES2::DrawPrimitives() {
    // Comes before the checks, so pending state reaches GL even when the draw is then refused.
    Commit();
    GFXDevice* device = Device;
    if (device == nullptr || device->BoundVertexBuffer == nullptr) {
        return;
    }
    static constexpr GLenum kModes[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_LINES, GL_LINE_STRIP};
    // The bound must match the last index of kModes, which is looked up directly by PrimitiveType.
    if (device->PrimitiveType > 4) {
        Log::Warning(kLogRendering, "Unknown Primitive Type");
        return;
    }
    const GLenum mode = kModes[device->PrimitiveType];
    const GFXVertexBuffer* vertices = device->BoundVertexBuffer;
    if (const GFXIndexBuffer* indices = device->BoundIndexBuffer) {
        // Both indexed paths below pass GL_UNSIGNED_SHORT, so only two-byte indices can be drawn.
        if (indices->GetIndexSize() != 2) {
            Log::Warning(kLogRendering, "Bad Index Size");
            return;
        }
        u32 count = indices->GetDrawCount();
        // The limit can only lower the count: 600 indices with a limit of 300 draw 300, while a
        // limit of 900 still draws 600.
        if (device->DynamicRangeFlags[GFXDevice::kRangeIndexLimit] != 0 && indices->GetDrawLimit() < count) {
            count = indices->GetDrawLimit();
        }
        // A buffer object is preferred; the data in client memory is used only when there is no
        // handle.
        if (indices->GetDeviceHandle() != 0) {
            DrawIndexBuffer(mode, 0, count, GL_UNSIGNED_SHORT, static_cast<u32>(indices->GetDeviceHandle()));
        } else if (indices->GetData() != nullptr) {
            DrawElements(mode, indices->GetData(), count, GL_UNSIGNED_SHORT, 0);
        }
        device->DrawCallCount += 1;
        device->TriangleCount += count / 3;
        device->VertexCount += vertices->GetCountInUse();
        return;
    }
    // Without a dynamic range the whole used part of the buffer is drawn. The flags are tried in a
    // fixed order and the first match decides.
    u32 first = 0;
    u32 end = vertices->GetCountInUse();
    const DynamicVertexRing* rings = device->Rings;
    const u8* flags = device->DynamicRangeFlags;
    const DynamicVertexRing* range = nullptr;
    if (flags[GFXDevice::kRangeOverlay] != 0 && vertices == rings[GFXDevice::kRingOverlay].Buffer) {
        range = &rings[GFXDevice::kRingOverlay];
    } else if (flags[GFXDevice::kRangeParticle] != 0 && (vertices == rings[GFXDevice::kRingParticle].Buffer ||
                                                         vertices == rings[GFXDevice::kRingFramedParticle].Buffer)) {
        range = vertices == rings[GFXDevice::kRingParticle].Buffer ? &rings[GFXDevice::kRingParticle]
                                                                   : &rings[GFXDevice::kRingFramedParticle];
    } else if (flags[GFXDevice::kRangeTrail] != 0) {
        // Overlay and particle ranges also require that the bound buffer belongs to their ring.
        // From here on the flag alone selects the range, so it must only be set while the matching
        // buffer is bound.
        range = &rings[GFXDevice::kRingTrail];
    } else if (flags[GFXDevice::kRangeSwayingQuad] != 0) {
        range = &rings[GFXDevice::kRingSwayingQuad];
    } else if (flags[GFXDevice::kRangeLine] != 0) {
        range = &rings[GFXDevice::kRingLine];
    }
    if (range != nullptr) {
        first = range->First;
        // Keeps the unsigned subtraction below from wrapping: First 40 with End 30 gives an end of
        // 40 and a count of 0.
        end = range->End > range->First ? range->End : range->First;
    }
    const u32 count = end - first;
    DrawArrays(mode, first, count);
    device->DrawCallCount += 1;
    device->TriangleCount += count / 3;
    device->VertexCount += count;
}
