/*
 * Drives the hud geometry, ordering, container and offscreen functions through script calls and
 * compares the results with percentages worked out by hand. A test creates and places components
 * by script call and reads the outcome back mostly through other script functions, so setters and
 * getters check one another. Positions and sizes are percentages of the parent, screen-space
 * results are percentages of the viewport, and y grows upwards. Resources a test creates are kept
 * in a list and released at tear-down.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "ScriptAPIHUDFixture.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The current user's tree; every test runs in one scope.
class ScriptAPIHUDGeometry : public ScriptAPIHUDFixture {
protected:
    // Runs before the fixture's members are destroyed, so the kernel and host still exist when the
    // references are dropped, newest first.
    void TearDown() override {
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    // Gives the raw object behind a script handle, or null when it does not resolve, so results
    // can be compared with component pointers by identity.
    void* Object(const Value& v) {
        const HandleEntry* entry = host.GetManager()->ResolveHandle(v);
        return entry != nullptr ? entry->object : nullptr;
    }
    std::vector<float> Two(Slot slot, HUDElement* e) { return host.Call(slot, {C(e)}).Numbers(); }
    // Hides the base fixture's version and goes through the script function instead. The component
    // starts without a parent and a second call moves it, so a parent that refuses it fails the
    // test here.
    HUDElement* New(u32 kind, HUDElement* parent = nullptr) {
        auto* e = static_cast<HUDElement*>(Object(One(
            Slot::hud_newComponent, {U(), Host::N(static_cast<float>(kind))})));
        if (parent != nullptr) {
            EXPECT_TRUE(One(Slot::hud_setComponentContainer, {C(e), C(parent)}).GetBoolean());
        }
        return e;
    }
    void Place(HUDElement* e, float x, float y, float w, float h) {
        host.Call(Slot::hud_setComponentPosition, {C(e), Host::N(x), Host::N(y)});
        host.Call(Slot::hud_setComponentSize, {C(e), Host::N(w), Host::N(h)});
    }
    // The size check is fatal so that no missing element is read. It ends only this helper; the
    // calling test goes on.
    static void ExpectNear(const std::vector<float>& got, float x, float y, const std::string& what) {
        ASSERT_EQ(got.size(), 2u) << what;
        EXPECT_NEAR(got[0], x, 1e-3f) << what;
        EXPECT_NEAR(got[1], y, 1e-3f) << what;
    }

    std::vector<Resource*> held;
};

}  // namespace

// ox and oy point from the origin point to the centre, in half sizes. Code 1 at 50, 50 with size
// 20 puts the left edge's middle there, so the centre lands at 60, 50.
TEST_F(ScriptAPIHUDGeometry, OriginCodesPlaceTheirPointAtThePosition) {
    struct Case {
        float origin;
        float ox, oy;
    };
    const Case cases[] = {{0, 0, 0},   {1, 1, 0}, {2, -1, 0}, {3, 0, -1}, {4, 0, 1},  {5, 1, -1},
                          {6, -1, -1}, {7, 1, 1}, {8, -1, 1}, {9, 0, 0},  {265, 0, 0}};
    HUDElement* e = New(4);
    Place(e, 50, 50, 20, 20);
    for (const Case& c : cases) {
        host.Call(Slot::hud_setComponentOrigin, {C(e), Host::N(c.origin)});
        // The centre lies at position + o * size / 2: 10 percent per unit here.
        ExpectNear(Two(Slot::hud_getComponentScreenSpaceCenter, e), 50 + 10 * c.ox, 50 + 10 * c.oy,
                   "origin " + std::to_string(c.origin));
        ExpectNear(Two(Slot::hud_getComponentPosition, e), 50, 50, "position");
    }
    EXPECT_EQ(One(Slot::hud_getComponentOrigin, {C(e)}).GetNumber(), 9.0f);  // 265: low byte

    // 50, 50 puts the origin point at the parent's centre.
    HUDElement* parent = New(1);
    // The parent covers 10 to 50 on both axes, so its centre is 30, 30. Origin 5 is the top-left
    // corner, which therefore lands there.
    Place(parent, 30, 30, 40, 40);
    HUDElement* child = New(4, parent);
    Place(child, 50, 50, 20, 20);
    host.Call(Slot::hud_setComponentOrigin, {C(child), Host::N(5)});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceTopLeftCorner, child), 30, 30, "child's top-left corner");
}

TEST_F(ScriptAPIHUDGeometry, RotationWrapsPastAFullTurn) {
    HUDElement* e = New(4);
    // The remainder keeps the sign of the input: -450 becomes -90, not 270.
    const float cases[][2] = {{450, 90}, {-450, -90}, {360, 0}, {90, 90}, {-720.5f, -0.5f}};
    for (const auto& c : cases) {
        host.Call(Slot::hud_setComponentRotation, {C(e), Host::N(c[0])});
        EXPECT_NEAR(One(Slot::hud_getComponentRotation, {C(e)}).GetNumber(), c[1], 1e-3f) << c[0];
    }
    host.Call(Slot::hud_setComponentRotation, {C(e), Host::N(90)});
    // Scripts see degrees while the field holds radians, so code that writes the field directly
    // must convert.
    EXPECT_NEAR(e->rotation, 1.5707964f, 1e-5f) << "90 degrees in radians";
}

TEST_F(ScriptAPIHUDGeometry, CornersAndAspectCorrection) {
    HUDElement* root = New(1);
    Place(root, 50, 50, 100, 100);
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceBottomLeftCorner, root), 0, 0, "bottom left");
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceTopRightCorner, root), 100, 100, "top right");
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceTopLeftCorner, root), 0, 100, "top left");
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceBottomRightCorner, root), 100, 0, "bottom right");
    ExpectNear(host.Call(Slot::hud_getComponentSize, {C(root)}).Numbers(), 100, 100, "size");

    // A viewport twice as wide as high.
    tree->SetAspectRatio(2.0f);
    HUDElement* square = New(4);
    Place(square, 50, 50, 20, 20);
    host.Call(Slot::hud_setComponentAspectRatioCorrected, {C(square), Host::B(true)});
    EXPECT_TRUE(One(Slot::hud_isComponentAspectRatioCorrected, {C(square)}).GetBoolean());
    const std::vector<float> low = Two(Slot::hud_getComponentScreenSpaceBottomLeftCorner, square);
    const std::vector<float> high = Two(Slot::hud_getComponentScreenSpaceTopRightCorner, square);
    // Correction narrows the width: 20 / 2 = 10 percent of the width is as many pixels as 20
    // percent of the height.
    EXPECT_NEAR(high[0] - low[0], 10.0f, 1e-3f);
    EXPECT_NEAR(high[1] - low[1], 20.0f, 1e-3f);

    // A corrected ancestor restarts the factor: a wide plain root, a
    // corrected box in it and a corrected box in that one; each corrected
    // box is square in pixels.
    HUDElement* wide = New(1);
    Place(wide, 50, 50, 100, 50);
    HUDElement* box = New(1, wide);
    Place(box, 50, 50, 40, 40);
    HUDElement* inner = New(4, box);
    Place(inner, 50, 50, 50, 50);
    for (HUDElement* e : {box, inner}) {
        host.Call(Slot::hud_setComponentAspectRatioCorrected, {C(e), Host::B(true)});
    }
    const std::vector<float> a = Two(Slot::hud_getComponentScreenSpaceBottomLeftCorner, inner);
    const std::vector<float> b = Two(Slot::hud_getComponentScreenSpaceTopRightCorner, inner);
    // wide is 100 by 50 percent of a 2 to 1 viewport, so 4 to 1 in pixels, and box becomes 40 / 4
    // = 10 wide and 40 percent of 50 = 20 high. inner sits in a square, so its factor is 1 and
    // half of each side gives 5 and 10. Applying the viewport's 2 again would give a width of 2.5.
    EXPECT_NEAR(b[0] - a[0], 5.0f, 1e-3f);
    EXPECT_NEAR(b[1] - a[1], 10.0f, 1e-3f);

    // Failure: nil, nil.
    const Host::CallResult none = host.Call(Slot::hud_getComponentScreenSpaceCenter, {Host::N(1)});
    ASSERT_EQ(none.count, 2);
    EXPECT_EQ(none.results[0].type, Value::kTypeNil);
    EXPECT_EQ(none.results[1].type, Value::kTypeNil);
}

TEST_F(ScriptAPIHUDGeometry, PlacementPutsTheOriginPointOnTheOtherComponentsPoint) {
    HUDElement* target = New(4);
    Place(target, 30, 30, 20, 20);
    HUDElement* mover = New(4);
    Place(mover, 90, 90, 10, 10);
    // The target spans 20 to 40, so its top-right corner is 40, 40, and with origin 0 the mover's
    // centre goes there.
    host.Call(Slot::hud_placeComponentAtScreenSpaceTopRightCornerOf, {C(mover), C(target)});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceCenter, mover), 40, 40, "root onto top right");
    host.Call(Slot::hud_setComponentOrigin, {C(mover), Host::N(5)});
    host.Call(Slot::hud_placeComponentAtScreenSpaceCenterOf, {C(mover), C(target)});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceTopLeftCorner, mover), 30, 30, "top-left origin onto centre");

    // Inside a parent the target is taken into the parent's space.
    HUDElement* parent = New(1);
    Place(parent, 70, 70, 40, 40);
    HUDElement* child = New(4, parent);
    Place(child, 10, 90, 30, 30);
    // The parent spans 50 to 90, so the screen point 20, 20 is (20 - 50) / 40 = -75 percent in its
    // space. Positions outside 0 to 100 must therefore be accepted.
    host.Call(Slot::hud_placeComponentAtScreenSpaceBottomLeftCornerOf, {C(child), C(target)});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceCenter, child), 20, 20, "child onto bottom left");
    host.Call(Slot::hud_placeComponentAtScreenSpaceBottomRightCornerOf, {C(child), C(target)});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceCenter, child), 40, 20, "child onto bottom right");
    ExpectNear(Two(Slot::hud_getComponentSize, child), 30, 30, "size kept");
    // An unresolved other changes nothing.
    host.Call(Slot::hud_placeComponentAtScreenSpaceCenterOf, {C(child), Host::Nil()});
    ExpectNear(Two(Slot::hud_getComponentScreenSpaceCenter, child), 40, 20, "unchanged");
}

TEST_F(ScriptAPIHUDGeometry, ZOrderKeepsSiblingsSorted) {
    HUDElement* box = New(1);
    HUDElement* kids[4];
    const float z[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        kids[i] = New(4, box);
        host.Call(Slot::hud_setComponentZOrder, {C(kids[i]), Host::N(z[i])});
    }
    auto order = [&]() {
        std::vector<void*> out;
        const u32 count = static_cast<u32>(One(Slot::hud_getContainerChildCount, {C(box)}).GetNumber());
        for (u32 i = 0; i < count; ++i) {
            out.push_back(Object(One(Slot::hud_getContainerChildAt, {C(box), Host::N(static_cast<float>(i))})));
        }
        return out;
    };
    EXPECT_EQ(order(), (std::vector<void*>{kids[0], kids[1], kids[2], kids[3]}));
    // Equal to a sibling: that sibling's place.
    host.Call(Slot::hud_setComponentZOrder, {C(kids[3]), Host::N(20)});
    // kids[3] drops from 40 to 20, the z of kids[1], and goes in front of it in the list, not
    // behind.
    EXPECT_EQ(order(), (std::vector<void*>{kids[0], kids[3], kids[1], kids[2]}));
    // Above every sibling: the last child.
    host.Call(Slot::hud_setComponentZOrder, {C(kids[0]), Host::N(300)});  // low byte 44
    // z is kept as one byte, so 300 reads back as 300 - 256 = 44, still above the largest
    // sibling's 30.
    EXPECT_EQ(One(Slot::hud_getComponentZOrder, {C(kids[0])}).GetNumber(), 44.0f);
    EXPECT_EQ(Object(One(Slot::hud_getContainerChildAt, {C(box), Host::N(3)})), kids[0]);
    // A negative index counts as 0, which is kids[3] now that kids[0] has moved to the end. It
    // does not count back from the end, and an index past the last child gives nil.
    EXPECT_EQ(Object(One(Slot::hud_getContainerChildAt, {C(box), Host::N(-2)})), kids[3]);
    EXPECT_EQ(One(Slot::hud_getContainerChildAt, {C(box), Host::N(4)}).type, Value::kTypeNil);
}

TEST_F(ScriptAPIHUDGeometry, ReparentingRefusesWhatWouldBreakTheTree) {
    HUDElement* outer = New(1);
    HUDElement* middle = New(1, outer);
    HUDElement* label = New(4);
    HUDElement* loose = New(4);
    Host::CallResult r;
    struct Case {
        const char* what;
        HUDElement* component;
        Value container;
    };
    // The second user is here to own another tree, so that foreign cannot be reached by a move
    // within the current user's tree.
    GamePlayer* other = host.AddUser(user->GetID() + 1);
    ASSERT_TRUE(other->CreateHUDTree());
    HUDElement* foreign = other->hudTree->CreateComponent(HUDElement::kTypeContainer, nullptr);
    const Case refused[] = {
        {"a label as container", loose, C(label)},
        {"itself", middle, C(middle)},
        {"its own child", outer, C(middle)},
        {"nil on a root component", loose, Host::Nil()},
        {"another user's container", loose, C(foreign)},
    };
    for (const Case& c : refused) {
        // A refusal must also leave the component where it was, so the parent is compared along
        // with the result.
        HUDElement* before = c.component->GetParent();
        EXPECT_FALSE(One(Slot::hud_setComponentContainer, {C(c.component), c.container}).GetBoolean()) << c.what;
        EXPECT_EQ(c.component->GetParent(), before) << c.what;
    }
    EXPECT_EQ(outer->GetParent(), nullptr);
    EXPECT_EQ(foreign->GetChildCount(), 0u);

    // A chain deeper than the limit is refused too.
    HUDElement* chain = New(1);
    HUDElement* tip = chain;
    // Starts at 1 because chain is the first level: the loop ends with kMaxDepth nested
    // containers, each accepted by New, and the label would be one level more.
    for (u32 i = 1; i < HUDElement::kMaxDepth; ++i) {
        tip = New(1, tip);
    }
    EXPECT_FALSE(One(Slot::hud_setComponentContainer, {C(loose), C(tip)}).GetBoolean());
    EXPECT_EQ(loose->GetParent(), nullptr);

    // nil takes a child back to the root list.
    EXPECT_TRUE(One(Slot::hud_setComponentContainer, {C(loose), C(outer)}).GetBoolean());
    EXPECT_EQ(Object(One(Slot::hud_getComponentContainer, {C(loose)})), outer);
    // The nil that was refused above succeeds here because loose now has a parent to leave.
    EXPECT_TRUE(One(Slot::hud_setComponentContainer, {C(loose), Host::Nil()}).GetBoolean());
    EXPECT_EQ(One(Slot::hud_getComponentContainer, {C(loose)}).type, Value::kTypeNil);
    EXPECT_TRUE(tree->CheckIntegrity());
}

TEST_F(ScriptAPIHUDGeometry, OffscreenOutputsTakeRootComponentsOnly) {
    Resource* map = ResourceFactory::GetInstance()->NewResource(GFXRenderMap::kResourceType, String("rm"));
    ASSERT_NE(map, nullptr);
    held.push_back(map);
    HUDElement* box = New(1);
    HUDElement* child = New(4, box);
    // Counted after child has moved into box, so later changes in the number come from box alone.
    const u32 roots = tree->GetRootComponentCount();
    EXPECT_FALSE(One(Slot::hud_setComponentOffscreenOutput, {C(child), host.S("rm")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setComponentOffscreenOutput, {C(box), host.S("")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setComponentOffscreenOutput, {C(box), host.S("../rm")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setComponentOffscreenOutput, {C(box), host.S("nomap")}).GetBoolean());
    ASSERT_TRUE(One(Slot::hud_setComponentOffscreenOutput, {C(box), host.S("rm")}).GetBoolean());
    EXPECT_EQ(tree->GetOffscreenOutputCount(), 1u);
    // An offscreen component leaves the root list for the output list, so one count falls as the
    // other rises; nil moves it back.
    EXPECT_EQ(tree->GetRootComponentCount(), roots - 1);
    EXPECT_TRUE(One(Slot::hud_setComponentOffscreenOutput, {C(box), Host::Nil()}).GetBoolean());
    EXPECT_EQ(tree->GetOffscreenOutputCount(), 0u);
    EXPECT_EQ(tree->GetRootComponentCount(), roots);
}

TEST_F(ScriptAPIHUDGeometry, NonFiniteGeometryIsRefusedWithAWarning) {
    HUDElement* e = New(4);
    Place(e, 20, 30, 40, 50);
    host.Call(Slot::hud_setComponentRotation, {C(e), Host::N(45)});
    const float nan = std::nanf("");
    // One bad number refuses the entire call: the finite y of 1 must not be stored either, and the
    // same goes for the width of 1 in the size call.
    const Host::CallResult position = host.Call(Slot::hud_setComponentPosition, {C(e), Host::N(nan), Host::N(1)});
    host.Call(Slot::hud_setComponentSize, {C(e), Host::N(1), Host::N(INFINITY)});
    host.Call(Slot::hud_setComponentRotation, {C(e), Host::N(-INFINITY)});
    ExpectNear(Two(Slot::hud_getComponentPosition, e), 20, 30, "position");
    ExpectNear(Two(Slot::hud_getComponentSize, e), 40, 50, "size");
    EXPECT_NEAR(One(Slot::hud_getComponentRotation, {C(e)}).GetNumber(), 45.0f, 1e-3f);
    ASSERT_FALSE(position.log.empty());
    // Arguments count from 1 with the component as the first, so the NaN x is argument 2.
    EXPECT_EQ(position.log[0], "hud.setComponentPosition : invalid argument 2 (not finite)");
    // Failure results of the getters.
    EXPECT_EQ(host.Call(Slot::hud_getComponentPosition, {Host::Nil()}).Numbers(), (std::vector<float>{50, 50}));
    // Without a component the position falls back to 50, 50 and the size to 0, 0, so scripts still
    // get numbers, while the type is nil.
    EXPECT_EQ(host.Call(Slot::hud_getComponentSize, {Host::Nil()}).Numbers(), (std::vector<float>{0, 0}));
    EXPECT_EQ(One(Slot::hud_getComponentType, {Host::Nil()}).type, Value::kTypeNil);
    EXPECT_EQ(One(Slot::hud_getComponentType, {C(e)}).GetNumber(), 4.0f);
    host.Call(Slot::hud_setContainerClipping, {C(e), Host::B(true)});
    EXPECT_TRUE(One(Slot::hud_isContainerClipping, {C(e)}).GetBoolean());
}
