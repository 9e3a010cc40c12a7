// RendererDebugDraw: the editing tool's overlays and manipulators.
//
//  [SECTION] Helpers         tool lookup, camera queries
//  [SECTION] Grid            DrawGrid (called by the frame)
//  [SECTION] Navigation      node batches and path splines
//  [SECTION] Sectors, tags   DrawSectors, DrawTags
//  [SECTION] Terrain         chunk boxes, layer weights, curve layers
//  [SECTION] Skeleton        joints, bones and names of selected shapes
//  [SECTION] Manipulators    the manipulator step and its four drawings
//  [SECTION] Guides          ruler, guide shapes
//  [SECTION] Screen          selection rectangle, message, axis indicator

#include <cmath>

#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

// [SECTION] Helpers

namespace {

// Null stands for both a missing scene and a scene without a tool, so one null test on the result
// covers both. A caller holding a non-null tool may use the scene without testing it again, as
// DrawTags and DrawManipulator do.
SceneEditTool* ToolOf(const Scene* scene) {
    return scene != nullptr ? scene->GetEditTool() : nullptr;
}

// Null when there is no camera or when the camera has no camera attributes. The cast is unchecked
// and relies on the slot kAttributeCamera holding nothing but ObjectCameraAttributes.
const ObjectCameraAttributes* LensOf(const Object* camera) {
    return camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}


// Inside when not behind any of the camera's six planes.
bool InsideFrustum(const ObjectCameraAttributes* lens, const Vector3& p) {
    // A missing lens counts as outside. Callers that project only after this test passes therefore
    // never hand Project a null lens.
    if (lens == nullptr) {
        return false;
    }
    for (const Plane& plane : lens->GetFrustum().planes) {
        // The signed distance is positive on the inner side of a plane. A point exactly on a plane
        // gives 0 and counts as inside, and the first negative distance settles the answer.
        if (plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d < 0.0f) {
            return false;
        }
    }
    return true;
}

// The lens is used without a null test, so callers check it first, normally through InsideFrustum.
// That test also keeps out points behind the camera, whose projected x and y would not be a
// meaningful place on screen.
Vector2 Project(const ObjectCameraAttributes* lens, const Vector3& p) {
    Vector3 out;
    Matrix44::TransformCoord(out, lens->GetViewProjection(), p);
    return {out.x, out.y};
}

// Lights and bones stay set on the device between draws. Without this reset an overlay could be
// drawn with the lights or the skinning of whatever object came before it.
void ClearDrawState(GFXDevice* device) {
    device->ClearLightLists();
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
}

}  // namespace

// [SECTION] Grid

bool RendererDebugDraw::DrawGrid(Scene* drawnScene) {
    // The scene comes from the parameter here, while the other drawings use the member scene. The
    // result is true whether or not a grid was drawn, so it can't be used to tell if the grid is
    // on.
    SceneEditTool* tool = ToolOf(drawnScene);
    GFXDevice* device = GetDevice();
    if (tool == nullptr || device == nullptr || !tool->IsFlagSet(21)) {
        return true;
    }
    device->SetWorldMatrices(Matrix44::Identity(), nullptr);
    device->SetColorWrite(true);
    device->SetDepthState(1, 1);
    device->SetMaterial(nullptr);
    device->FogEnabled = 0;
    ClearDrawState(device);
    device->SetVertexBuffer(nullptr);
    device->SetIndexBuffer(nullptr);
    device->ReleaseSecondVertexBuffer();

    // Red, green and blue sit in the top three bytes of the colour, and the lowest byte is left
    // out of the brightness.
    const u32 background = drawnScene->GetEnvironment().BackgroundColor;
    const float r = static_cast<float>((background >> 24) & 0xFF);
    const float g = static_cast<float>((background >> 16) & 0xFF);
    const float b = static_cast<float>((background >> 8) & 0xFF);
    // Brightness is the weighted sum of the three channels scaled to 0..1, and the grid grey is
    // its inverse lowered by 0.35, so that lines contrast with the background. A black background
    // gives 0.65 and e = 165; a white one gives -0.35, which the floor below turns into 76.
    const float level = 1.0f - (0.299f * r + 0.587f * g + 0.114f * b) / 255.0f - 0.35f;
    u32 e = 0;
    if (!(level > 0.3f)) {
        e = 76;
    } else if (level >= 0.7f) {
        e = 178;
    } else {
        e = static_cast<u32>(level * 255.0f);
    }
    // The same grey fills all three colour bytes, and the two line colours differ only in the
    // lowest byte, 76 against 178. With e = 165 they are 0xA5A5A54C and 0xA5A5A5B2.
    const u32 grey = (e << 24) | (e << 16) | (e << 8);
    const u32 colorA = grey | 76;
    const u32 colorB = grey | 178;
    const float spacing = tool->GetGridCellSize();
    // The cell count is unsigned but the draw calls take a signed one. Clamping before the cast
    // keeps a huge count from turning negative.
    const i32 count = static_cast<i32>(tool->GetGridCellCount() > 0x7FFFFFFFu ? 0x7FFFFFFFu : tool->GetGridCellCount());
    const u8 axes = tool->IsFlagSet(22) ? 1 : 0;
    // When output is set it receives the drawing in place of the device. The node batches, the
    // message text and the axis lines below make the same choice, so a change to one branch
    // usually needs its twin changed too.
    if (output != nullptr) {
        output->DrawGrid(spacing, count, colorA, colorB, axes);
    } else {
        device->DrawGrid(spacing, count, &colorA, &colorB, axes);
    }
    return true;
}

// [SECTION] Navigation

