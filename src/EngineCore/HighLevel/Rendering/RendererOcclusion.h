#pragma once

// RendererOcclusion: occlusion queries of the main camera. Candidates'
// boxes are drawn inside queries and objects found hidden long enough are
// skipped by later frames. A device without query support keeps every
// list empty, so nothing is ever occluded.
//
// The per-camera lists name objects by creation serial (sorted), so the
// results never depend on where objects were allocated.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXDevice;
class GFXMaterial;
class GFXMesh;
class Object;
class ObjectCameraAttributes;
class Renderer;
struct ObjectCameraOcclusion;

class RendererOcclusion {
public:
    RendererOcclusion();
    ~RendererOcclusion();
    RendererOcclusion(const RendererOcclusion&) = delete;
    RendererOcclusion& operator=(const RendererOcclusion&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    void SetShowBoxes(bool on);
    void SetSizeLimit(float limit) { sizeLimit = limit; }
    // Reads the results of the camera's batch; an unavailable result
    // defers the rest to a later frame.
    void CollectResults(ObjectCameraAttributes* camera);
    // Draws the camera's candidates' boxes inside queries.
    void IssueQueries(ObjectCameraAttributes* camera);
    bool IsOccluded(ObjectCameraAttributes* camera, Object* object) const;

    // What the visible set hands over: a candidate for the next batch, and
    // the mark that occluders were drawn. Both wait while results are
    // pending; without query support nothing is kept.
    void Offer(ObjectCameraAttributes* camera, Object* object);
    void FlagOccluders(ObjectCameraAttributes* camera);

    Renderer* renderer = nullptr;
    u8 enabled = 1;
    u8 showBoxes = 0;
    u32 frameThreshold = 1;
    float sizeLimit = 9999.0f;
    GFXMesh* boxMesh = nullptr;
    GFXMaterial* boxMaterial = nullptr;
    Array<u32> queryIds;
    Array<Matrix44> boxMatrices;

private:
    GFXDevice* Device() const;
    bool IsSupported() const;
};
