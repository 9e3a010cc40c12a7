#pragma once

// SceneEditTool: the state of an interactive scene editor attached to one
// scene (not owned): selections (objects, navigation nodes, terrain chunks,
// material and curve layers, curve control points, triangles of one shape's
// mesh), what the pick ray hovers, the manipulator, the selection
// rectangle, grid, ruler, guide shapes and message the debug drawing shows,
// named layers, a clipboard and a stack of deleted objects. A scene owns
// its tool once given one (Scene::SetEditTool); hosts and tests make them.
//
// Sources:
//   SceneEditTool.cpp            state, accessors, selection, clipboard
//   SceneEditToolPicking.cpp     hover picking, rectangle selection
//   SceneEditToolManipulator.cpp handles, drag deltas, selection bounds
//   SceneEditToolFaces.cpp       mesh face selection and split
//   SceneEditToolLayers.cpp      layers, settings file
//
// Sections: [TYPES] [LIFETIME] [ACCESSORS] [SELECTION] [INDEX LISTS]
// [CURVE POINTS] [EDIT MODE] [CLIPBOARD] [FILTER AND BRUSH] [PICKING]
// [MANIPULATOR] [FACES] [LAYERS] [SETTINGS FILE] [FIELDS]

#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class GFXMaterial;
class GFXMesh;
class Object;
class Scene;

// [TYPES]
// One named layer of the tool. flags: 0x1 kept, no effect in the tool;
// 0x2 locked (nothing is picked or rectangle-selected while the current
// layer is locked).
struct EditToolLayer {
    enum : u32 { kFlag1 = 0x1, kFlagLocked = 0x2 };
    String name;
    u32 colour = 0;  // 0xRRGGBBAA
    u32 flags = 0;
    Array<Object*, kMemoryTagObjects> objects;  // no references taken
};

// Values the tool stores, copies, saves and loads; nothing else reads them.
struct EditToolSettings {
    float option1 = 10.0f;
    u32 option2 = 0;  // colour
    u8 option3 = 1;
    u8 option4 = 0;
    u16 option5 = 50;
    float option6 = 0.01f;
    float option7 = 0.5f;
    float option8 = 10.0f;
    u8 option9 = 0;
    u8 option10 = 1;
    u8 option11 = 5;
    u8 option12 = 1;
    u8 option13 = 2;
    u8 option14 = 1;
    u8 option15 = 3;
    u8 option16 = 0;
    float option17 = 0.01f;
    float option18 = 0.0f;
    float option19 = 10.0f;
};

class SceneEditTool {
public:
    // Editor mark bits kept per object.
    enum : u32 { kMarkSelected = 0x1, kMarkInGroup = 0x2 };
    // Handles.
    enum : u8 { kAxisNone = 0, kAxisX = 1, kAxisY = 2, kAxisZ = 3, kAxisAll = 4 };
    enum : u32 { kManipulatorNone = 0, kManipulatorMove = 1, kManipulatorRotate = 2, kManipulatorScale = 3 };
    enum : u32 { kEditModeNavigation = 10, kEditModeTerrainChunks = 12, kEditModeCurvePoints = 13, kEditModeFaces = 14 };
    enum : u32 { kAllKinds = 0x7FFFFFFF };
    static constexpr u32 kInitialFlags = 0xFE62FFFFu;
    static constexpr u32 kNoCurvePoint = 0xFFFFFFFFu;
    // Squared distance from the ray start a pick candidate must exceed.
    static constexpr float kMinimumPickDistanceSquared = 0.0025f;
    enum : u8 { kSettingsVersion = 9 };

    using ObjectList = Array<Object*, kMemoryTagObjects>;
    using IndexList = Array<i32, kMemoryTagObjects>;
    using IdList = Array<u32, kMemoryTagObjects>;

    // [LIFETIME]
    // Fields at their initial values and one layer.
    SceneEditTool();
    // Reset, then frees every list and layer.
    ~SceneEditTool();
    SceneEditTool(const SceneEditTool&) = delete;
    SceneEditTool& operator=(const SceneEditTool&) = delete;
    // Back to an empty selection and default switches; the grid, settings
    // block, message, rectangle, ruler points, guide shapes and brush stay.
    void Reset();
    // Deleter handed to Scene::SetEditTool.
    static void Destroy(SceneEditTool* tool);