namespace {

// Size of the stack array that collects node positions, and so the most boxes one batch call can
// carry.
constexpr u32 kBoxBatchSize = 64;

// Colour and code passed to output with each batch of a pass. The table in DrawNavigation is
// indexed by pass number, so its order has to follow the cases of InPass.
struct NodeClass {
    u32 color;
    u32 code;
};

// Pass 0: selected nodes; passes 1-4 the unselected ones by their flags.
bool InPass(u32 pass, bool selected, u16 flags) {
    if (pass == 0) {
        return selected;
    }
    if (selected) {
        return false;
    }
    // The flags are ranked: 0x100 beats 0x200, which beats 0x1. Each node thus falls into exactly
    // one pass and is drawn once. An unselected node with flags 0x301 goes to pass 1 only, one
    // with 0x201 to pass 2, one with 0x1 to pass 4, and one with none of the three to pass 3.
    const bool taken = (flags & 0x100) != 0;
    const bool blocked = (flags & 0x200) != 0;
    const bool border = (flags & 0x1) != 0;
    switch (pass) {
        case 1:
            return taken;
        case 2:
            return !taken && blocked;
        case 3:
            return !taken && !blocked && !border;
        default:
            return !taken && !blocked && border;
    }
}

// The curve starts at p1 for t = 0 and ends at p2 for t = 1; p0 and p3 only shape the tangents.
// Neighbouring segments therefore meet at their shared node.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (3.0f * b - a - 3.0f * c + d) * t3);
    };
    // Only x and z follow the spline. Height is interpolated linearly between p1 and p2, so it
    // never rises above or sinks below the two nodes, which a spline through uneven heights could
    // do.
    return {axis(p0.x, p1.x, p2.x, p3.x), p1.y + t * (p2.y - p1.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

void RendererDebugDraw::DrawNavigation() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    SceneNavigationMesh* navigation = scene != nullptr ? scene->GetNavigationMesh() : nullptr;
    if (tool == nullptr || device == nullptr || navigation == nullptr || !tool->IsFlagSet(16)) {
        return;
    }
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    device->SetMaterial(materials[kMatGreenGlow]);
    device->FogEnabled = 0;
    ClearDrawState(device);
    GFXMeshSubset* box = meshes[kMeshSolidBox] != nullptr ? meshes[kMeshSolidBox]->GetSubset(0) : nullptr;
    if (box != nullptr) {
        device->SetVertexBuffer(box->GetVertexBuffer());
        device->SetIndexBuffer(box->GetIndexBuffer());
    }
    device->ReleaseSecondVertexBuffer();
    device->SetWorldMatrices(Matrix44::Identity(), nullptr);

    const u32 nodeCount = navigation->GetNodeCount();
    static const NodeClass kClasses[5] = {
        {0xFF0000FF, 5}, {0xFF00FFFF, 7}, {0x404040FF, 3}, {0xFFFF00FF, 3}, {0x00FF00FF, 5}};
    Vector3 batch[kBoxBatchSize];
    // The whole node list is walked once per pass, because a batch carries a single colour and
    // code. The counter restarts with each pass, so nodes of different classes never share a
    // batch.
    for (u32 pass = 0; pass < 5; ++pass) {
        u32 filled = 0;
        for (u32 i = 0; i < nodeCount; ++i) {
            const SceneNavigationMesh::NavigationNode& node = navigation->GetNavigationNode(i);
            if (!InPass(pass, (node.editorFlags & 0x1) != 0, node.flags)) {
                continue;
            }
            batch[filled++] = node.position;
            // A full batch is sent at once, before the next write could run past the array. A pass
            // with 130 nodes sends 64, 64 and then the remaining 2 after the loop.
            if (filled == kBoxBatchSize) {
                if (output != nullptr) {
                    output->DrawBoxBatch(batch, filled, kClasses[pass].color, kClasses[pass].code);
                } else {
                    device->DrawBoxBatch(batch, filled);
                }
                filled = 0;
            }
        }
        if (filled > 0) {
            if (output != nullptr) {
                output->DrawBoxBatch(batch, filled, kClasses[pass].color, kClasses[pass].code);
            } else {
                device->DrawBoxBatch(batch, filled);
            }
        }
    }

    for (u32 o = 0; o < scene->GetObjectCount(); ++o) {
        Object* object = scene->GetObjectAt(o);
        if (object == nullptr) {
            break;
        }
        const NAVController* controller = object->GetNavigationController();
        // The flag and the pointer are both required: an object may have a controller whose
        // navigation is not enabled, and the path is read through the pointer.
        if ((object->GetControllerFlags() & Object::kControllerNavigation) == 0 || controller == nullptr) {
            continue;
        }
        const NAVMesh::Path& path = controller->GetPath();
        // Path entries are signed and may be negative or refer past the node array. Such an entry
        // clears ok and yields a placeholder at zero, so the point may be used only after ok has
        // been looked at.
        const auto position = [&](u32 at, bool& ok) {
            const i32 node = path[at];
            ok = node >= 0 && static_cast<u32>(node) < nodeCount;
            return ok ? navigation->GetNavigationNode(static_cast<u32>(node)).position : Vector3{0.0f, 0.0f, 0.0f};
        };
        // One curve piece per pair of neighbouring entries; a path of zero or one entries draws
        // nothing. A pair with an invalid end is skipped, leaving a gap while the rest of the path
        // is still drawn.
        for (u32 i = 1; i < path.GetCount(); ++i) {
            bool ok1 = false;
            bool ok2 = false;
            const Vector3 p1 = position(i - 1, ok1);
            const Vector3 p2 = position(i, ok2);
            if (!ok1 || !ok2) {
                continue;
            }
            // The spline needs a point before and after the piece. At the ends of the path, or
            // where that neighbour is invalid, the piece's own end point stands in. For path 4, 7,
            // 9 the first piece uses nodes 4, 4, 7, 9 and the second 4, 7, 9, 9.
            bool ok0 = i >= 2;
            Vector3 p0 = ok0 ? position(i - 2, ok0) : p1;
            p0 = ok0 ? p0 : p1;
            bool ok3 = i + 1 < path.GetCount();
            Vector3 p3 = ok3 ? position(i + 1, ok3) : p2;
            p3 = ok3 ? p3 : p2;
            Vector3 from = CatmullRom(p0, p1, p2, p3, 0.0f);
            // Five straight lines approximate each piece, at t = 0.2, 0.4, 0.6, 0.8 and 1. The end
            // of one line is kept as the start of the next, so the spline is evaluated once per
            // step.
            for (u32 k = 1; k <= 5; ++k) {
                const Vector3 to = CatmullRom(p0, p1, p2, p3, 0.2f * static_cast<float>(k));
                AddLine(from, to, 0xFF00FFFF);
                from = to;
            }
        }
    }
}

// [SECTION] Sectors, tags

void RendererDebugDraw::DrawSectors() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    SceneSectorManager* sectors = scene != nullptr ? scene->GetSectorManager() : nullptr;
    if (tool == nullptr || device == nullptr || sectors == nullptr || !tool->IsFlagSet(23)) {
        return;
    }
    // Holds the sectors already drawn in this call. It is emptied first so that entries from an
    // earlier call can't hide a sector now.
    drawnSectors.Clear(false);
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    GFXMaterial* green = materials[kMatGreenGlow];
    GFXMaterial* cyan = materials[kMatCyanGlow];
    // Switches a shared material between see-through (51 of 255, a fifth) and solid. The materials
    // belong to the renderer's common table and other overlays draw with them, so each switch on
    // must be paired with a switch off after the last draw that needs it.
    const auto glassy = [](GFXMaterial* m, bool on) {
        if (m != nullptr) {
            m->SetOpacity(on ? 51 : 255);
            m->SetFlag0x80(on);
            m->SetFlag0x20(!on);
        }
    };
    glassy(green, true);
    device->SetMaterial(green);
    device->FogEnabled = 0;
    ClearDrawState(device);
    // Scales by the box's extent and moves to its centre, which fits a mesh one unit wide and
    // centred on its own origin. A box from (0, 0, 0) to (10, 4, 6) gets scale (10, 4, 6) and
    // position (5, 2, 3).
    const auto drawBox = [this](const Box& box) {
        Matrix44 w = Matrix44::Identity();
        Matrix44::ScaleRows(w, box.max - box.min);
        w.SetRow(3, (box.min + box.max) * 0.5f);
        DrawMeshSubset(meshes[kMeshSolidBox], 0, w);
    };
    const auto drawSector = [&](i32 index) {
        // Callers pass -1 for an object or chunk without a sector, and it ends here together with
        // indices past the sector array.
        if (index < 0 || static_cast<u32>(index) >= sectors->GetSectorCount()) {
            return;
        }
        // Several selected objects often share a sector. Drawing its translucent box twice would
        // make it look denser than the others, so a sector already listed is passed over. A failed
        // Add below is ignored, since it can cost no more than such a repeated box.
        for (u32 i = 0; i < drawnSectors.GetCount(); ++i) {
            if (drawnSectors[i] == index) {
                return;
            }
        }
        drawBox(sectors->GetSectorAt(static_cast<u32>(index)).box);
        (void)drawnSectors.Add(index);
    };
    Terrain* terrain = scene->GetTerrain();
    // Selected chunks take precedence over selected objects, and with neither selected the leaf
    // sectors are shown. The choice depends on the selection count alone, so a selection whose
    // members have no sector draws no green boxes instead of falling back to the leaves.
    if (tool->GetSelectedTerrainChunkCount() > 0) {
        for (u32 i = 0; i < tool->GetSelectedTerrainChunkCount(); ++i) {
            const i32 chunk = tool->GetSelectedTerrainChunk(i);
            Object* chunkObject = terrain != nullptr && chunk >= 0 && static_cast<u32>(chunk) < terrain->GetChunkCount()
                                       ? terrain->GetChunkAt(static_cast<u32>(chunk)).GetObject()
                                       : nullptr;
            drawSector(chunkObject != nullptr ? chunkObject->GetSector() : -1);
        }
    } else if (tool->GetSelectedObjectCount() > 0) {
        for (u32 i = 0; i < tool->GetSelectedObjectCount(); ++i) {
            Object* object = tool->GetSelectedObject(i);
            drawSector(object != nullptr ? object->GetSector() : -1);
        }
    } else {
        for (u32 i = 0; i < sectors->GetSectorCount(); ++i) {
            if (sectors->GetSectorAt(i).IsLeaf()) {
                drawSector(static_cast<i32>(i));
            }
        }
    }
    // Restored only after the last green box. The outer bounds follow in cyan and bypass
    // drawSector, because they are not a sector with an index.
    glassy(green, false);
    drawnSectors.Clear(false);
    glassy(cyan, true);
    device->SetMaterial(cyan);
    drawBox(sectors->GetBounds());
    glassy(cyan, false);
}

