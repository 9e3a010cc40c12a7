// The chunk tree's per-frame step: the level-of-detail cut for the
// cameras, the sorted draw list, its meshes and its textures (own or an
// ancestor's), and the completeness of those textures.
//
// Sections: draw entries, texture rules, choice, per-frame step.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainSceneLink.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"

namespace {

constexpr float kNearZero = 1e-6f;
constexpr u32 kLargestQuality = 4;

// A node without an object is placed at the centre of its box instead.
Vector3 GlobalPosition(const TerrainChunkNode& node) {
    if (node.object == nullptr) {
        return node.bounds.Center();
    }
    Vector3 position = {0.0f, 0.0f, 0.0f};
    node.object->GetTransform().GetGlobalTranslation(position);
    return position;
}

bool SameBox(const Box& a, const Box& b) {
    // Compares bits, not values: a box holding NaN equals its own copy and is not copied again
    // each frame, while 0 and -0 count as different, which costs only one copy.
    return std::memcmp(&a, &b, sizeof(Box)) == 0;
}

// Offset and scale of a child box inside an ancestor's along one axis;
// neutral for an ancestor of no (or no finite) size.
void Stretch(float childMin, float childSize, float min, float max, float& offset, float& scale) {
    const float size = std::fabs(max - min);
    // Written as a negated test so that NaN also lands here.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        offset = 0.0f;
        scale = 1.0f;
        return;
    }
    // A child from 64 to 128 inside an ancestor from 0 to 256 gets offset 0.25 and scale 0.25, the
    // quarter of the ancestor's texture that covers it.
    offset = (childMin - min) / size;
    scale = childSize / size;
}

}  // namespace

// [SECTION] Draw entries

int TerrainDrawEntry::Compare(const TerrainDrawEntry& a, const TerrainDrawEntry& b) {
    // Visibility outranks distance: a visible entry far away still sorts before a hidden one close
    // by.
    if (a.visible != 0 && b.visible == 0) {
        return -1;
    }
    if (b.visible != 0 && a.visible == 0) {
        return 1;
    }
    if (a.distanceSquared < b.distanceSquared) {
        return -1;
    }
    return a.distanceSquared > b.distanceSquared ? 1 : 0;
}

// The index is not checked here, so callers must pass a valid one. The entry takes the node's own
// texture pointers, which ApplyTextureFallback may replace later in the frame.
void TerrainChunkTree::AppendEntry(u32 index) {
    const TerrainChunkNode& node = *mNodes[index];
    TerrainDrawEntry entry;
    entry.node = static_cast<i32>(index);
    entry.texture0 = node.texture0;
    entry.texture1 = node.texture1;
    entry.texture2 = node.texture2;
    const Vector3 position = GlobalPosition(node);
    float nearest = 0.0f;
    // Distance is the smallest over all cameras, and one camera seeing the box is enough for
    // visibility. Eye c and frustum c belong to the same camera, so the arrays must stay equally
    // long.
    for (u32 c = 0; c < mEyePositions.GetCount(); ++c) {
        const float d2 = (position - mEyePositions[c]).LengthSquared();
        if (c == 0 || d2 < nearest) {
            nearest = d2;
        }
        if (entry.visible == 0 && mFrustums[c].IsBoxVisible(node.bounds)) {
            entry.visible = 1;
        }
    }
    entry.distanceSquared = nearest;
    mDrawList.Add(entry);
}

// [SECTION] Texture rules

bool TerrainChunkTree::HoldsOwnTextures(const TerrainChunkNode& node) const {
    // Leaves and roots keep textures at any quality, and at the highest quality so does every
    // node.
    if (node.IsLeaf() || node.parent < 0 || mTextureQuality >= kLargestQuality) {
        return true;
    }
    // Quality is 0 to 3 here, so the divisor is 5 down to 2. At quality 0, inner nodes on levels
    // 5, 10 and so on hold textures; at quality 3, those on each even level do.
    const u32 divisor = 5u - mTextureQuality;
    return node.level % divisor == 0;
}

