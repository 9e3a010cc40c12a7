// Blending the vertices of two source subsets into a target subset.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTools.h"

using namespace subset_tools;

namespace {

// Straight-line blend: factor 0 gives a, and 2 to 6 at factor 0.25 gives 2 + 4 * 0.25 = 3. The
// factor isn't clamped here; the caller brings it into range first.
Vector3 Blend(const Vector3& a, const Vector3& b, float factor) {
    return a + (b - a) * factor;
}

// Locks the three buffers (target for writing); all or none stay locked.
bool LockThree(GFXVertexBuffer* target, GFXVertexBuffer* a, GFXVertexBuffer* b) {
    // The order is target, a, b, and each failure releases what was taken before it, in reverse.
    // The caller must not call UnlockThree after a false return.
    if (!target->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        return false;
    }
    if (!a->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        target->Unlock();
        return false;
    }
    if (!b->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        a->Unlock();
        target->Unlock();
        return false;
    }
    return true;
}

// k counts floats, not bytes: k = 2 reads bytes 8 to 11. Copying the bytes avoids any need for p
// to be aligned for a float.
float FloatAt(const u8* p, u32 k) {
    float f;
    std::memcpy(&f, p + k * sizeof(float), sizeof(f));
    return f;
}

// Blends the three floats at a and b into to, one scalar at a time: a
// Vector3 or float array copied whole goes through a stack slot, and the
// loads after it wait on its stores.
void BlendFloats3(u8* to, const u8* a, const u8* b, float factor) {
    for (u32 k = 0; k < 3; ++k) {
        const float x = FloatAt(a, k);
        const float blended = x + (FloatAt(b, k) - x) * factor;
        std::memcpy(to + k * sizeof(float), &blended, sizeof(blended));
    }
}

// Counterpart of a LockThree that returned true, called with the same three buffers.
void UnlockThree(GFXVertexBuffer* target, GFXVertexBuffer* a, GFXVertexBuffer* b) {
    b->Unlock();
    a->Unlock();
    target->Unlock();
}

}  // namespace

