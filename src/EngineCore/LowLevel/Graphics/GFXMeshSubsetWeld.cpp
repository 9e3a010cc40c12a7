// Subset vertex welding and the helpers the other geometry tools share.
//
// [SECTION] Shared helpers (matching, distance keys)
// [SECTION] Welding

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTools.h"

// [SECTION] Shared helpers (matching, distance keys)

namespace subset_tools {

namespace {

struct MatchRule {
    bool position;
    bool normal;
    bool texCoord0;
    bool texCoord1;
    bool color;
    bool skin;
};

const MatchRule* RuleOf(u8 format) {
    // position, normal, uv0, uv1, colour, skin
    static constexpr MatchRule kRules[] = {
        {true, true, true, false, false, false},    // 1
        {true, true, true, false, false, true},     // 2
        {false, false, false, false, true, false},  // 3
        {true, false, false, false, true, false},   // 5
        {true, false, true, false, true, false},    // 6
        {false, false, true, false, false, false},  // 7
        {true, true, true, true, false, false},     // 9
        {true, true, true, true, false, true},      // 10
        {true, false, true, false, true, false},    // 16
        {true, true, true, false, false, false},    // 17
        {true, false, false, false, true, false},   // 19
    };
    switch (format) {
        case 1:
            return &kRules[0];
        case 2:
            return &kRules[1];
        case 3:
            return &kRules[2];
        case 5:
            return &kRules[3];
        case 6:
            return &kRules[4];
        case 7:
            return &kRules[5];
        case 9:
            return &kRules[6];
        case 10:
            return &kRules[7];
        case 16:
            return &kRules[8];
        case 17:
            return &kRules[9];
        case 19:
            return &kRules[10];
        default:
            return nullptr;
    }
}

}  // namespace

VertexMatcher::VertexMatcher(const GFXVertexBuffer& buffer) {
    const MatchRule* rule = RuleOf(buffer.GetFormatCode());
    if (rule == nullptr) {
        return;
    }
    mMatches = true;
    const GFXVertexFormat& layout = buffer.GetLayout();
    auto addFloats = [&](bool wanted, i8 offset, u8 count, float tolerance) {
        if (wanted) {
            mFloats[mFloatGroups++] = {offset, count, tolerance};
        }
    };
    // Positions first: they differ most often.
    addFloats(rule->position, layout.position, 3, kPositionTolerance);
    addFloats(rule->normal, layout.normal, 3, kNormalTolerance);
    addFloats(rule->texCoord0, layout.texCoord0, 2, kNormalTolerance);
    addFloats(rule->texCoord1, layout.texCoord1, 2, kNormalTolerance);
    if (rule->color) {
        mBytes[mByteGroups++] = {layout.color, 4};
    }
    if (rule->skin) {
        mBytes[mByteGroups++] = {layout.skinWeights, 8};
    }
}

bool VerticesMatch(const GFXVertexBuffer& buffer, const u8* a, const u8* b) {
    return VertexMatcher(buffer).Match(a, b);
}

void SortKeys(DistanceKey* keys, u32 count) {
    std::sort(keys, keys + count, [](const DistanceKey& a, const DistanceKey& b) {
        const bool aNaN = std::isnan(a.key);
        const bool bNaN = std::isnan(b.key);
        if (aNaN || bNaN) {
            return !aNaN && bNaN;
        }
        return a.key < b.key;
    });
}

void FindCandidates(const DistanceKey* keys, u32 count, double key, u32* first, u32* end) {
    *first = 0;
    *end = 0;
    if (std::isnan(key)) {
        return;
    }
    // Differences, not key +- window: at large magnitudes adding the window
    // changes nothing, and equal keys must stay inside. NaN keys sit at the
    // end and compare false: they are never reached.
    const DistanceKey* begin = std::lower_bound(keys, keys + count, key, [](const DistanceKey& k, double v) {
        return !std::isnan(k.key) && !(v - k.key < kKeyWindow);
    });
    const DistanceKey* stop = begin;
    while (stop < keys + count && stop->key - key < kKeyWindow) {
        ++stop;
    }
    *first = static_cast<u32>(begin - keys);
    *end = static_cast<u32>(stop - keys);
}

Vector3 LeastCorner(const GFXVertexBuffer& buffer, const u8* data) {
    const i8 offset = buffer.GetLayout().position;
    if (offset < 0 || buffer.GetCount() == 0) {
        return {0.0f, 0.0f, 0.0f};
    }
    Vector3 least = {9999999.0f, 9999999.0f, 9999999.0f};
    for (u32 i = 0; i < buffer.GetCount(); ++i) {
        const Vector3 p = ReadVector3(VertexAt(data, buffer.GetStride(), i), offset);
        least.x = std::min(least.x, p.x);
        least.y = std::min(least.y, p.y);
        least.z = std::min(least.z, p.z);
    }
    return least;
}

}  // namespace subset_tools

using namespace subset_tools;

// [SECTION] Welding