void RendererDebugDraw::DrawTags() {
    SceneEditTool* tool = ToolOf(scene);
    if (tool == nullptr || !tool->IsFlagSet(24)) {
        return;
    }
    const ObjectCameraAttributes* lens = LensOf(scene->GetActiveCamera());
    // Tags and tagged objects are read by the same index, so the two lists have to run in
    // parallel. Without a lens the loop does not start, as no text could be placed.
    for (u32 i = 0; lens != nullptr && i < scene->GetTagCount(); ++i) {
        Object* object = scene->GetTaggedObjectAt(i);
        if (object == nullptr || !tool->IsShown(object)) {
            continue;
        }
        // The centre of the bounding box decides both visibility and text position. A large object
        // whose centre is off screen shows no tag even if part of it is in view.
        const Vector3 centre = object->GetBoundingBox().Center();
        if (InsideFrustum(lens, centre)) {
            const String& tag = scene->GetTagAt(i);
            AddScreenText(tag.GetText() != nullptr ? tag.GetText() : "", Project(lens, centre), 0.025f, 0xFFFFFFFF);
        }
    }
}

// [SECTION] Terrain

namespace {

// The vertex of weight (i, j) on a chunk mesh of the resolution; false for
// a resolution other than 8, 16 and 32.
bool WeightVertex(u32 resolution, u32 i, u32 j, u32& vertex) {
    // A side of the mesh has resolution + 1 vertices, hence the row lengths 33, 17 and 9. Coarser
    // meshes have fewer vertices than there are weights, so indices are divided down: weight (6,
    // 4) maps to 3 + 17 * 2 = 37 at resolution 16 and to 1 + 9 * 1 = 10 at resolution 8.
    switch (resolution) {
        case 32:
            vertex = i + 33 * j;
            return true;
        case 16:
            vertex = i / 2 + 17 * (j / 2);
            return true;
        case 8:
            vertex = i / 4 + 9 * (j / 4);
            return true;
        default:
            return false;
    }
}

// The side offset of a road step in direction d.
Vector3 Side(const Vector3& d, float width) {
    // Perpendicular to d in the ground plane, since the x and z products cancel in the dot
    // product. Direction (0, 0, 1) with width 2 gives (2, 0, 0). The curve drawing both adds and
    // subtracts it, so the road spans twice the width.
    return {width * d.z, 0.0f, -width * d.x};
}

// Coinciding points have no direction, and normalising their difference would divide by zero.
// Below a length of about 0.00001 the zero vector is returned, which collapses the side offset to
// nothing.
Vector3 UnitOrZero(const Vector3& v) {
    return v.LengthSquared() > 1e-10f ? Vector3::Normalize(v) : Vector3{0.0f, 0.0f, 0.0f};
}

}  // namespace