bool TerrainChunkTree::IsComplete(const TerrainChunkNode& node) {
    for (u32 slot = 0; slot < 3; ++slot) {
        // A slot counts as missing only when it has a name but no texture. A node without any
        // names is therefore complete.
        if (node.Texture(slot) == nullptr && !node.TextureName(slot).IsEmpty()) {
            return false;
        }
    }
    return true;
}

void TerrainChunkTree::ApplyTextureQuality() {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const TerrainChunkNode& node = *mNodes[i];
        // Nodes that may hold textures under the new setting are not loaded here; Update asks for
        // them as they come up in the draw list.
        if (!HoldsOwnTextures(node) || (node.flags & TerrainChunkNode::kFailureFlags) != 0) {
            for (u32 slot = 0; slot < 3; ++slot) {
                ReleaseNodeTexture(i, slot);
            }
        }
    }
}

// Lends the entry the textures of the nearest complete ancestor and returns the node to load next:
// the highest incomplete ancestor below that one, or -1 when there is none. If the parent and
// grandparent are incomplete and the root is complete, the entry shows the root's textures and the
// grandparent is returned, so coarse textures arrive before fine ones.
i32 TerrainChunkTree::ApplyTextureFallback(u32 entryIndex) {
    if (entryIndex >= mDrawList.GetCount()) {
        return -1;
    }
    TerrainDrawEntry& entry = mDrawList[entryIndex];
    const TerrainChunkNode* node = GetNode(static_cast<u32>(entry.node));
    if (node == nullptr || node->parent < 0) {
        return -1;
    }
    i32 result = -1;
    u32 steps = 0;
    // The step count ends the walk even if the parent links formed a loop.
    for (i32 up = node->parent; up >= 0 && static_cast<u32>(up) < mNodes.GetCount() && steps <= kMaxDepth;
         up = mNodes[static_cast<u32>(up)]->parent, ++steps) {
        const TerrainChunkNode& a = *mNodes[static_cast<u32>(up)];
        if (!HoldsOwnTextures(a) || (a.flags & TerrainChunkNode::kFailureFlags) != 0) {
            continue;
        }
        if (!IsComplete(a)) {
            // Overwritten on the way up, so the last one found, the highest, is returned.
            result = up;
            continue;
        }
        // Index 0 is u and follows z, index 1 is v and follows x, as FillNodeMesh lays out the
        // texture coordinates.
        Stretch(node->bounds.min.z, node->bounds.max.z - node->bounds.min.z, a.bounds.min.z, a.bounds.max.z,
                entry.uvOffset[0], entry.uvScale[0]);
        Stretch(node->bounds.min.x, node->bounds.max.x - node->bounds.min.x, a.bounds.min.x, a.bounds.max.x,
                entry.uvOffset[1], entry.uvScale[1]);
        entry.texture0 = a.texture0;
        entry.texture1 = a.texture1;
        entry.texture2 = a.texture2;
        return result;
    }
    return result;
}

void TerrainChunkTree::ReleaseSubtree(u32 index) {
    ReleaseSubtreeAt(index, 0);
}

// Drops meshes and textures of the node and everything below it. The depth limit stops the
// recursion should the child links be broken.
void TerrainChunkTree::ReleaseSubtreeAt(u32 index, u32 depth) {
    TerrainChunkNode* node = GetNode(index);
    if (node == nullptr || depth > kMaxDepth) {
        return;
    }
    ReleaseNodeMesh(index);
    for (u32 slot = 0; slot < 3; ++slot) {
        ReleaseNodeTexture(index, slot);
    }
    if (node->IsLeaf()) {
        return;
    }
    for (i32 child : node->children) {
        if (child >= 0) {
            ReleaseSubtreeAt(static_cast<u32>(child), depth + 1);
        }
    }
}

// [SECTION] Choice

bool TerrainChunkTree::SelectNode(u32 index) {
    return SelectNodeAt(index, 0);
}