bool GFXMeshSubset::IndicesInRange() const {
    if (mIndexBuffer == nullptr || mIndexBuffer->GetCount() == 0) {
        return true;
    }
    const u32 vertices = mVertexBuffer != nullptr ? mVertexBuffer->GetCount() : 0;
    return mIndexBuffer->GetLargestIndex() < vertices;
}

bool GFXMeshSubset::VerticesMatch(u32 a, u32 b) const {
    const GFXVertexBuffer* vb = mVertexBuffer;
    if (vb == nullptr || vb->GetData() == nullptr || a >= vb->GetCount() || b >= vb->GetCount()) {
        return false;
    }
    return subset_tools::VerticesMatch(*vb, VertexAt(vb->GetData(), vb->GetStride(), a),
                                       VertexAt(vb->GetData(), vb->GetStride(), b));
}

namespace {

// The weld sorts one key per vertex, and a comparison sort of a large mesh
// was most of its time. Its result does not depend on the order of equal
// keys (see the two paths below), so the keys are put in order by their
// bits instead, byte by byte from the lowest: the bits of a double, sign
// folded, order as its value, and NaN keys go last. Falls back to the
// comparison sort when the second list cannot be allocated.
u64 OrderedBits(double key) {
    if (std::isnan(key)) {
        return ~0ull;
    }
    u64 bits = 0;
    std::memcpy(&bits, &key, sizeof(bits));
    return (bits >> 63) != 0 ? ~bits : bits | (1ull << 63);
}

void SortKeysByBits(DistanceKey* keys, u32 count) {
    TempList<DistanceKey> other(count);
    TempList<u64> bits(count);
    TempList<u64> otherBits(count);
    if (count < 2 || !other.IsValid() || !bits.IsValid() || !otherBits.IsValid()) {
        SortKeys(keys, count);
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        bits[i] = OrderedBits(keys[i].key);
    }
    DistanceKey* from = keys;
    DistanceKey* to = other.GetItems();
    u64* fromBits = bits.GetItems();
    u64* toBits = otherBits.GetItems();
    for (u32 shift = 0; shift < 64; shift += 8) {
        u32 start[257] = {};
        for (u32 i = 0; i < count; ++i) {
            ++start[((fromBits[i] >> shift) & 0xFFu) + 1];
        }
        if (start[((fromBits[0] >> shift) & 0xFFu) + 1] == count) {
            continue;  // one byte value throughout: already in order
        }
        for (u32 b = 1; b < 257; ++b) {
            start[b] += start[b - 1];
        }
        for (u32 i = 0; i < count; ++i) {
            const u32 at = start[(fromBits[i] >> shift) & 0xFFu]++;
            to[at] = from[i];
            toBits[at] = fromBits[i];
        }
        std::swap(from, to);
        std::swap(fromBits, toBits);
    }
    if (from != keys) {
        std::memcpy(static_cast<void*>(keys), from, static_cast<size_t>(count) * sizeof(DistanceKey));
    }
}

// Redirects and compacts with the buffers locked; false (nothing changed)
// when a temporary list cannot be allocated.
bool WeldLocked(GFXIndexBuffer& ib, GFXVertexBuffer& vb, const Box& box) {
    const u32 indexCount = ib.GetCount();
    const u32 vertexCount = vb.GetCount();
    const u32 stride = vb.GetStride();
    u8* vertices = vb.GetLockPointer();
    const i8 position = vb.GetLayout().position;
    const VertexMatcher matcher(vb);

    TempList<DistanceKey> keys(vertexCount);
    TempList<u32> indices(indexCount);
    TempList<u32> rank(vertexCount, true);
    if (!keys.IsValid() || !indices.IsValid() || !rank.IsValid()) {
        return false;
    }
    for (u32 i = 0; i < indexCount; ++i) {
        indices[i] = ib.GetLockedIndex(i);
    }
    // Formats without positions all share key 0: every vertex is a
    // candidate of every other.
    for (u32 v = 0; v < vertexCount; ++v) {
        const Vector3 p = position >= 0 ? ReadVector3(VertexAt(vertices, stride, v), position) : Vector3{0, 0, 0};
        keys[v] = {position >= 0 ? ComputeKey(box.min, p) : 0.0, v, p.x};
    }
    // Keys by vertex, for the search per vertex of a general list.
    TempList<double> keyOf(indexCount != vertexCount ? vertexCount : 0);
    if (!keyOf.IsValid()) {
        return false;
    }
    for (u32 v = 0; v < vertexCount && indexCount != vertexCount; ++v) {
        keyOf[v] = keys[v].key;
    }
    SortKeysByBits(keys.GetItems(), vertexCount);

    constexpr u32 kNone = 0xFFFFFFFFu;
    if (indexCount == vertexCount) {
        // Identity list: entry c ends at the last j (below N - 1) that
        // matches c, or keeps c. That does not depend on the order of the
        // pairs, so they are visited in key order with a sliding window
        // instead of a search per vertex.
        for (u32 c = 0; c < vertexCount; ++c) {
            indices[c] = kNone;
        }
        u32 low = 0;
        u32 high = 0;
        for (u32 s = 0; s < vertexCount && !std::isnan(keys[s].key); ++s) {
            const double key = keys[s].key;
            // Differences, not key +- window: at large magnitudes adding the
            // window changes nothing, and equal keys must stay inside.
            while (low < s && !(key - keys[low].key < kKeyWindow)) {
                ++low;
            }
            high = high > s ? high : s;
            while (high < vertexCount && keys[high].key - key < kKeyWindow) {
                ++high;
            }
            const u32 j = keys[s].item;
            if (j + 1 == vertexCount) {
                continue;
            }
            const u8* vj = VertexAt(vertices, stride, j);
            const float x = keys[s].x;
            for (u32 k = low; k < high; ++k) {
                const u32 c = keys[k].item;
                // The x test is the matcher's own first one.
                if (std::fabs(keys[k].x - x) < kPositionTolerance && (indices[c] == kNone || indices[c] < j) &&
                    matcher.Match(vj, VertexAt(vertices, stride, c))) {
                    indices[c] = j;
                }
            }
        }
        for (u32 c = 0; c < vertexCount; ++c) {
            if (indices[c] == kNone) {
                indices[c] = c;
            }
        }
    } else {
        // Every entry equal to c becomes j. Entries that start with one value
        // move together, so values are tracked as groups: a union-find over
        // the starting values whose roots carry the group's current value.
        TempList<u32> parent(vertexCount);
        TempList<u32> labelOfRoot(vertexCount);
        TempList<u32> rootOfLabel(vertexCount);
        if (!parent.IsValid() || !labelOfRoot.IsValid() || !rootOfLabel.IsValid()) {
            return false;
        }
        for (u32 v = 0; v < vertexCount; ++v) {
            parent[v] = v;
            labelOfRoot[v] = v;
            rootOfLabel[v] = v;
        }
        auto find = [&](u32 v) {
            u32 root = v;
            while (parent[root] != root) {
                root = parent[root];
            }
            while (parent[v] != root) {
                const u32 next = parent[v];
                parent[v] = root;
                v = next;
            }
            return root;
        };
        for (u32 j = 0; j + 1 < vertexCount; ++j) {
            u32 first = 0;
            u32 end = 0;
            FindCandidates(keys.GetItems(), vertexCount, keyOf[j], &first, &end);
            const u8* vj = VertexAt(vertices, stride, j);
            for (u32 k = first; k < end; ++k) {
                const u32 c = keys[k].item;
                if (c == j || rootOfLabel[c] == kNone || !InWindow(keys[k].key, keyOf[j]) ||
                    !matcher.Match(vj, VertexAt(vertices, stride, c))) {
                    continue;
                }
                const u32 moved = rootOfLabel[c];
                rootOfLabel[c] = kNone;
                const u32 kept = rootOfLabel[j];
                if (kept == kNone) {
                    rootOfLabel[j] = moved;
                    labelOfRoot[moved] = j;
                } else {
                    parent[moved] = kept;
                }
            }
        }
        for (u32 i = 0; i < indexCount; ++i) {
            indices[i] = labelOfRoot[find(indices[i])];
        }
    }

    // Used vertices in ascending order; rank is each one's new number.
    for (u32 i = 0; i < indexCount; ++i) {
        rank[indices[i]] = 1;
    }
    u32 used = 0;
    for (u32 v = 0; v < vertexCount; ++v) {
        if (rank[v] != 0) {
            // Compact: used[k] >= k, so no source is overwritten first.
            if (used != v) {
                u8* to = VertexAt(vertices, stride, used);
                const u8* from = VertexAt(vertices, stride, v);
                if (!matcher.Match(to, from)) {
                    std::memmove(to, from, stride);
                }
            }
            rank[v] = used++;
        }
    }
    for (u32 i = 0; i < indexCount; ++i) {
        ib.SetLockedIndex(i, rank[indices[i]]);
    }
    vb.Unlock();
    if (used != vertexCount) {
        vb.Resize(used);
    }
    return true;
}

}  // namespace

bool GFXMeshSubset::WeldVertices() {
    if (mIndexBuffer == nullptr) {
        return false;
    }
    if (mIndexBuffer->GetCount() <= 2) {
        return true;
    }
    ComputeBoundingBox();
    GFXIndexBuffer* ib = mIndexBuffer;
    GFXVertexBuffer* vb = mVertexBuffer;
    const bool indexLocked = ib->Lock(GFXIndexBuffer::kLockReadWrite, 0, 0, false);
    const bool vertexLocked = indexLocked && vb != nullptr && vb->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false);
    if (vertexLocked) {
        if (ib->GetLargestIndex() >= vb->GetCount()) {
            vb->Unlock();
            ib->Unlock();
            return false;
        }
        const u32 before = vb->GetCount();
        if (!WeldLocked(*ib, *vb, mBoundingBox)) {
            vb->Unlock();
        }
        // Tangents were one per old vertex; they are made again on demand.
        if (vb->GetCount() != before) {
            DropTangents();
        }
    }
    if (indexLocked) {
        ib->Unlock();
    }
    ib->Optimize(mPrimitiveType == kPrimitiveTriangleList);
    return true;
}