// Works in two independent stages, each with its own locks: positions and normals in the vertex
// buffers, then tangents in their separate buffers. A stage whose locks fail is skipped and the
// result is still true, so true doesn't prove that anything was written.
bool GFXMeshSubset::InterpolateVertexData(GFXMeshSubset* target, const GFXMeshSubset* a, const GFXMeshSubset* b,
                                          float factor, bool positions, bool normals, bool tangents,
                                          float maxDistance) {
    if (target == nullptr || a == nullptr || b == nullptr || target->mVertexBuffer == nullptr ||
        a->mVertexBuffer == nullptr || b->mVertexBuffer == nullptr) {
        return false;
    }
    // A buffer holds one lock at a time.
    if (target == a || target == b) {
        return false;
    }
    GFXVertexBuffer* tv = target->mVertexBuffer;
    GFXVertexBuffer* av = a->mVertexBuffer;
    GFXVertexBuffer* bv = b->mVertexBuffer;
    // Two different subsets can refer to one buffer, so comparing the subsets alone is not enough.
    if (tv == av || tv == bv) {
        return false;
    }
    // The shortest buffer sets the range. With 100, 80 and 90 vertices, 80 are blended and the
    // target's last 20 keep their values.
    const u32 count = std::min({tv->GetCount(), av->GetCount(), bv->GetCount()});
    if (count == 0) {
        return true;
    }
    // All three layouts are tested before the first lock, so a refusal leaves the target
    // unchanged. A negative offset means that the format lacks the element.
    for (const GFXVertexBuffer* buffer : {tv, av, bv}) {
        if ((positions && buffer->GetLayout().position < 0) || (normals && buffer->GetLayout().normal < 0)) {
            return false;
        }
    }
    // NaN counts as 0.
    factor = factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;

    if ((positions || normals) && LockThree(tv, av, bv)) {
        // Pointers, strides and offsets held in locals: the byte stores
        // below may alias the buffers' members, which would otherwise be
        // reloaded for every vertex.
        u8* const toData = tv->GetLockPointer();
        const u8* const aData = av->GetLockPointer();
        const u8* const bData = bv->GetLockPointer();
        const u32 toStride = tv->GetStride();
        const u32 aStride = av->GetStride();
        const u32 bStride = bv->GetStride();
        const i8 toPosition = tv->GetLayout().position;
        const i8 aPosition = av->GetLayout().position;
        const i8 bPosition = bv->GetLayout().position;
        const i8 toNormal = tv->GetLayout().normal;
        const i8 aNormal = av->GetLayout().normal;
        const i8 bNormal = bv->GetLayout().normal;
        // Plain position blends, the simplest case, take a loop without per-vertex tests. It uses
        // the same formula as Blend, so a change to one must be made to the other.
        if (positions && !normals && maxDistance <= 0.0f) {
            for (u32 i = 0; i < count; ++i) {
                BlendFloats3(VertexAt(toData, toStride, i) + toPosition, VertexAt(aData, aStride, i) + aPosition,
                             VertexAt(bData, bStride, i) + bPosition, factor);
            }
        } else {
            for (u32 i = 0; i < count; ++i) {
                u8* to = VertexAt(toData, toStride, i);
                const u8* fromA = VertexAt(aData, aStride, i);
                const u8* fromB = VertexAt(bData, bStride, i);
                if (positions) {
                    const Vector3 pa = ReadVector3(fromA, aPosition);
                    const Vector3 pb = ReadVector3(fromB, bPosition);
                    Vector3 p = Blend(pa, pb, factor);
                    // A positive maxDistance replaces factor for positions; normals still use
                    // factor. The step goes from a towards b and stops at b: with the points 4
                    // apart and maxDistance 1 the fraction is 0.25, with maxDistance 10 it is
                    // capped at 1. Points closer than 1e-6 take a's position, which avoids
                    // dividing by a distance near zero.
                    if (maxDistance > 0.0f) {
                        const float d = (pb - pa).Length();
                        p = d < 1e-6f ? pa : Blend(pa, pb, std::min(1.0f, maxDistance / d));
                    }
                    WriteVector3(to, toPosition, p);
                }
                if (normals) {
                    WriteVector3(to, toNormal, Blend(ReadVector3(fromA, aNormal), ReadVector3(fromB, bNormal), factor));
                }
            }
        }
        UnlockThree(tv, av, bv);
    }

    GFXVertexBuffer* tt = target->mTangentBuffer;
    GFXVertexBuffer* at = a->mTangentBuffer;
    GFXVertexBuffer* bt = b->mTangentBuffer;
    // Tangents take part when all three subsets have both the flag and the buffer, since a buffer
    // can be present while its flag is clear. Otherwise this stage is left out without changing
    // the result.
    const bool haveTangents = (target->mFlags & kFlagTangents) != 0 && (a->mFlags & kFlagTangents) != 0 &&
                              (b->mFlags & kFlagTangents) != 0 && tt != nullptr && at != nullptr && bt != nullptr &&
                              tt != at && tt != bt;
    if (tangents && haveTangents) {
        // Tangent buffers have their own counts, so the range is narrowed again to stay inside
        // each of them.
        const u32 tangentCount = std::min({count, tt->GetCount(), at->GetCount(), bt->GetCount()});
        const i8 to = tt->GetLayout().tangent;
        const i8 fa = at->GetLayout().tangent;
        const i8 fb = bt->GetLayout().tangent;
        if (tangentCount != 0 && to >= 0 && fa >= 0 && fb >= 0 && LockThree(tt, at, bt)) {
            for (u32 i = 0; i < tangentCount; ++i) {
                float x[4];
                float y[4];
                std::memcpy(x, VertexAt(at->GetLockPointer(), at->GetStride(), i) + fa, sizeof(x));
                std::memcpy(y, VertexAt(bt->GetLockPointer(), bt->GetStride(), i) + fb, sizeof(y));
                float blended[4];
                // w goes through the same blend as x, y and z; where both sources hold the same w,
                // the difference is 0 and the value is kept exactly.
                for (u32 k = 0; k < 4; ++k) {
                    blended[k] = x[k] + (y[k] - x[k]) * factor;
                }
                std::memcpy(VertexAt(tt->GetLockPointer(), tt->GetStride(), i) + to, blended, sizeof(blended));
            }
            UnlockThree(tt, at, bt);
        }
    }
    return true;
}
