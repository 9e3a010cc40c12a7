// SceneEditTool: state, accessors, selection rules, index lists, curve
// points, edit mode, clipboard and deleted objects, filter text and brush.
//
// Sections: [LIFETIME] [MARKS] [SELECTION QUERIES] [SELECTION EDITS]
// [INDEX LISTS] [CURVE POINTS] [EDIT MODE] [CLIPBOARD] [FILTER AND BRUSH]

#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"

#include <algorithm>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// ---- [LIFETIME]

SceneEditTool::SceneEditTool() {
    u16 index = 0;
    AddLayer(index);
}

// Reset must run before the lists are cleared: it walks mClipboard and mDeletedObjects to release
// the references they hold. Clearing those arrays first would leave nothing to walk, and the
// objects would leak.
SceneEditTool::~SceneEditTool() {
    Reset();
    mFilterWords.Clear(true);
    mFilterText.Clear();
    mMessage.Clear();
    mTerrainBrushQuad.Clear(true);
    mOutlineA.Clear(true);
    mOutlineB.Clear(true);
    mLayers.Clear(true);
    mSelectedNavigationNodes.Clear(true);
    mSelectedTerrainChunks.Clear(true);
    mAuxIndexListA.Clear(true);
    mAuxIndexListB.Clear(true);
    mSelectedTerrainMaterialLayers.Clear(true);
    mSelectedTerrainCurveLayers.Clear(true);
    mSelectedCurvePoints.Clear(true);
    mSelectedFaces.Clear(true);
    mSelectedObjects.Clear(true);
    mClipboard.Clear(true);
    mDeletedObjects.Clear(true);
    mMarks.Clear(true);
}

void SceneEditTool::Destroy(SceneEditTool* tool) { MEM_DELETE(tool); }

// Also serves as the first half of the destructor, so it gives up references as well as resetting
// fields. Each owning pointer is nulled and each owning list emptied after its release, so a Reset
// followed by destruction does not release anything twice.
void SceneEditTool::Reset() {
    mDimSelection = 0;
    SetFilterText(String());
    RemoveAllLayersButCurrent();
    SetAllAxesEnabled(0);

    // mSelectedObjects holds borrowed pointers, added without AddRef, so emptying it releases
    // nothing. Passing true also strips the selection bits from the marks of the scene's objects;
    // other mark bits survive a Reset.
    ClearObjectSelection(true);
    mSelectedTerrainChunks.Clear(false);
    mSelectedTerrainMaterialLayers.Clear(false);
    mAuxIndexListA.Clear(false);
    mSelectedTerrainCurveLayers.Clear(false);
    mSelectedCurvePoints.Clear(false);
    mAuxIndexListB.Clear(false);

    ReleaseClipboard();
    ReleaseDeletedObjects();
    if (mGuideObject != nullptr) {
        mGuideObject->Release();
        mGuideObject = nullptr;
    }
    if (mFaceHighlight != nullptr) {
        mFaceHighlight->Release();
        mFaceHighlight = nullptr;
    }

    mRulerOn = 0;
    mFlags = kInitialFlags;
    mManipulatorMode = 0;
    mHoveredTerrainChunk = -1;
    mGroundMode = 0;
    mActiveAxis = 0;
    mManipulatorLocked = 0;
    mLocalMoveAxes = 0;
    mHoveredObject = nullptr;
    mHoveredSubsetMaterial = nullptr;
    mHoveredSubset = -1;
    mSelectChildren = 0;
    mDragging = 0;
    mRectangleDrag = 0;
    mEditMode = 0;
}

// Takes over the caller's reference: there is no AddRef here, and Reset later calls Release.
// Passing the object already held skips the Release, since the pointer stays in use; passing null
// just drops the current one.
void SceneEditTool::SetGuideObject(RefCounted* object) {
    if (mGuideObject != nullptr && mGuideObject != object) {
        mGuideObject->Release();
    }
    mGuideObject = object;
}

// ---- [MARKS]

u32 SceneEditTool::GetMark(const Object* object) const {
    // Marks live in a side table keyed by creation serial, not in the object. A missing entry and
    // a null object both read as 0, so callers can test bits without checking for presence first.
    u32 index = 0;
    if (object == nullptr || !mMarks.Find(object->GetCreationSerial(), &index)) {
        return 0;
    }
    return mMarks.GetValueAt(index);
}