    // [ACCESSORS]
    void SetScene(Scene* scene) { mScene = scene; }
    Scene* GetSceneForHost() const { return mScene; }
    void SetFocusObject(Object* object) { mFocusObject = object; }
    Object* GetFocusObject() const { return mFocusObject; }
    Object* GetFaceEditObject() const { return mFaceEditObject; }
    // The highlight copy while face editing, else null.
    Object* GetFaceHighlight() const { return mFaceEditObject != nullptr ? mFaceHighlight : nullptr; }
    u32 GetSelectionCursor() const { return mSelectionCursor; }

    void SetPickRay(const Segment& segment) {
        mPreviousPickRay = mPickRay;
        mPickRay = segment;
    }
    const Segment& GetPickRay() const { return mPickRay; }
    const Segment& GetPreviousPickRay() const { return mPreviousPickRay; }

    void SetFlag(u32 bit, bool on) {
        if (bit < 32) {
            mFlags = on ? (mFlags | (1u << bit)) : (mFlags & ~(1u << bit));
        }
    }
    bool IsFlagSet(u32 bit) const { return bit < 32 && (mFlags & (1u << bit)) != 0; }
    void SetFlags(u32 flags) { mFlags = flags; }
    u32 GetFlags() const { return mFlags; }

    void BeginDrag() { mDragging = 1; }
    void EndDrag() { mDragging = 0; }
    bool IsDragging() const { return mDragging != 0; }
    void SetAllAxesEnabled(u8 value) {
        for (u8& axis : mAxisEnabled) {
            axis = value;
        }
    }
    // Index 0-8: move X, Y, Z; rotate X, Y, Z; scale X, Y, Z. 0 past 8.
    u8 GetAxisEnabled(u32 index) const { return index < 9 ? mAxisEnabled[index] : 0; }
    void SetAxisEnabled(u32 index, u8 value) {
        if (index < 9) {
            mAxisEnabled[index] = value;
        }
    }
    void SetManipulatorLocked(u8 value) { mManipulatorLocked = value; }
    u8 GetManipulatorLocked() const { return mManipulatorLocked; }
    u32 GetManipulatorMode() const { return mManipulatorMode; }
    u32 GetGroundMode() const { return mGroundMode; }
    u8 GetActiveAxis() const { return mActiveAxis; }
    float GetManipulatorSize() const { return mManipulatorSize; }
    void SetLocalMoveAxes(u32 value) { mLocalMoveAxes = value; }
    u32 GetLocalMoveAxes() const { return mLocalMoveAxes; }
    void SetSelectChildren(u32 value) { mSelectChildren = value; }
    u32 GetSelectChildren() const { return mSelectChildren; }

    void SetRectangleDrag(u32 value) { mRectangleDrag = value; }
    u32 GetRectangleDrag() const { return mRectangleDrag; }
    void SetRectangleCorner1(float x, float y) {
        mRectangle[0] = x;
        mRectangle[1] = y;
    }
    void SetRectangleCorner2(float x, float y) {
        mRectangle[2] = x;
        mRectangle[3] = y;
    }
    Vector2 GetRectangleCorner1() const { return {mRectangle[0], mRectangle[1]}; }
    Vector2 GetRectangleCorner2() const { return {mRectangle[2], mRectangle[3]}; }

