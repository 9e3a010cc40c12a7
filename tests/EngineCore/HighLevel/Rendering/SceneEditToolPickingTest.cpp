/*
 * Casts picks and drags selection rectangles at a SceneEditTool through a SceneEditHost, then
 * compares what the tool reports as hovered or selected with what the scene geometry predicts.
 * Tests place objects, choose an edit mode, act through the host and read the result back from the
 * tool. The edit mode decides which kinds a pick or rectangle may return, so it has to be set
 * before the action. The rectangle fixture builds on the picking one by adding a camera.
 * GoogleTest constructs a new fixture for each test, so modes, flags, locks and selections do not
 * carry over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "support/SceneEditHost.h"

namespace {

class EditToolPicking : public ::testing::Test {
public:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a host
    // that is not ready.
    void SetUp() override { ASSERT_TRUE(host.IsReady()); }
    SceneEditTool& tool() { return host.GetTool(); }

    // The ray along -Z through (x, y) from z = 5 to z = -5.
    void PickDown(float x = 0.0f, float y = 0.0f) { host.Pick({x, y, 5.0f}, {x, y, -5.0f}); }

    // The kAttributeLight flag makes AddObject attach the attributes that are fetched and given
    // their type here. Types 1 and 2 are expected to be pickable and type 3 not.
    Object* Light(u16 type, const Vector3& at) {
        Object* o = host.AddObject(Object::kAttributeLight, at);
        static_cast<ObjectLightAttributes*>(o->GetAttributes(Object::kAttributeLight))->SetType(type);
        return o;
    }
    // Gives the object one sensor whose volume is centred on it: a box with sides of 1 for
    // kShapeBox, a sphere of radius 0.5 for other shape values, including the unpickable shape 4.
    Object* Sensor(u8 shape, const Vector3& at) {
        Object* o = host.AddObject(Object::kAttributeSensor, at);
        auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
        i32 index = -1;
        EXPECT_TRUE(sensors->AddSensor(index));
        sensors->SetSensorShapeType(static_cast<u32>(index), shape);
        if (shape == SensorRecord::kShapeBox) {
            sensors->SetSensorBox(static_cast<u32>(index), {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
        } else {
            sensors->SetSensorSphere(static_cast<u32>(index), {{0, 0, 0}, 0.5f});
        }
        // AddObject already used this position, but before the sensor had a shape. Placing the
        // object again comes after the volume is set; ProjectorFrustumEdges keeps the same order.
        SceneEditHost::Place(o, at);
        return o;
    }

    // Public because the lambdas in VolumesPerKindAndMode reach it through a reference to this
    // base class, which protected access would not allow from a derived test class.
    SceneEditHost host;
};

// Each pick volume, in a mode that offers it and one that does not.
TEST_F(EditToolPicking, VolumesPerKindAndMode) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and receive the
        // fixture as an argument instead.
        Object* (*make)(EditToolPicking&);
        u32 offered;
        u32 notOffered;
    };
    const Case cases[] = {
        {"plain", [](EditToolPicking& t) { return t.host.AddObject(0, {0, 0, 0}); }, 0, 5},
        {"group", [](EditToolPicking& t) { return t.host.AddObject(Object::kAttributeGroup, {0, 0, 0}); }, 2, 3},
        {"point light", [](EditToolPicking& t) { return t.Light(1, {0, 0, 0}); }, 3, 2},
        {"directional light", [](EditToolPicking& t) { return t.Light(2, {0, 0, 0}); }, 3, 6},
        {"sfx", [](EditToolPicking& t) { return t.host.AddObject(Object::kAttributeSfx, {0, 0, 0}); }, 4, 5},
        {"camera", [](EditToolPicking& t) { return t.host.AddObject(Object::kAttributeCamera, {0, 0, 0}); }, 1, 2},
        {"sphere sensor", [](EditToolPicking& t) { return t.Sensor(1, {0, 0, 0}); }, 6, 1},
        {"box sensor", [](EditToolPicking& t) { return t.Sensor(2, {0, 0, 0}); }, 6, 7},
        {"shape", [](EditToolPicking& t) { return t.host.AddShape({{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}}, {0, 0, 0}); },
         14, 7},
    };
    for (const Case& c : cases) {
        host.GetTool().SetEditMode(0);
        Object* o = c.make(*this);
        // Mode 0 is expected to pick each kind in the table, next to the mode meant for that kind.
        for (u32 mode : {0u, c.offered}) {
            host.GetTool().SetEditMode(mode);
            PickDown();
            EXPECT_EQ(tool().GetHoveredObject(), o) << c.name << " mode " << mode;
        }
        // The hover still holds o from the pick before, so a null result also shows that a miss
        // clears it.
        host.GetTool().SetEditMode(c.notOffered);
        PickDown();
        EXPECT_EQ(tool().GetHoveredObject(), nullptr) << c.name << " mode " << c.notOffered;
        // Without the removal this object would stay at the origin and compete with the next
        // case's object on the same ray.
        host.GetScene().RemoveObject(o, true);
    }
}

// The four objects stand at different depths along one ray, so a single pick would report
// whichever of them had a pick volume.
TEST_F(EditToolPicking, UnpickableKindsAndTypes) {
    Light(3, {0, 0, 0});
    Sensor(4, {0, 0, 1});
    host.AddObject(Object::kAttributePolygon, {0, 0, -1});
    host.AddObject(Object::kAttributeCollider | Object::kAttributeRenderMap, {0, 0, -2});
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
}

TEST_F(EditToolPicking, HiddenObjectsAndFilteredKindsAreNotPicked) {
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    tool().SetFlag(2, false);
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    // The kind filter is lifted before the object is hidden, so the next miss can come only from
    // the cleared visible state.
    tool().SetFlag(2, true);
    group->SetStateFlag(Object::kStateVisible, false);
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    EXPECT_FALSE(tool().IsShown(group));
    group->SetStateFlag(Object::kStateVisible, true);
    EXPECT_TRUE(tool().IsShown(group));
    // Stands off the ray because just IsShown is asked here: flag 0 filters plain objects as flag
    // 2 filters groups.
    Object* plain = host.AddObject(0, {5, 0, 0});
    tool().SetFlag(0, false);
    EXPECT_FALSE(tool().IsShown(plain));
}

// The cases bracket the minimum hit distance. An entry 0.049 away (0.0024 squared) is still
// skipped, while one 0.06 away (0.0036 squared) is accepted.
TEST_F(EditToolPicking, CandidatesAtTheRayStartAreSkipped) {
    Object* group = host.AddObject(Object::kAttributeGroup, {0, 0, 0});  // sphere of radius 0.1
    struct Case {
        float startZ;  // entry at startZ - 0.1
        bool picked;
    };
    const Case cases[] = {
        {0.05f, false},  // inside: distance 0
        {0.14f, false},  // 0.04 away: 0.0016
        {0.149f, false},  // 0.049 away
        {0.16f, true},   // 0.06 away: 0.0036
        {3.0f, true},
    };
    for (const Case& c : cases) {
        host.Pick({0, 0, c.startZ}, {0, 0, -5});
        EXPECT_EQ(tool().GetHoveredObject(), c.picked ? group : nullptr) << c.startZ;
    }
}

TEST_F(EditToolPicking, NearestWinsAndTiesKeepTheFirstTested) {
    Object* first = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    Object* second = host.AddObject(Object::kAttributeGroup, {0, 0, 0});
    // Both spheres are entered at z = 0.1, so distance cannot decide. The tie is expected to go to
    // the lower ID, which makes this order a precondition.
    ASSERT_LT(first->GetID(), second->GetID());
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), first);
    EXPECT_NEAR(tool().GetHoverPoint().z, 0.1f, 1e-4f);

    // Added last yet expected to win: its sphere is entered at 2 + 0.1 = 2.1, closer to the ray
    // start at z = 5, so distance outranks test order.
    Object* nearer = host.AddObject(Object::kAttributeGroup, {0, 0, 2});
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), nearer);
    EXPECT_NEAR(tool().GetHoverPoint().z, 2.1f, 1e-4f);

    // Within one object the first volume of the table wins a tie: a group
    // light's light sphere (0.2) is entered before its group sphere (0.1).
    Object* both = host.AddObject(Object::kAttributeGroup | Object::kAttributeLight, {0, 0, 4});
    static_cast<ObjectLightAttributes*>(both->GetAttributes(Object::kAttributeLight))->SetType(1);
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), both);
    EXPECT_NEAR(tool().GetHoverPoint().z, 4.2f, 1e-4f);
}

TEST_F(EditToolPicking, ShapeHoverGivesSubsetAndTriangle) {
    // The first triangle lies away from the ray through the origin and the second contains it, so
    // a correct hit reports triangle 1 rather than the default-looking 0.
    Object* shape = host.AddShape({{{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}}, {0, 0, 0});
    tool().SetEditMode(5);
    PickDown();
    EXPECT_EQ(tool().GetHoveredObject(), shape);
    EXPECT_EQ(tool().GetHoveredSubset(), 0);
    EXPECT_EQ(tool().GetHoveredTriangle(), 1);
    EXPECT_NEAR(tool().GetHoverPoint().z, 0.0f, 1e-4f);
    // At x = 30 the ray misses both triangles, and the subset must fall back to -1 instead of
    // keeping the last hit.
    PickDown(30.0f);
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    EXPECT_EQ(tool().GetHoveredSubset(), -1);
}

TEST_F(EditToolPicking, TerrainHitsNearerThanObjects) {
    ASSERT_NE(host.UseFlatTerrain(0.0f, 2, 10.0f), nullptr);
    // The group's top is at y = -0.9, so a ray coming down from y = 10 meets the ground at y = 0
    // first.
    Object* below = host.AddObject(Object::kAttributeGroup, {15, -1, 15});
    host.Pick({15, 10, 15}, {15, -10, 15});
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    // Chunk 3 fits a grid of two chunks per side, each 10 wide: x = 15 and z = 15 both fall in the
    // second chunk, giving 1 * 2 + 1.
    EXPECT_EQ(tool().GetHoveredTerrainChunk(), 3);
    EXPECT_NEAR(tool().GetHoverPoint().y, 0.0f, 1e-4f);
    EXPECT_NEAR(tool().GetHoverPoint().x, 15.0f, 1e-4f);

    // Raised to y = 1, the sphere is entered at 1.1, before the ground. The object then replaces
    // the chunk, which goes back to -1.
    SceneEditHost::Place(below, {15, 1, 15});
    host.Pick({15, 10, 15}, {15, -10, 15});
    EXPECT_EQ(tool().GetHoveredObject(), below);
    EXPECT_EQ(tool().GetHoveredTerrainChunk(), -1);
}

TEST_F(EditToolPicking, GroundPlaneInsideAndOutsideTheGrid) {
    host.AddCamera({0, 10, 10}, {0, 0, 0});
    const Vector3 eye = {0, 10, 10};
    struct Case {
        Vector3 end;
        bool onGround;
    };
    const Case cases[] = {
        {{2, 0, 3}, true},      // inside 20 x 1
        {{0, 0, -30}, false},   // beyond the grid
        {{0, 20, 0}, false},    // upward: no hit
    };
    for (const Case& c : cases) {
        // Doubling the vector puts c.end at the middle of the segment, so the ray really crosses
        // the plane there. For {2, 0, 3} the segment ends at {4, -10, -4}.
        host.Pick(eye, eye + (c.end - eye) * 2.0f);
        const Vector3 p = tool().GetHoverPoint();
        EXPECT_EQ(tool().GetHoveredObject(), nullptr);
        if (c.onGround) {
            EXPECT_NEAR(p.x, c.end.x, 1e-3f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_NEAR(p.z, c.end.z, 1e-3f);
        } else {
            // Off the grid the hover point sits 20 units along the ray. For {0, 0, -30} the
            // direction is (0, -10, -40), so the point is near y = 5.1, above the ground.
            EXPECT_NEAR((p - eye).Length(), 20.0f, 1e-3f) << c.end.z;
            const Vector3 along = Vector3::Normalize(c.end - eye);
            // A length of 20 and a projection of 20 onto the ray direction hold together only if
            // the point lies on the ray, in front of the eye.
            EXPECT_NEAR(Vector3::Dot(p - eye, along), 20.0f, 1e-3f);
        }
    }
    // The point at z = -30 that was beyond the grid above is accepted once the grid has 40 cells.
    tool().SetGridCellCount(40);
    host.Pick(eye, eye + (Vector3{0, 0, -30} - eye) * 2.0f);
    EXPECT_EQ(tool().GetHoverPoint().y, 0.0f);
}

TEST_F(EditToolPicking, WithoutCameraTheHoverPointStays) {
    // Extended, this ray would reach y = 0 at z = -10, so a hover z of 0 shows that no ground
    // point was stored.
    host.Pick({0, 10, 0}, {0, 9, -1});
    const Vector3 p = tool().GetHoverPoint();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(EditToolPicking, LockedLayerPicksNothingButTheGround) {
    host.UseFlatTerrain(0.0f, 1, 10.0f);
    host.AddObject(Object::kAttributeGroup, {5, 1, 5});
    ASSERT_TRUE(tool().SetLayerLocked(0, true));
    host.Pick({5, 10, 5}, {5, -10, 5});
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    EXPECT_EQ(tool().GetHoveredTerrainChunk(), 0);
    EXPECT_NEAR(tool().GetHoverPoint().y, 0.0f, 1e-4f);
    // Repeating the same pick with the layer unlocked finds the group, which proves that the lock
    // caused the earlier miss.
    ASSERT_TRUE(tool().SetLayerLocked(0, false));
    host.Pick({5, 10, 5}, {5, -10, 5});
    EXPECT_NE(tool().GetHoveredObject(), nullptr);
}

TEST_F(EditToolPicking, TheActiveCameraIsNeverPickedOrSelected) {
    Object* camera = host.AddCamera({0, 0, 10}, {0, 0, 0});
    Object* other = host.AddObject(Object::kAttributeCamera, {0, 0, 6});
    // The ray passes the active camera at z = 10 before the other one at z = 6, so the
    // nearest-wins rule alone would have returned the active camera.
    host.Pick({0, 0, 20}, {0, 0, 0});
    EXPECT_EQ(tool().GetHoveredObject(), other);
    host.GetScene().RemoveObject(other, false);
    host.Pick({0, 0, 20}, {0, 0, 0});
    EXPECT_NE(tool().GetHoveredObject(), camera);

    host.Rectangle(-10, -10, 10, 10, 1);
    EXPECT_FALSE(tool().IsObjectSelected(camera));
}

TEST_F(EditToolPicking, ProjectorFrustumEdges) {
    Object* o = host.AddObject(Object::kAttributeProjector, {0, 0, 0});
    auto* projector = static_cast<ObjectProjectorAttributes*>(o->GetAttributes(Object::kAttributeProjector));
    projector->SetMinClipDistance(1.0f);
    projector->SetMaxClipDistance(10.0f);
    projector->SetFieldOfView(0.4f);
    // Placed again after the clip distances and field of view are set, and before the frustum
    // planes are read.
    SceneEditHost::Place(o, {0, 0, 0});
    const Plane* planes = projector->GetFrustum().planes;
    Vector3 a, b;
    // Both points share planes 2 and 4, so a and b are the two ends of the frustum edge where
    // those planes meet.
    ASSERT_TRUE(SceneEditTool::IntersectThreePlanes(planes[0], planes[2], planes[4], a));
    ASSERT_TRUE(SceneEditTool::IntersectThreePlanes(planes[1], planes[2], planes[4], b));
    const Vector3 middle = (a + b) * 0.5f;
    const Vector3 centre = (a + b) * 0.25f;  // inside, away from every edge
    // Across the edge, from outside the frustum's box.
    const Vector3 across = Vector3::Normalize(Vector3::Cross(b - a, middle)) * 20.0f;
    for (u32 mode : {0u, 15u}) {
        tool().SetEditMode(mode);
        host.Pick(middle + across, middle - across);
        EXPECT_EQ(tool().GetHoveredObject(), o) << mode;
    }
    tool().SetEditMode(5);
    host.Pick(middle + across, middle - across);
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
    // Back in a mode that offers projectors, so the miss comes from geometry: the ray crosses the
    // interior without coming near an edge, and the volume itself is not pickable.
    tool().SetEditMode(0);
    host.Pick(centre + across, centre - across);
    EXPECT_EQ(tool().GetHoveredObject(), nullptr);
}

TEST_F(EditToolPicking, ThreePlanes) {
    Vector3 p;
    // A plane {a, b, c, d} holds the points where ax + by + cz + d = 0, so these are x = 1, y = 2
    // and z = -3.
    ASSERT_TRUE(SceneEditTool::IntersectThreePlanes({1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, 3}, p));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, -3.0f, 1e-6f);
    // The planes x = 1 and x = -2 are parallel, so the three share no point and the function
    // reports failure.
    EXPECT_FALSE(SceneEditTool::IntersectThreePlanes({1, 0, 0, -1}, {1, 0, 0, 2}, {0, 0, 1, 3}, p));
}

class EditToolRectangle : public EditToolPicking {
protected:
    void SetUp() override {
        EditToolPicking::SetUp();
        // Looks along -Z at the origin and becomes the active camera, which rectangle selection
        // needs; NothingWithoutACamera clears it again.
        camera = host.AddCamera({0, 0, 10}, {0, 0, 0});
        ASSERT_NE(camera, nullptr);
    }
    Object* camera = nullptr;
};

TEST_F(EditToolRectangle, ObjectsInsideTheStrictBounds) {
    Object* a = host.AddObject(0, {0, 0, 0});
    Object* b = host.AddObject(0, {3, 0, 0});
    Object* behind = host.AddObject(0, {0, 0, 20});
    const Vector3 pa = host.Project({0, 0, 0});
    ASSERT_GT(pa.z, 0.0f);
    ASSERT_LT(pa.z, 1.0f);

    // The last argument is 1 to select, 0 to deselect and -1 to toggle. A rectangle without area
    // selects nothing, even though the object projects exactly onto it.
    host.Rectangle(pa.x, pa.y, pa.x, pa.y, 1);  // equal corners
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
    host.Rectangle(pa.x, pa.y - 0.01f, pa.x + 0.01f, pa.y + 0.01f, 1);  // x on the edge
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
    host.RectangleAround({0, 0, 0}, 0.01f, 1);
    EXPECT_TRUE(tool().IsObjectSelected(a));
    EXPECT_FALSE(tool().IsObjectSelected(b));

    host.Rectangle(-100, -100, 100, 100, 1);  // corners in any order work too
    EXPECT_TRUE(tool().IsObjectSelected(b));
    EXPECT_FALSE(tool().IsObjectSelected(behind));
    EXPECT_EQ(tool().GetSelectedObjectCount(), 2u);

    host.Rectangle(100, 100, -100, -100, 0);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
    // Toggling around b selects it alone. The wide toggle then turns b off and a on, leaving one
    // selected object.
    host.RectangleAround({3, 0, 0}, 0.01f, -1);
    host.Rectangle(-100, -100, 100, 100, -1);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 1u);
    EXPECT_TRUE(tool().IsObjectSelected(a));
}

TEST_F(EditToolRectangle, PositionCountsWhenTheBoxCentreIsOutside) {
    // The mesh lies far to the side of the object's position.
    Object* shape = host.AddShape({{{40, 0, 0}, {41, 0, 0}, {40, 1, 0}}}, {0, 0, 0});
    const Vector3 centre = shape->GetBoundingBox().Center();
    // The box centre is at x = 40.5, far outside the small rectangle around the origin, so the
    // object's position must be what selects it.
    ASSERT_GT(centre.x, 30.0f);
    host.RectangleAround({0, 0, 0}, 0.01f, 1);
    EXPECT_TRUE(tool().IsObjectSelected(shape));
}

TEST_F(EditToolRectangle, ModesSelectTheirKindAndLockedLayersNothing) {
    Object* light = host.AddObject(Object::kAttributeLight, {0, 0, 0});
    Object* group = host.AddObject(Object::kAttributeGroup, {1, 0, 0});
    tool().SetEditMode(3);
    host.Rectangle(-100, -100, 100, 100, 1);
    EXPECT_TRUE(tool().IsObjectSelected(light));
    EXPECT_FALSE(tool().IsObjectSelected(group));

    tool().SetEditMode(2);
    // Mode 2 would offer the group, so the lock is what keeps it out. A count of 0 also means that
    // the light selected in mode 3 is no longer counted.
    ASSERT_TRUE(tool().SetLayerLocked(0, true));
    host.Rectangle(-100, -100, 100, 100, 1);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);

    tool().SetLayerLocked(0, false);
    // With the layer unlocked again, the empty result is due to mode 8, which selects neither of
    // these objects.
    tool().SetEditMode(8);
    host.Rectangle(-100, -100, 100, 100, 1);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
}

TEST_F(EditToolRectangle, NavigationNodesChunksAndCurvePoints) {
    SceneNavigationMesh* mesh = host.GetScene().GetNavigationMesh();
    ASSERT_NE(mesh, nullptr);
    mesh->AddNode({0, 0, 0}, 0);
    mesh->AddNode({50, 0, 0}, 0);
    tool().SetEditMode(10);
    host.RectangleAround({0, 0, 0}, 0.01f, 1);
    host.RectangleAround({0, 0, 0}, 0.01f, 1);  // selecting again appends again
    EXPECT_EQ(tool().GetSelectedNavigationNodeCount(), 2u);
    EXPECT_EQ(mesh->GetNavigationNode(0).editorFlags & 0x1, 1);
    // The toggle goes by the flag bit, not by the list. Node 0 is listed twice, so removing one
    // entry leaves a count of 1 with the bit cleared, and the next toggle therefore appends again.
    host.RectangleAround({0, 0, 0}, 0.01f, -1);  // toggle: was selected
    EXPECT_EQ(tool().GetSelectedNavigationNodeCount(), 1u);
    EXPECT_EQ(mesh->GetNavigationNode(0).editorFlags & 0x1, 0);
    host.RectangleAround({0, 0, 0}, 0.01f, -1);
    EXPECT_EQ(tool().GetSelectedNavigationNodeCount(), 2u);
    host.RectangleAround({0, 0, 0}, 0.01f, 0);
    EXPECT_EQ(tool().GetSelectedNavigationNodeCount(), 1u);
    // Node 1, at x = 50, was outside all the rectangles, so its flags must be untouched.
    EXPECT_EQ(mesh->GetNavigationNode(1).editorFlags, 0);

    fake_terrain::FlatTerrain* terrain = host.UseFlatTerrain(0.0f, 2, 1.0f);
    tool().SetEditMode(12);
    host.RectangleAround({0.5f, 0, 0.5f}, 0.01f, 1);
    ASSERT_EQ(tool().GetSelectedTerrainChunkCount(), 1u);
    EXPECT_EQ(tool().GetSelectedTerrainChunk(0), 0);
    host.RectangleAround({0.5f, 0, 0.5f}, 0.01f, -1);
    EXPECT_EQ(tool().GetSelectedTerrainChunkCount(), 0u);

    fake_terrain::AddCurveLayer(*terrain, {{{0, 0, 0}, {50, 0, 0}}});
    // The first layer has one curve of two points, the second has two curves of one point each.
    // The points at the origin are therefore (layer 0, curve 0, point 0) and (layer 1, curve 1,
    // point 0), which the packed values below confirm.
    fake_terrain::AddCurveLayer(*terrain, {{{-50, 0, 0}}, {{0, 0, 0}}});
    tool().SetEditMode(13);
    host.RectangleAround({0, 0, 0}, 0.01f, 1);
    ASSERT_EQ(tool().GetSelectedCurvePointCount(), 2u);
    EXPECT_EQ(tool().GetSelectedCurvePoint(0), SceneEditTool::PackCurvePoint(0, 0, 0));
    EXPECT_EQ(tool().GetSelectedCurvePoint(1), SceneEditTool::PackCurvePoint(1, 1, 0));
    host.RectangleAround({0, 0, 0}, 0.01f, 0);
    EXPECT_EQ(tool().GetSelectedCurvePointCount(), 0u);
}

TEST_F(EditToolRectangle, NothingWithoutACamera) {
    // SetUp has already made a camera active, so it must be cleared first. With it, the object at
    // the origin would fall inside this rectangle.
    host.GetScene().SetActiveCamera(nullptr);
    host.AddObject(0, {0, 0, 0});
    host.Rectangle(-100, -100, 100, 100, 1);
    EXPECT_EQ(tool().GetSelectedObjectCount(), 0u);
}

}  // namespace
