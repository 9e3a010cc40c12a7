/*
 * Tests the handles for moving, rotating and scaling a selection, and the bounds of that
 * selection. A test selects something, sets a pick ray and a mode, and refreshes the tool, which
 * stores the handle under the ray as the active axis. The delta, rotation and scale queries then
 * work from that stored axis and a pair of rays for the old and the new pointer position, so a
 * test has to hover a handle before it asks for a change. Ground moves also probe downwards for a
 * surface to land on. The last fixture checks boxes and spheres around mixed selections of
 * objects, points and terrain chunks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "support/MathExpect.h"
#include "support/SceneEditHost.h"

namespace {

using graphics_doubles::Triangle;

constexpr u8 kNone = SceneEditTool::kAxisNone;
constexpr u8 kX = SceneEditTool::kAxisX;
constexpr u8 kY = SceneEditTool::kAxisY;
constexpr u8 kZ = SceneEditTool::kAxisZ;
constexpr u8 kAll = SceneEditTool::kAxisAll;
constexpr u32 kMove = SceneEditTool::kManipulatorMove;
constexpr u32 kRotate = SceneEditTool::kManipulatorRotate;
constexpr u32 kScale = SceneEditTool::kManipulatorScale;

Segment Ray(const Vector3& start, const Vector3& end) {
    return {start, end};
}

// A square of half size facing up, in object space at y = 0.
std::vector<Triangle> Floor(float half) {
    // Both triangles are wound so that their normals point to +y, towards a probe coming from
    // above.
    return {{{-half, 0, -half}, {-half, 0, half}, {half, 0, half}},
            {{-half, 0, -half}, {half, 0, half}, {half, 0, -half}}};
}

// A shape showing a mesh with the box (-1..1)^3.
Object* AddBox(SceneEditHost& host, const Vector3& at) {
    GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{-1, -1, -1}, {1, 1, 1}});
    Object* object = host.AddShapeWithMesh(mesh, at);
    // The shape has been given the mesh by now, so the reference from its creation can go.
    mesh->Release();
    return object;
}

Quaternion QuarterTurnAboutZ() {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0, 0, 1}, static_cast<float>(M_PI / 2));
    return q;
}

class Manipulator : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.IsReady()); }
    SceneEditTool& tool() { return host.GetTool(); }
    // The kinds are the attribute flags for the new object; 0 makes a plain one, which still has a
    // position to serve as pivot.
    Object* Select(u32 kinds, const Vector3& position) {
        Object* object = host.AddObject(kinds, position);
        tool().SetObjectSelected(object, true);
        return object;
    }
    // Mode set, then the handle under the ray; handles 8 units from the
    // ray start are one unit long (no camera).
    u8 HoverWith(u32 mode, const Segment& ray) {
        // The active axis is stored and not worked out on reading, so the refresh has to come
        // after the ray and the mode are set.
        tool().SetPickRay(ray);
        tool().SetManipulatorMode(mode);
        tool().RefreshManipulator();
        return tool().GetActiveAxis();
    }
    static void Turn(Object* object, const Quaternion& q) {
        object->GetTransform().SetRotation(q, Transform::kSpaceParent);
        // Places the object where it already is, so the rotation is the sole change.
        SceneEditHost::Place(object, object->GetTransform().GetTranslation());
    }

    SceneEditHost host;
};

// Rays from 8 units in front of the origin, through one handle each.
const Segment kThroughX = Ray({0.5f, 0, 8}, {0.5f, 0, -8});
// Crosses the Y handle halfway, at y = 0.5, since handles are one unit long at this distance.
const Segment kThroughY = Ray({0, 0.5f, 8}, {0, 0.5f, -8});
// Comes in along x, because a ray along z would run lengthwise through the Z handle.
const Segment kThroughZ = Ray({8, 0, 0.5f}, {-8, 0, 0.5f});
// Meets all the handles where they start, which makes it show the order in which they are tested.
const Segment kThroughPivot = Ray({0, 0, 8}, {0, 0, -8});
// Passes 3 units off on x and y, well away from handles one unit long.
const Segment kBeside = Ray({3, 3, 8}, {3, 3, -8});

TEST_F(Manipulator, SizeFollowsDistanceAndViewHeight) {
    tool().UpdateManipulatorSize();
    EXPECT_FLOAT_EQ(tool().GetManipulatorSize(), 1.0f) << "mode 0 without a camera";
    Select(0, {0, 0, 0});
    tool().SetPickRay(Ray({0, 0, 16}, {0, 0, -16}));
    tool().SetManipulatorMode(kMove);
    tool().UpdateManipulatorSize();
    // The ray starts 16 units from the pivot, and 16 / 8 = 2.
    EXPECT_FLOAT_EQ(tool().GetManipulatorSize(), 2.0f) << "an eighth of the distance to the pivot";

    Object* camera = host.AddCamera({0, 0, 30}, {0, 0, 0}, 0.6f);
    const float v =
        static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->GetDoubleTangent();
    ASSERT_GT(v, 0.0f);
    tool().UpdateManipulatorSize();
    // The factor 2 still comes from the start of the pick ray, although the camera stands 30 units
    // away; the camera adds its view height through v * 1.5.
    EXPECT_FLOAT_EQ(tool().GetManipulatorSize(), 2.0f * v * 1.5f);
    tool().SetManipulatorMode(0);
    tool().UpdateManipulatorSize();
    // Without a mode the distance drops out and just the camera's part is left.
    EXPECT_FLOAT_EQ(tool().GetManipulatorSize(), v * 1.5f) << "mode 0 with a camera";
}

TEST_F(Manipulator, HoveredHandle) {
    Select(0, {0, 0, 0});
    // The flag indices run in threes, for move, rotate and scale: 0 is move X, 4 is rotate Y, and
    // 7 is one of the scale flags. Clearing that one is enough to lose the centre handle.
    struct Case {
        const char* what;
        u32 mode;
        u32 groundMode;
        const Segment& ray;
        i32 disabled;  // axisEnabled byte cleared after the mode is set, -1 none
        u8 expected;
    } cases[] = {
        {"move X", kMove, 0, kThroughX, -1, kX},
        {"move Y", kMove, 0, kThroughY, -1, kY},
        {"move Z", kMove, 0, kThroughZ, -1, kZ},
        {"ground mode never hovers Y", kMove, 1, kThroughY, -1, kNone},
        {"ground mode keeps X", kMove, 1, kThroughX, -1, kX},
        {"through the pivot X is tested first", kMove, 0, kThroughPivot, -1, kX},
        {"scale: the centre wins over the capsules", kScale, 0, kThroughPivot, -1, kAll},
        {"scale: the centre needs all three scale flags", kScale, 0, kThroughPivot, 7, kNone},
        {"scale X", kScale, 0, kThroughX, -1, kX},
        {"rotate Y", kRotate, 0, kThroughY, -1, kY},
        {"rotate Y disabled", kRotate, 0, kThroughY, 4, kNone},
        {"move X disabled", kMove, 0, kThroughX, 0, kNone},
        {"outside the handles", kMove, 0, kBeside, -1, kNone},
        {"mode 0 hovers nothing", 0, 0, kThroughX, -1, kNone},
    };
    for (const Case& c : cases) {
        tool().SetPickRay(c.ray);
        tool().SetManipulatorMode(c.mode);
        // Set for each case, so the ground mode of an earlier case does not carry over.
        tool().SetGroundMode(c.groundMode);
        if (c.disabled >= 0) {
            tool().SetAxisEnabled(static_cast<u32>(c.disabled), 0);
        }
        // The refresh comes last, after the flag is cleared, so the stored axis reflects it.
        tool().RefreshManipulator();
        EXPECT_EQ(tool().GetActiveAxis(), c.expected) << c.what;
    }
}

TEST_F(Manipulator, HandlesFollowTheObjectsAxesExceptWhenMovingAlongTheWorlds) {
    Object* object = Select(0, {0, 0, 0});
    Turn(object, QuarterTurnAboutZ());
    Vector3 x;
    object->GetTransform().GetXAxis(x, Transform::kSpaceGlobal);
    // Just the direction up to its sign is assumed here; the expectations below choose by the sign
    // of x.y.
    ASSERT_NEAR(std::fabs(x.y), 1.0f, 1e-5f) << "its X axis lies along world Y";
    // A ray crossing the object's X handle halfway, which no world handle meets.
    const Segment alongX = Ray(x * 0.5f + Vector3{0, 0, 8}, x * 0.5f - Vector3{0, 0, 8});
    EXPECT_EQ(HoverWith(kRotate, alongX), kX);
    // Handles reach out on the positive side of the pivot. The ray therefore crosses the world's Y
    // handle if the turned axis points up, and passes below it if the axis points down.
    EXPECT_EQ(HoverWith(kMove, alongX), x.y > 0 ? kY : kNone) << "moving without local axes uses the world's";
    tool().SetLocalMoveAxes(1);
    EXPECT_EQ(HoverWith(kMove, alongX), kX);
    tool().SetGroundMode(1);
    // Ground mode overrules the object's axes even for rotating, and even though local move axes
    // are still on.
    EXPECT_EQ(HoverWith(kRotate, alongX), x.y > 0 ? kY : kNone) << "ground mode: world axes";

    // Nothing selected: no pivot, nothing hovered.
    tool().SetObjectSelected(object, false);
    tool().SetGroundMode(0);
    // This ray found X while the object was selected, so a miss now is due to the missing pivot.
    EXPECT_EQ(HoverWith(kMove, kThroughPivot), kNone);
}

TEST_F(Manipulator, ACurvePointPivotHasWorldMoveHandlesOnly) {
    fake_terrain::FlatTerrain* terrain = host.UseFlatTerrain(-5.0f);
    fake_terrain::AddCurveLayer(*terrain, {{{4, 4, 4}, {0, 0, 0}}});
    // The last argument picks the point within the curve, so this is the second one, at the
    // origin, where the prepared rays pass.
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 0, 1), true);
    EXPECT_EQ(HoverWith(kMove, kThroughY), kY);
    EXPECT_EQ(HoverWith(kMove, kThroughZ), kZ);
    EXPECT_EQ(HoverWith(kRotate, kThroughY), kNone);
    EXPECT_EQ(HoverWith(kScale, kThroughPivot), kNone);
    // An object selected later takes over as pivot.
    Select(0, {20, 0, 0});
    // The pivot is now at x = 20, far from a ray at x = 0.
    EXPECT_EQ(HoverWith(kMove, kThroughY), kNone);
    // A point the terrain does not have gives no pivot.
    tool().ClearObjectSelection(true);
    tool().ClearCurvePoints();
    // The layer has a single curve, so curve 3 does not exist.
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 3, 0), true);
    EXPECT_EQ(HoverWith(kMove, kThroughY), kNone);
    EXPECT_TRUE(Vector3Near(tool().GetMoveDelta(kThroughPivot, kThroughX), {0, 0, 0}, 0.0f));
}

TEST_F(Manipulator, OfferedHandles) {
    Select(0, {0, 0, 0});
    struct Case {
        const char* what;
        u32 mode;
        const Segment& ray;
        bool dragging;
        u8 locked;
        bool offered[3];
    } cases[] = {
        {"move, not dragging", kMove, kBeside, false, 0, {true, true, true}},
        {"dragging Y", kMove, kThroughY, true, 0, {false, true, false}},
        {"dragging the scale centre", kScale, kThroughPivot, true, 0, {true, true, true}},
        {"dragging scale X", kScale, kThroughX, true, 0, {true, false, false}},
        {"locked", kMove, kBeside, false, 1, {false, false, false}},
        {"mode 0", 0, kBeside, false, 0, {false, false, false}},
    };
    // The drag of the case before is ended first, then the lock is set and the handle hovered.
    // BeginDrag comes last because the hovered handle is the one being dragged.
    for (const Case& c : cases) {
        tool().EndDrag();
        tool().SetManipulatorLocked(c.locked);
        HoverWith(c.mode, c.ray);
        if (c.dragging) {
            tool().BeginDrag();
        }
        // Axes 1, 2 and 3 are X, Y and Z. The centre handle is 4 and is not offered on its own,
        // even while it is dragged.
        for (u32 axis = 1; axis <= 3; ++axis) {
            EXPECT_EQ(tool().IsHandleOffered(axis), c.offered[axis - 1]) << c.what << ", axis " << axis;
        }
        EXPECT_FALSE(tool().IsHandleOffered(4)) << c.what;
    }
    tool().EndDrag();
    tool().SetManipulatorLocked(0);
    HoverWith(kRotate, kBeside);
    // Rotation flags start at 3, so 3 + 1 is rotate Y, which is axis 2 in the question below.
    tool().SetAxisEnabled(3 + 1, 0);
    EXPECT_FALSE(tool().IsHandleOffered(2)) << "a disabled rotate Y handle";
    EXPECT_TRUE(tool().IsHandleOffered(1));
}

TEST_F(Manipulator, MoveDeltas) {
    Object* object = Select(0, {0, 0, 0});
    // Both rays start at the same eye, 8 units from the pivot; a pointer
    // step of 2 at the far end (16 away) is 1 at the pivot's distance.
    const Vector3 eye = {0, 0, 8};
    const Segment from = Ray(eye, {0, 0, -8});
    // The ray goes through the pivot, where X is tested first, so the deltas below run along X.
    ASSERT_EQ(HoverWith(kMove, kThroughPivot), kX);
    struct Case {
        const char* what;
        Segment from;
        Segment to;
        Vector3 expected;
    } cases[] = {
        {"along the axis", from, Ray(eye, {2, 0, -8}), {1, 0, 0}},
        {"against the axis", from, Ray(eye, {-2, 0, -8}), {-1, 0, 0}},
        {"unmoved", from, from, {0, 0, 0}},
        {"a zero-length ray", Ray(eye, eye), Ray(eye, {2, 0, -8}), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 delta = tool().GetMoveDelta(c.from, c.to);
        EXPECT_TRUE(Vector3Near(delta, c.expected, 1e-5f)) << c.what;
        // Guards against a division by the length of the zero-length ray, which would give
        // infinity or NaN.
        EXPECT_TRUE(std::isfinite(delta.x)) << c.what;
    }

    // Local move axes follow the object's turned X axis.
    Turn(object, QuarterTurnAboutZ());
    Vector3 x;
    object->GetTransform().GetXAxis(x, Transform::kSpaceGlobal);
    tool().SetLocalMoveAxes(1);
    ASSERT_EQ(HoverWith(kMove, kThroughPivot), kX);
    // The pointer moves by twice the axis at the far end, and half of that arrives at the pivot:
    // exactly one axis length, whichever way the axis points.
    EXPECT_TRUE(Vector3Near(tool().GetMoveDelta(from, Ray(eye, x * 2 + Vector3{0, 0, -8})), x, 1e-5f));
    EXPECT_TRUE(Vector3Near(tool().GetMoveDelta(from, Ray(eye, x * -2 + Vector3{0, 0, -8})), x * -1, 1e-5f));

    // The scale centre has no move axis; no selection, no delta.
    ASSERT_EQ(HoverWith(kScale, kThroughPivot), kAll);
    // The centre handle is active but names no single direction, so the answer is exactly zero,
    // hence the tolerance of 0.
    EXPECT_TRUE(Vector3Near(tool().GetMoveDelta(from, Ray(eye, {2, 0, -8})), {0, 0, 0}, 0.0f));
    tool().SetObjectSelected(object, false);
    EXPECT_TRUE(Vector3Near(tool().GetMoveDelta(from, Ray(eye, {2, 0, -8})), {0, 0, 0}, 0.0f));
}

TEST_F(Manipulator, RotationsTurnAboutTheHandlesLocalAxis) {
    Select(0, {0, 0, 0});
    const Vector3 eye = {0, 0, 8};
    const Segment from = Ray(eye, {0, 0, -8});
    ASSERT_EQ(HoverWith(kRotate, kThroughPivot), kX);
    // Points 5 along each ray from the same eye.
    const float angle = (Vector3{0, 0, -1} - Vector3::Normalize({0, 2, -16})).Length() * 5.0f;
    Quaternion expected;
    Quaternion::SetFromAxisAngle(expected, {1, 0, 0}, angle);
    EXPECT_TRUE(SameRotation(tool().GetRotation(from, Ray(eye, {0, 2, -8})), expected, 1e-5f));
    Quaternion back;
    Quaternion::SetFromAxisAngle(back, {1, 0, 0}, -angle);
    // Moving the pointer the opposite way gives the same angle with its sign reversed.
    EXPECT_TRUE(SameRotation(tool().GetRotation(from, Ray(eye, {0, -2, -8})), back, 1e-5f));

    ASSERT_EQ(HoverWith(kScale, kThroughPivot), kAll);
    EXPECT_TRUE(tool().GetRotation(from, Ray(eye, {0, 2, -8})).IsIdentity()) << "axis 4 does not rotate";
    // With no handle under the ray the rotation is the identity as well, whatever the pointer
    // does.
    ASSERT_EQ(HoverWith(kRotate, kBeside), kNone);
    EXPECT_TRUE(tool().GetRotation(from, Ray(eye, {0, 2, -8})).IsIdentity());
}

TEST_F(Manipulator, ScaleFactors) {
    Select(0, {0, 0, 0});
    const Vector3 eye = {0, 0, 8};
    const Segment from = Ray(eye, {0, 0, -8});
    // Same geometry as for rotations, turned to x: about 0.62, so the X factor becomes about 1.62
    // towards the axis and 0.38 against it.
    const float step = (Vector3{0, 0, -1} - Vector3::Normalize({2, 0, -16})).Length() * 5.0f;
    // The centre handle has no axis of its own, so the caller says which pointer direction counts
    // as growing.
    const Vector3 uniform = {1, 0, 0};

    ASSERT_EQ(HoverWith(kScale, kThroughX), kX);
    EXPECT_TRUE(Vector3Near(tool().GetScaleFactors(from, Ray(eye, {2, 0, -8}), uniform), {1 + step, 1, 1}, 1e-5f));
    EXPECT_TRUE(Vector3Near(tool().GetScaleFactors(from, Ray(eye, {-2, 0, -8}), uniform), {1 - step, 1, 1}, 1e-5f));

    ASSERT_EQ(HoverWith(kScale, kThroughPivot), kAll);
    EXPECT_TRUE(
        Vector3Near(tool().GetScaleFactors(from, Ray(eye, {2, 0, -8}), uniform), {1 + step, 1 + step, 1 + step}, 1e-5f));
    // Far against the uniform axis: never below 0.1.
    EXPECT_TRUE(Vector3Near(tool().GetScaleFactors(from, Ray(eye, {-400, 0, -8}), uniform), {0.1f, 0.1f, 0.1f}, 1e-6f));

    ASSERT_EQ(HoverWith(kScale, kBeside), kNone);
    EXPECT_TRUE(Vector3Near(tool().GetScaleFactors(from, Ray(eye, {2, 0, -8}), uniform), {1, 1, 1}, 0.0f));
}

class GroundMove : public Manipulator {
protected:
    // The moved object at (0, 10, 0), selected last, hovered on its X
    // handle in ground mode; the drag moves it one unit along X.
    Vector3 Drag(Object* moved) {
        // Deselecting first moves the object to the end of the selection, which makes it the pivot
        // even when others were selected in between.
        tool().SetObjectSelected(moved, false);
        tool().SetObjectSelected(moved, true);
        tool().SetGroundMode(1);
        EXPECT_EQ(HoverWith(kMove, Ray(kEye, {0, 10, -8})), kX);
        // A step of 2 at the far end, 16 units away, is 1 at the object, 8 units away. The y part
        // comes from the ground probe alone.
        return tool().GetGroundMoveDelta(Ray(kEye, {0, 10, -8}), Ray(kEye, {2, 10, -8}));
    }
    const Vector3 kEye = {0, 10, 8};
};

TEST_F(GroundMove, OutsideEverySectorTheProbeRunsFrom250To50Below) {
    Object* moved = host.AddObject(0, {0, 10, 0});
    Object* floor = host.AddShape(Floor(50), {0, -60, 0});
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, 0, 0}, 1e-5f)) << "nothing within reach: y stays 0";

    SceneEditHost::Place(floor, {0, -40, 0});
    // The object has no mesh and sits at y = 10, so landing on -40 is a move of -50.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -50, 0}, 1e-4f)) << "onto the floor";

    // The probe starts at 250, above the object: a roof below that is ground too.
    Object* roof = host.AddShape(Floor(5), {0, 255, 0});
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -50, 0}, 1e-4f));
    SceneEditHost::Place(roof, {0, 240, 0});
    // The probe meets the roof before the floor: 240 - 10 = 230, so the object moves up onto it.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, 230, 0}, 1e-3f));
    SceneEditHost::Place(roof, {0, 255, 0});

    // Selected objects are not ground.
    Object* shelf = host.AddShape(Floor(5), {0, -20, 0});
    tool().SetSelectChildren(1);
    tool().SetObjectSelected(shelf, true);
    // The shelf at -20 would give -30 if it counted; the probe passes through it to the floor at
    // -40.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -50, 0}, 1e-4f));
    tool().SetObjectSelected(shelf, false);
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -30, 0}, 1e-4f)) << "the shelf once deselected";

    // A nearer terrain wins.
    host.UseFlatTerrain(-10.0f);
    // The terrain at -10 lies above the shelf and the floor, so the probe reaches it first: -10 -
    // 10 = -20.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -20, 0}, 1e-4f));

    // No selection: nothing.
    tool().ClearObjectSelection(true);
    EXPECT_TRUE(Vector3Near(tool().GetGroundMoveDelta(Ray(kEye, {0, 10, -8}), Ray(kEye, {2, 10, -8})), {0, 0, 0}, 0));
}

TEST_F(GroundMove, TheMovedObjectsDescendantsAreNotGround) {
    Object* moved = host.AddObject(Object::kAttributeGroup, {0, 10, 0});
    Object* middle = host.AddChild(moved, Object::kAttributeGroup, {0, 8, 0});
    ASSERT_NE(middle, nullptr);
    Object* ledge = host.AddShape(Floor(5), {0, 5, 0});
    ASSERT_NE(ledge, nullptr);
    middle->GetGroupAttributes()->AddChild(ledge, true, -1);
    SceneEditHost::Place(ledge, {0, 5, 0});
    // The ledge is a grandchild, so skipping direct children alone would not be enough.
    ASSERT_TRUE(moved->IsAncestorOf(ledge));
    host.AddShape(Floor(50), {0, -40, 0});
    tool().SetSelectChildren(1);
    // If the ledge at y = 5 counted as ground, the move would be -5 instead of -50.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -50, 0}, 1e-4f));
}

TEST_F(GroundMove, InsideASectorTheProbeSpansTheSector) {
    // The moved object is a 2-unit box: its bottom lands on the floor.
    Object* moved = AddBox(host, {0, 10, 0});
    host.AddShape(Floor(50), {0, -55, 0});
    // Stretches the scene down to y = -71, so a sector around everything reaches below the floor
    // at -55.
    AddBox(host, {40, -70, 40});
    host.Refresh();
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, 0, 0}, 1e-5f)) << "55 below is out of the outside probe's reach";

    SceneSectorManager* sectors = host.GetScene().GetSectorManager();
    ASSERT_NE(sectors, nullptr);
    sectors->SetMaximumDepth(0);
    ASSERT_TRUE(sectors->Sectorize());
    // The probe changes its range depending on whether the object is in a sector, so the test
    // makes sure that it is.
    ASSERT_EQ(sectors->FindSector({0, 10, 0}), 0);
    // The box reaches 1 below its centre, so the centre ends at -54, which is 64 below its start
    // at 10.
    EXPECT_TRUE(Vector3Near(Drag(moved), {1, -55 + 1 - 10, 0}, 1e-4f));
}

// Adds nothing to the fixture; it groups the bounds tests under a name of their own.
class SelectionBounds : public Manipulator {};

TEST_F(SelectionBounds, PointsAloneHaveNoBox) {
    Box box;
    Sphere sphere;
    EXPECT_FALSE(tool().GetSelectionBoundingBox(box)) << "nothing selected";
    EXPECT_FALSE(tool().GetSelectionBoundingSphere(sphere));

    // One navigation node, selected through a rectangle.
    SceneNavigationMesh* navigation = host.GetScene().GetNavigationMesh();
    ASSERT_NE(navigation, nullptr);
    navigation->AddNode({0, 0, 20}, 0);
    host.AddCamera({0, 10, 40}, {0, 0, 20});
    tool().SetEditMode(SceneEditTool::kEditModeNavigation);
    host.RectangleAround({0, 0, 20}, 0.05f, 1);
    // A rectangle might catch nothing or too much, and the results below hold for exactly one
    // node.
    ASSERT_EQ(tool().GetSelectedNavigationNodeCount(), 1u);
    EXPECT_FALSE(tool().GetSelectionBoundingBox(box));
    ASSERT_TRUE(tool().GetSelectionBoundingSphere(sphere));
    EXPECT_TRUE(Vector3Near(sphere.center, {0, 0, 20}, 1e-5f));
    // A single point still gives a sphere, of radius 0, although it gives no box. Callers have to
    // allow for that radius.
    EXPECT_FLOAT_EQ(sphere.radius, 0.0f);
    // Left selected, the node would be merged into the bounds of the curve points below.
    tool().ClearNavigationSelection();

    // Curve control points: one alone, then two.
    fake_terrain::FlatTerrain* terrain = host.UseFlatTerrain(0.0f);
    fake_terrain::AddCurveLayer(*terrain, {{{1, 2, 3}, {5, 2, 3}}});
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 0, 1), true);
    EXPECT_FALSE(tool().GetSelectionBoundingBox(box));
    ASSERT_TRUE(tool().GetSelectionBoundingSphere(sphere));
    EXPECT_TRUE(Vector3Near(sphere.center, {5, 2, 3}, 1e-5f));
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 0, 0), true);
    ASSERT_TRUE(tool().GetSelectionBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {1, 2, 3}, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, {5, 2, 3}, 1e-5f));
    ASSERT_TRUE(tool().GetSelectionBoundingSphere(sphere));
    EXPECT_TRUE(Vector3Near(sphere.center, {3, 2, 3}, 1e-5f));
    // The points are 4 apart on x, so the centre is at 3 and the radius is half the distance.
    EXPECT_FLOAT_EQ(sphere.radius, 2.0f);

    // A point the terrain does not have counts for nothing.
    tool().ClearCurvePoints();
    // The terrain has one curve, so curve 7 is missing. The selection is then not empty, yet both
    // queries report nothing.
    tool().AddOrRemoveCurvePoint(SceneEditTool::PackCurvePoint(0, 7, 0), true);
    EXPECT_FALSE(tool().GetSelectionBoundingBox(box));
    EXPECT_FALSE(tool().GetSelectionBoundingSphere(sphere));
}

TEST_F(SelectionBounds, ObjectsAndChunks) {
    // Two 2-unit boxes at x = -5 and 5.
    Object* left = AddBox(host, {-5, 0, 0});
    Object* right = AddBox(host, {5, 0, 0});
    ASSERT_TRUE(Vector3Near(left->GetBoundingBox().min, {-6, -1, -1}, 1e-5f));
    // Read from the object and not written out, so the expectations hold for whatever sphere the
    // mesh gives.
    const float r = right->GetBoundingSphere().radius;
    ASSERT_GT(r, 0.0f);
    tool().SetObjectSelected(left, true);
    tool().SetObjectSelected(right, true);
    Box box;
    Sphere sphere;
    ASSERT_TRUE(tool().GetSelectionBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {-6, -1, -1}, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, {6, 1, 1}, 1e-5f));
    ASSERT_TRUE(tool().GetSelectionBoundingSphere(sphere));
    EXPECT_TRUE(Vector3Near(sphere.center, {0, 0, 0}, 1e-4f));
    // The left sphere reaches to -5 - r and the right one to 5 + r, which puts the centre at 0 and
    // the radius at 5 + r.
    EXPECT_NEAR(sphere.radius, 5 + r, 1e-4f) << "the spheres merged axis by axis";

    // A terrain chunk (the last of 2 x 2 of side 10 reaches x = z = 20).
    const Terrain* terrain = host.UseFlatTerrain(0.0f, 2, 10.0f);
    ASSERT_EQ(terrain->GetChunkCount(), 4u);
    // Taken from the terrain so that the expected sphere below follows the chunk's real height.
    const Box chunk = terrain->GetChunkAt(3).GetBox();
    ASSERT_FLOAT_EQ(chunk.max.x, 20.0f);
    tool().AddOrRemoveTerrainChunk(3, true, false);
    ASSERT_TRUE(tool().GetSelectionBoundingBox(box));
    EXPECT_FLOAT_EQ(box.max.x, 20.0f);
    EXPECT_FLOAT_EQ(box.max.z, 20.0f);
    // The chunk counts as the sphere through its corners: its span on x is covered.
    ASSERT_TRUE(tool().GetSelectionBoundingSphere(sphere));
    // Half the box diagonal is the radius of the sphere through the corners, which is wider than
    // the box on each axis.
    const float half = (chunk.max - chunk.min).Length() * 0.5f;
    EXPECT_GE(sphere.center.x + sphere.radius, chunk.Center().x + half - 1e-3f);
    // The other end must still cover the left box's sphere. Both ends are tested as limits, with a
    // small tolerance, so a larger sphere would pass too.
    EXPECT_LE(sphere.center.x - sphere.radius, -5 - r + 1e-3f);

    // A chunk the terrain does not have counts for nothing.
    tool().ClearTerrainChunks();
    // The terrain has four chunks, 0 to 3. The bounds fall back to those of the two boxes.
    tool().AddOrRemoveTerrainChunk(99, true, false);
    ASSERT_TRUE(tool().GetSelectionBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.max, {6, 1, 1}, 1e-5f));
}

}  // namespace
