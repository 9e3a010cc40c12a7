// The terrain's per-frame step: the chunk tree's update for the cameras,
// then the vegetation pass of the first camera, which culls the visible
// chunks' instances (sector, frustum, distance) and fills each layer's draw
// records from the farthest chunk to the nearest, back to front within a
// chunk, faded out towards the layer's view distance.
//
// Sections: scene link, helpers, pass.

#include <algorithm>
#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

// [SECTION] Scene link

namespace {

// Null until Install sets it, and held as a plain pointer that nothing here frees. While it is
// null, UpdateVegetation gets no sector lookup and culls by frustum and distance alone.
TerrainSceneLink* sSceneLink = nullptr;

}  // namespace

void TerrainSceneLink::Install(TerrainSceneLink* link) {
    sSceneLink = link;
}

TerrainSceneLink* TerrainSceneLink::Get() {
    return sSceneLink;
}

// [SECTION] Helpers

namespace {

// A share of the squared view distance, not of the distance itself: 0.5 starts the fade at about
// 0.71 of the way out. The alpha formula in UpdateVegetation relies on this being one half.
constexpr float kFadeStart = 0.5f;
constexpr float kNearZero = 1e-6f;
constexpr float kRadiusFactor = 2.0f;
constexpr u8 kChunkInside = 2;

// Both the culling loop and the fill loop take a chunk's origin from here, so sorting, distance
// tests and instance positions agree. A chunk without an object uses the centre of its box.
Vector3 ObjectPosition(const Object* object, const Box& fallback) {
    if (object == nullptr) {
        return fallback.Center();
    }
    Vector3 position = {0.0f, 0.0f, 0.0f};
    object->GetTransform().GetGlobalTranslation(position);
    return position;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The culling radius of a layer's instances; false when a kind-1 layer
// has no mesh to measure.
bool LayerRadius(const TerrainVegetationLayer& layer, float& radius) {
    if (layer.kind == TerrainVegetationLayer::kKindBillboard) {
        // Twice the diagonal of the billboard: a size of 3 by 4 has the diagonal 5 and gives the
        // radius 10.
        radius = kRadiusFactor * std::sqrt(layer.size.x * layer.size.x + layer.size.y * layer.size.y);
        return true;
    }
    // Each link from the model to its mesh may be null, and the null is carried down to the single
    // test below.
    const Object* object = layer.model != nullptr ? layer.model->GetDefaultObject() : nullptr;
    const auto* shape = object != nullptr
                            ? static_cast<const ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                            : nullptr;
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr) {
        return false;
    }
    radius = kRadiusFactor * mesh->GetBoundingSphere().radius;
    return true;
}

}  // namespace

// [SECTION] Pass