// Keeps the table sparse: a mark of 0 is never stored, and setting 0 removes the entry. Callers
// that change a single bit must pass the old mark combined with the change, because the whole
// value is replaced.
void SceneEditTool::SetMark(const Object* object, u32 mark) {
    if (object == nullptr) {
        return;
    }
    const u32 serial = object->GetCreationSerial();
    u32 index = 0;
    if (mMarks.Find(serial, &index)) {
        if (mark == 0) {
            mMarks.RemoveAt(index);
        } else {
            mMarks.GetValueAt(index) = mark;
        }
    } else if (mark != 0 && !mMarks.Add(serial, mark)) {
        Log::Error(0, "Edit tool: cannot store an editor mark");
    }
}

// Bounds both the parent steps in FindRoot and the recursion depth in SelectGroupWalk. Without a
// scene there is no object count to go by, so a fixed cap is used.
u32 SceneEditTool::WalkLimit() const {
    // A walk longer than the scene's object count is a cycle in scene data.
    return mScene != nullptr ? mScene->GetObjectCount() + 1 : 1024;
}

// Returns null for an object without a parent, not the object itself; ApplySelection relies on
// this to tell top-level objects from children. With A the parent of B and B the parent of C,
// FindRoot(C) gives A and FindRoot(A) gives null.
Object* SceneEditTool::FindRoot(Object* object) const {
    if (object == nullptr || (object->GetStateFlags() & Object::kStateHasParent) == 0) {
        return nullptr;
    }
    Object* root = object;
    for (u32 steps = WalkLimit(); steps > 0; --steps) {
        if ((root->GetStateFlags() & Object::kStateHasParent) == 0 || root->GetParent() == nullptr) {
            break;
        }
        root = root->GetParent();
    }
    return root;
}

// ---- [SELECTION QUERIES]

bool SceneEditTool::AcceptsKind(const Object* object, u32 mask) {
    // The mask has two special values. kAllKinds is tested first because it must also accept
    // objects with no attribute kinds, which the bit test at the end would reject. A mask of 0
    // accepts only those objects. Otherwise one shared bit is enough: kinds 0x2 passes mask 0x3.
    const u32 kinds = object->GetAttributeKinds();
    if (mask == kAllKinds) {
        return true;
    }
    if (mask == 0) {
        return kinds == 0;
    }
    return (kinds & mask) != 0;
}

u32 SceneEditTool::CountSelected(u32 mask) const {
    if (mask == kAllKinds) {
        return mSelectedObjects.GetCount();
    }
    u32 count = 0;
    for (u32 i = 0; i < mSelectedObjects.GetCount(); ++i) {
        count += AcceptsKind(mSelectedObjects[i], mask) ? 1 : 0;
    }
    return count;
}

// An empty selection matches any mask, since both counts are 0. Callers that need at least one
// object must check for that separately.
bool SceneEditTool::AllSelectedMatch(u32 mask) const { return CountSelected(mask) == mSelectedObjects.GetCount(); }