    void SetRulerOn(u32 value) { mRulerOn = value; }
    u32 GetRulerOn() const { return mRulerOn; }
    void SetRulerStart(const Vector3& p) { mRulerStart = p; }
    const Vector3& GetRulerStart() const { return mRulerStart; }
    void SetRulerEnd(const Vector3& p) { mRulerEnd = p; }
    const Vector3& GetRulerEnd() const { return mRulerEnd; }
    void SetGuideShapeKind(u32 kind) { mGuideShapeKind = kind; }
    u32 GetGuideShapeKind() const { return mGuideShapeKind; }
    void SetCircleRadius(float radius) { mCircleRadius = radius; }
    float GetCircleRadius() const { return mCircleRadius; }
    void SetCircleCentre(const Vector3& p) { mCircleCentre = p; }
    const Vector3& GetCircleCentre() const { return mCircleCentre; }
    void SetCircleNormal(const Vector3& n) { mCircleNormal = n; }
    const Vector3& GetCircleNormal() const { return mCircleNormal; }
    // Guide outlines; clearing keeps the storage. Points past the count
    // read as zero.
    bool AddOutlineAPoint(const Vector3& p) { return mOutlineA.Add(p) >= 0; }
    bool AddOutlineBPoint(const Vector3& p) { return mOutlineB.Add(p) >= 0; }
    void ClearOutlineA() { mOutlineA.Clear(false); }
    void ClearOutlineB() { mOutlineB.Clear(false); }
    u32 GetOutlineACount() const { return mOutlineA.GetCount(); }
    Vector3 GetOutlineAPoint(u32 i) const { return i < mOutlineA.GetCount() ? mOutlineA[i] : Vector3{0, 0, 0}; }
    u32 GetOutlineBCount() const { return mOutlineB.GetCount(); }
    Vector3 GetOutlineBPoint(u32 i) const { return i < mOutlineB.GetCount() ? mOutlineB[i] : Vector3{0, 0, 0}; }
    const TerrainGroundVertexList& GetTerrainBrushQuad() const { return mTerrainBrushQuad; }
    // Owned reference-counted object shown with guide shape kind 5; the
    // tool releases it in Reset. Takes over the caller's reference.
    void SetGuideObject(RefCounted* object);
    RefCounted* GetGuideObject() const { return mGuideObject; }
    void SetGridCellSize(float size) { mGridCellSize = size; }
    float GetGridCellSize() const { return mGridCellSize; }
    void SetGridCellCount(u32 count) { mGridCellCount = count; }
    u32 GetGridCellCount() const { return mGridCellCount; }
    void SetMessage(const String& text) { mMessage.Set(text); }
    const String& GetMessage() const { return mMessage; }

    Object* GetHoveredObject() const { return mHoveredObject; }
    const Vector3& GetHoverPoint() const { return mHoverPoint; }
    GFXMaterial* GetHoveredSubsetMaterial() const { return mHoveredSubsetMaterial; }
    i32 GetHoveredSubset() const { return mHoveredSubset; }
    i32 GetHoveredTriangle() const { return mHoveredTriangle; }
    i32 GetHoveredTerrainChunk() const { return mHoveredTerrainChunk; }
    u32 GetEditMode() const { return mEditMode; }

    // [SELECTION]
    u32 GetSelectedObjectCount() const { return mSelectedObjects.GetCount(); }
    // Null past the count.
    Object* GetSelectedObject(u32 i) const {
        return i < mSelectedObjects.GetCount() ? mSelectedObjects[i] : nullptr;
    }
    const ObjectList& GetSelectedObjects() const { return mSelectedObjects; }
    bool IsObjectSelected(const Object* object) const { return (GetMark(object) & kMarkSelected) != 0; }
    // The object's editor mark word (0x1 selected, 0x2 through a group).
    u32 GetMark(const Object* object) const;
    // Kind masks: 0x7FFFFFFF every object, 0 objects without attribute
    // bits, else objects sharing a bit with the mask.
    static bool AcceptsKind(const Object* object, u32 mask);
    u32 CountSelected(u32 mask) const;
    bool AllSelectedMatch(u32 mask) const;
    // 0 nothing, 1 exactly one, 2 one selected group holds every other,
    // 3 more than one, 4 the focus object is selected, 5 a group is
    // selected; false for any other kind.
    bool QuerySelection(u32 kind) const;
    Object* FirstSelected(u32 mask, bool topLevelOnly) const;
    Object* LastSelected(u32 mask, bool topLevelOnly) const;
    // The next accepted object after `after`; moves the cursor to it.
    Object* NextSelected(const Object* after, u32 mask, bool topLevelOnly);
    void ToggleObject(Object* object);
    void SetObjectSelected(Object* object, bool select);
    void SelectGroup(Object* object, bool select);
    void RefreshAxes() { SetAllAxesEnabled(1); }
    // With clearMarks the scene's objects lose mark bits 0x1 and 0x2.
    void ClearObjectSelection(bool clearMarks);

