#pragma once

// RendererDebugDraw: debug and editor drawing; made only when the kernel
// runs in tool mode (run mode 0).
//
// It owns a few procedural meshes and flat-colour materials, two queues of
// debug primitives (world shapes, screen texts and rectangles) filled
// during one debug pass and drawn at its end, the draw callbacks, and the
// vertex buffers of the terrain layer display.
//
// RendererDebugDraw.cpp      resources, queues, primitive draw
// RendererDebugDrawPass.cpp  the debug pass and the object overlays
// RendererDebugDrawTool.cpp  the editing tool's overlays and manipulators

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

class GFXMaterial;
class GFXMesh;
class GFXVertexBuffer;
class Object;
class Scene;
class RendererDebugDraw;

// One queued primitive. Points sit in the payload words p; an object, when
// set, replaces the point it belongs to (start or centre: objectA, end:
// objectB) with its global position at draw time.
struct DebugPrimitive {
    enum Kind : u32 {
        kLine = 0,
        kTriangle,
        kCircle,
        kSphere,
        kCylinder,
        kOrientedBox,
        kOrientedBracketBox,
        kBox,
        kBracketBox,
        kScreenRect,
        kScreenText,
        kScreenFloat,
        kScreenInt,
        kScreenIntAlt,
        kScreenVector2,
        kScreenVector3,
        kKindCount
    };

    u32 kind;
    u32 color;  // 0xRRGGBBAA
    float p[10];
    i32 intValue;    // screen integers
    Object* objectA;
    Object* objectB;
    u32 textOffset;  // screen texts: into the pass's text arena
};

using DebugCallbackFunction = void (*)(RendererDebugDraw* debugDraw, u32 argument);

struct DebugCallback {
    DebugCallbackFunction callback;
    u32 argument;
    u8 priority;
};

// Where the debug drawing's overlay, grid and box-batch calls go. Without
// one installed they go to the device; tests install a recorder.
class RendererDebugDrawOutput {
public:
    virtual ~RendererDebugDrawOutput() = default;
    virtual bool BeginOverlay(bool intoTexture, float scale) = 0;
    virtual void EndOverlay() = 0;
    virtual void DrawQuad(const GFXDevice::OverlayQuad& quad) = 0;
    virtual void DrawRoundedQuad(const GFXDevice::OverlayQuad& quad, float radius) = 0;
    virtual void DrawLine(const float* from, const float* to, u32 color, u8 blendMode) = 0;
    virtual void DrawText(const float* min, const float* max, const char* text,
                          const GFXDevice::OverlayTextStyle& style) = 0;
    virtual void DrawGrid(float spacing, i32 lineCount, u32 colorA, u32 colorB, u8 coloredAxes) = 0;
    // positions: count points of 12 bytes each.
    virtual void DrawBoxBatch(const Vector3* positions, u32 count, u32 color, u32 code) = 0;
    // Subset index of mesh, with the device's material, buffers and world
    // matrices already bound.
    virtual void DrawMesh(GFXMesh* mesh, u32 subset) = 0;
};

class RendererDebugDraw {
public:
    enum MeshSlot : u32 {
        kMeshBox = 0,
        kMeshCamera,
        kMeshArrow,
        kMeshSphere,
        kMeshScaleHandle,
        kMeshPin,
        kMeshCircle,
        kMeshAxes,
        kMeshSegment,
        kMeshCylinder,
        kMeshCone,
        kMeshSolidBox,
        kMeshBracketBox,
        kMeshCount
    };
    enum MaterialSlot : u32 {
        kMatRed = 0,
        kMatGreen,
        kMatBlue,
        kMatHighlight,
        kMatGreenGlow,
        kMatBlueGlow,
        kMatYellowGlow,
        kMatCyanGlow,
        kMatOrangeGlow,
        kMatPurpleGlow,
        kMatGrey,
        kMatGreyGlow,
        kMatBlack,
        kMaterialCount
    };
    // Longest formatted value, terminator included.
    static constexpr u32 kValueTextSize = 32;

