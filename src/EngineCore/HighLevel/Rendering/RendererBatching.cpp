// Small-mesh batching: runs of small entries of one material copied, in
// world space, into shared dynamic buffers and drawn once.
//
//  [SECTION] Buffers
//  [SECTION] Run formats and room
//  [SECTION] Append

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Batch vertex formats by slot of Renderer::batchVertexBuffers.
constexpr u8 kSlotFormats[Renderer::kBatchFormatSlots] = {1, 15, 8, 17, 18};

// Linear search of kSlotFormats. The -1 also covers the 0 that BatchFormatFor returns for a format
// it cannot batch, so callers passing that result must test the sign before indexing
// batchVertexBuffers.
i32 SlotOfFormat(u8 format) {
    for (u32 i = 0; i < Renderer::kBatchFormatSlots; ++i) {
        if (kSlotFormats[i] == format) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

// A null device counts as the standard layouts, so CreateBatchBuffers then picks formats 1 and 15
// instead of 17 and 18.
bool UsesReversedFormats(const GFXDevice* device) {
    return device != nullptr && device->PrefersTexCoordFirstLayouts != 0;
}

// The batch format for an entry's format: with a colour stream the
// layout with colour. 0 when the format cannot be batched.
u8 BatchFormatFor(u8 format, bool colorStream) {
    // Formats 1 and 17 gain a colour channel only when a separate stream supplies it. Formats 15
    // and 18 keep their own format either way. With a stream, 17 gives 18; without one it stays
    // 17.
    switch (format) {
        case 1:
            return colorStream ? 15 : 1;
        case 15:
            return 15;
        case 17:
            return colorStream ? 18 : 17;
        case 18:
            return 18;
        default:
            return 0;
    }
}

// Null has two causes here: the format has no batch slot, or the slot's buffer does not exist.
// BatchCanTake refuses the entry in both cases. The source must not be null, since its format is
// read at once.
GFXVertexBuffer* BatchBufferFor(const Renderer& renderer, const GFXVertexBuffer* source,
                                const GFXVertexBuffer* colorStream) {
    const i32 slot = SlotOfFormat(BatchFormatFor(source->GetFormatCode(), colorStream != nullptr));
    return slot >= 0 ? renderer.batchVertexBuffers[slot] : nullptr;
}

// Vertices the append writes and indices it adds to an indexed batch.
void AppendSizes(const GFXVertexBuffer* source, const GFXIndexBuffer* sourceIndices, bool batchIndexed, u32* vertices,
                 u32* indices) {
    // Take a source of 24 vertices and 36 indices. An indexed batch gets 24 vertices and 36
    // indices. A batch without indices gets the mesh expanded, one vertex per index, so 36 and 0.
    // A source without indices entering an indexed batch gets one index per vertex, so 24 and 24.
    const u32 sourceVertices = source->GetCountInUse();
    const u32 sourceIndexCount = sourceIndices != nullptr ? sourceIndices->GetDrawCount() : 0;
    const bool expand = sourceIndices != nullptr && !batchIndexed;
    *vertices = expand ? sourceIndexCount : sourceVertices;
    *indices = batchIndexed ? (sourceIndices != nullptr ? sourceIndexCount : sourceVertices) : 0;
}

// The comparison is exact on purpose of correctness: a matrix even slightly off identity takes the
// full transform in AppendToBatch, and only a pure translation takes the short path.
bool IsIdentity3x3(const Matrix44& m) {
    return m.m[0] == 1.0f && m.m[1] == 0.0f && m.m[2] == 0.0f && m.m[4] == 0.0f && m.m[5] == 1.0f && m.m[6] == 0.0f &&
           m.m[8] == 0.0f && m.m[9] == 0.0f && m.m[10] == 1.0f;
}

// Expansion along the first row. A uniform scale of 2 gives 8, a pure rotation gives 1, and
// AppendToBatch uses the distance from 1 to decide whether normals need normalising again.
float Determinant3x3(const Matrix44& m) {
    return m.m[0] * (m.m[5] * m.m[10] - m.m[6] * m.m[9]) - m.m[1] * (m.m[4] * m.m[10] - m.m[6] * m.m[8]) +
           m.m[2] * (m.m[4] * m.m[9] - m.m[5] * m.m[8]);
}

// The bytes are copied because a vertex stream gives no promise of float alignment at this
// address, and reading through a cast pointer would break the language's aliasing rules.
Vector3 ReadVector3(const u8* at) {
    Vector3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

}  // namespace

// [SECTION] Buffers

bool Renderer::CreateBatchBuffers() {
    // Buffers that already exist are kept, so a repeated call only fills in the ones that are
    // null. The result is true even if a creation fails; BatchCanTake refuses entries whose batch
    // buffer is null.
    if (batchIndexBuffer == nullptr &&
        GFXIndexBuffer::Create(2, GFXIndexBuffer::kUsageDynamic, 0, batchIndexCapacity, &batchIndexBuffer)) {
        batchIndexBuffer->SetDrawCount(0);
    }
    const bool reversed = UsesReversedFormats(device);
    // Only the pair matching the device's preferred layouts is created, plain first and then with
    // colour. Each of the four possible codes is in kSlotFormats, so SlotOfFormat cannot return -1
    // in the loop below.
    const u8 formats[2] = {static_cast<u8>(reversed ? 17 : 1), static_cast<u8>(reversed ? 18 : 15)};
    for (u8 format : formats) {
        // A reference to the array element, so that Create stores the new buffer straight into its
        // slot.
        GFXVertexBuffer*& slot = batchVertexBuffers[SlotOfFormat(format)];
        if (slot == nullptr &&
            GFXVertexBuffer::Create(format, GFXVertexBuffer::kUsageDynamic, 0, batchVertexCapacity, &slot)) {
            slot->SetCountInUse(0);
        }
    }
    return true;
}

void Renderer::ReleaseBatchBuffers() {
    if (batchIndexBuffer != nullptr) {
        batchIndexBuffer->Release();
        batchIndexBuffer = nullptr;
    }
    for (GFXVertexBuffer*& slot : batchVertexBuffers) {
        if (slot != nullptr) {
            slot->Release();
            slot = nullptr;
        }
    }
    // The current pointers are aliases of the buffers released above and hold no reference of
    // their own, so they must be cleared too or the next append would write to a released buffer.
    currentBatchVertexBuffer = nullptr;
    currentBatchIndexBuffer = nullptr;
    batchOpen = 0;
}

// Ends the run but keeps the buffers for the next one. The fill counts go to zero here, so the run
// has to be drawn before this call. The counts are reset first because the pointers are the way to
// reach them.
void Renderer::CloseBatch() {
    if (currentBatchIndexBuffer != nullptr) {
        currentBatchIndexBuffer->SetDrawCount(0);
    }
    if (currentBatchVertexBuffer != nullptr) {
        currentBatchVertexBuffer->SetCountInUse(0);
    }
    currentBatchVertexBuffer = nullptr;
    currentBatchIndexBuffer = nullptr;
    batchOpen = 0;
}

// [SECTION] Run formats and room

bool Renderer::BatchCanTake(GFXVertexBuffer* source, GFXIndexBuffer* sourceIndices,
                            GFXVertexBuffer* colorStream) const {
    // The append copies on the CPU, so a source without readable data cannot be batched.
    if (source == nullptr || source->GetData() == nullptr) {
        return false;
    }
    GFXVertexBuffer* vertices = currentBatchVertexBuffer;
    const GFXIndexBuffer* indices = currentBatchIndexBuffer;
    // With no run open, the entry itself decides which vertex buffer would be used and whether the
    // run has indices. Once a run is open, its buffers are fixed and later entries are converted
    // to that layout.
    if (vertices == nullptr) {
        vertices = BatchBufferFor(*this, source, colorStream);
        indices = sourceIndices != nullptr ? batchIndexBuffer : nullptr;
        if (vertices == nullptr || (sourceIndices != nullptr && indices == nullptr)) {
            return false;
        }
    }
    // The draw count may not exceed the index buffer's own size, since the append reads that many
    // indices from its data.
    if (sourceIndices != nullptr &&
        (sourceIndices->GetData() == nullptr || sourceIndices->GetDrawCount() > sourceIndices->GetCount())) {
        return false;
    }
    u32 n = 0;
    u32 k = 0;
    AppendSizes(source, sourceIndices, indices != nullptr, &n, &k);
    const u32 filledVertices = vertices->GetCountInUse();
    // Testing n against the capacity first keeps the unsigned subtraction from wrapping. With
    // capacity 1,000, n 200 and 850 filled, 850 is above 800 and the entry is refused.
    if (n > vertices->GetCount() || filledVertices > vertices->GetCount() - n) {
        return false;
    }
    if (indices != nullptr) {
        const u32 filledIndices = indices->GetDrawCount();
        // Indices are 16-bit: every vertex they name must be below 65,536.
        if (k > indices->GetCount() || filledIndices > indices->GetCount() - k || filledVertices + n > 65536) {
            return false;
        }
    }
    return true;
}

// [SECTION] Append

u32 Renderer::AppendToBatch(GFXVertexBuffer* source, GFXIndexBuffer* sourceIndices, GFXVertexBuffer* colorStream,
                            const float uvOffset[2], const float uvScale[2]) {
    // The pass asks BatchCanTake first; an entry that does not fit is
    // never written and the run is drawn.
    if (!BatchCanTake(source, sourceIndices, colorStream)) {
        return 0;
    }
    // The first entry of a run fixes the buffers, by the same choice BatchCanTake just made, so
    // the vertex buffer cannot be null here. The counts start at zero whatever an earlier run
    // left.
    if (currentBatchVertexBuffer == nullptr) {
        currentBatchVertexBuffer = BatchBufferFor(*this, source, colorStream);
        currentBatchIndexBuffer = sourceIndices != nullptr ? batchIndexBuffer : nullptr;
        currentBatchVertexBuffer->SetCountInUse(0);
        if (currentBatchIndexBuffer != nullptr) {
            currentBatchIndexBuffer->SetDrawCount(0);
        }
    }
    GFXVertexBuffer* batch = currentBatchVertexBuffer;
    GFXIndexBuffer* batchIndices = currentBatchIndexBuffer;
    const bool expand = sourceIndices != nullptr && batchIndices == nullptr;
    u32 n = 0;
    u32 k = 0;
    AppendSizes(source, sourceIndices, batchIndices != nullptr, &n, &k);
    // Offset 0 and scale 1 within a millionth count as no change, so the texture coordinates are
    // then copied bit for bit.
    const bool uvActive = !(std::fabs(uvOffset[0]) < 1e-6f && std::fabs(uvOffset[1]) < 1e-6f &&
                            std::fabs(uvScale[0] - 1.0f) < 1e-6f && std::fabs(uvScale[1] - 1.0f) < 1e-6f);
    const u32 v0 = batch->GetCountInUse();
    u32 r = batchIndices != nullptr ? batchIndices->GetDrawCount() : 0;

    // A run's first append orphans the device stores, so that it does not
    // wait for the previous run's draw still reading them.
    const bool first = v0 == 0;
    // Only the range from r is locked, and each index is raised by v0 so that it points at this
    // entry's vertices. With 100 vertices already in the batch, local index 3 becomes 103. A
    // source without indices gets 0, 1, 2 and so on, raised the same way.
    if (batchIndices != nullptr && k > 0 && batchIndices->Lock(GFXIndexBuffer::kLockWrite, r, k, first)) {
        for (u32 i = 0; i < k; ++i) {
            const u32 local = sourceIndices != nullptr ? sourceIndices->GetIndex(i) : i;
            batchIndices->SetLockedIndex(i, v0 + local);
        }
        batchIndices->Unlock();
        r += k;
        batchIndices->SetDrawCount(r < batchIndices->GetCount() ? r : batchIndices->GetCount());
    }

    const Matrix44 world = device != nullptr ? device->WorldMatrix : Matrix44::Identity();
    const bool translateOnly = IsIdentity3x3(world);
    const float w = Math::SafeInverse(world.m[15]);
    const Vector3 shift = {world.m[12] * w, world.m[13] * w, world.m[14] * w};
    // A determinant of 1 means the turned normals are taken to have kept their length, which saves
    // a normalise per vertex.
    const bool renormalise = std::fabs(Determinant3x3(world) - 1.0f) >= 1e-6f;
    const GFXVertexFormat& from = source->GetLayout();
    const GFXVertexFormat& to = batch->GetLayout();
    const u8* sourceData = source->GetData();
    const u32 sourceCount = source->GetCountInUse();
    const u8* colors = colorStream != nullptr ? colorStream->GetData() : nullptr;
    const i8 colorOffset = colorStream != nullptr ? colorStream->GetLayout().color : -1;

    const u8 discard = first ? GFXVertexBuffer::kDiscard : GFXVertexBuffer::kKeep;
    if (n > 0 && batch->Lock(GFXVertexBuffer::kLockWrite, v0, n, discard)) {
        u8* out = batch->GetLockPointer();
        for (u32 j = 0; j < n; ++j, out += batch->GetStride()) {
            // When expanding, the j-th output vertex is the one named by the j-th index, so shared
            // vertices are written once per use.
            const u32 s = expand ? sourceIndices->GetIndex(j) : j;
            // An index beyond the source's vertices would read past its data. A zeroed vertex is
            // written instead, which keeps the output step and the count n right.
            if (s >= sourceCount) {
                std::memset(out, 0, batch->GetStride());
                continue;
            }
            const u8* in = sourceData + static_cast<size_t>(s) * source->GetStride();
            Vector3 position = ReadVector3(in + from.position);
            // A source without normals yields a zero vector, which still goes through the
            // transform below and fills the batch's normal slot if it has one.
            Vector3 normal = from.normal >= 0 ? ReadVector3(in + from.normal) : Vector3{0.0f, 0.0f, 0.0f};
            if (translateOnly) {
                position = position + shift;
            } else {
                Vector3 moved;
                Matrix44::TransformPoint(moved, world, position);
                position = moved;
                Vector3 turned;
                Matrix44::RotateVector(turned, world, normal);
                normal = renormalise ? Vector3::Normalize(turned) : turned;
            }
            std::memcpy(out + to.position, &position, sizeof(position));
            if (to.normal >= 0) {
                std::memcpy(out + to.normal, &normal, sizeof(normal));
            }
            if (to.texCoord0 >= 0) {
                float uv[2] = {0.0f, 0.0f};
                if (from.texCoord0 >= 0) {
                    std::memcpy(uv, in + from.texCoord0, sizeof(uv));
                }
                if (uvActive) {
                    // Offset plus coordinate times scale: 0.5 with offset 0.25 and scale 2 gives
                    // 1.25.
                    uv[0] = uvOffset[0] + uv[0] * uvScale[0];
                    uv[1] = uvOffset[1] + uv[1] * uvScale[1];
                }
                std::memcpy(out + to.texCoord0, uv, sizeof(uv));
            }
            if (to.color >= 0) {
                static const u8 kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
                const u8* color = kWhite;
                // A colour stream takes precedence over the source's own colours. If the stream
                // has no colour element or is shorter than the source, the vertex turns white and
                // does not fall back to the source's colour.
                if (colors != nullptr && colorOffset >= 0 && s < colorStream->GetCountInUse()) {
                    color = colors + static_cast<size_t>(s) * colorStream->GetStride() + colorOffset;
                } else if (colors == nullptr && from.color >= 0) {
                    color = in + from.color;
                }
                std::memcpy(out + to.color, color, 4);
            }
        }
        batch->Unlock();
    }
    const u32 v = v0 + n;
    batch->SetCountInUse(v < batch->GetCount() ? v : batch->GetCount());

    // The result is 1 while more than eight subsets of the largest batchable size would still fit,
    // and 0 when the run is nearly full. An entry that was refused also returns 0. With a largest
    // subset of 100 vertices and a capacity of 4,000, the result drops to 0 once 3,200 are filled.
    return v + 8 * batchMaxSubsetVertices < batchVertexCapacity && r + 8 * batchMaxSubsetIndices < batchIndexCapacity
               ? 1u
               : 0u;
}