// Tool, terrain and device are used without null tests. DrawTerrain has checked all three before
// it calls this method, and any new caller must do the same.
void RendererDebugDraw::DrawTerrainWeights(Object* cameraObject) {
    SceneEditTool* tool = ToolOf(scene);
    Terrain* terrain = scene->GetTerrain();
    GFXDevice* device = GetDevice();
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    ClearDrawState(device);
    // Counts the draws across all layers and chunks, not per layer, so no two draws of one call
    // write to the same buffer.
    u32 k = 0;
    for (u32 l = 0; l < tool->GetSelectedMaterialLayerCount(); ++l) {
        const i32 layerIndex = tool->GetSelectedMaterialLayer(l);
        const TerrainMaterialLayer* layer =
            layerIndex >= 0 ? terrain->GetMaterialLayer(static_cast<u32>(layerIndex)) : nullptr;
        for (u32 c = 0; c < tool->GetSelectedTerrainChunkCount(); ++c) {
            const i32 chunk = tool->GetSelectedTerrainChunk(c);
            const TerrainLayerMask* mask =
                layer != nullptr && chunk >= 0 ? layer->FindMask(static_cast<u32>(chunk)) : nullptr;
            // A mask is looked up only for a chunk index that is not negative, so once the mask is
            // known to exist the cast to unsigned is sound.
            if (mask == nullptr || static_cast<u32>(chunk) >= terrain->GetChunkCount()) {
                continue;
            }
            const Array<u8, kMemoryTagTerrain>& weights = mask->GetWeights();
            Object* chunkObject = static_cast<u32>(chunk) < terrain->GetChunkCount()
                                      ? terrain->GetChunkAt(static_cast<u32>(chunk)).GetObject()
                                      : nullptr;
            const ObjectShapeAttributes* shape =
                chunkObject != nullptr
                    ? static_cast<ObjectShapeAttributes*>(chunkObject->GetAttributes(Object::kAttributeShape))
                    : nullptr;
            GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
            GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
            GFXMeshSubset* first = mesh != nullptr ? mesh->GetSubset(0) : nullptr;
            if (weights.GetCount() == 0 || first == nullptr || first->GetVertexBuffer() == nullptr) {
                continue;
            }
            // A new buffer gets one entry per vertex of the chunk's mesh, because the overlay draw
            // pairs the two by index.
            const u32 vertexCount = first->GetVertexBuffer()->GetCount();
            // Buffers are reused by draw order: draw k takes entry k.
            GFXVertexBuffer* buffer = k < layerVertexBuffers.GetCount() ? layerVertexBuffers[k] : nullptr;
            if (buffer == nullptr) {
                if (!GFXVertexBuffer::Create(3, GFXVertexBuffer::kUsageDynamic, 0, vertexCount, &buffer)) {
                    continue;
                }
                // Once added, the buffer stays in the array for later calls. If the array can't
                // take it, nothing else would hold the reference, so it is released here and the
                // chunk is skipped.
                if (layerVertexBuffers.Add(buffer) < 0) {
                    buffer->Release();
                    continue;
                }
            }
            // Advanced only once a buffer is in hand, so a failed creation uses up no entry. A
            // failed lock below does use one up.
            ++k;
            if (!buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
                continue;
            }
            u8* colors = buffer->GetLockPointer();
            const u32 stride = buffer->GetStride();
            const u32 n = mask->GetSize();
            const u32 resolution = terrain->GetChunkAt(static_cast<u32>(chunk)).heightGrid.GetResolution();
            for (u32 j = 0; colors != nullptr && n > 0 && j < n; ++j) {
                for (u32 i = 0; i < n; ++i) {
                    const u32 at = i + n * j;
                    u32 vertex = 0;
                    // Only vertices the buffer holds are written.
                    if (at >= weights.GetCount() || !WeightVertex(resolution, i, j, vertex) ||
                        vertex >= buffer->GetCount()) {
                        continue;
                    }
                    // Half the weight goes into all four bytes, so a full weight of 255 is written
                    // as 127 and the overlay never reaches full strength.
                    const u8 w = static_cast<u8>(weights[at] / 2);
                    u8* color = colors + static_cast<u64>(vertex) * stride;
                    color[0] = w;
                    color[1] = w;
                    color[2] = w;
                    color[3] = w;
                }
            }
            // The buffer must be unlocked before the overlay draw reads from it. The lock can be
            // left held by any early exit added between Lock and this line.
            buffer->Unlock();
            renderer->DrawObjectOverlay(cameraObject, chunkObject, 0x000000C0, false, true, false, false, false, 1.0f,
                                        buffer);
        }
    }
}