    // [INDEX LISTS]
    // Getters give 0 (a curve point: 0xFFFFFFFF) past the count.
    u32 GetSelectedNavigationNodeCount() const { return mSelectedNavigationNodes.GetCount(); }
    i32 GetSelectedNavigationNode(u32 i) const { return At(mSelectedNavigationNodes, i); }
    u32 GetSelectedTerrainChunkCount() const { return mSelectedTerrainChunks.GetCount(); }
    i32 GetSelectedTerrainChunk(u32 i) const { return At(mSelectedTerrainChunks, i); }
    u32 GetAuxACount() const { return mAuxIndexListA.GetCount(); }
    i32 GetAuxA(u32 i) const { return At(mAuxIndexListA, i); }
    u32 GetAuxBCount() const { return mAuxIndexListB.GetCount(); }
    i32 GetAuxB(u32 i) const { return At(mAuxIndexListB, i); }
    u32 GetSelectedMaterialLayerCount() const { return mSelectedTerrainMaterialLayers.GetCount(); }
    i32 GetSelectedMaterialLayer(u32 i) const { return At(mSelectedTerrainMaterialLayers, i); }
    u32 GetSelectedCurveLayerCount() const { return mSelectedTerrainCurveLayers.GetCount(); }
    i32 GetSelectedCurveLayer(u32 i) const { return At(mSelectedTerrainCurveLayers, i); }
    u32 GetSelectedCurvePointCount() const { return mSelectedCurvePoints.GetCount(); }
    u32 GetSelectedCurvePoint(u32 i) const {
        return i < mSelectedCurvePoints.GetCount() ? mSelectedCurvePoints[i] : kNoCurvePoint;
    }
    u32 GetSelectedFaceCount() const { return mSelectedFaces.GetCount(); }
    i32 GetSelectedFace(u32 i) const { return At(mSelectedFaces, i); }

    void AddOrRemoveTerrainChunk(i32 index, bool add, bool allowDuplicate);
    void AddOrRemoveAuxA(i32 value, bool add);
    void AddOrRemoveAuxB(i32 value, bool add);
    void AddOrRemoveMaterialLayer(i32 index, bool add);
    void AddOrRemoveCurveLayer(i32 index, bool add);
    void AddOrRemoveCurvePoint(u32 id, bool add);
    void ToggleTerrainChunk(i32 index);
    void ToggleCurvePoint(u32 id);
    void ClearTerrainChunks() { mSelectedTerrainChunks.Clear(false); }
    void ClearAuxA() { mAuxIndexListA.Clear(false); }
    void ClearAuxB() { mAuxIndexListB.Clear(false); }
    void ClearMaterialLayers() { mSelectedTerrainMaterialLayers.Clear(false); }
    void ClearCurveLayers() { mSelectedTerrainCurveLayers.Clear(false); }
    void ClearCurvePoints() { mSelectedCurvePoints.Clear(false); }
    // Clears the nodes' editor bits (when the scene has a mesh) and the list.
    void ClearNavigationSelection();

    // [CURVE POINTS]
    // Layer in bits 20-31, curve in 8-19, point in 0-7; 0xFFFFFFFF for a
    // point above 255 or a curve or layer above 4,095.
    static u32 PackCurvePoint(u32 layer, u32 curve, u32 point);
    static void UnpackCurvePoint(u32 id, u32& layer, u32& curve, u32& point);
    // -1 on an empty list.
    i64 GetLastSelectedCurvePoint() const;
    // (0, 0, 0) on an empty list or for a point the terrain lacks.
    Vector3 GetLastSelectedCurvePointPosition() const;
    Vector3 GetSelectedCurvePointPosition(u32 i) const;
    // The control point's position; false when the terrain lacks it.
    bool GetCurvePointPosition(u32 id, Vector3& position) const;
    void DeleteSelectedCurvePoints();

