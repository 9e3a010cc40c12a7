/*
 * Runs the collider and group script functions through a script host and compares their answers
 * with the state of the C++ objects behind them. The collider tests put an object into a scene
 * with a fake physics world, whose geometry list shows what was built, removed or switched off.
 * The group test links children in C++ and then asks for them by position through script handles.
 * Script calls are made while a host scope is open, and the handles are created inside it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/FakeDynamicsManager.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Gives null when the object has no collider attributes, which the tests use to see whether a
// script call made or removed them. The cast relies on the attribute kind passed in the same call.
ObjectColliderAttributes* ColliderOf(const Object* object) {
    return static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
}

// A shaped object of the host in a scene whose physics world makes two
// pretend geometries per collider.
class ColliderScene {
public:
    // The physics manager, the shape and the scene are in place before a test creates a collider,
    // because the tests expect its geometries to appear in this world at creation.
    explicit ColliderScene(Host& host) {
        scene.SetDynamicsManager(&manager);
        object = host.AddObject(5, 1);
        object->CreateAttributes(Object::kAttributeShape, false);
        object->SetScene(&scene);
    }
    // The host is declared before this helper and so outlives it. Without the detach, the object
    // would keep a pointer to a destroyed scene.
    ~ColliderScene() { object->SetScene(nullptr); }
    ColliderScene(const ColliderScene&) = delete;
    ColliderScene& operator=(const ColliderScene&) = delete;

    // The geometries in the world, and whether each is enabled.
    std::vector<bool> Geometries() const {
        std::vector<bool> states;
        for (const auto& entry : manager.enabled) {
            states.push_back(entry.second);
        }
        return states;
    }

    // Declared before the scene, so it is destroyed after it and the scene's pointer to it stays
    // valid for the scene's whole life.
    FakeDynamicsManager manager;
    Scene scene;
    Object* object = nullptr;
};

TEST(ScriptAPICollider, CreateAndDestroy) {
    Host host;
    ColliderScene world(host);
    Object* object = world.object;
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    EXPECT_TRUE(Boolean(host.Call(Slot::collider_create, {h})));
    ASSERT_NE(ColliderOf(object), nullptr);
    EXPECT_EQ(world.Geometries(), (std::vector<bool>{true, true})) << "built in the scene's world";
    EXPECT_FALSE(Boolean(host.Call(Slot::collider_isDisabled, {h})));
    EXPECT_FALSE(Boolean(host.Call(Slot::collider_getFollowObjectActivation, {h})));
    // A refused create answers false; the collider made by the first call stays, as the destroy
    // below goes on to show.
    EXPECT_FALSE(Boolean(host.Call(Slot::collider_create, {h}))) << "it has one already";

    host.Call(Slot::collider_destroy, {h});
    EXPECT_EQ(ColliderOf(object), nullptr);
    EXPECT_TRUE(world.Geometries().empty()) << "taken out of the world";
    EXPECT_EQ(object->GetAttributeKinds() & Object::kAttributeCollider, 0u);
    // Destroying again without a collider must do nothing, and must not stop the create that
    // follows from succeeding.
    host.Call(Slot::collider_destroy, {h});
    EXPECT_TRUE(Boolean(host.Call(Slot::collider_create, {h})));
}

// Whether the geometries are active, by the settings and the object's
// activation.
TEST(ScriptAPICollider, DisabledAndFollowingTheObject) {
    struct Step {
        const char* what;
        Slot slot;
        bool value;    // the setter's argument
        bool active;   // the object's activation before the call
        bool enabled;  // the geometries after it
    };
    // The rows run in order on one collider, so settings carry over from row to row. The
    // geometries are on when the collider isn't disabled and either doesn't follow the object or
    // the object is active. In the third row disabled is false, but following is still on from the
    // first row and the object is inactive, so the result is off.
    const Step steps[] = {
        {"follow an active object", Slot::collider_setFollowObjectActivation, true, true, true},
        {"disabled while the object is active", Slot::collider_setDisabled, true, true, false},
        {"enabled again follows the inactive object", Slot::collider_setDisabled, false, false, false},
        {"disabled, then", Slot::collider_setDisabled, true, true, false},
        {"enabled again follows the active object", Slot::collider_setDisabled, false, true, true},
        {"stop following: always active", Slot::collider_setFollowObjectActivation, false, false, true},
        {"follow an inactive object", Slot::collider_setFollowObjectActivation, true, false, false},
        {"", Slot::collider_setFollowObjectActivation, false, false, true},
        {"disabled stays off whatever the following", Slot::collider_setDisabled, true, false, false},
        {"", Slot::collider_setFollowObjectActivation, true, true, false},
        {"", Slot::collider_setFollowObjectActivation, false, true, false},
    };
    Host host;
    ColliderScene world(host);
    Object* object = world.object;
    object->CreateAttributes(Object::kAttributeCollider, false);
    ObjectColliderAttributes* collider = ColliderOf(object);
    ASSERT_NE(collider, nullptr);
    ASSERT_EQ(world.Geometries().size(), 2u);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The activation is set before the call and the result is read straight after it, with no
        // scene update in between, so the setter itself has to work out the new state.
        object->SetUpdateFlag(Object::kUpdateActive, step.active);
        host.Call(step.slot, {h, Host::B(step.value)});
        EXPECT_EQ((collider->GetEnabledState() & ObjectColliderAttributes::kStateEnabled) != 0, step.enabled);
        EXPECT_EQ(world.Geometries(), (std::vector<bool>{step.enabled, step.enabled}));
        // The getters report the stored setting and not its effect: after the third row isDisabled
        // answers false although the geometries are off.
        const Slot getter = step.slot == Slot::collider_setDisabled ? Slot::collider_isDisabled
                                                                    : Slot::collider_getFollowObjectActivation;
        EXPECT_EQ(Boolean(host.Call(getter, {h})), step.value);
    }
}

TEST(ScriptAPICollider, AnObjectWithoutColliderIsLeftAlone) {
    Host host;
    Object* object = host.AddObject(5, 1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // The setters must not create a collider as a side effect, which the null check after the
    // three calls confirms.
    host.Call(Slot::collider_setDisabled, {h, Host::B(true)});
    host.Call(Slot::collider_setFollowObjectActivation, {h, Host::B(true)});
    host.Call(Slot::collider_destroy, {h});
    EXPECT_EQ(ColliderOf(object), nullptr);
    EXPECT_FALSE(Boolean(host.Call(Slot::collider_isDisabled, {h})));
    EXPECT_FALSE(Boolean(host.Call(Slot::collider_getFollowObjectActivation, {h})));
}

TEST(ScriptAPIGroup, ChildrenByPosition) {
    Host host;
    Object* parent = host.AddObject(5, 1);
    Object* first = host.AddObject(6, 1);
    Object* second = host.AddObject(7, 1);
    Object* loner = host.AddObject(8, 1);
    ASSERT_TRUE(parent->CreateGroupAttributes());
    ObjectGroupAttributes* group = parent->GetGroupAttributes();
    ASSERT_TRUE(group->AddChild(first, true, -1));
    ASSERT_TRUE(group->AddChild(second, true, -1));
    {
        Host::Scope scope(host);
        const Value h = host.H(kObject, parent);
        const Host::CallResult count = host.Call(Slot::group_getSubObjectCount, {h});
        EXPECT_EQ(count.results[0].ToNumber(), 2.0f);
        // An object without group attributes counts as having no children, so the answer is the
        // number 0 and not nil.
        EXPECT_EQ(host.Call(Slot::group_getSubObjectCount, {host.H(kObject, loner)}).results[0].ToNumber(), 0.0f);

        struct Case {
            Value index;
            // Null stands for an expected nil answer.
            Object* child;
        };
        // The index is cut to a whole number, so 1.9 finds the second child. Negative numbers and
        // nil act as 0, and the text "1" is read as a number. 4e9 is more than a signed 32-bit
        // integer can hold and must still count as past the end, not wrap round to a child.
        const Case cases[] = {{Host::N(0), first},   {Host::N(1), second},    {Host::N(1.9f), second},
                              {Host::N(2), nullptr}, {Host::N(-1), first},    {Host::Nil(), first},
                              {host.S("1"), second}, {Host::N(4e9f), nullptr}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index.ToNumber());
            const Host::CallResult r = host.Call(Slot::group_getSubObjectAt, {h, c.index});
            ASSERT_EQ(r.count, 1);
            if (c.child == nullptr) {
                EXPECT_EQ(r.results[0].type, Value::kTypeNil);
                continue;
            }
            ASSERT_EQ(r.results[0].type, Value::kTypeHandle);
            const HandleEntry* entry = host.GetManager()->ResolveHandle(r.results[0]);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->object, c.child);
            EXPECT_EQ(entry->kind, kObject);
        }
        // Two asks, two handles.
        const Value a = host.Call(Slot::group_getSubObjectAt, {h, Host::N(0)}).results[0];
        const Value b = host.Call(Slot::group_getSubObjectAt, {h, Host::N(0)}).results[0];
        // Two handles to one child differ in their words, so comparing words doesn't tell whether
        // two handles mean the same object; resolving them does.
        EXPECT_NE(a.word, b.word);
        EXPECT_EQ(host.Call(Slot::group_getSubObjectAt, {host.H(kObject, loner), Host::N(0)}).results[0].type,
                  Value::kTypeNil);
    }
    // Runs after the script scope has closed, while the host and its objects still exist.
    group->RemoveAllChildren(true);
}

}  // namespace