// Relies on DrawTerrain having checked the tool and the terrain; neither is tested again here.
void RendererDebugDraw::DrawTerrainCurves() {
    SceneEditTool* tool = ToolOf(scene);
    Terrain* terrain = scene->GetTerrain();
    for (u32 l = 0; l < tool->GetSelectedCurveLayerCount(); ++l) {
        const i32 layerIndex = tool->GetSelectedCurveLayer(l);
        const TerrainCurveLayer* layer =
            layerIndex >= 0 ? terrain->GetCurveLayer(static_cast<u32>(layerIndex)) : nullptr;
        if (layer == nullptr) {
            continue;
        }
        const float w = layer->width;
        for (u32 c = 0; c < layer->curves.GetCount(); ++c) {
            Curve* curve = layer->curves[c];
            if (curve == nullptr) {
                continue;
            }
            const float length = curve->GetLength();
            // Nearest integer, an exact half rounding down.
            const float floor = std::floor(length);
            // Gives roughly one step per unit of length: 7.5 becomes 7 and 7.6 becomes 8. A curve
            // of length 0.5 or less gets 0 steps, and then at() is never called, which matters
            // because it divides by n. Its control lines and point markers are still drawn.
            const u32 n = static_cast<u32>(length - floor > 0.5f ? floor + 1.0f : floor);
            const auto at = [curve, n](u32 i) {
                Vector3 p;
                curve->Evaluate(p, static_cast<float>(i) / static_cast<float>(n), true);
                return p;
            };
            for (u32 i = 1; i <= n; ++i) {
                const Vector3 a = at(i - 1);
                const Vector3 b = at(i);
                const Vector3 sideA = Side(UnitOrZero(b - a), w);
                // The far edge uses the direction of the following step, so the borders of
                // neighbouring steps meet. The last step has no follower and reuses its own side:
                // with n = 3, step 3 would otherwise ask for point 4, beyond the end of the curve.
                const Vector3 sideB = i < n ? Side(UnitOrZero(at(i + 1) - b), w) : sideA;
                AddLine(a - sideA, a + sideA, 0x8080807F);
                AddLine(a - sideA, b - sideB, 0x808022FF);
                AddLine(a + sideA, b + sideB, 0x808022FF);
            }
            // Straight lines between the control points, in their own colour, to be compared with
            // the evaluated curve that the next loop draws.
            for (u32 p = 1; p < curve->GetPointCount(); ++p) {
                AddLine(curve->GetPoint(p - 1).position, curve->GetPoint(p).position, 0x802280FF);
            }
            for (u32 j = 1; j <= n; ++j) {
                AddLine(at(j - 1), at(j), 0x228080FF);
            }
            for (u32 p = 0; p < curve->GetPointCount(); ++p) {
                AddSphere(curve->GetPoint(p).position, 0.05f, 0x8022807F);
            }
        }
    }
    for (u32 i = 0; i < tool->GetSelectedCurvePointCount(); ++i) {
        Vector3 position;
        // A selected point whose position can't be resolved is skipped, and the position is read
        // only on success.
        if (tool->GetCurvePointPosition(tool->GetSelectedCurvePoint(i), position)) {
            AddSphere(position, 0.2f, 0x800000FF);
        }
    }
}

// Makes the checks that DrawTerrainWeights and DrawTerrainCurves depend on, so they should be
// reached only through here. Each of the three drawings has its own condition, and any mix of them
// can appear together.
void RendererDebugDraw::DrawTerrain(Object* cameraObject) {
    SceneEditTool* tool = ToolOf(scene);
    Terrain* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
    if (tool == nullptr || terrain == nullptr || GetDevice() == nullptr) {
        return;
    }
    for (u32 i = 0; i < tool->GetSelectedTerrainChunkCount(); ++i) {
        const i32 chunk = tool->GetSelectedTerrainChunk(i);
        if (chunk >= 0 && static_cast<u32>(chunk) < terrain->GetChunkCount()) {
            const Box box = terrain->GetChunkAt(static_cast<u32>(chunk)).GetBox();
            AddBracketBox(box.min, box.max, 0x218851FF);
        }
    }
    // Kind 4 has two effects: the layer weights here and the outlines in DrawGuideShapes.
    if (tool->GetGuideShapeKind() == 4) {
        DrawTerrainWeights(cameraObject);
    }
    if (tool->GetSelectedCurveLayerCount() > 0) {
        DrawTerrainCurves();
    }
}

// [SECTION] Skeleton

