#pragma once

// Renderer: the engine's scene renderer. One object, owned by the kernel,
// turns a user's scene into draw calls on the graphics device every frame:
// camera set-up, visible set, object passes, sky, effects and the HUD.
//
// The frame entries the kernel calls stay virtual so kernel tests can record
// them; everything else is plain.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceLights.h"

class GFXDevice;
class GFXIndexBuffer;
class GFXMaterial;
class GFXMesh;
class GFXMeshInstance;
class GFXMeshSubset;
class GFXVertexBuffer;
class HUDTree;
class MOVMovie;
class Object;
class Scene;
class ShapeCurve;
class Transform;
struct GFXParticleLayerRecord;
class RendererDebugDraw;
class RendererHUD;
class RendererOcclusion;
class RendererRenderMapPasses;
class RendererScreenOverlay;
class RendererShadows;

// One visible light, handed to the device's light lists by address.
using LightRecord = GFXLightRecord;

// One mesh subset of one object, or one particle-system or trail instance.
struct DrawItem {
    enum Kind : u8 { kKindBatchable = 0x2, kKindColorStream = 0x4 };

    u8 kind;
    u8 vertexFormat;
    u16 group;  // larger first
    Object* object;
    GFXMaterial* material;  // null for effect items
    void* instance;         // GFXMeshInstance, or the particle/trail instance
    u32 subset;
    float distanceSq;  // camera to the object's bounding-sphere centre
    float sizeFactor;  // screen-size factor in [0, 1]; 0 for effect items
    float opacity;     // the object's fade factor
};

// One curve of a visible shape.
struct CurveItem {
    u8 kind;
    Object* object;
    ShapeCurve* curve;
    float sizeFactor;
    float opacity;
};

class Renderer {
public:
    enum : u32 { kBatchFormatSlots = 5 };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- settings (game options 34, 40, 45) ----
    void SetParticlesUseFrameTexture(bool on);
    void SetParticleDistortion(bool on);
    void SetBatchingEnabled(bool on);
    // Shadow settings (game options 2, 16-20, 36-39), forwarded to the
    // shadow manager.
    virtual void SetShadowsEnabled(bool on);
    virtual void SetShadowBufferCount(u32 count);
    virtual void SetShadowBufferSize(u32 size);
    virtual void SetShadowScreenSpaceBlur(bool on);
    virtual void SetShadowFilterSamples(u32 samples);
    virtual void SetShadowBlurPassCount(u32 count);
    virtual void SetShadowBlurDownscaleU(u32 scale);
    virtual void SetShadowBlurDownscaleV(u32 scale);
    virtual void SetShadowFlag20(bool flag);
    // Option 36 carries the depth bias as the bits of a float.
    virtual void SetShadowValue36(u32 value);
    virtual void SetFlag21(bool flag) { (void)flag; }

    // ---- frame entries, called by the kernel ----
    virtual bool RenderUserView(Scene* scene, bool clear);
    virtual bool RenderStereoView(Scene* scene, float eyeSeparation, float stereoValue, u8 mode, bool clear);
    virtual void DrawFullScreenMovie(MOVMovie* movie);
    // Drawn as before; no renderer work yet.
    virtual void DrawOverlayMovieFrame(void* frame) { (void)frame; }
    virtual void DrawScreenOverlays(void* first, void* second, bool flag) {
        (void)first;
        (void)second;
        (void)flag;
    }

    // ---- frame ----
    bool RenderCameraRenderMaps();
    bool RenderSceneFrame(Object* camera, const Plane* nearClip, const Plane* farClip);
    bool SetupCamera(Object* camera, const Plane* nearClip, const Plane* farClip);
    // The camera's projection and frustum for the current target; false
    // without a lens or a drawable target.
    bool UpdateCameraProjection(Object* camera);
    void ApplySceneFog(Object* camera);
    bool DrawBackground(Object* camera, bool mainView);
    bool DrawSkyBox(Object* camera);
    void DrawShadows(Object* camera, bool mainView);

    // ---- visible set ----
    bool CollectVisibleSet(Object* camera, bool mainView);
    bool CollectShadowObjects(Object* camera);
    void BuildMeshDrawItems(Object* camera);
    void BuildEffectDrawItems(Object* camera);
    bool IsObjectInView(Object* object) const;
    bool IsSubsetInView(const Box* subsetBox, Transform* objectTransform) const;
    static int CompareOpaqueItemsByMaterial(const DrawItem* a, const DrawItem* b);
    static int CompareOpaqueItems(const DrawItem* a, const DrawItem* b);
    static int CompareTransparentItems(const DrawItem* a, const DrawItem* b);
    static int CompareParticleItems(const DrawItem* a, const DrawItem* b);
    static int CompareTrailItems(const DrawItem* a, const DrawItem* b);

    // ---- per-object draw services ----
    void SetObjectWorldMatrices(Object* camera, Object* object, GFXMeshInstance* instance);
    void PrepareSubsetSkinning(GFXMesh* mesh, GFXMeshInstance* instance, GFXMeshSubset* subset);
    bool AddObjectLights(Object* object, GFXMeshSubset* subset, u16 lightMask);
    bool AddBoxLights(const Box* worldBox);
    bool AddObjectProjectors(Object* object, u16 projectorMask);
    bool AddBoxProjectors(const Box* worldBox);
    // The object's shape mesh in one flat colour with passMaterialC, for the
    // debug drawing's overlays; always true.
    bool DrawObjectOverlay(Object* cameraObject, Object* object, u32 color, bool outline, bool useVertexColors,
                           bool lit, bool coarse, bool flag0x20, float depthOffset, GFXVertexBuffer* colorBuffer);

