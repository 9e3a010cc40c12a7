#pragma once

// Helpers shared by the subset geometry tools (welding, normals, tangents,
// interpolation): element access by layout offset, temporary lists, face
// normals and the sorted distance key that finds vertices at one position.
// Not part of the subset's interface.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace subset_tools {

constexpr float kPositionTolerance = 0.0001f;
constexpr float kNormalTolerance = 0.001f;
constexpr double kKeyWindow = 0.001;

// A list of count items under the meshes' tag, zero-filled when asked;
// IsValid is false when it cannot be allocated. Filled lists skip the
// zero fill: fresh pages of large blocks cost a fault each on first touch.
template <typename T>
class TempList {
public:
    explicit TempList(u64 count, bool zero = false) {
        const u64 bytes = count * sizeof(T);
        if (count == 0 || bytes > 0xFFFFFFFFu) {
            mValid = count == 0;
            return;
        }
        mItems = static_cast<T*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes));
        if (mItems != nullptr) {
            if (zero) {
                std::memset(static_cast<void*>(mItems), 0, static_cast<size_t>(bytes));
            }
            mBytes = static_cast<u32>(bytes);
        }
        mValid = mItems != nullptr;
    }
    ~TempList() {
        if (mItems != nullptr) {
            Memory::Free(mItems, mBytes);
        }
    }
    TempList(const TempList&) = delete;
    TempList& operator=(const TempList&) = delete;

    bool IsValid() const { return mValid; }
    T& operator[](u64 i) { return mItems[i]; }
    const T& operator[](u64 i) const { return mItems[i]; }
    T* GetItems() { return mItems; }

private:
    T* mItems = nullptr;
    u32 mBytes = 0;
    bool mValid = false;
};

inline Vector3 ReadVector3(const u8* vertex, i8 offset) {
    Vector3 v;
    std::memcpy(&v, vertex + offset, sizeof(v));
    return v;
}
inline void WriteVector3(u8* vertex, i8 offset, const Vector3& v) {
    std::memcpy(vertex + offset, &v, sizeof(v));
}
inline u8* VertexAt(u8* data, u32 stride, u32 index) {
    return data + static_cast<size_t>(index) * stride;
}
inline const u8* VertexAt(const u8* data, u32 stride, u32 index) {
    return data + static_cast<size_t>(index) * stride;
}

// normalise(cross(normalise(p1 - p0), normalise(p2 - p1))); degenerate
// triangles give the zero vector.
inline Vector3 FaceNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    return Vector3::Normalize(Vector3::Cross(Vector3::Normalize(p1 - p0), Vector3::Normalize(p2 - p1)));
}

inline bool PositionsMatch(const Vector3& a, const Vector3& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// Element-wise match of two vertices of one format by its tolerances;
// formats without a rule never match. Built once per buffer, so that the
// weld's inner loop does not look the rule up for every pair.
class VertexMatcher {
public:
    explicit VertexMatcher(const GFXVertexBuffer& buffer);
    bool Match(const u8* a, const u8* b) const;

private:
    struct FloatGroup {
        i8 offset;
        u8 count;
        float tolerance;
    };
    struct ByteGroup {
        i8 offset;
        u8 count;
    };
    bool mMatches = false;
    u32 mFloatGroups = 0;
    u32 mByteGroups = 0;
    FloatGroup mFloats[4] = {};
    ByteGroup mBytes[2] = {};
};
bool VerticesMatch(const GFXVertexBuffer& buffer, const u8* a, const u8* b);

inline bool VertexMatcher::Match(const u8* a, const u8* b) const {
    if (!mMatches) {
        return false;
    }
    for (u32 g = 0; g < mFloatGroups; ++g) {
        const FloatGroup& group = mFloats[g];
        for (u32 i = 0; i < group.count; ++i) {
            float x;
            float y;
            std::memcpy(&x, a + group.offset + i * 4, 4);
            std::memcpy(&y, b + group.offset + i * 4, 4);
            if (!(std::fabs(x - y) < group.tolerance)) {
                return false;
            }
        }
    }
    for (u32 g = 0; g < mByteGroups; ++g) {
        if (std::memcmp(a + mBytes[g].offset, b + mBytes[g].offset, mBytes[g].count) != 0) {
            return false;
        }
    }
    return true;
}

// Distance of a position from an origin, as the sort key of a vertex or a
// corner. Kept in double precision so that positions within the position
// tolerance always fall inside the key window, whatever their magnitude.
struct DistanceKey {
    double key;
    u32 item;
    // The position's x (0 without positions), in what would be padding: a
    // cheap first test before the vertex itself is read.
    float x;
};

inline double ComputeKey(const Vector3& origin, const Vector3& p) {
    const double dx = static_cast<double>(p.x) - origin.x;
    const double dy = static_cast<double>(p.y) - origin.y;
    const double dz = static_cast<double>(p.z) - origin.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Ascending keys; NaN keys sort last.
void SortKeys(DistanceKey* keys, u32 count);
// The range [first, end) of sorted pairs whose key may lie within the
// window of key (callers still test each pair); empty for a NaN key.
void FindCandidates(const DistanceKey* keys, u32 count, double key, u32* first, u32* end);
inline bool InWindow(double a, double b) {
    return std::fabs(a - b) < kKeyWindow;
}

// Smallest corner of the positions of a buffer (none: the origin).
Vector3 LeastCorner(const GFXVertexBuffer& buffer, const u8* data);

}  // namespace subset_tools
