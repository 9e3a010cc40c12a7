#pragma once

// RendererShadows: dynamic shadows of directional lights through shadow
// maps. The visible set fills the caster, receiver and light lists each
// main view; the scene frame then renders the shadows of the view.
//
//  RendererShadows.cpp          settings, mode reconciliation, shadow buffers
//  RendererShadowsView.cpp      per-view work: records, casters, receivers, drawing
//  RendererShadowsCascades.cpp  directional projection and cascades

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXDevice;
class GFXMaterial;
class GFXMeshInstance;
class GFXTexture;
class Object;
class Renderer;

// Receiver index in the view's receiver list (high 16 bits), mesh subset
// index (low 16 bits).
using ShadowReceiverKey = u32;

struct ShadowReceiverEntry {
    Object* object;
    GFXMeshInstance* instance;
    u32 subset;
    float screenSize;
};

// A caster with its sort keys: the drawn-first group and the mesh serial.
struct ShadowCasterSortItem {
    Object* object;
    u32 group;
    u32 serial;
};

// The working record of one shadow light in one view.
struct ShadowLightRecord {
    static constexpr u8 kKindDirectional = 2;
    static constexpr u32 kMaxCascades = 4;

    ShadowLightRecord();

    u8 kind = 0;
    u8 cascadeCount = 0;
    Quaternion rotation = Quaternion::Identity();
    Vector3 direction = {0.0f, 0.0f, -1.0f};
    Vector3 viewDirection = {0.0f, 0.0f, -1.0f};
    Matrix44 viewMatrices[kMaxCascades];
    Matrix44 projectionMatrices[kMaxCascades];
    Matrix44 textureMatrices[kMaxCascades];
    Plane cascadePlanes[kMaxCascades][6];
    Plane slicePlanes[kMaxCascades][6];
    Vector3 sliceCorners[kMaxCascades][8];
    Box sliceBounds[kMaxCascades];
    float splitDistances[kMaxCascades] = {};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    Plane rangePlanes[6];
    Array<ShadowReceiverKey> receiverKeys;
    Array<Object*> casterObjects;
};

class RendererShadows {
public:
    static constexpr u32 kSlotCount = 4;
    static constexpr u32 kRecordsPerLight = 6;

    RendererShadows();
    ~RendererShadows();
    RendererShadows(const RendererShadows&) = delete;
    RendererShadows& operator=(const RendererShadows&) = delete;

    // Stores the owner; on a new non-null owner makes the shadow material
    // once, sets the bias matrix and takes the device's default depth bias.
    void SetRenderer(Renderer* owner);