void RendererDebugDraw::DrawSkeleton(Object* object) {
    SceneEditTool* tool = ToolOf(scene);
    const ObjectShapeAttributes* shape =
        object != nullptr ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                          : nullptr;
    GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    // The mesh must be skinned and have a skeleton, and the instance must carry the skinned flag
    // as well. Without all of these there is no pose worth reading.
    if (tool == nullptr || mesh == nullptr || !tool->IsShown(object) || !mesh->IsSkinned() ||
        mesh->GetSkeleton() == nullptr || (instance->GetFlags() & GFXMeshInstance::kFlagSkinned) == 0) {
        return;
    }
    GFXSkeletonPose* pose = instance->GetSkeletonPose();
    if (pose == nullptr || !pose->SetSource(1)) {
        return;
    }
    // The reference keeps the pose alive while its joints are read. It is given back after the
    // loop, so an early return added in between would leak it. Update comes before the loop so
    // that the joint states read there are current.
    pose->AddRef();
    pose->Update();
    const GFXSkeleton* skeleton = mesh->GetSkeleton();
    Object* camera = scene->GetActiveCamera();
    const ObjectCameraAttributes* lens = LensOf(camera);
    // The zero fallback never reaches a drawing: without a camera the lens is null, InsideFrustum
    // fails, and the block that uses eye is skipped.
    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : Vector3{0.0f, 0.0f, 0.0f};
    const float v = RendererDebugDraw::ViewHeight(camera);
    const Matrix44& global = object->GetTransform().GetGlobalMatrix();
    for (u32 i = 0; i < pose->GetJointCount(); ++i) {
        const GFXSkeletonPose::JointState& joint = pose->GetJointState(i);
        Matrix44 local;
        Matrix44::SetTranslationRotation(local, joint.position, joint.rotation);
        Matrix44::ScaleRows(local, {0.05f, 0.05f, 0.05f});
        Matrix44 j;
        Matrix44::Multiply(j, global, local);
        Vector3 p;
        Matrix44::TransformPoint(p, global, joint.position);
        // A root joint has no parent to connect to, and the range test guards the lookup of the
        // parent's state. The bone line is not tested against the frustum, so it still appears
        // when one of its ends is off screen.
        if (tool->IsFlagSet(17) && joint.parentIndex != GFXSkeletonPose::kNoParent &&
            joint.parentIndex < pose->GetJointCount()) {
            Vector3 parent;
            Matrix44::TransformPoint(parent, global, pose->GetJointState(joint.parentIndex).position);
            AddLine(p, parent, 0xFF00FFFF);
        }
        if (tool->IsFlagSet(18) && InsideFrustum(lens, p)) {
            // The pose supplies the joint count and the skeleton the names. A pose joint beyond
            // the skeleton's list gets an empty name instead of a read past the end.
            const char* name = i < skeleton->GetJointCount() ? skeleton->GetJoint(i).name.GetText() : "";
            AddScreenText(name, Project(lens, p), 0.025f, 0xFFFFFFFF);
            const Vector3 origin = j.GetRow(3);
            // Growing the length with the distance to the eye keeps the axes about the same size
            // on screen. With v = 1, a joint 10 units away gets axes of length 1 and one 20 units
            // away gets length 2. Normalising each row removes the 0.05 scale and any scale of the
            // object.
            const float length = 0.1f * v * (eye - origin).Length();
            static const u32 kAxisColors[3] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
            for (u32 axis = 0; axis < 3; ++axis) {
                AddLine(origin, origin + Vector3::Normalize(j.GetRow(axis)) * length, kAxisColors[axis]);
            }
        }
    }
    pose->Release();
}

// [SECTION] Manipulators

void RendererDebugDraw::DrawManipulator() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    if (tool == nullptr || device == nullptr) {
        return;
    }
    const u32 mode = tool->GetEditMode();
    // Curve points are not objects, so they have no rotation and no restrictions on handles: only
    // the move manipulator is drawn, along world axes with all three handles offered. The other
    // manipulator modes draw no handles here.
    if (mode == SceneEditTool::kEditModeCurvePoints) {
        if (scene->GetTerrain() == nullptr || tool->GetSelectedCurvePointCount() == 0) {
            return;
        }
        device->Clear(false, true, true, true, 0, true, true, true, true);
        tool->UpdateManipulatorSize();
        if (tool->GetManipulatorMode() == SceneEditTool::kManipulatorMove) {
            DrawMoveManipulator(tool->GetLastSelectedCurvePointPosition(), Quaternion::Identity(),
                                tool->GetManipulatorSize(), tool->GetActiveAxis(), true, true, true);
        }
        return;
    }
    if (mode > 9) {
        return;
    }
    Object* o = tool->LastSelected(SceneEditTool::kAllKinds, false);
    // The active camera can be the last selected object, but a manipulator at the viewpoint itself
    // would be of no use, so none is drawn.
    if (o == nullptr || o == scene->GetActiveCamera()) {
        return;
    }
    device->Clear(false, true, true, true, 0, true, true, true, true);
    // The size must be refreshed before it is read on the next line; otherwise the handles would
    // use the value of an earlier update.
    tool->UpdateManipulatorSize();
    const float size = tool->GetManipulatorSize();
    const u32 axis = tool->GetActiveAxis();
    const bool x = tool->IsHandleOffered(1);
    const bool y = tool->IsHandleOffered(2);
    const bool z = tool->IsHandleOffered(3);
    const Vector3 position = o->GetGlobalPosition();
    Quaternion rotation;
    o->GetTransform().GetGlobalRotation(rotation);
    switch (tool->GetManipulatorMode()) {
        case SceneEditTool::kManipulatorRotate:
            DrawRotateManipulator(position, rotation, size, axis, x, y, z);
            break;
        case SceneEditTool::kManipulatorScale:
            DrawScaleManipulator(position, rotation, size, axis, x, y, z);
            break;
        case SceneEditTool::kManipulatorMove: {
            // Rotation and scaling always follow the object's own axes, while moving does so only
            // when local axes are switched on. Ground mode ignores that setting and stays on world
            // axes.
            const Quaternion frame = tool->GetLocalMoveAxes() != 0 ? rotation : Quaternion::Identity();
            if (tool->GetGroundMode() == 1) {
                DrawGroundMoveManipulator(position, Quaternion::Identity(), size, axis, x, y, z);
            } else {
                DrawMoveManipulator(position, frame, size, axis, x, y, z);
            }
            break;
        }
        default:
            break;
    }
}

namespace {

// Selects the scaling in HandleFrame. The scale handles count as arrows, because DrawHandles picks
// the pin shape for kMeshPin alone.
enum HandleShape : u32 { kArrowHandle, kPinHandle };

// The rotation of handle axis (1 X, 2 Y, 3 Z) for frame rotation q.
Quaternion HandleRotation(u32 axis, const Quaternion& q) {
    // Handle meshes are modelled along Z, so the Z handle takes the frame's rotation unchanged and
    // the other two first get a quarter turn that lays them along X or Y.
    if (axis == 3) {
        return q;
    }
    Quaternion turn;
    if (axis == 1) {
        Quaternion::SetFromAxisAngle(turn, {0.0f, -1.0f, 0.0f}, kPi * 0.5f);
    } else {
        Quaternion::SetFromAxisAngle(turn, {1.0f, 0.0f, 0.0f}, kPi * 0.5f);
    }
    Quaternion out;
    // The product is not commutative: the quarter turn applies within the handle's frame and q
    // then orients the result. Swapped, the handles would leave the frame's axes whenever q is not
    // the identity.
    Quaternion::Multiply(out, turn, q);
    return out;
}

Matrix44 HandleFrame(HandleShape shape, const Vector3& position, const Quaternion& rotation, float size) {
    Matrix44 w;
    Matrix44::SetTranslationRotation(w, position, rotation);
    if (shape == kPinHandle) {
        Matrix44::ScaleRows(w, {size, size, size});
    } else {
        // An arrow has full length along its own Z and a tenth of that across, so size 2 gives
        // (0.2, 0.2, 2). A pin is scaled evenly to keep its proportions.
        Matrix44::ScaleRows(w, {0.1f * size, 0.1f * size, size});
    }
    return w;
}

// Shared by all manipulators. Unlike ClearDrawState it doesn't clear the light lists, which would
// work against the headlight that is set first.
void ManipulatorState(RendererDebugDraw* self, GFXDevice* device) {
    self->SetHeadlight();
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
    device->SetColorWrite(true);
    device->SetDepthState(1, 1);
    device->FogEnabled = 0;
    device->ReleaseSecondVertexBuffer();
}

}  // namespace