// The codes ask: 0 nothing selected, 1 exactly one object, 2 a selected group that holds the rest
// of the selection, 3 more than one object, 4 the focus object is selected, 5 at least one group
// is selected. Other codes answer false.
bool SceneEditTool::QuerySelection(u32 kind) const {
    const u32 count = mSelectedObjects.GetCount();
    switch (kind) {
        case 0:
            return count == 0;
        case 1:
            return count == 1;
        case 2:
            for (u32 g = 0; g < count; ++g) {
                const Object* group = mSelectedObjects[g];
                if ((group->GetAttributeKinds() & Object::kAttributeGroup) == 0) {
                    continue;
                }
                bool holdsAll = true;
                for (u32 i = 0; i < count && holdsAll; ++i) {
                    // The group is not its own ancestor, so its own slot is skipped. As a result,
                    // a single selected group passes this test with nothing else to check.
                    holdsAll = i == g || group->IsAncestorOf(mSelectedObjects[i]);
                }
                if (holdsAll) {
                    return true;
                }
            }
            return false;
        case 3:
            return count > 1;
        case 4:
            return mFocusObject != nullptr && Contains(mSelectedObjects, mFocusObject);
        case 5:
            for (u32 i = 0; i < count; ++i) {
                if ((mSelectedObjects[i]->GetAttributeKinds() & Object::kAttributeGroup) != 0) {
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

namespace {

bool AcceptsSelected(const Object* object, u32 mask, bool topLevelOnly) {
    return SceneEditTool::AcceptsKind(object, mask) &&
           (!topLevelOnly || (object->GetStateFlags() & Object::kStateHasParent) == 0);
}

}  // namespace

Object* SceneEditTool::FirstSelected(u32 mask, bool topLevelOnly) const {
    for (u32 i = 0; i < mSelectedObjects.GetCount(); ++i) {
        if (AcceptsSelected(mSelectedObjects[i], mask, topLevelOnly)) {
            return mSelectedObjects[i];
        }
    }
    return nullptr;
}

Object* SceneEditTool::LastSelected(u32 mask, bool topLevelOnly) const {
    for (u32 i = mSelectedObjects.GetCount(); i > 0; --i) {
        if (AcceptsSelected(mSelectedObjects[i - 1], mask, topLevelOnly)) {
            return mSelectedObjects[i - 1];
        }
    }
    return nullptr;
}

// Steps through the selection from the object returned last. An object that is no longer selected
// ends the walk with null, so a loop that deselects as it goes must fetch the next object before
// it removes the current one.
Object* SceneEditTool::NextSelected(const Object* after, u32 mask, bool topLevelOnly) {
    const u32 count = mSelectedObjects.GetCount();
    u32 position = count;
    // The cursor is only a hint and is checked against the list before use, because edits may have
    // moved entries. When it holds, a full loop avoids searching from the start on every step.
    if (mSelectionCursor < count && mSelectedObjects[mSelectionCursor] == after) {
        position = mSelectionCursor;
    } else {
        for (u32 i = 0; i < count; ++i) {
            if (mSelectedObjects[i] == after) {
                position = i;
                break;
            }
        }
    }
    if (position == count) {
        return nullptr;
    }
    for (u32 i = position + 1; i < count; ++i) {
        if (AcceptsSelected(mSelectedObjects[i], mask, topLevelOnly)) {
            mSelectionCursor = i;
            return mSelectedObjects[i];
        }
    }
    return nullptr;
}

// ---- [SELECTION EDITS]

void SceneEditTool::ApplySelection(Object* object, bool select) {
    // The object must not be null; ToggleObject and SetObjectSelected check this before calling. A
    // null root means the object has no parent and is handled directly, as is any object while
    // mSelectChildren is set.
    Object* root = FindRoot(object);
    if (root == nullptr || mSelectChildren != 0) {
        const bool isGroup = (object->GetAttributeKinds() & Object::kAttributeGroup) != 0;
        // With mSelectChildren set, a group is treated like a single object and its children are
        // left alone. Otherwise its whole subtree follows it.
        if (isGroup && mSelectChildren == 0) {
            SelectGroup(object, select);
        } else if (select) {
            if ((GetMark(object) & kMarkSelected) == 0 && !Contains(mSelectedObjects, object)) {
                // On a failed add the mark is left unset, so it does not claim a selection that
                // the list lacks.
                if (mSelectedObjects.Add(object) < 0) {
                    return;
                }
            }
            SetMark(object, GetMark(object) | kMarkSelected);
        } else {
            RemoveFirst(mSelectedObjects, object);
            SetMark(object, GetMark(object) & ~(kMarkSelected | kMarkInGroup));
        }
    } else if (mRectangleDrag == 0) {
        ToggleObject(root);
    }
}

void SceneEditTool::ToggleObject(Object* object) {
    if (object == nullptr) {
        return;
    }
    ApplySelection(object, !IsObjectSelected(object));
    RefreshAxes();
}

void SceneEditTool::SetObjectSelected(Object* object, bool select) {
    if (object == nullptr) {
        return;
    }
    ApplySelection(object, select);
    RefreshAxes();
}

void SceneEditTool::SelectGroup(Object* object, bool select) {
    if (object != nullptr) {
        SelectGroupWalk(object, select, 0);
    }
}

// Walks the subtree depth first, handling each child in its parent's loop and the starting object
// last. When all are newly selected, the group therefore follows its children in mSelectedObjects,
// and LastSelected with kAllKinds finds the group. The depth limit stops the recursion if groups
// contain each other.
void SceneEditTool::SelectGroupWalk(Object* object, bool select, u32 depth) {
    if (depth > WalkLimit()) {
        return;
    }
    if (const ObjectGroupAttributes* group = object->GetGroupAttributes()) {
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            Object* child = group->GetChildAt(i);
            if (child == nullptr) {
                continue;
            }
            const u32 mark = GetMark(child);
            if (select) {
                // An already selected child is not added again but still gains kMarkInGroup. If
                // the add fails, the child stays unmarked and its own subtree is skipped.
                if ((mark & kMarkSelected) == 0 && mSelectedObjects.Add(child) < 0) {
                    continue;
                }
                SetMark(child, mark | kMarkSelected | kMarkInGroup);
            } else {
                if ((mark & kMarkSelected) != 0) {
                    RemoveFirst(mSelectedObjects, child);
                }
                SetMark(child, mark & ~(kMarkSelected | kMarkInGroup));
            }
            if (child->GetGroupAttributes() != nullptr) {
                SelectGroupWalk(child, select, depth + 1);
            }
        }
    }
    // Nested groups were already listed and marked by the loop of the call above, so only the
    // outermost call goes on to handle its own object. That object does not receive kMarkInGroup,
    // which is for members reached through a group.
    if (depth != 0) {
        return;
    }
    const u32 mark = GetMark(object);
    if (select) {
        if ((mark & kMarkSelected) == 0 && mSelectedObjects.Add(object) < 0) {
            return;
        }
        SetMark(object, mark | kMarkSelected);
    } else {
        SetMark(object, mark & ~(kMarkSelected | kMarkInGroup));
        RemoveFirst(mSelectedObjects, object);
    }
}

void SceneEditTool::ClearObjectSelection(bool clearMarks) {
    if (clearMarks && mScene != nullptr) {
        for (u32 i = 0; i < mScene->GetObjectCount(); ++i) {
            const Object* object = mScene->GetObjectAt(i);
            if (object == nullptr) {
                break;
            }
            // Clears just the two selection bits. If no other bits remain, SetMark drops the entry
            // from the table.
            SetMark(object, GetMark(object) & ~(kMarkSelected | kMarkInGroup));
        }
    }
    mSelectedObjects.Clear(false);
}

// ---- [INDEX LISTS]

namespace {

template <typename T>
void AddOrRemove(Array<T, kMemoryTagObjects>& list, T value, bool add, bool allowDuplicate) {
    // A found value equal to the count means the value is absent. Removal takes out the first
    // match only, so a value added twice with allowDuplicate needs two removals.
    u32 found = list.GetCount();
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == value) {
            found = i;
            break;
        }
    }
    if (add) {
        if (found == list.GetCount() || allowDuplicate) {
            list.Add(value);
        }
    } else if (found < list.GetCount()) {
        list.RemoveAt(found);
    }
}

template <typename T>
void Toggle(Array<T, kMemoryTagObjects>& list, T value) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == value) {
            list.RemoveAt(i);
            return;
        }
    }
    list.Add(value);
}

}  // namespace

