/*
 * Checks how a SceneEditTool keeps its selections of objects, terrain chunks, curve points and
 * layers, together with the clipboard, deleted objects, filter words, edit mode and terrain brush.
 * The tests drive the tool owned by the scene of a SceneEditHost and read the state back through
 * getters, often as an ordered list. Object selection shows in two places, the list and a mark on
 * the object, and several tests check that both agree. The select-children and rectangle-drag
 * settings steer what a selection call does, so they have to be set before the call they should
 * affect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "support/SceneEditHost.h"

namespace {

// googletest builds a new fixture for each test, so no selection, terrain or deleted object
// carries over to the next one. A test that loops over cases has to clear the tool itself between
// them.
class EditToolSelection : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies can use the scene and
    // the tool without checking the host again.
    void SetUp() override { ASSERT_TRUE(host.IsReady()); }

    // Copies the selection in list order, so a comparison with the result checks the order of the
    // entries as well as which objects are in it.
    std::vector<Object*> Selected() {
        std::vector<Object*> out;
        for (u32 i = 0; i < tool().GetSelectedObjectCount(); ++i) {
            out.push_back(tool().GetSelectedObject(i));
        }
        return out;
    }
    // Returns the packed ids in list order, which lets a test compare the whole list before and
    // after an edit.
    std::vector<u32> CurvePoints() {
        std::vector<u32> out;
        for (u32 i = 0; i < tool().GetSelectedCurvePointCount(); ++i) {
            out.push_back(tool().GetSelectedCurvePoint(i));
        }
        return out;
    }
    SceneEditTool& tool() { return host.GetTool(); }

    SceneEditHost host;
};

TEST_F(EditToolSelection, SceneOwnsItsToolAndDestroysTheOneItReplaces) {
    EXPECT_EQ(host.GetScene().GetEditTool(), &host.GetTool());
    static int destroyed = 0;
    // The counter is static so that the lambda below can change it without a capture. Static
    // storage also outlives the test, so it is set back to zero here in case the test is repeated
    // in the same process.
    destroyed = 0;
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    auto count = [](SceneEditTool* t) {
        ++destroyed;
        SceneEditTool::Destroy(t);
    };
    scene->SetEditTool(MEM_NEW(kMemoryTagObjects, SceneEditTool), count);
    // Replacing the first tool destroys it through the function passed to SetEditTool, which
    // brings the count to 1. The second tool stays alive until the scene is released, which brings
    // it to 2.
    scene->SetEditTool(MEM_NEW(kMemoryTagObjects, SceneEditTool), count);
    EXPECT_EQ(destroyed, 1);
    scene->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(EditToolSelection, NewToolHasTheInitialState) {
    SceneEditTool fresh;
    EXPECT_EQ(fresh.GetFlags(), 0xFE62FFFFu);
    // These are the clear bits of 0xFE62FFFF: its upper half FE62 is 1111 1110 0110 0010, with
    // zeros at bits 24, 23, 20, 19, 18 and 16.
    for (u32 bit : {16u, 18u, 19u, 20u, 23u, 24u}) {
        EXPECT_FALSE(fresh.IsFlagSet(bit)) << bit;
    }
    EXPECT_TRUE(fresh.IsFlagSet(25));
    // Bit numbers from 32 up lie outside the flag word. Reading bit 32 gives false, and setting
    // bit 40 must leave the word as it was.
    EXPECT_FALSE(fresh.IsFlagSet(32));
    fresh.SetFlag(40, true);
    EXPECT_EQ(fresh.GetFlags(), 0xFE62FFFFu);
    EXPECT_EQ(fresh.GetGridCellCount(), 20u);
    EXPECT_EQ(fresh.GetGridCellSize(), 1.0f);
    EXPECT_EQ(fresh.GetCircleRadius(), 1.0f);
    EXPECT_EQ(fresh.GetCircleNormal().y, 1.0f);
    EXPECT_EQ(fresh.GetHoveredSubset(), -1);
    EXPECT_EQ(fresh.GetHoveredTriangle(), -1);
    EXPECT_EQ(fresh.GetHoveredTerrainChunk(), -1);
    EXPECT_EQ(fresh.GetLayerCount(), 1);
    EXPECT_EQ(fresh.GetOption5(), 50);
}

// Selection rules for a child of a group, by selectChildren and
// rectangleDrag.
TEST_F(EditToolSelection, ChildSelectionFollowsItsRoot) {
    // Builds a chain of three levels, so that toggling the leaf shows whether the tool goes up to
    // the outermost group and not just to the direct parent.
    Object* root = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* middle = host.AddChild(root, Object::kAttributeGroup, {1, 0, 0});
    Object* leaf = host.AddChild(middle, 0, {2, 0, 0});
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(root->IsAncestorOf(leaf));

    struct Case {
        u32 selectChildren;
        u32 rectangleDrag;
        std::vector<Object*> expected;
    };
    const Case cases[] = {
        {0, 0, {middle, leaf, root}},  // the root as a group, children first
        {0, 1, {}},                    // a rectangle drag changes nothing
        {1, 0, {leaf}},
        {1, 1, {leaf}},
    };
    // With both settings 0, toggling the leaf selects the whole tree under its root and a second
    // toggle takes it all off again. With selectChildren 1 the leaf is taken alone, whatever
    // rectangleDrag is.
    for (const Case& c : cases) {
        tool().ClearObjectSelection(true);
        tool().SetSelectChildren(c.selectChildren);
        tool().SetRectangleDrag(c.rectangleDrag);
        tool().ToggleObject(leaf);
        EXPECT_EQ(Selected(), c.expected) << c.selectChildren << " " << c.rectangleDrag;
        tool().ToggleObject(leaf);
        // An empty list after the second toggle is required just of the rows with rectangleDrag 0.
        // During a rectangle drag the object may stay selected.
        EXPECT_TRUE(Selected().empty() || c.rectangleDrag == 1) << c.selectChildren << " " << c.rectangleDrag;
    }
}

TEST_F(EditToolSelection, GroupSelectionMarksDescendantsAndClearsThem) {
    Object* root = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* middle = host.AddChild(root, Object::kAttributeGroup, {1, 0, 0});
    Object* leaf = host.AddChild(middle, 0, {2, 0, 0});
    Object* other = host.AddChild(root, 0, {3, 0, 0});

    tool().SetObjectSelected(root, true);
    // The object that was selected directly carries the selected mark alone. Its descendants carry
    // the in-group mark as well, and this holds for the leaf two levels down too.
    EXPECT_EQ(tool().GetMark(root), SceneEditTool::kMarkSelected);
    for (Object* o : {middle, leaf, other}) {
        EXPECT_EQ(tool().GetMark(o), SceneEditTool::kMarkSelected | SceneEditTool::kMarkInGroup);
    }
    // The list holds the root and its three descendants, so a group counts with its members. Query
    // kind 2 still answers true for such a list of four.
    EXPECT_EQ(tool().GetSelectedObjectCount(), 4u);
    EXPECT_TRUE(tool().QuerySelection(2));

    // Deselecting the root has to undo both marks on the descendants. A mark left behind would
    // make an object look selected while the list is empty.
    tool().SetObjectSelected(root, false);
    for (Object* o : {root, middle, leaf, other}) {
        EXPECT_EQ(tool().GetMark(o), 0u);
    }
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
}

TEST_F(EditToolSelection, SelectingTwiceKeepsOneEntryAndMarksFollowTheList) {
    Object* a = host.AddObject(0, {0, 0, 0});
    Object* b = host.AddObject(0, {1, 0, 0});
    // Switching the axes off first is what gives the later check of axis 8 its meaning: it can
    // read 1 there just because a selection edit refreshed the axes.
    tool().SetAllAxesEnabled(0);
    tool().SetObjectSelected(a, true);
    tool().SetObjectSelected(a, true);
    EXPECT_EQ(Selected(), std::vector<Object*>{a});
    EXPECT_TRUE(tool().IsObjectSelected(a));
    EXPECT_FALSE(tool().IsObjectSelected(b));
    EXPECT_EQ(tool().GetAxisEnabled(8), 1);  // selection edits refresh the axes

    tool().SetObjectSelected(b, false);  // not selected: nothing
    EXPECT_EQ(Selected(), std::vector<Object*>{a});
    // Toggling b appends it, giving a, b; toggling a then removes the first entry and leaves b
    // alone. The null toggle further down must change nothing.
    tool().ToggleObject(b);
    tool().ToggleObject(a);
    EXPECT_EQ(Selected(), std::vector<Object*>{b});
    EXPECT_FALSE(tool().IsObjectSelected(a));
    tool().ToggleObject(nullptr);
    EXPECT_EQ(Selected(), std::vector<Object*>{b});

    tool().ClearObjectSelection(false);  // the marks stay
    // IsObjectSelected still answers true after a clear that leaves the marks, so its answer
    // follows the mark and not the list. Code that clears with false has to deal with the marks
    // itself.
    EXPECT_TRUE(tool().IsObjectSelected(b));
    tool().ClearObjectSelection(true);
    EXPECT_FALSE(tool().IsObjectSelected(b));
}

TEST_F(EditToolSelection, QueriesAndCounts) {
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* child = host.AddChild(group, Object::kAttributeLight, {1, 0, 0});
    Object* plain = host.AddObject(0, {2, 0, 0});
    Object* light = host.AddObject(Object::kAttributeLight, {3, 0, 0});
    // With this setting a group is selected without its child. The rows {group} and {group, child}
    // depend on it, since they expect different answers for kinds 1 and 3.
    tool().SetSelectChildren(1);

    struct Case {
        std::vector<Object*> selection;
        bool expected[6];
    };
    // Read by column, kind 0 holds for the empty selection, kind 1 for a single object and kind 3
    // for two or more. Kind 2 holds for the group with or without its child, kind 4 in the two
    // rows that contain plain, which is also the focus object, and kind 5 in the rows that contain
    // the group.
    const Case cases[] = {
        {{}, {true, false, false, false, false, false}},
        {{group}, {false, true, true, false, false, true}},
        {{group, child}, {false, false, true, true, false, true}},
        {{group, child, plain}, {false, false, false, true, true, true}},
        {{plain, light}, {false, false, false, true, true, false}},
    };
    tool().SetFocusObject(plain);
    for (const Case& c : cases) {
        tool().ClearObjectSelection(true);
        for (Object* o : c.selection) {
            tool().SetObjectSelected(o, true);
        }
        for (u32 kind = 0; kind < 6; ++kind) {
            EXPECT_EQ(tool().QuerySelection(kind), c.expected[kind]) << "kind " << kind << " of "
                                                                    << c.selection.size();
        }
        // Six is one past the last kind in the table, and the answer is false whatever is
        // selected.
        EXPECT_FALSE(tool().QuerySelection(6));
    }

    // Selection: plain, light.
    EXPECT_EQ(tool().CountSelected(0x7FFFFFFF), 2u);
    // A kind of 0 matches objects without attributes, here plain, and is no wildcard. The value
    // 0x7FFFFFFF is the one that counts both objects.
    EXPECT_EQ(tool().CountSelected(0), 1u);
    EXPECT_EQ(tool().CountSelected(Object::kAttributeLight), 1u);
    // One object that does not match is enough for false: the light has an attribute. Once plain
    // is deselected, the light is the whole selection and the match by light holds.
    EXPECT_FALSE(tool().AllSelectedMatch(0));
    tool().SetObjectSelected(plain, false);
    EXPECT_TRUE(tool().AllSelectedMatch(Object::kAttributeLight));
}

TEST_F(EditToolSelection, FirstLastAndNextSelected) {
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* child = host.AddChild(group, Object::kAttributeLight, {1, 0, 0});
    Object* light = host.AddObject(Object::kAttributeLight, {2, 0, 0});
    Object* plain = host.AddObject(0, {3, 0, 0});
    Object* unselected = host.AddObject(0, {4, 0, 0});
    tool().SetSelectChildren(1);
    // The order gives the list positions used below: child 0, group 1, light 2, plain 3. The child
    // comes before its group so that a search has to step over it.
    for (Object* o : {child, group, light, plain}) {
        tool().SetObjectSelected(o, true);
    }

    EXPECT_EQ(tool().FirstSelected(Object::kAttributeLight, false), child);
    // With true as the second argument the search passes over the child, which sits inside a
    // group, and finds the light at position 2.
    EXPECT_EQ(tool().FirstSelected(Object::kAttributeLight, true), light);
    EXPECT_EQ(tool().LastSelected(0x7FFFFFFF, false), plain);
    EXPECT_EQ(tool().LastSelected(Object::kAttributeGroup, false), group);
    EXPECT_EQ(tool().LastSelected(Object::kAttributeCamera, false), nullptr);

    // The search begins after the given object, and a hit moves the cursor to the position found:
    // 1 for the group, then 2 for the light. A miss returns null and leaves the cursor at 2, both
    // for an object that is not selected and for the last entry.
    EXPECT_EQ(tool().NextSelected(child, 0x7FFFFFFF, true), group);
    EXPECT_EQ(tool().GetSelectionCursor(), 1u);
    EXPECT_EQ(tool().NextSelected(group, Object::kAttributeLight, false), light);
    EXPECT_EQ(tool().GetSelectionCursor(), 2u);
    EXPECT_EQ(tool().NextSelected(unselected, 0x7FFFFFFF, false), nullptr);
    EXPECT_EQ(tool().GetSelectionCursor(), 2u);
    EXPECT_EQ(tool().NextSelected(plain, 0x7FFFFFFF, false), nullptr);
    EXPECT_EQ(tool().GetSelectionCursor(), 2u);
}

TEST_F(EditToolSelection, EditModeChangesClearTheSelectionExceptFaceEditing) {
    Object* plain = host.AddObject(0, {0, 0, 0});
    Object* shape = host.AddShape({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {1, 0, 0});
    SceneNavigationMesh* mesh = host.GetScene().GetNavigationMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh needs a node at index 0, since the test later sets an editor flag on it to see
    // whether a mode change clears it.
    mesh->AddNode({0, 0, 0}, 0);

    tool().SetObjectSelected(plain, true);
    tool().SetObjectSelected(shape, true);
    tool().SetEditMode(0);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 2u);

    // Mode 14 keeps the selection and takes the face-edit object from it. The shape is chosen
    // although plain was selected first, as plain was added without triangles.
    tool().SetEditMode(14);
    EXPECT_EQ(tool().GetEditMode(), 14u);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 2u);
    EXPECT_EQ(tool().GetFaceEditObject(), shape);

    mesh->SetNodeEditorFlag(0, 0x1, true);
    // Leaving mode 14 for mode 3 drops three things at once: the face-edit object, the object
    // selection and the 0x1 editor flag on the navigation node.
    tool().SetEditMode(3);
    EXPECT_EQ(tool().GetFaceEditObject(), nullptr);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
    EXPECT_EQ(mesh->GetNavigationNode(0).editorFlags & 0x1, 0);
}

TEST_F(EditToolSelection, FilterTextSplitsAtSingleSpaces) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // Empty pieces are dropped, so leading, trailing and doubled spaces add no words: "ab  cd "
    // gives two words and the empty text gives none. The stored text itself keeps its spaces.
    const Case cases[] = {
        {"ab  cd ", {"ab", "cd"}},
        {"word", {"word"}},
        {" lead", {"lead"}},
        {"", {}},
        {"a b c", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        tool().SetFilterText(c.text);
        EXPECT_STREQ(tool().GetFilterText().GetText(), c.text);
        std::vector<std::string> words;
        for (u32 i = 0; i < tool().GetFilterWordCount(); ++i) {
            words.emplace_back(tool().GetFilterWord(i).GetText());
        }
        EXPECT_EQ(words, c.words) << c.text;
    }
    tool().SetFilterText("x y");
    // Setting the same text again must rebuild the word list. If the words were appended, the
    // count would be 4.
    tool().SetFilterText("x y");
    EXPECT_EQ(tool().GetFilterWordCount(), 2u);
}

TEST_F(EditToolSelection, IndexListsAddRemoveAndToggle) {
    tool().AddOrRemoveTerrainChunk(3, true, false);
    tool().AddOrRemoveTerrainChunk(3, true, false);
    EXPECT_EQ(tool().GetSelectedTerrainChunkCount(), 1u);
    // With true as the last argument a duplicate is allowed, so chunk 3 is now listed twice.
    // Removing it takes out one entry and leaves the other.
    tool().AddOrRemoveTerrainChunk(3, true, true);
    EXPECT_EQ(tool().GetSelectedTerrainChunkCount(), 2u);
    tool().AddOrRemoveTerrainChunk(3, false, false);
    EXPECT_EQ(tool().GetSelectedTerrainChunkCount(), 1u);
    // This toggle removes the remaining 3 and the next one adds 5, so the count is still 1 but the
    // entry has changed.
    tool().ToggleTerrainChunk(3);
    tool().ToggleTerrainChunk(5);
    EXPECT_EQ(tool().GetSelectedTerrainChunkCount(), 1u);
    EXPECT_EQ(tool().GetSelectedTerrainChunk(0), 5);
    EXPECT_EQ(tool().GetSelectedTerrainChunk(7), 0);  // past the count

    tool().AddOrRemoveAuxA(1, true);
    // Adding the same index again leaves one entry in this list, as the count of 1 below shows.
    tool().AddOrRemoveAuxA(1, true);
    tool().AddOrRemoveAuxB(2, true);
    tool().AddOrRemoveMaterialLayer(4, true);
    tool().AddOrRemoveCurveLayer(6, true);
    tool().AddOrRemoveCurveLayer(6, false);
    EXPECT_EQ(tool().GetAuxACount(), 1u);
    EXPECT_EQ(tool().GetAuxB(0), 2);
    EXPECT_EQ(tool().GetSelectedMaterialLayer(0), 4);
    EXPECT_EQ(tool().GetSelectedCurveLayerCount(), 0u);
}

TEST_F(EditToolSelection, CurvePointIds) {
    // An id holds the layer in the top 12 bits, the curve in the next 12 and the point in the low
    // 8: 2 << 20 | 3 << 8 | 4 is 0x00200304.
    EXPECT_EQ(SceneEditTool::PackCurvePoint(2, 3, 4), 0x00200304u);
    // The point stops at 254 here because 255 with these two maxima would give 0xFFFFFFFF, the
    // value returned when a part is out of range, as in the three lines that follow.
    EXPECT_EQ(SceneEditTool::PackCurvePoint(4095, 4095, 254), 0xFFFFFFFEu);
    EXPECT_EQ(SceneEditTool::PackCurvePoint(0, 0, 256), 0xFFFFFFFFu);
    EXPECT_EQ(SceneEditTool::PackCurvePoint(0, 4096, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SceneEditTool::PackCurvePoint(4096, 0, 0), 0xFFFFFFFFu);
    u32 layer = 0, curve = 0, point = 0;
    SceneEditTool::UnpackCurvePoint(0x00200304u, layer, curve, point);
    EXPECT_EQ(layer, 2u);
    EXPECT_EQ(curve, 3u);
    EXPECT_EQ(point, 4u);

    // With nothing selected the last id is -1 and its position is the zero vector, so a caller has
    // to test the id to tell this from a point at the origin.
    EXPECT_EQ(tool().GetLastSelectedCurvePoint(), -1);
    const Vector3 none = tool().GetLastSelectedCurvePointPosition();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);

    tool().ToggleCurvePoint(7);
    tool().ToggleCurvePoint(9);
    const std::vector<u32> before = CurvePoints();
    // Toggling 11 twice adds and removes it. The other entries must keep their order, because the
    // last selected point is read from the end of the list and has to be 9 again.
    tool().ToggleCurvePoint(11);
    tool().ToggleCurvePoint(11);
    EXPECT_EQ(CurvePoints(), before);
    EXPECT_EQ(tool().GetLastSelectedCurvePoint(), 9);
}

TEST_F(EditToolSelection, CurvePointPositionsAndDeletion) {
    fake_terrain::FlatTerrain* terrain = host.UseFlatTerrain(0.0f, 1);
    ASSERT_NE(terrain, nullptr);
    // Layer 0 gets two curves: curve 0 with points at x 0, 1 and 2, and curve 1 with a single
    // point at (5, 0, 5).
    fake_terrain::AddCurveLayer(*terrain, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{5, 0, 5}}});

    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 0, 1), true);
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 1, 0), true);
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 0, 2), true);
    EXPECT_EQ(tool().GetLastSelectedCurvePointPosition().x, 2.0f);
    EXPECT_EQ(tool().GetSelectedCurvePointPosition(1).z, 5.0f);

    // The selection holds points 1 and 2 of curve 0 with the point of curve 1 between them.
    // Removing point 1 first would shift point 2 down to index 1, so the deletion must still hit
    // the points that were selected. What remains is the point at x 0.
    tool().DeleteSelectedCurvePoints();
    EXPECT_EQ(tool().GetSelectedCurvePointCount(), 0u);
    const TerrainCurveLayer* layer = terrain->GetCurveLayer(0);
    ASSERT_EQ(layer->curves.GetCount(), 1u);  // the emptied curve went
    ASSERT_EQ(layer->curves[0]->GetPointCount(), 1u);
    EXPECT_EQ(layer->curves[0]->GetPoint(0).position.x, 0.0f);
}

TEST_F(EditToolSelection, ClipboardHoldsCopiesOfTopLevelObjects) {
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* child = host.AddChild(group, Object::kAttributeLight, {1, 0, 0});
    Object* light = host.AddObject(Object::kAttributeLight, {2, 3, 4});
    tool().SetSelectChildren(1);
    tool().SetObjectSelected(child, true);
    tool().SetObjectSelected(light, true);
    // The child was selected while this setting was 1. Back at 0, the copy passes over it because
    // it belongs to a group, and just the light reaches the clipboard.
    tool().SetSelectChildren(0);

    tool().CopySelectionToClipboard();
    ASSERT_EQ(tool().GetClipboard().GetCount(), 1u);
    Object* copy = tool().GetClipboard()[0];
    // The clipboard holds a separate object with the same attributes and global position, and it
    // belongs to no scene.
    EXPECT_NE(copy, light);
    EXPECT_EQ(copy->GetAttributeKinds(), Object::kAttributeLight);
    Vector3 p;
    copy->GetTransform().GetGlobalTranslation(p);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(copy->GetScene(), nullptr);

    tool().SetSelectChildren(1);
    tool().CopySelectionToClipboard();  // replaces the first copies
    EXPECT_EQ(tool().GetClipboard().GetCount(), 2u);
    tool().ReleaseClipboard();
    EXPECT_EQ(tool().GetClipboard().GetCount(), 0u);
}

TEST_F(EditToolSelection, DeletedObjectsComeBackUnderANewId) {
    EXPECT_EQ(tool().RestoreLastDeleted(), nullptr);
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* child = host.AddChild(group, 0, {1, 0, 0});
    const u32 count = host.GetScene().GetObjectCount();

    // Deleting a group takes its child out of the scene too, so the object count falls by two
    // while the deleted list grows by one entry. Both objects stay alive, as the calls on them
    // below require.
    tool().DeleteObject(group);
    EXPECT_EQ(tool().GetDeletedObjectCount(), 1u);
    EXPECT_EQ(host.GetScene().GetObjectCount(), count - 2);
    EXPECT_EQ(group->GetScene(), nullptr);
    EXPECT_EQ(child->GetScene(), nullptr);

    EXPECT_EQ(tool().RestoreLastDeleted(), group);
    EXPECT_EQ(group->GetScene(), &host.GetScene());
    // Restoring returns the same object and not a copy. The lookup uses the id it has now, since
    // an id noted before the deletion may no longer fit.
    EXPECT_EQ(host.GetScene().GetObjectByID(group->GetID()), group);
    EXPECT_EQ(tool().GetDeletedObjectCount(), 0u);
    EXPECT_EQ(tool().RestoreLastDeleted(), nullptr);

    tool().DeleteObject(child);
    tool().ReleaseDeletedObjects();
    EXPECT_EQ(tool().GetDeletedObjectCount(), 0u);
}

TEST_F(EditToolSelection, ResetKeepsTheDisplaySettings) {
    Object* a = host.AddObject(0, {0, 0, 0});
    SceneEditTool& t = tool();
    // The brush set further down needs a terrain; without one SetTerrainBrush returns false and
    // the assertion on it would stop the test.
    host.UseFlatTerrain(0.0f, 1);
    t.SetObjectSelected(a, true);
    t.AddOrRemoveTerrainChunk(1, true, false);
    t.AddOrRemoveCurvePoint(4, true);
    t.SetFilterText("x");
    t.SetFlags(0);
    t.SetEditMode(5);
    t.SetSelectChildren(1);
    t.SetManipulatorLocked(1);
    t.SetRulerOn(1);
    u16 layer = 0;
    ASSERT_TRUE(t.AddLayer(layer));
    t.SetCurrentLayer(layer);
    // The name is given to the added layer and is read at index 0 after the reset, so Reset goes
    // down to one layer but keeps this name.
    t.SetLayerName(layer, "kept");
    // Left alone by Reset:
    t.SetGridCellSize(2.5f);
    t.SetGridCellCount(7);
    t.SetOption1(3.0f);
    t.SetMessage("hello");
    t.SetRectangleCorner1(0.25f, 0.5f);
    t.SetRulerStart({1, 2, 3});
    t.SetGuideShapeKind(1);
    t.AddOutlineAPoint({1, 0, 0});
    ASSERT_TRUE(t.SetTerrainBrush({1.0f, 2.0f}, {4.0f, 4.0f}));

    // Reset clears the selections, marks and filter words and returns flags, modes and layer count
    // to their starting values. Grid, options, message, ruler start, guide shape, outline and
    // brush must come through unchanged.
    t.Reset();
    EXPECT_EQ(t.GetSelectedObjectCount(), 0u);
    EXPECT_FALSE(t.IsObjectSelected(a));
    EXPECT_EQ(t.GetSelectedTerrainChunkCount(), 0u);
    EXPECT_EQ(t.GetSelectedCurvePointCount(), 0u);
    EXPECT_EQ(t.GetFilterWordCount(), 0u);
    EXPECT_EQ(t.GetFlags(), 0xFE62FFFFu);
    EXPECT_EQ(t.GetEditMode(), 0u);
    EXPECT_EQ(t.GetSelectChildren(), 0u);
    EXPECT_EQ(t.GetManipulatorLocked(), 0);
    EXPECT_EQ(t.GetRulerOn(), 0u);
    EXPECT_EQ(t.GetAxisEnabled(0), 0);
    EXPECT_EQ(t.GetLayerCount(), 1);
    EXPECT_EQ(t.GetCurrentLayer(), 0);
    EXPECT_STREQ(t.GetLayerName(0).GetText(), "kept");

    EXPECT_EQ(t.GetGridCellSize(), 2.5f);
    EXPECT_EQ(t.GetGridCellCount(), 7u);
    EXPECT_EQ(t.GetOption1(), 3.0f);
    EXPECT_STREQ(t.GetMessage().GetText(), "hello");
    EXPECT_EQ(t.GetRectangleCorner1().y, 0.5f);
    EXPECT_EQ(t.GetRulerStart().z, 3.0f);
    EXPECT_EQ(t.GetGuideShapeKind(), 1u);
    EXPECT_EQ(t.GetOutlineACount(), 1u);
    EXPECT_EQ(t.GetTerrainBrushQuad().GetCount(), 4u);
}

TEST_F(EditToolSelection, TerrainBrushNeedsATerrain) {
    EXPECT_FALSE(tool().SetTerrainBrush({0.0f, 0.0f}, {2.0f, 2.0f}));
    host.UseFlatTerrain(0.0f, 1);
    // The first pair is the centre and the second the size, and the second component of each runs
    // along x: x goes from 2 - 3 = -1 to 2 + 3 = 5, and z from 1 - 2 = -1 to 1 + 2 = 3.
    ASSERT_TRUE(tool().SetTerrainBrush({1.0f, 2.0f}, {4.0f, 6.0f}));
    const TerrainGroundVertexList& quad = tool().GetTerrainBrushQuad();
    ASSERT_EQ(quad.GetCount(), 4u);
    // (c1 - s1/2, 0, c0 - s0/2) with (-1, -1) first, (c1 - s1/2, 0, c0 + s0/2) with (1, -1) last.
    EXPECT_EQ(quad[0].position.x, -1.0f);
    EXPECT_EQ(quad[0].position.z, -1.0f);
    EXPECT_EQ(quad[0].uv[0], -1.0f);
    EXPECT_EQ(quad[2].position.x, 5.0f);
    EXPECT_EQ(quad[3].position.z, 3.0f);
    EXPECT_EQ(quad[3].uv[0], 1.0f);
    EXPECT_EQ(quad[3].uv[1], -1.0f);
    ASSERT_TRUE(tool().SetTerrainBrush({0.0f, 0.0f}, {1.0f, 1.0f}));
    EXPECT_EQ(quad.GetCount(), 4u);  // rebuilt, not appended
}

}  // namespace