    RendererDebugDraw();
    ~RendererDebugDraw();
    RendererDebugDraw(const RendererDebugDraw&) = delete;
    RendererDebugDraw& operator=(const RendererDebugDraw&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }

    // ---- queueing: the index in its queue, or -1 when it cannot grow ----
    i32 AddLine(const Vector3& start, const Vector3& end, u32 color);
    i32 AddLineFromObject(Object* startObject, const Vector3& end, u32 color);
    i32 AddLineToObject(const Vector3& start, Object* endObject, u32 color);
    i32 AddLineBetweenObjects(Object* startObject, Object* endObject, u32 color);
    i32 AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, u32 color);
    i32 AddCircle(const Vector3& centre, const Vector3& normal, float radius, u32 color);
    i32 AddCircleAtObject(Object* object, const Vector3& normal, float radius, u32 color);
    i32 AddSphere(const Vector3& centre, float radius, u32 color);
    i32 AddSphereAtObject(Object* object, float radius, u32 color);
    i32 AddCylinder(const Vector3& start, const Vector3& end, float radius, u32 color);
    i32 AddCylinderFromObject(Object* startObject, const Vector3& end, float radius, u32 color);
    i32 AddCylinderToObject(const Vector3& start, Object* endObject, float radius, u32 color);
    i32 AddCylinderBetweenObjects(Object* startObject, Object* endObject, float radius, u32 color);
    i32 AddOrientedBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size, u32 color);
    i32 AddOrientedBracketBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size, u32 color);
    i32 AddBox(const Vector3& cornerA, const Vector3& cornerB, u32 color);
    i32 AddBracketBox(const Vector3& cornerA, const Vector3& cornerB, u32 color);
    i32 AddScreenRect(const Vector2& corner1, const Vector2& corner2, u32 color);
    // The text is copied; the copy lives until the queues are drawn.
    i32 AddScreenText(const char* text, const Vector2& position, float halfHeight, u32 color);
    i32 AddScreenFloat(float value, const Vector2& position, float halfHeight, u32 color);
    i32 AddScreenInt(i32 value, const Vector2& position, float halfHeight, u32 color);
    i32 AddScreenIntAlt(i32 value, const Vector2& position, float halfHeight, u32 color);
    i32 AddScreenVector2(const Vector2& value, const Vector2& position, float halfHeight, u32 color);
    i32 AddScreenVector3(const Vector3& value, const Vector2& position, float halfHeight, u32 color);

    // ---- callbacks ----
    void AddCallback(DebugCallbackFunction callback, u32 argument, u8 priority);
    void RemoveCallback(DebugCallbackFunction callback, u32 argument);

    // ---- drawing ----
    // Every world primitive, then every screen primitive; both queues are
    // emptied (storage kept) and the text arena released.
    void DrawQueues();
    void DrawPrimitive(const DebugPrimitive& primitive);
    void SetHeadlight();
    // A screen value as its kind prints it, cut to kValueTextSize - 1
    // characters; the length written.
    static u32 FormatValue(const DebugPrimitive& primitive, char* out);
    // The options of every debug text: the device's font, left to right,
    // text height 1, line spacing 0.05, no caret, mip-mapped.
    static GFXDevice::OverlayTextStyle TextStyle(u32 color);
    // The camera's view height at unit distance: twice the tangent of its
    // field of view; 0 without a camera.
    static float ViewHeight(const Object* camera);
    // A filled quad of one colour, no image, addressing 1, the filtering.
    static GFXDevice::OverlayQuad FlatQuad(const float* min, const float* max, u32 color, u8 filterMode);

    // ---- the debug pass (RendererDebugDrawPass.cpp) ----
    bool Draw(Scene* scene, Object* cameraObject);
    void DrawColliders(Object* cameraObject);
    void DrawRenderMaps();
    void DrawCameras();
    void DrawEmptyObjects();
    void DrawLights();
    void DrawSensors();
    void DrawGroups();
    void DrawPolygons();
    void DrawSfx();
    void DrawProjectors();
    void DrawColliderObject(Object* cameraObject, Object* object);
    void DrawRenderMapObject(Object* object);
    void DrawCameraObject(Object* object);
    void DrawEmptyObject(Object* object);
    void DrawLightObject(Object* object);
    void DrawSensorObject(Object* object);
    void DrawGroupObject(Object* object);
    void DrawPolygonObject(Object* object);
    void DrawSfxObject(Object* object);
    void DrawProjectorObject(Object* object);
    void DrawBounds(Object* object);
    void DrawDynamicsBody(Object* object);
    void DrawSoundRanges(Object* object);
    // Three circles of mesh slot kMeshCircle in the bound material.
    void DrawWireSphere(const Vector3& centre, float radius);

    // ---- the editing tool's overlays (RendererDebugDrawTool.cpp) ----
    bool DrawGrid(Scene* scene);
    void DrawNavigation();
    void DrawTerrain(Object* cameraObject);
    void DrawTerrainWeights(Object* cameraObject);
    void DrawTerrainCurves();
    void DrawSkeleton(Object* object);
    void DrawSectors();
    void DrawTags();
    void DrawManipulator();
    void DrawRuler();
    void DrawGuideShapes();
    void DrawSelectionRectangle();
    void DrawMessage();
    void DrawAxisIndicator();
    void DrawMoveManipulator(const Vector3& position, const Quaternion& rotation, float size, u32 activeAxis,
                             bool offerX, bool offerY, bool offerZ);
    void DrawGroundMoveManipulator(const Vector3& position, const Quaternion& rotation, float size, u32 activeAxis,
                                   bool offerX, bool offerY, bool offerZ);
    void DrawRotateManipulator(const Vector3& position, const Quaternion& rotation, float size, u32 activeAxis,
                               bool offerX, bool offerY, bool offerZ);
    void DrawScaleManipulator(const Vector3& position, const Quaternion& rotation, float size, u32 activeAxis,
                              bool offerX, bool offerY, bool offerZ);

    // Subset s of mesh M with world matrix W in the bound material.
    void DrawMeshSubset(GFXMesh* mesh, u32 subset, const Matrix44& world);
    GFXDevice* GetDevice() const { return renderer != nullptr ? renderer->device : nullptr; }

    // ---- fields ----
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    GFXMesh* meshes[kMeshCount] = {};
    GFXMaterial* materials[kMaterialCount] = {};
    GFXMaterial* primitiveMaterial = nullptr;
    Array<GFXVertexBuffer*> layerVertexBuffers;
    Array<DebugPrimitive> worldQueue;
    Array<DebugPrimitive> screenQueue;
    LightRecord headlight = {};
    Array<DebugCallback> callbacks;
    Array<i32> drawnSectors;
    // Texts of the queued screen texts, released after DrawQueues.
    Array<char> textArena;
    // Null: the device.
    RendererDebugDrawOutput* output = nullptr;

private:
    void CreateResources();
    void ReleaseResources();
    i32 Queue(const DebugPrimitive& primitive);
    bool BeginOverlay();
    void EndOverlay();
    void DrawText(const float* min, const float* max, const char* text, u32 color);
    // To the output or the device; rounded when cornerRadius is above 0.
    void DrawQuad(const GFXDevice::OverlayQuad& quad, float cornerRadius = 0.0f);
    void DrawHandle(GFXMesh* mesh, const Matrix44& world, u32 axis, u32 activeAxis, bool offered);
    // The X, Y (unless withY is clear) and Z handles of a manipulator; false
    // without a device.
    bool DrawHandles(u32 meshSlot, const Vector3& position, const Quaternion& rotation, float size, u32 activeAxis,
                     const bool offers[3], bool withY);
};