    // [EDIT MODE]
    void SetEditMode(u32 mode);

    // [CLIPBOARD]
    void CopySelectionToClipboard();
    void ReleaseClipboard();
    const ObjectList& GetClipboard() const { return mClipboard; }
    void DeleteObject(Object* object);
    // The object added back under a new id, or null.
    Object* RestoreLastDeleted();
    void ReleaseDeletedObjects();
    u32 GetDeletedObjectCount() const { return mDeletedObjects.GetCount(); }

    // [FILTER AND BRUSH]
    void SetFilterText(const String& text);
    const String& GetFilterText() const { return mFilterText; }
    u32 GetFilterWordCount() const { return mFilterWords.GetCount(); }
    const String& GetFilterWord(u32 i) const;
    // Rebuilds the ground quad around centre (c0, c1) of size (s0, s1);
    // false without a terrain or when no vertex was built.
    bool SetTerrainBrush(const Vector2& centre, const Vector2& size);

    // [PICKING] (SceneEditToolPicking.cpp)
    bool IsShown(const Object* object) const;
    void UpdateHover();
    void SelectInRectangle(bool select);
    void ToggleInRectangle();
    // Planes (a, b, c, d) with a x + b y + c z + d = 0; false when they
    // have no single common point.
    static bool IntersectThreePlanes(const Plane& p, const Plane& q, const Plane& r, Vector3& point);
    // True when the current layer index is valid and that layer is locked.
    bool IsCurrentLayerLocked() const;

    // [MANIPULATOR] (SceneEditToolManipulator.cpp)
    void UpdateManipulatorSize();
    void UpdateHandleHover();
    void RefreshManipulator() {
        UpdateManipulatorSize();
        UpdateHandleHover();
    }
    void SetManipulatorMode(u32 mode);
    void SetGroundMode(u32 value);
    bool IsHandleOffered(u32 axis) const;
    Vector3 GetMoveDelta(const Segment& fromRay, const Segment& toRay) const;
    Vector3 GetGroundMoveDelta(const Segment& fromRay, const Segment& toRay) const;
    Quaternion GetRotation(const Segment& fromRay, const Segment& toRay) const;
    Vector3 GetScaleFactors(const Segment& fromRay, const Segment& toRay, const Vector3& uniformAxis) const;
    bool GetSelectionBoundingBox(Box& box) const;
    bool GetSelectionBoundingSphere(Sphere& sphere) const;

    // [FACES] (SceneEditToolFaces.cpp)
    void SetFaceEditObject(Object* object);
    void ToggleFace(i32 subset, i32 triangle);
    bool SplitSelectedFaces(GFXMesh** restMesh, GFXMesh** selectedMesh, const String& restName,
                            const String& selectedName);

    // [LAYERS] (SceneEditToolLayers.cpp)
    // Layer colours by index: 0x575757FF, 0x57CC57FF, 0x5757CCFF,
    // 0x575700FF, green and blue raised every four layers.
    static u32 DefaultLayerColour(u32 index);
    // Moves a colour away from black and white, alpha to 255.
    static u32 AdjustLayerColour(u32 colour);
    bool AddLayer(u16& index);
    void RemoveLayer(u16 index);
    void RemoveAllLayersButCurrent();
    void SwapLayers(u16 a, u16 b);
    u16 GetLayerCount() const { return static_cast<u16>(mLayers.GetCount()); }
    u16 GetCurrentLayer() const { return mCurrentLayer; }
    // Nothing for an index at or past the count.
    void SetCurrentLayer(u16 index);
    // Empty for an index out of range.
    const String& GetLayerName(u16 index) const;
    bool SetLayerName(u16 index, const String& name);
    // 0x808080FF out of range.
    u32 GetLayerColour(u16 index) const;
    bool SetLayerColour(u16 index, u32 colour);
    bool SetLayerFlag1(u16 index, bool on);
    bool SetLayerLocked(u16 index, bool on);
    bool IsLayerFlag1(u16 index) const;
    bool IsLayerLocked(u16 index) const;
    u32 GetLayerObjectCount(u16 index) const;
    // Null for a layer or object index out of range.
    Object* GetLayerObject(u16 index, u32 i) const;
    // False when the index is out of range or the list cannot grow.
    bool AddLayerObject(u16 index, Object* object);
    // Null out of range.
    const EditToolLayer* GetLayer(u16 index) const { return index < mLayers.GetCount() ? &mLayers[index] : nullptr; }

