#pragma once

// RendererOcclusion: occlusion queries of the main camera. Candidates'
// boxes are drawn inside queries and objects found hidden long enough are
// skipped by later frames. A device without query support keeps every
// list empty, so nothing is ever occluded.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXMaterial;
class GFXMesh;
class Object;
class ObjectCameraAttributes;
class Renderer;

class RendererOcclusion {
public:
    RendererOcclusion();
    ~RendererOcclusion();
    RendererOcclusion(const RendererOcclusion&) = delete;
    RendererOcclusion& operator=(const RendererOcclusion&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    void SetShowBoxes(bool on);
    void SetSizeLimit(float limit) { sizeLimit = limit; }
    void CollectResults(ObjectCameraAttributes* camera);
    void IssueQueries(ObjectCameraAttributes* camera);
    bool IsOccluded(ObjectCameraAttributes* camera, Object* object) const;

    Renderer* renderer = nullptr;
    u8 enabled = 1;
    u8 showBoxes = 0;
    u32 frameThreshold = 1;
    float sizeLimit = 9999.0f;
    GFXMesh* boxMesh = nullptr;
    GFXMaterial* boxMaterial = nullptr;
    Array<u32> queryIds;
    Array<Matrix44> boxMatrices;
};