    // ---- settings (game options 2, 16-20, 36-39). Stored only; applied
    // at the next view's UpdateModes.
    // Off empties the three lists (storage kept); buffers stay.
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled != 0; }
    void SetBufferCount(u16 count);
    void SetBufferSize(u16 size);
    void SetScreenSpaceBlur(bool on) { softRequested = on ? 1 : 0; }
    void SetPCFSampleCount(u32 samples);
    void SetStableProjection(bool on) { stableProjection = on ? 1 : 0; }
    void SetDepthBias(float bias) { depthBias = bias; }
    void SetScreenSpaceBlurPassCount(u32 count);
    void SetScreenSpaceBlurBufferDownScaleU(u32 scale);
    void SetScreenSpaceBlurBufferDownScaleV(u32 scale);
    void SetReceiverVariant(bool on) { receiverVariant = on ? 1 : 0; }

    // ---- modes and buffers ----
    GFXDevice* GetDevice() const;
    bool UpdateCapabilities();
    // Reconciles the requested settings with the device's limits, logging
    // one line per change; rebuilds the buffers when size or count changed.
    bool UpdateModes();
    bool CreateShadowMaterial();
    bool CreateShadowBuffer(u32 slot);
    bool CreateShadowBuffers();
    void ReleaseShadowBuffer(u32 slot);
    void ReleaseShadowBuffers();
    bool RecreateShadowBuffers();
    // The slot's map is a depth texture with render-target usage.
    bool HasDepthMap(u32 slot) const;

    // ---- per view ----
    void ClearLists();
    bool RenderShadows(Object* camera);
    bool BuildLightRecords();
    bool CollectCasters(u32 recordIndex);
    bool IsCasterRelevant(const Object* object, const ShadowLightRecord& record) const;
    bool ComputeCasterBounds(u32 recordIndex);
    void ComputeReceiverBounds();
    bool CollectReceivers();
    float ComputeScreenSize(const Object* object) const;
    bool RenderDirectionalLight(u32 recordIndex);
    bool RenderShadowMap(u32 recordIndex, u32 cascade);
    bool DrawCaster(ShadowLightRecord& record, u32 cascade, Object* object);
    bool DrawReceivers(u32 recordIndex);
    bool DrawReceiver(const ShadowLightRecord& record, ShadowReceiverKey key);
    // Casters of the shadow-drawn-first group first, then by mesh: casters
    // sharing a mesh compare equal. Serials are given per view in list
    // order, so the order does not depend on addresses.
    static int CompareCasters(const void* a, const void* b);

    // ---- directional projection and cascades ----
    bool SetupDirectionalLight(u32 recordIndex);
    void ComputeDepthRange(ShadowLightRecord& record) const;
    void ComputeCascadeSplits(ShadowLightRecord& record) const;
    void ComputeCascadePlanes(ShadowLightRecord& record, u32 cascade) const;
    static void ComputeCascadeCorners(ShadowLightRecord& record, u32 cascade);
    static void ComputeCascadeBounds(ShadowLightRecord& record, u32 cascade);
    bool FitCascadeProjection(ShadowLightRecord& record, u32 cascade) const;
    // Plane at distance s along the view: near-type faces along the view,
    // far-type against it.
    Plane MakeNearPlane(float s) const;
    Plane MakeFarPlane(float s) const;

    // ---- fields ----
    Renderer* renderer = nullptr;
    GFXMaterial* shadowMaterial = nullptr;
    GFXTexture* colorMaps[kSlotCount] = {};
    GFXTexture* depthMaps[kSlotCount] = {};
    u32 framebuffers[kSlotCount] = {};
    Object* camera = nullptr;
    Vector3 cameraPosition = {0.0f, 0.0f, 0.0f};
    Vector3 cameraDirection = {0.0f, 0.0f, -1.0f};
    Plane cameraPlanes[6];
    // The camera's clip distances and projection scale, taken each view.
    float cameraNear = 1.0f;
    float cameraFar = 1000.0f;
    float cameraProjectionScale = 1.0f;
    Matrix44 cameraView = Matrix44::Identity();
    Array<Object*> casters;
    Array<Object*> receivers;
    SortedHashTable<ShadowReceiverKey, ShadowReceiverEntry> receiverTable;
    Array<Object*> lights;
    // Records live on the heap so their arrays never move.
    Array<ShadowLightRecord*> records;
    u32 recordsInUse = 0;
    // Mesh serials of the caster sort, given per record in list order.
    SortedHashTable<uintptr_t, u32> meshSerials;
    Array<ShadowCasterSortItem> casterSortItems;
    Matrix44 biasMatrix = Matrix44::Identity();
    float maxDistance = 1000.0f;
    float fadeStart = 700.0f;
    float depthBias = 0.0f;
    Box casterBounds = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    Box receiverBounds = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    float minScreenSize = 0.03f;
    // Receivers or subsets beyond what a key holds, this view.
    u32 droppedReceivers = 0;
    // Cascades whose map was drawn for the record being rendered.
    u8 drawnMaps = 0;
    // A map could not be drawn without its framebuffer (a depth map, or a
    // map larger than the frame); logged once until a bind succeeds again.
    u8 fallbackRefused = 0;
    u8 enabled = 1;
    u8 softRequested = 1;
    u8 renderToTextureOk = 0;
    u8 softActive = 1;
    u8 stableProjection = 0;
    u8 receiverVariant = 0;
    u8 maxCascades = 4;
    u8 maxPCFSamples = 8;
    u8 cascadeCount = 0;
    u8 pcfSamples = 0;
    u16 bufferSize = 512;
    u8 requestedCascadeCount = 3;
    u8 requestedPCFSamples = 4;
    u16 requestedBufferSize = 512;
    u8 blurDownScaleU = 1;
    u8 blurDownScaleV = 1;
    u8 blurPassCount = 1;
};