    // [SETTINGS FILE] (SceneEditToolLayers.cpp)
    const EditToolSettings& GetSettings() const { return mSettings; }
    EditToolSettings& EditSettings() { return mSettings; }
    // Writes the settings and layers at version 9; 1 on success.
    i32 SaveSettings(File& file) const;
    // Reads a file of any version up to 9; 0, with a logged error, for a
    // short file, an oversized count or a bad current layer, keeping what
    // was read.
    i32 LoadSettings(File& file);
    i32 CopySettingsFrom(const SceneEditTool& other);

    float GetOption1() const { return mSettings.option1; }
    void SetOption1(float v) { mSettings.option1 = v; }
    u32 GetOption2() const { return mSettings.option2; }
    void SetOption2(u32 v) { mSettings.option2 = v; }
    u8 GetOption3() const { return mSettings.option3 != 0 ? 1 : 0; }
    void SetOption3(u8 v) { mSettings.option3 = v; }
    u8 GetOption4() const { return mSettings.option4 != 0 ? 1 : 0; }
    void SetOption4(u8 v) { mSettings.option4 = v; }
    u16 GetOption5() const { return mSettings.option5; }
    void SetOption5(u16 v) { mSettings.option5 = v; }
    float GetOption6() const { return mSettings.option6; }
    void SetOption6(float v) { mSettings.option6 = v; }
    float GetOption7() const { return mSettings.option7; }
    void SetOption7(float v) { mSettings.option7 = v; }
    float GetOption8() const { return mSettings.option8; }
    void SetOption8(float v) { mSettings.option8 = v; }
    u8 GetOption9() const { return mSettings.option9 != 0 ? 1 : 0; }
    void SetOption9(u8 v) { mSettings.option9 = v; }
    u8 GetOption10() const { return mSettings.option10 != 0 ? 1 : 0; }
    void SetOption10(u8 v) { mSettings.option10 = v; }
    u8 GetOption11() const { return mSettings.option11; }
    void SetOption11(u8 v) { mSettings.option11 = v; }
    u8 GetOption12() const { return mSettings.option12; }
    void SetOption12(u8 v) { mSettings.option12 = v; }
    u8 GetOption13() const { return mSettings.option13; }
    void SetOption13(u8 v) { mSettings.option13 = v; }
    u8 GetOption14() const { return mSettings.option14 != 0 ? 1 : 0; }
    void SetOption14(u8 v) { mSettings.option14 = v; }
    u8 GetOption15() const { return mSettings.option15; }
    void SetOption15(u8 v) { mSettings.option15 = v; }
    u8 GetOption16() const { return mSettings.option16 != 0 ? 1 : 0; }
    void SetOption16(u8 v) { mSettings.option16 = v; }
    float GetOption17() const { return mSettings.option17; }
    void SetOption17(float v) { mSettings.option17 = v; }
    float GetOption18() const { return mSettings.option18; }
    void SetOption18(float v) { mSettings.option18 = v; }
    float GetOption19() const { return mSettings.option19; }
    void SetOption19(float v) { mSettings.option19 = v; }