// True means that this node's area is now covered in the draw list, by itself or by nodes below
// it. False means that nothing was added and the caller has to add the node.
bool TerrainChunkTree::SelectNodeAt(u32 index, u32 depth) {
    if (mEyePositions.GetCount() == 0 || index >= mNodes.GetCount() || depth > kMaxDepth) {
        return false;
    }
    const TerrainChunkNode& node = *mNodes[index];
    const Vector3 centre = node.bounds.Center();
    const float diagonal = std::sqrt((node.bounds.max - node.bounds.min).LengthSquared());
    bool refine = false;
    // One camera that wants more detail is enough, and the loop stops at the first.
    for (u32 c = 0; c < mEyePositions.GetCount() && !refine; ++c) {
        const float d = std::sqrt((centre - mEyePositions[c]).LengthSquared());
        // The ratio is the box diagonal over the distance, times the camera's projection factor. A
        // diagonal of 100 at distance 400 with factor 1 gives 0.25, which refines for any
        // threshold up to 0.25.
        float r = diagonal * (std::fabs(d) < kNearZero ? 0.0f : 1.0f / d) * mProjectionFactors[c];
        // Limits the ratio to 0..1; NaN fails the first comparison and becomes 0.
        r = r > 0.0f ? (r < 1.0f ? r : 1.0f) : 0.0f;
        refine = mLODThreshold <= r;
    }
    if (!refine) {
        return false;
    }
    bool chosen[4] = {false, false, false, false};
    bool any = false;
    if (!node.IsLeaf()) {
        for (u32 c = 0; c < 4; ++c) {
            // The child's index is tested before the recursion, because a missing child is
            // negative and would turn into a huge unsigned value.
            chosen[c] = node.children[c] >= 0 && SelectNodeAt(static_cast<u32>(node.children[c]), depth + 1);
            any = any || chosen[c];
        }
    }
    // Once one child is in the list, the siblings that declined are added whole, so the four
    // quarters are covered without a gap and this node must not be drawn over them.
    if (any) {
        for (u32 c = 0; c < 4; ++c) {
            if (!chosen[c] && node.children[c] >= 0 && static_cast<u32>(node.children[c]) < mNodes.GetCount()) {
                AppendEntry(static_cast<u32>(node.children[c]));
            }
        }
        return true;
    }
    // No child wanted more detail, so this node is drawn for the whole area and what its children
    // hold is released.
    AppendEntry(index);
    if (!node.IsLeaf()) {
        for (i32 child : node.children) {
            if (child >= 0) {
                ReleaseSubtreeAt(static_cast<u32>(child), depth + 1);
            }
        }
    }
    return true;
}

// [SECTION] Per-frame step

void TerrainChunkTree::ReadTextureQuality() {
    // Without a game the setting stays as it is.
    if (Kernel::GetInstance()->GetLoadedGameCount() == 0) {
        return;
    }
    u32 option = Kernel::GetInstance()->GetFirstGameOption(Game::kOptionTerrainTextureQuality);
    // Larger option values count as the highest quality, which also keeps the divisor in
    // HoldsOwnTextures from reaching zero.
    if (option > kLargestQuality) {
        option = kLargestQuality;
    }
    // Applied only on a change, since ApplyTextureQuality goes through all nodes.
    if (static_cast<u8>(option) != mTextureQuality) {
        mTextureQuality = static_cast<u8>(option);
        ApplyTextureQuality();
    }
}