// Subset 0 of the mesh is drawn in one neutral material and subset 1 in the material that shows
// the handle's state, so a handle mesh needs its parts in this order.
void RendererDebugDraw::DrawHandle(GFXMesh* mesh, const Matrix44& world, u32 axis, u32 activeAxis, bool offered) {
    GFXDevice* device = GetDevice();
    device->SetMaterial(materials[kMatGreyGlow]);
    DrawMeshSubset(mesh, 0, world);
    u32 head = kMatGrey;
    // A handle that is not offered stays grey even when its axis is active. Active axis 4
    // highlights every offered handle at once. With active axis 2 and all offered, X is red, Y
    // highlighted and Z blue.
    if (offered) {
        if (activeAxis == axis || activeAxis == 4) {
            head = kMatHighlight;
        } else {
            head = axis == 1 ? kMatRed : (axis == 2 ? kMatGreen : kMatBlue);
        }
    }
    device->SetMaterial(materials[head]);
    DrawMeshSubset(mesh, 1, world);
}

bool RendererDebugDraw::DrawHandles(u32 meshSlot, const Vector3& position, const Quaternion& rotation, float size,
                                    u32 activeAxis, const bool offers[3], bool withY) {
    GFXDevice* device = GetDevice();
    if (device == nullptr) {
        return false;
    }
    ManipulatorState(this, device);
    const HandleShape shape = meshSlot == kMeshPin ? kPinHandle : kArrowHandle;
    for (u32 axis = 1; axis <= 3; ++axis) {
        if (axis == 2 && !withY) {
            continue;
        }
        // Axes count from 1, as in the tool's active axis, while the offers array counts from 0.
        DrawHandle(meshes[meshSlot], HandleFrame(shape, position, HandleRotation(axis, rotation), size), axis,
                   activeAxis, offers[axis - 1]);
    }
    // False means only that there was no device. DrawScaleManipulator relies on this to use the
    // device afterwards without testing it.
    return true;
}

void RendererDebugDraw::DrawMoveManipulator(const Vector3& position, const Quaternion& rotation, float size,
                                            u32 activeAxis, bool offerX, bool offerY, bool offerZ) {
    const bool offers[3] = {offerX, offerY, offerZ};
    DrawHandles(kMeshArrow, position, rotation, size, activeAxis, offers, true);
}

// No Y handle, whatever its offer.
void RendererDebugDraw::DrawGroundMoveManipulator(const Vector3& position, const Quaternion& rotation, float size,
                                                  u32 activeAxis, bool offerX, bool offerY, bool offerZ) {
    const bool offers[3] = {offerX, offerY, offerZ};
    DrawHandles(kMeshArrow, position, rotation, size, activeAxis, offers, false);
}

void RendererDebugDraw::DrawRotateManipulator(const Vector3& position, const Quaternion& rotation, float size,
                                              u32 activeAxis, bool offerX, bool offerY, bool offerZ) {
    const bool offers[3] = {offerX, offerY, offerZ};
    DrawHandles(kMeshPin, position, rotation, size, activeAxis, offers, true);
}

void RendererDebugDraw::DrawScaleManipulator(const Vector3& position, const Quaternion& rotation, float size,
                                             u32 activeAxis, bool offerX, bool offerY, bool offerZ) {
    const bool offers[3] = {offerX, offerY, offerZ};
    if (!DrawHandles(kMeshScaleHandle, position, rotation, size, activeAxis, offers, true)) {
        return;
    }
    // The centre cube reuses the device state that DrawHandles has set up, so it has to come after
    // the handles. It is grey whatever axis is active.
    GFXDevice* device = GetDevice();
    Matrix44 cube;
    Matrix44::SetTranslationRotation(cube, position, rotation);
    Matrix44::ScaleUniform(cube, 0.15f * size);
    device->SetMaterial(materials[kMatGrey]);
    DrawMeshSubset(meshes[kMeshSolidBox], 0, cube);
}

// [SECTION] Guides

void RendererDebugDraw::DrawRuler() {
    SceneEditTool* tool = ToolOf(scene);
    if (tool == nullptr || tool->GetRulerOn() != 1) {
        return;
    }
    AddLine(tool->GetRulerStart(), tool->GetRulerEnd(), 0x808022FF);
    // The distance is shown at a fixed place on screen, not beside the line. From (0, 0, 0) to (3,
    // 0, 4) it reads 5.
    AddScreenFloat((tool->GetRulerEnd() - tool->GetRulerStart()).Length(), {0.0f, -0.75f}, 0.05f, 0x808022FF);
}