    // ---- object passes ----
    bool ResetWorldAndFogState(Object* camera, bool mainView);
    bool DrawOpaqueObjects(Object* camera, bool mainView);
    bool DrawTransparentObjects(Object* camera, bool mainView);

    // ---- small-mesh batching ----
    bool CreateBatchBuffers();
    void ReleaseBatchBuffers();
    u32 AppendToBatch(GFXVertexBuffer* source, GFXIndexBuffer* sourceIndices, GFXVertexBuffer* colorStream,
                      const float uvOffset[2], const float uvScale[2]);
    void CloseBatch();

    // ---- frame steps filled by the effect, terrain and ocean passes ----
    void UpdatePostEffects(Object* camera, bool mainView);
    void RunOpaqueStageEffects(Object* camera, bool mainView);
    void DrawCurves(Object* camera, bool mainView);
    void DrawFarEffects(Object* camera, bool mainView);
    void DrawNearEffects(Object* camera, bool mainView);
    void ApplyPostEffects(Object* camera, bool mainView);
    void DrawOcean(Object* camera, bool mainView);
    void DrawTerrainPass(Object* camera, bool mainView);
    void DrawTerrainLayers(Object* camera, bool mainView);
    bool DrawTrailItems(const Array<DrawItem>& items);
    bool DrawParticleItems(const Array<DrawItem>& items, Object* camera, bool mainView);
    bool DrawTerrain(Object* camera, bool mainView);
    // The global particle switch of game option 51 (on by default).
    void SetParticleOption51(bool on) { particleOption51 = on ? 1 : 0; }
    u8 particleOption51 = 1;

    // ---- fields ----
    GFXDevice* device = nullptr;
    Scene* scene = nullptr;
    RendererDebugDraw* debugDraw = nullptr;
    RendererScreenOverlay* screenOverlay = nullptr;
    RendererShadows* shadows = nullptr;
    RendererRenderMapPasses* renderMapPasses = nullptr;
    RendererHUD* hud = nullptr;
    RendererOcclusion* occlusion = nullptr;

    Plane frustum[6] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};

    GFXMaterial* missingMaterial = nullptr;
    GFXMaterial* passMaterialB = nullptr;
    GFXMaterial* passMaterialC = nullptr;
    GFXMaterial* passMaterialD = nullptr;
    GFXMesh* skyBoxMesh = nullptr;
    GFXMaterial* skyMaterial = nullptr;
    GFXMaterial* oceanMaterial = nullptr;

    Array<Object*> visibleShapes;
    Array<Object*> visibleEffects;
    Array<Object*> visibleLights;
    Array<LightRecord> lightRecords;
    Array<Object*> visibleProjectors;
    Array<float> projectorOpacities;
    Array<DrawItem> opaqueItems;
    Array<DrawItem> transparentItems;
    Array<DrawItem> farParticleItems;
    Array<DrawItem> nearParticleItems;
    Array<DrawItem> farTrailItems;
    Array<DrawItem> nearTrailItems;
    Array<CurveItem> curveItems;
    // The records of the terrain particle layer being drawn; its room is
    // kept from frame to frame.
    Array<GFXParticleLayerRecord> terrainParticles;

    u32 batchVertexCapacity = 2048;
    u32 batchIndexCapacity = 2048;
    u32 batchMaxSubsetVertices = 32;
    u32 batchMaxSubsetIndices = 32;
    GFXIndexBuffer* batchIndexBuffer = nullptr;
    // Slots for batch vertex formats 1, 15, 8, 17 and 18.
    GFXVertexBuffer* batchVertexBuffers[kBatchFormatSlots] = {};
    GFXVertexBuffer* currentBatchVertexBuffer = nullptr;
    GFXIndexBuffer* currentBatchIndexBuffer = nullptr;

    u32 stereoMode = 0;
    u32 defaultClearColor = 0x000000FF;
    u8 particlesUseFrameTexture = 0;
    u8 particleDistortion = 0;
    u8 batchingEnabled = 1;
    u8 batchOpen = 0;
    u8 reflectionPass = 0;
    u8 refractionPass = 0;
    u8 fogSetByPass = 0;
    u8 fogSwitchA = 0;
    u8 fogSwitchB = 0;
    u8 fogSwitchC = 0;
    float fogValueA = 0.0f;
    float fogValueB = 1.0f;
    float fogValueC = 0.0f;

    // Construction fails as a whole when a member object cannot be made;
    // the kernel then drops the renderer.
    bool IsComplete() const;

private:
    bool CreateResources();
    void ReleaseResources();

    // ---- per-object draw services working state ----
    // The skinning matrices of the current subset, which the device's
    // bone list points at.
    Array<Matrix44> skinningMatrices;
    // ---- object passes and batching working state ----
public:
    // Whether the entry's vertices and indices fit the batch (the open one,
    // else a new one of the entry's format) without passing its capacity.
    bool BatchCanTake(GFXVertexBuffer* source, GFXIndexBuffer* sourceIndices, GFXVertexBuffer* colorStream) const;

    // ---- frame step observer (tests): called with the step number (1 to
    // 26) before each step the scene frame runs.
    using FrameStepHook = void (*)(void* user, u32 step);
    FrameStepHook frameStepHook = nullptr;
    void* frameStepUser = nullptr;
};