void TerrainChunkTree::Update(Object* const* cameras, u32 count) {
    if (mTerrain == nullptr || cameras == nullptr || count == 0) {
        return;
    }
    // 1. The cameras.
    mEyePositions.Clear(false);
    mFrustums.Clear(false);
    mProjectionFactors.Clear(false);
    mEyePositions.Reserve(count);
    mFrustums.Reserve(count);
    mProjectionFactors.Reserve(count);
    for (u32 c = 0; c < count; ++c) {
        Object* camera = cameras[c];
        const auto* lens =
            camera != nullptr
                ? static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                : nullptr;
        // An object without camera attributes is left out, so the arrays may hold fewer entries
        // than count.
        if (lens == nullptr) {
            continue;
        }
        Vector3 eye = {0.0f, 0.0f, 0.0f};
        camera->GetTransform().GetGlobalTranslation(eye);
        // If one of the three cannot grow, all are emptied, so they never differ in length. The
        // draw list of the previous frame then stays as it is.
        if (mEyePositions.Add(eye) < 0 || mFrustums.Add(lens->GetFrustum()) < 0 ||
            mProjectionFactors.Add(lens->GetInverseDoubleTangent()) < 0) {
            mEyePositions.Clear(false);
            mFrustums.Clear(false);
            mProjectionFactors.Clear(false);
            return;
        }
    }
    if (mEyePositions.GetCount() == 0) {
        return;
    }
    // 2. The bounds, copied only when they changed (the particle thread
    // reads them; they change only between frames, after it went idle).
    if (!SameBox(mBounds, mTerrain->GetBoundingBox())) {
        mBounds = mTerrain->GetBoundingBox();
    }
    // 3. The texture folder: the scene's folder.
    if (mTextureFolder.IsEmpty() && mTerrain->GetScene() != nullptr) {
        if (TerrainSceneLink* link = TerrainSceneLink::Get()) {
            // The slash is kept: a scene named maps/island/a.scene gives maps/island/. Until a
            // folder is found, this is tried again in each update.
            const String& name = link->GetSceneName(mTerrain->GetScene());
            const i32 slash = name.FindLast("/", 0, -1, true, false);
            if (slash >= 0) {
                mTextureFolder.InitLeft(name, static_cast<u32>(slash) + 1);
            }
        }
    }
    // 4. The quality setting.
    ReadTextureQuality();
    // 5-7. The cut, visible entries first, nearer first.
    mDrawList.Clear(false);
    mDrawList.Reserve(mTerrain->GetChunkCount());
    for (u32 r = 0; r < mRoots.GetCount(); ++r) {
        const u32 root = static_cast<u32>(mRoots[r]);
        // A root that declined is drawn itself, so distant terrain still appears as one coarse
        // mesh.
        if (root < mNodes.GetCount() && !SelectNode(root)) {
            AppendEntry(root);
        }
    }
    std::sort(mDrawList.GetItems(), mDrawList.GetItems() + mDrawList.GetCount(),
              [](const TerrainDrawEntry& a, const TerrainDrawEntry& b) { return TerrainDrawEntry::Compare(a, b) < 0; });
    // 8. A finished download.
    if (!mCacheFileName.IsEmpty() && Kernel::GetInstance()->CacheGetFileStatus(mCacheFileName) >= 1.0f) {
        mCacheFileName.Clear();
    }
    // 9. Meshes and textures.
    ++mFramesSinceLoad;
    const u32 entries = mDrawList.GetCount();
    // Nothing to draw counts as complete, and returning here avoids a division by zero below.
    if (entries == 0) {
        mTextureCompleteness = 1.0f;
        return;
    }
    u32 waiting = 0;
    for (u32 e = 0; e < entries; ++e) {
        const u32 index = static_cast<u32>(mDrawList[e].node);
        TerrainChunkNode& node = *mNodes[index];
        if ((node.flags & TerrainChunkNode::kFlagBuildMesh) != 0) {
            BuildNodeMesh(index);
        }
        if (IsComplete(node)) {
            continue;
        }
        // Must come after the sort, since it changes the entry at this position. It also means
        // that the nearest visible entries get the first chance to load.
        i32 target = ApplyTextureFallback(e);
        if (target < 0) {
            // With no ancestor to load, the node loads its own textures, unless the quality rule
            // or an earlier failure forbids it. Such an entry does not count as waiting.
            if (!HoldsOwnTextures(node) || (node.flags & TerrainChunkNode::kFailureFlags) != 0) {
                continue;
            }
            target = static_cast<i32>(index);
        }
        if (mFramesSinceLoad >= mLoadInterval) {
            if (LoadNodeTextures(static_cast<u32>(target))) {
                // A successful call restarts the count, so with an interval above 0 the remaining
                // entries of this frame wait. A failed one leaves it, and the next entry may try
                // at once.
                mFramesSinceLoad = 0;
            } else {
                ++waiting;
            }
        } else {
            ++waiting;
        }
    }
    // The share of entries not waiting for a texture: 3 waiting out of 12 gives 0.75.
    mTextureCompleteness = 1.0f - static_cast<float>(waiting) / static_cast<float>(entries);
}