void SceneEditTool::AddOrRemoveTerrainChunk(i32 index, bool add, bool allowDuplicate) {
    AddOrRemove(mSelectedTerrainChunks, index, add, allowDuplicate);
}
void SceneEditTool::AddOrRemoveAuxA(i32 value, bool add) { AddOrRemove(mAuxIndexListA, value, add, false); }
void SceneEditTool::AddOrRemoveAuxB(i32 value, bool add) { AddOrRemove(mAuxIndexListB, value, add, false); }
void SceneEditTool::AddOrRemoveMaterialLayer(i32 index, bool add) {
    AddOrRemove(mSelectedTerrainMaterialLayers, index, add, false);
}
void SceneEditTool::AddOrRemoveCurveLayer(i32 index, bool add) {
    AddOrRemove(mSelectedTerrainCurveLayers, index, add, false);
}
void SceneEditTool::AddOrRemoveCurvePoint(u32 id, bool add) { AddOrRemove(mSelectedCurvePoints, id, add, false); }
void SceneEditTool::ToggleTerrainChunk(i32 index) { Toggle(mSelectedTerrainChunks, index); }
void SceneEditTool::ToggleCurvePoint(u32 id) { Toggle(mSelectedCurvePoints, id); }

void SceneEditTool::ClearNavigationSelection() {
    SceneNavigationMesh* mesh = mScene != nullptr ? mScene->GetNavigationMesh() : nullptr;
    if (mesh != nullptr) {
        // Resets the flag on every node of the mesh instead of only the listed ones, so the flags
        // end up clear even where they and the list disagree.
        for (u32 i = 0; i < mesh->GetNodeCount(); ++i) {
            mesh->SetNodeEditorFlag(i, 0x1, false);
        }
    }
    mSelectedNavigationNodes.Clear(false);
}

// ---- [CURVE POINTS]

u32 SceneEditTool::PackCurvePoint(u32 layer, u32 curve, u32 point) {
    if (layer > 0xFFF || curve > 0xFFF || point > 0xFF) {
        return kNoCurvePoint;
    }
    return (layer << 20) | (curve << 8) | point;
}