    // Read only by the debug pass: selected shapes drawn dimmed.
    void SetDimSelection(bool on) { mDimSelection = on ? 1 : 0; }
    bool GetDimSelection() const { return mDimSelection != 0; }

private:
    template <typename T>
    static T At(const Array<T, kMemoryTagObjects>& list, u32 i) {
        return i < list.GetCount() ? list[i] : T(0);
    }
    // Removes the first occurrence; false when absent.
    template <typename T>
    static bool RemoveFirst(Array<T, kMemoryTagObjects>& list, T value) {
        for (u32 i = 0; i < list.GetCount(); ++i) {
            if (list[i] == value) {
                list.RemoveAt(i);
                return true;
            }
        }
        return false;
    }
    template <typename T>
    static bool Contains(const Array<T, kMemoryTagObjects>& list, T value) {
        for (u32 i = 0; i < list.GetCount(); ++i) {
            if (list[i] == value) {
                return true;
            }
        }
        return false;
    }
    void SetMark(const Object* object, u32 mark);
    // Topmost ancestor, or null for an object without a parent.
    Object* FindRoot(Object* object) const;
    // Number of steps a parent or group walk may take.
    u32 WalkLimit() const;
    void SelectGroupWalk(Object* object, bool select, u32 depth);
    void ApplySelection(Object* object, bool select);
    // Picking helpers (SceneEditToolPicking.cpp).
    void TestPickVolumes(Object* object, Object* camera, float viewHeight, Object*& best, float& bestDistance) const;
    // Rectangle selection: action 0 select, 1 deselect, 2 toggle.
    void ApplyRectangle(u32 action);
    // Layer reading helpers (SceneEditToolLayers.cpp).
    bool ReadLayers(File& file);

    // [FIELDS] in the order of the tool's data model.
    Scene* mScene = nullptr;
    Object* mFocusObject = nullptr;
    Object* mFaceEditObject = nullptr;
    Object* mFaceHighlight = nullptr;
    u32 mSelectionCursor = 0;
    ObjectList mSelectedObjects;
    ObjectList mClipboard;
    ObjectList mDeletedObjects;
    IndexList mSelectedNavigationNodes;
    IndexList mSelectedTerrainChunks;
    IndexList mAuxIndexListA;
    IndexList mAuxIndexListB;
    IndexList mSelectedTerrainMaterialLayers;
    IndexList mSelectedTerrainCurveLayers;
    IdList mSelectedCurvePoints;
    IndexList mSelectedFaces;
    Array<EditToolLayer, kMemoryTagObjects> mLayers;
    u16 mCurrentLayer = 0;
    Object* mHoveredObject = nullptr;
    GFXMaterial* mHoveredSubsetMaterial = nullptr;
    Vector3 mHoverPoint = {0.0f, 0.0f, 0.0f};
    i32 mHoveredSubset = -1;
    i32 mHoveredTriangle = -1;
    i32 mHoveredTerrainChunk = -1;
    u32 mManipulatorMode = 0;
    u32 mGroundMode = 0;
    float mManipulatorSize = 0.0f;
    u8 mActiveAxis = 0;
    Segment mPickRay = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    Segment mPreviousPickRay = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    u8 mManipulatorLocked = 0;
    u8 mDragging = 0;
    u8 mAxisEnabled[9] = {};
    u32 mSelectChildren = 0;
    u32 mRectangleDrag = 0;
    u32 mEditMode = 0;
    u32 mFlags = kInitialFlags;
    u32 mLocalMoveAxes = 0;
    float mRectangle[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 mRulerOn = 0;
    Vector3 mRulerStart = {0.0f, 0.0f, 0.0f};
    Vector3 mRulerEnd = {0.0f, 0.0f, 0.0f};
    u32 mGuideShapeKind = 0;
    float mCircleRadius = 1.0f;
    Vector3 mCircleCentre = {0.0f, 0.0f, 0.0f};
    Vector3 mCircleNormal = {0.0f, 1.0f, 0.0f};
    Array<Vector3, kMemoryTagObjects> mOutlineA;
    Array<Vector3, kMemoryTagObjects> mOutlineB;
    TerrainGroundVertexList mTerrainBrushQuad;
    RefCounted* mGuideObject = nullptr;
    float mGridCellSize = 1.0f;
    u32 mGridCellCount = 20;
    String mMessage;
    String mFilterText;
    Array<String, kMemoryTagObjects> mFilterWords;
    EditToolSettings mSettings;
    // Editor marks by object creation serial (the Object record has no
    // field for them); an object without an entry has mark 0.
    SortedHashTable<u32, u32, kMemoryTagObjects> mMarks;
    u8 mDimSelection = 0;

    // [FACES] state (SceneEditToolFaces.cpp): the subset the selected
    // triangles were toggled in, -1 while none is selected.
    i32 mFaceSubset = -1;
};