void Terrain::UpdateVegetation(Object* const* cameras, u32 count) {
    if (cameras == nullptr || count == 0) {
        return;
    }
    // The tree is updated for all the cameras and even without layers; the culling below uses the
    // first camera alone.
    mChunkTree.Update(cameras, count);
    if (mVegetationLayers.GetCount() == 0) {
        return;
    }
    for (u32 l = 0; l < mVegetationLayers.GetCount(); ++l) {
        // Emptied before the camera is checked, so a missing camera leaves no records of the last
        // frame behind.
        mVegetationLayers[l]->drawRecords.Clear(false);
    }
    mVegetationOrder.Clear(false);
    const Object* camera = cameras[0];
    const auto* lens = camera != nullptr
                           ? static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                           : nullptr;
    if (lens == nullptr) {
        return;
    }
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    camera->GetTransform().ComputeGlobalTranslation(eye);
    const Frustum& frustum = lens->GetFrustum();
    TerrainSceneLink* link = TerrainSceneLink::Get();
    const TerrainSectorLookup* sectors = link != nullptr && mScene != nullptr ? link->GetSectorLookup(mScene) : nullptr;
    // -1 stands for no sector. An eye without one switches the sector test off for every chunk,
    // and a chunk without one is not hidden by it.
    const i32 eyeSector = sectors != nullptr ? sectors->FindSectorAt(eye) : -1;

    // Chunks: sector visibility, then the frustum.
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        const TerrainChunk& chunk = mChunks[i];
        const Object* object = chunk.GetObject();
        if (eyeSector != -1 && sectors != nullptr) {
            const i32 sector = object != nullptr ? object->GetSector() : chunk.sector;
            if (sector != -1 && sectors->IsChunkHiddenFrom(eyeSector, sector)) {
                continue;
            }
        }
        const i32 side = frustum.ClassifyBox(chunk.GetBox());
        if (side == 0) {
            continue;
        }
        const Vector3 q = ObjectPosition(object, chunk.GetBox());
        // The squared distance orders chunks just as the distance would and saves a square root.
        // Side 2 alone is kept as inside; other sides still need the plane tests per instance.
        const VegetationChunkEntry entry = {(eye - q).LengthSquared(), side == 2 ? kChunkInside : u8{0}, i};
        mVegetationOrder.Add(entry);
    }
    std::sort(mVegetationOrder.GetItems(), mVegetationOrder.GetItems() + mVegetationOrder.GetCount(),
              [](const VegetationChunkEntry& a, const VegetationChunkEntry& b) {
                  return a.distanceSquared > b.distanceSquared;
              });

    for (u32 e = 0; e < mVegetationOrder.GetCount(); ++e) {
        const VegetationChunkEntry& entry = mVegetationOrder[e];
        TerrainChunk& chunk = mChunks[entry.chunk];
        const Vector3 q = ObjectPosition(chunk.GetObject(), chunk.GetBox());
        const float halfDiagonal = std::sqrt((chunk.boundsMax - chunk.boundsMin).LengthSquared()) * 0.5f;
        // Distance to the chunk less its half diagonal: at 120 away with a half diagonal of 50 the
        // edge is 70, so a layer seen up to 60 is skipped without looking at its instances.
        float edge = std::sqrt((eye - q).LengthSquared()) - halfDiagonal;
        if (edge < 0.0f) {
            // With the edge at zero or more, a layer with a negative view distance fails the test
            // below; its square would otherwise pass as a positive range.
            edge = 0.0f;
        }
        for (u32 j = 0; j < chunk.vegetation.GetCount(); ++j) {
            const u32 key = chunk.vegetation.GetKeyAt(j);
            // The key is a layer index, and chunks may hold keys past the end of the layer array.
            if (key >= mVegetationLayers.GetCount()) {
                continue;
            }
            TerrainVegetationLayer& layer = *mVegetationLayers[key];
            const float viewDistance = layer.viewDistance;
            if (!std::isfinite(viewDistance) || !std::isfinite(layer.size.x) || !std::isfinite(layer.size.y)) {
                continue;
            }
            const float fade = viewDistance * viewDistance * kFadeStart;
            // The fade starts at half the squared range, so what is left of the range equals fade
            // and one divisor serves. For a view distance of 100, fade is 5000; an instance at
            // 7500 squared gets 1 - 2500 / 5000, half opacity. A view distance near zero would
            // divide by zero, hence the guard.
            const float inverseFade = std::fabs(fade) < kNearZero ? 0.0f : 1.0f / fade;
            float radius = 0.0f;
            if (!LayerRadius(layer, radius) || !std::isfinite(radius) || viewDistance < edge) {
                continue;
            }
            // Sorts only layers that passed the tests above, and before the list is read, since
            // records are added in list order.
            chunk.SortVegetation(eye, j);
            const float farthest = viewDistance * viewDistance;
            const bool inside = entry.frustum == kChunkInside;
            const VegetationInstanceList& list = chunk.vegetation.GetValueAt(j);
            for (u32 k = 0; k < list.instances.GetCount(); ++k) {
                const VegetationInstance& instance = list.instances[k];
                const Vector3 x = q + instance.offset;
                const float d2 = (eye - x).LengthSquared();
                // The finite tests are needed beside the range test, because a NaN compares false
                // and would pass it.
                if (!IsFinite(x) || !std::isfinite(d2) || d2 > farthest) {
                    continue;
                }
                if (!inside) {
                    bool outside = false;
                    for (u32 p = 0; p < Frustum::kPlaneCount && !outside; ++p) {
                        // Outside means that the whole culling sphere lies behind one plane; a
                        // sphere that touches the plane is kept.
                        outside = frustum.planes[p].Distance(x) < -radius;
                    }
                    if (outside) {
                        continue;
                    }
                }
                VegetationDrawRecord* record = layer.drawRecords.AddDefault();
                if (record == nullptr) {
                    continue;
                }
                // The low byte of the instance's colour is its scale. Dividing by 255 maps it to
                // 0..1, and 127 brings the axes to unit size: byte 255, an axis value of 127 and a
                // width of 2 give 2.
                const float scale = static_cast<float>(instance.colour & 0xFFu) / 255.0f / 127.0f;
                const float sw = scale * layer.size.x;
                const float sh = scale * layer.size.y;
                // Rows 0 and 2 take the width and row 1 the height, so size.y stretches one axis
                // only.
                const float rowScale[3] = {sw, sh, sw};
                float* m = record->matrix.m;
                for (u32 row = 0; row < 3; ++row) {
                    for (u32 column = 0; column < 3; ++column) {
                        m[row * 4 + column] = rowScale[row] * static_cast<float>(instance.axes[row * 3 + column]);
                    }
                    m[row * 4 + 3] = 0.0f;
                }
                m[12] = x.x;
                m[13] = x.y;
                m[14] = x.z;
                m[15] = 1.0f;
                const u8 alpha = d2 <= fade ? u8{255} : FloatToU8((1.0f - (d2 - fade) * inverseFade) * 255.0f);
                // The low byte held the scale in the instance and holds the faded alpha in the
                // record; the upper three bytes pass through.
                record->colour = (instance.colour & 0xFFFFFF00u) | alpha;
            }
        }
    }
}