void SceneEditTool::UnpackCurvePoint(u32 id, u32& layer, u32& curve, u32& point) {
    layer = id >> 20;
    curve = (id >> 8) & 0xFFF;
    point = id & 0xFF;
}

// The result is 64 bits wide so that -1 for an empty selection cannot collide with an id, which
// may use all 32 unsigned bits.
i64 SceneEditTool::GetLastSelectedCurvePoint() const {
    const u32 count = mSelectedCurvePoints.GetCount();
    return count == 0 ? -1 : static_cast<i64>(mSelectedCurvePoints[count - 1]);
}

// Ids are plain indices and can outlive the point they name, so the curve and the point count are
// checked on each call. On false, position is left untouched.
bool SceneEditTool::GetCurvePointPosition(u32 id, Vector3& position) const {
    const Terrain* terrain = mScene != nullptr ? mScene->GetTerrain() : nullptr;
    if (terrain == nullptr || id == kNoCurvePoint) {
        return false;
    }
    u32 layer = 0, curve = 0, point = 0;
    UnpackCurvePoint(id, layer, curve, point);
    const Curve* record = terrain->GetCurve(layer, curve);
    if (record == nullptr || point >= record->GetPointCount()) {
        return false;
    }
    position = record->GetPoint(point).position;
    return true;
}

// The origin is returned both for an empty selection and for an id that no longer resolves. To
// tell these from a point that lies at the origin, call GetCurvePointPosition and test its result.
Vector3 SceneEditTool::GetLastSelectedCurvePointPosition() const {
    const u32 count = mSelectedCurvePoints.GetCount();
    Vector3 position = {0.0f, 0.0f, 0.0f};
    if (count != 0 && !GetCurvePointPosition(mSelectedCurvePoints[count - 1], position)) {
        position = {0.0f, 0.0f, 0.0f};
    }
    return position;
}

Vector3 SceneEditTool::GetSelectedCurvePointPosition(u32 i) const {
    Vector3 position = {0.0f, 0.0f, 0.0f};
    if (i < mSelectedCurvePoints.GetCount() && !GetCurvePointPosition(mSelectedCurvePoints[i], position)) {
        position = {0.0f, 0.0f, 0.0f};
    }
    return position;
}

void SceneEditTool::DeleteSelectedCurvePoints() {
    u32* ids = mSelectedCurvePoints.GetItems();
    // Descending ids put higher points before lower ones within a curve, and higher curves first
    // within a layer. Removing point 5 before point 2 keeps index 2 valid; in the opposite order,
    // point 5 would have become point 4.
    std::sort(ids, ids + mSelectedCurvePoints.GetCount(), [](u32 a, u32 b) { return a > b; });
    Terrain* terrain = mScene != nullptr ? mScene->GetTerrain() : nullptr;
    for (u32 i = 0; terrain != nullptr && i < mSelectedCurvePoints.GetCount(); ++i) {
        u32 layer = 0, curve = 0, point = 0;
        UnpackCurvePoint(mSelectedCurvePoints[i], layer, curve, point);
        terrain->RemoveCurvePoint(layer, curve, point);
        const Curve* record = terrain->GetCurve(layer, curve);
        // A curve that has lost its last point is removed at once. The sort means the curves still
        // to be visited in this layer have lower indices, so they keep their numbers.
        if (record != nullptr && record->GetPointCount() == 0) {
            terrain->RemoveCurve(layer, curve);
        }
    }
    // The ids are dropped even without a terrain, because after the removals they could name
    // different points.
    mSelectedCurvePoints.Clear(false);
}

// ---- [EDIT MODE]

void SceneEditTool::SetEditMode(u32 mode) {
    if (mode == mEditMode) {
        return;
    }
    // Face editing is closed while mEditMode still holds the old mode, and the new mode is stored
    // before any new face object is set.
    if (mEditMode == kEditModeFaces) {
        SetFaceEditObject(nullptr);
    }
    mEditMode = mode;
    if (mode == kEditModeFaces) {
        // Entering face mode keeps the object selection because the object to edit is taken from
        // it: the first selected one with a shape, or null if there is none. Other modes start
        // with an empty object list.
        SetFaceEditObject(FirstSelected(Object::kAttributeShape, false));
    } else {
        ClearObjectSelection(false);
    }
    ClearNavigationSelection();
}

// ---- [CLIPBOARD]