void RendererDebugDraw::DrawGuideShapes() {
    SceneEditTool* tool = ToolOf(scene);
    if (tool == nullptr) {
        return;
    }
    const u32 kind = tool->GetGuideShapeKind();
    if (kind == 1) {
        // The sphere and the circle share centre and radius; the sphere's lower alpha, 0x44
        // against 0xFF, keeps the circle readable through it.
        AddSphere(tool->GetCircleCentre(), tool->GetCircleRadius(), 0x80802244);
        AddCircle(tool->GetCircleCentre(), tool->GetCircleNormal(), tool->GetCircleRadius(), 0x808022FF);
        return;
    }
    if (kind < 2 || kind > 4) {
        return;
    }
    const auto loop = [this](u32 count, auto point) {
        if (count < 3) {
            return;
        }
        for (u32 i = 1; i < count; ++i) {
            AddLine(point(i - 1), point(i), 0x808022FF);
        }
        AddLine(point(count - 1), point(0), 0x808022FF);
    };
    loop(tool->GetOutlineACount(), [tool](u32 i) { return tool->GetOutlineAPoint(i); });
    loop(tool->GetOutlineBCount(), [tool](u32 i) { return tool->GetOutlineBPoint(i); });
}

// [SECTION] Screen

void RendererDebugDraw::DrawSelectionRectangle() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    // BeginOverlay stands last so that it runs only when all other conditions hold. Placed
    // earlier, a later condition could return with the overlay begun and never ended. The message
    // and the axis indicator keep the same order.
    if (tool == nullptr || device == nullptr || tool->GetRectangleDrag() != 1 || !BeginOverlay()) {
        return;
    }
    const Vector2 a = tool->GetRectangleCorner1();
    const Vector2 b = tool->GetRectangleCorner2();
    const float min[2] = {a.x, a.y};
    const float max[2] = {b.x, b.y};
    GFXDevice::OverlayQuad quad = FlatQuad(min, max, 0x22222244, 4);
    DrawQuad(quad);
    // The same quad is drawn a second time as an outline, after the fill so that the fill can't
    // cover the border.
    quad.filled = 0;
    quad.color = 0xCCCCCCFF;
    DrawQuad(quad);
    EndOverlay();
}

void RendererDebugDraw::DrawMessage() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    // A length of 1 counts as empty too, so the panel appears only for a length of 2 or more.
    if (tool == nullptr || device == nullptr || tool->GetMessage().GetLength() <= 1 || !BeginOverlay()) {
        return;
    }
    const float min[2] = {-0.75f, -0.8f};
    const float max[2] = {0.75f, -0.6f};
    GFXDevice::OverlayQuad quad = FlatQuad(min, max, 0x00000080, 1);
    DrawQuad(quad, 0.05f);
    quad.filled = 0;
    quad.color = 0xCCCCCCFF;
    DrawQuad(quad, 0.05f);
    GFXDevice::OverlayTextStyle style = TextStyle(0xFFFFFFFF);
    style.textHeight = 0.45f;
    style.letterSpacing = 0.05f;
    // The text box is narrower than the panel, 0.6 against 0.75 to each side, which leaves a
    // margin at both ends.
    const float textMin[2] = {-0.6f, -0.8f};
    const float textMax[2] = {0.6f, -0.6f};
    const char* text = tool->GetMessage().GetText();
    if (output != nullptr) {
        output->DrawText(textMin, textMax, text != nullptr ? text : "", style);
    } else {
        device->DrawOverlayText(textMin, textMax, 0.0f, text != nullptr ? text : "", style);
    }
    EndOverlay();
}

void RendererDebugDraw::DrawAxisIndicator() {
    SceneEditTool* tool = ToolOf(scene);
    GFXDevice* device = GetDevice();
    Object* camera = scene != nullptr ? scene->GetActiveCamera() : nullptr;
    const ObjectCameraAttributes* lens = LensOf(camera);
    if (tool == nullptr || device == nullptr || lens == nullptr || !tool->IsFlagSet(25) || !BeginOverlay()) {
        return;
    }
    Vector3 z;
    camera->GetTransform().GetGlobalZAxis(z);
    // The origin is placed 35 units in front of the camera along its view axis and moves with it.
    // The picture therefore changes with the camera's rotation and not with its position.
    const Vector3 origin = camera->GetGlobalPosition() - z * 35.0f;
    const Matrix44& vp = lens->GetViewProjection();
    const float k = 1.5f * RendererDebugDraw::ViewHeight(camera);
    // Projects a point and shifts it by -0.9 in x and y, away from the screen's centre into a
    // corner. Axis ends are first enlarged by k; the origin lies on the view axis and projects to
    // about zero, so it needs no scaling. With k = 1.5, an end projected to x = 0.02 lands at 0.03
    // - 0.9 = -0.87.
    const auto image = [&](const Vector3& p, bool atOrigin) {
        Vector3 out;
        Matrix44::TransformCoord(out, vp, p);
        return atOrigin ? Vector3{out.x - 0.9f, out.y - 0.9f, out.z}
                        : Vector3{k * out.x - 0.9f, k * out.y - 0.9f, k * out.z};
    };
    const Vector3 o = image(origin, true);
    static const u32 kColors[3] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    static const char* const kLabels[3] = {"X", "Y", "Z"};
    for (u32 axis = 0; axis < 3; ++axis) {
        // Indexing from x reaches y and z only as long as Vector3 stores the three floats next to
        // each other in that order.
        Vector3 unit = {0.0f, 0.0f, 0.0f};
        (&unit.x)[axis] = 1.0f;
        const Vector3 end = image(origin + unit, false);
        const float from[2] = {o.x, o.y};
        const float to[2] = {end.x, end.y};
        if (output != nullptr) {
            output->DrawLine(from, to, kColors[axis], 0);
        } else {
            device->DrawOverlayLine(from, to, kColors[axis], 0);
        }
    }
    // Labels get a loop of their own so that they are drawn after all three lines. They sit at 1.5
    // units, beyond the line ends at 1, each centred in a box 0.05 wide and high.
    for (u32 axis = 0; axis < 3; ++axis) {
        Vector3 unit = {0.0f, 0.0f, 0.0f};
        (&unit.x)[axis] = 1.5f;
        const Vector3 label = image(origin + unit, false);
        const float min[2] = {label.x - 0.025f, label.y - 0.025f};
        const float max[2] = {label.x + 0.025f, label.y + 0.025f};
        DrawText(min, max, kLabels[axis], kColors[axis]);
    }
    EndOverlay();
}