void SceneEditTool::CopySelectionToClipboard() {
    // The old contents go first, so the clipboard ends up empty if there is no factory or nothing
    // qualifies.
    ReleaseClipboard();
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (factory == nullptr) {
        return;
    }
    for (u32 i = 0; i < mSelectedObjects.GetCount(); ++i) {
        const Object* source = mSelectedObjects[i];
        // Unless children are selected individually, objects with a parent are skipped, so
        // selecting a group does not put each of its members on the clipboard as a separate copy.
        if (mSelectChildren == 0 && (source->GetStateFlags() & Object::kStateHasParent) != 0) {
            continue;
        }
        Object* copy = factory->CreateObject(source->GetAttributeKinds(), 0);
        if (copy == nullptr) {
            continue;
        }
        copy->CopyFrom(*source, true);
        // The clipboard owns the reference that comes with each new copy, and ReleaseClipboard
        // gives it back. A copy that could not be stored has no other owner here and must be
        // released at once.
        if (mClipboard.Add(copy) < 0) {
            copy->Release();
        }
    }
}

void SceneEditTool::ReleaseClipboard() {
    for (u32 i = 0; i < mClipboard.GetCount(); ++i) {
        mClipboard[i]->Release();
    }
    mClipboard.Clear(false);
}

void SceneEditTool::DeleteObject(Object* object) {
    if (object == nullptr) {
        return;
    }
    // This reference keeps the object alive once the scene lets go of it, and it belongs to
    // mDeletedObjects. If the list could not take the object, the reference is held until the
    // removal is done and then dropped, so the deletion goes through but cannot be undone.
    object->AddRef();
    const bool kept = mDeletedObjects.Add(object) >= 0;
    if (mScene != nullptr) {
        mScene->RemoveObject(object, true);
    }
    if (!kept) {
        object->Release();
    }
}

// Undoes deletions in reverse order, newest first. The entry leaves the list and its reference is
// released whether or not the scene accepts the object, so a refused object cannot be tried again
// from here.
Object* SceneEditTool::RestoreLastDeleted() {
    const u32 count = mDeletedObjects.GetCount();
    if (mScene == nullptr || count == 0) {
        return nullptr;
    }
    Object* object = mDeletedObjects[count - 1];
    mDeletedObjects.RemoveLast();
    const bool added = mScene->AddObject(object);
    object->Release();
    if (!added) {
        Log::Error(0, "Edit tool: the deleted object cannot return to the scene");
        return nullptr;
    }
    return object;
}

void SceneEditTool::ReleaseDeletedObjects() {
    for (u32 i = 0; i < mDeletedObjects.GetCount(); ++i) {
        mDeletedObjects[i]->Release();
    }
    mDeletedObjects.Clear(true);
}

// ---- [FILTER AND BRUSH]

void SceneEditTool::SetFilterText(const String& text) {
    const u32 length = text.GetTextLength();
    // Unchanged text returns early and keeps the existing words. The length check comes first, so
    // std::equal never reads beyond the shorter text.
    if (length == mFilterText.GetTextLength() &&
        (length == 0 || std::equal(text.GetText(), text.GetText() + length, mFilterText.GetText()))) {
        return;
    }
    mFilterText.Set(text);
    mFilterWords.Clear(false);
    const char* chars = text.GetText();
    u32 start = 0;
    // The loop runs one step past the last character so that the final word is closed without a
    // trailing space; i == length is tested first, so chars[length] is not read. Runs of spaces
    // yield no empty words: "a  bc" gives "a" at i = 1, nothing at i = 2, and "bc" at i = 5.
    for (u32 i = 0; i <= length; ++i) {
        if (i == length || chars[i] == ' ') {
            if (i > start) {
                String word;
                word.SetBytes(i - start, chars + start);
                mFilterWords.Add(word);
            }
            start = i + 1;
        }
    }
}

const String& SceneEditTool::GetFilterWord(u32 i) const {
    // The fallback is static because the method returns a reference, which must stay valid after
    // the call. References to real words last only until the filter text changes.
    static const String kEmpty;
    return i < mFilterWords.GetCount() ? mFilterWords[i] : kEmpty;
}

bool SceneEditTool::SetTerrainBrush(const Vector2& centre, const Vector2& size) {
    // The old quad is cleared before the checks, so a call without a scene or terrain returns
    // false and leaves no outdated brush outline behind.
    mTerrainBrushQuad.Clear(false);
    if (mScene == nullptr || mScene->GetTerrain() == nullptr) {
        return false;
    }
    return Terrain::BuildGroundQuad(centre, size, mTerrainBrushQuad);
}
