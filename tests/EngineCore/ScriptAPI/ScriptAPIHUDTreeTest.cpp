/*
 * Checks the script functions that build, search and take apart a user's HUD tree, and those for
 * hit testing, focus, modal mode and the cursor. The fixture adds a second local user and a remote
 * one and loads a small template into memory; each test then calls script functions through the
 * host and compares the results with the tree's own state. Results that name an object are
 * handles, which the fixture resolves to pointers, and a handle to a destroyed object resolves to
 * nothing. Positions and sizes are given in percent, with a component centred on its position.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "ScriptAPIHUDFixture.h"
#include "support/HudTemplateWriter.h"
#include "support/MemoryFile.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The current user, a second local user and a remote one, each with a
// tree, in one scope; a template "tpl" of a container b holding a label c, an action and
// a timer.
class ScriptAPIHUDTree : public ScriptAPIHUDFixture {
protected:
    void SetUp() override {
        ScriptAPIHUDFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that method alone, so this check
        // keeps the rest from using a host or user that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        Game* game = host.GetGame();
        // The ids follow the current user's, so neither new user can be taken for the current one.
        second = host.AddUser(game->GetCurrentUserId() + 1);
        remote = host.AddUser(game->GetCurrentUserId() + 2);
        // The user gets a tree like the others; this flag is what makes most script functions turn
        // it down.
        remote->flags |= GamePlayer::kFlagRemote;
        for (GamePlayer* p : {second, remote}) {
            // A tree is created only where the user does not have one already.
            ASSERT_TRUE(p->hudTree != nullptr || p->CreateHUDTree());
        }

        HudTemplateFields fields;
        HudTemplateComponent b;
        b.tag = "b";
        // Kinds are plain numbers here, as scripts pass them: 1 is a container, 2 a button, 3 a
        // list and 4 a label.
        b.kind = 1;
        HudTemplateComponent c;
        c.tag = "c";
        c.kind = 4;
        // Parents are named by tag within the template. An instance must link its own copies, so
        // a.c ends up in a.b.
        c.parent = "b";
        fields.components = {b, c};
        HudTemplateAction action;
        action.tag = "act";
        fields.actions = {action};
        HudTemplateTimer timer;
        timer.tag = "t";
        // The timer refers to its action by tag as well.
        timer.action = "act";
        fields.timers = {timer};
        LoadTemplate("tpl", HudTemplateWriter::Bytes(fields));
    }
    void TearDown() override {
        // Gives back the references collected by New, newest first.
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    void LoadTemplate(const char* name, const std::string& bytes) {
        // The resource stays in held under its name, which is how hud_newTemplateInstance can find
        // tpl later.
        Resource* t = New(HUDTemplate::kType, name);
        ASSERT_NE(t, nullptr);
        // The scope must be alive while Load runs, since it supplies the bytes that Load reads in
        // place of a file.
        MemoryOpenScope scope(bytes);
        ASSERT_TRUE(t->Load());
    }
    Resource* New(i32 type, const char* name) {
        // A failed creation is recorded as a test failure and null is returned; just real
        // resources enter held, so TearDown needs no null check.
        Resource* r = ResourceFactory::GetInstance()->NewResource(type, String(name));
        EXPECT_NE(r, nullptr) << name;
        if (r != nullptr) {
            held.push_back(r);
        }
        return r;
    }
    // Wraps a user in the handle that script functions expect as their first argument.
    Value U(GamePlayer* p) { return host.H(kUser, p); }
    // The object a handle result names, or null.
    void* Object(const Value& v) {
        // The pointer is good for comparing with the tree's objects. Null covers both a nil result
        // and a handle whose object has been destroyed.
        const HandleEntry* entry = host.GetManager()->ResolveHandle(v);
        return entry != nullptr ? entry->object : nullptr;
    }
    HUDElement* NewComponent(u32 kind, const char* tag = nullptr) {
        // Goes through the script function, so the component lands in the current test user's
        // tree. Without a tag nil is passed, which leaves it untagged; a refused creation comes
        // back as null.
        return static_cast<HUDElement*>(Object(One(
            Slot::hud_newComponent, {U(user), Host::N(static_cast<float>(kind)), tag ? host.S(tag) : Host::Nil()})));
    }
    // Position is the centre and everything is in percent of the container, or of the screen for a
    // component without one. For example, 50, 50, 40, 40 covers 30 to 70 on both axes.
    void Place(HUDElement* e, float x, float y, float w, float h) {
        host.Call(Slot::hud_setComponentPosition, {C(e), Host::N(x), Host::N(y)});
        host.Call(Slot::hud_setComponentSize, {C(e), Host::N(w), Host::N(h)});
    }
    int Count(const Host::CallResult& r, const std::string& text) {
        // Counts log lines, not occurrences: a line that holds the text twice adds one.
        int n = 0;
        for (const std::string& line : r.log) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // A local user beside the current one, used to show that trees do not share components.
    GamePlayer* second = nullptr;
    // Has a tree of its own, so a refusal comes from its remote flag and not from a lacking tree.
    GamePlayer* remote = nullptr;
    // One entry per reference the test owns; TearDown releases each entry once.
    std::vector<Resource*> held;
};

}  // namespace

TEST_F(ScriptAPIHUDTree, TemplateInstancesAreFoundByPrefixAndDestroyedByPrefix) {
    EXPECT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("a")}).GetBoolean());
    // The tag in an instance is the prefix, a dot and the tag from the template.
    const Value b = One(Slot::hud_getComponent, {U(user), host.S("a.b")});
    ASSERT_NE(Object(b), nullptr);
    const Value c = One(Slot::hud_getComponent, {U(user), host.S("a.c")});
    // The label's container must be this instance's own b, found through the copied parent link.
    EXPECT_EQ(Object(One(Slot::hud_getComponentContainer, {c})), Object(b));
    EXPECT_STREQ(One(Slot::hud_getComponentTag, {b}).ToString(), "a.b");
    const Value act = One(Slot::hud_getAction, {U(user), host.S("a.act")});
    EXPECT_STREQ(One(Slot::hud_getActionTag, {act}).ToString(), "a.act");
    EXPECT_EQ(One(Slot::hud_getTimerCount, {U(user)}).GetNumber(), 1.0f);

    // ui does not reach ui2; a reaches the instance a.b.
    EXPECT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("ui2")}).GetBoolean());
    // This prefix equals the tag of an existing component, and its parts become a.b.b and a.b.c.
    EXPECT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("a.b")}).GetBoolean());
    // Tags are matched against the prefix with its dot, so "ui." does not fit ui2.b.
    host.Call(Slot::hud_destroyTemplateInstance, {U(user), host.S("ui")});
    EXPECT_NE(Object(One(Slot::hud_getComponent, {U(user), host.S("ui2.b")})), nullptr);
    // Tags beginning with "a." go, which takes a.b and a.c and also a.b.b and a.b.c from the
    // nested prefix.
    host.Call(Slot::hud_destroyTemplateInstance, {U(user), host.S("a")});
    EXPECT_EQ(One(Slot::hud_getComponent, {U(user), host.S("a.b")}).type, Value::kTypeNil);
    EXPECT_EQ(One(Slot::hud_getComponent, {U(user), host.S("a.b.b")}).type, Value::kTypeNil);
    EXPECT_EQ(One(Slot::hud_getAction, {U(user), host.S("a.act")}).type, Value::kTypeNil);
    // Handles to the destroyed parts are dead.
    EXPECT_EQ(One(Slot::hud_getComponentType, {b}).type, Value::kTypeNil);
    // Three instances made six components; the two of ui2 are left.
    EXPECT_EQ(One(Slot::hud_getComponentCount, {U(user)}).GetNumber(), 2.0f);
    // Destroying by prefix must leave no links to removed parts among those that remain.
    EXPECT_TRUE(One(Slot::hud_checkValidity, {U(user)}).GetBoolean());
}

TEST_F(ScriptAPIHUDTree, ASecondInstanceWithTheSamePrefixLogsEachCollisionAndAnswersTrue) {
    ASSERT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("p")}).GetBoolean());
    const Host::CallResult again = host.Call(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("p")});
    // The answer says that the template could be used, not that its parts were made: here both
    // components and the action were refused.
    EXPECT_TRUE(again.results[0].GetBoolean());
    EXPECT_EQ(Count(again, "Could not create component : tag 'p.b' already in use"), 1);
    EXPECT_EQ(Count(again, "Could not create component : tag 'p.c' already in use"), 1);
    EXPECT_EQ(Count(again, "Could not create action : tag 'p.act' already in use"), 1);
    // The components of the first instance are still the sole ones, neither replaced nor doubled.
    EXPECT_EQ(One(Slot::hud_getComponentCount, {U(user)}).GetNumber(), 2.0f);

    struct Case {
        const char* what;
        std::vector<Value> arguments;
    };
    // Each row spoils one argument while the user stays valid, so the refusal is due to that
    // argument.
    const Case refused[] = {
        {"nil prefix", {U(user), host.S("tpl"), Host::Nil()}},
        {"boolean prefix", {U(user), host.S("tpl"), Host::B(true)}},
        {"empty template", {U(user), host.S(""), host.S("q")}},
        {"missing template", {U(user), host.S("none"), host.S("q")}},
        {"unsafe template name", {U(user), host.S("../tpl"), host.S("q")}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(One(Slot::hud_newTemplateInstance, c.arguments).GetBoolean()) << c.what;
    }
    // A number prefix is formatted; "" is a prefix too.
    EXPECT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), Host::N(7)}).GetBoolean());
    // The number 7 becomes the text 7 before the dot is added.
    EXPECT_NE(Object(One(Slot::hud_getComponent, {U(user), host.S("7.b")})), nullptr);
    EXPECT_TRUE(One(Slot::hud_newTemplateInstance, {U(user), host.S("tpl"), host.S("")}).GetBoolean());
    // The dot is added even after an empty prefix, which gives .b and not b.
    EXPECT_NE(Object(One(Slot::hud_getComponent, {U(user), host.S(".b")})), nullptr);
}

TEST_F(ScriptAPIHUDTree, CurrentUserFallbackAndRemoteUsers) {
    // Where the current user stands in, nil reaches it.
    const Value made = One(Slot::hud_newComponent, {Host::Nil(), Host::N(1)});
    auto* component = static_cast<HUDElement*>(Object(made));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(tree->IsComponentRegistered(component));
    // No tag was passed, so the tree has none to give, rather than an empty one.
    EXPECT_EQ(tree->GetComponentTag(component), nullptr);
    EXPECT_NE(Object(One(Slot::hud_newAction, {Host::Nil()})), nullptr);
    EXPECT_NE(Object(One(Slot::hud_newTimer, {Host::Nil()})), nullptr);
    // Elsewhere nil fails.
    EXPECT_FALSE(One(Slot::hud_newTemplateInstance, {Host::Nil(), host.S("tpl"), host.S("a")}).GetBoolean());
    // Failure keeps the function's result type: a count answers 0 and a check false instead of
    // nil.
    EXPECT_EQ(One(Slot::hud_getComponentCount, {Host::Nil()}).GetNumber(), 0.0f);
    EXPECT_FALSE(One(Slot::hud_checkValidity, {Host::Nil()}).GetBoolean());

    // A remote user fails everything but the default font.
    New(GFXFont::kType, "font");
    struct Case {
        Slot slot;
        std::vector<Value> arguments;
        const char* expected;  // "nil", "false", "0", "\"\""
    };
    // The arguments would be fine for a local user, so the failures come from the user being
    // remote. The third column names the failure value, which differs with the function.
    const Case cases[] = {
        {Slot::hud_newComponent, {U(remote), Host::N(1)}, "nil"},
        {Slot::hud_newAction, {U(remote), host.S("x")}, "nil"},
        {Slot::hud_newTimer, {U(remote)}, "nil"},
        {Slot::hud_newTemplateInstance, {U(remote), host.S("tpl"), host.S("a")}, "false"},
        {Slot::hud_getComponentCount, {U(remote)}, "0"},
        {Slot::hud_checkValidity, {U(remote)}, "false"},
        {Slot::hud_getDefaultFontName, {U(remote)}, "\"\""},
        {Slot::hud_clearFocus, {U(remote)}, "false"},
        {Slot::hud_getComponent, {U(remote), host.S("any")}, "nil"},
    };
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(c.slot, c.arguments);
        // Failing must still give exactly one result, and the checks below read results[0].
        ASSERT_EQ(r.count, 1) << ScriptAPI::kNames[static_cast<u32>(c.slot)];
        const std::string e = c.expected;
        if (e == "nil") {
            EXPECT_EQ(r.results[0].type, Value::kTypeNil) << ScriptAPI::kNames[static_cast<u32>(c.slot)];
        } else if (e == "false") {
            EXPECT_FALSE(r.results[0].IsTrue()) << ScriptAPI::kNames[static_cast<u32>(c.slot)];
        } else if (e == "0") {
            EXPECT_EQ(r.results[0].GetNumber(), 0.0f) << ScriptAPI::kNames[static_cast<u32>(c.slot)];
        } else {
            EXPECT_STREQ(r.results[0].ToString(), "") << ScriptAPI::kNames[static_cast<u32>(c.slot)];
        }
    }
    // The refused calls must not have left anything behind in the remote tree.
    EXPECT_EQ(remote->hudTree->GetComponentCount(), 0u);
    // The one setter here that a remote user's tree accepts. Its getter refuses the same user, so
    // the result is read from the tree directly.
    EXPECT_TRUE(One(Slot::hud_setDefaultFont, {U(remote), host.S("font")}).GetBoolean());
    EXPECT_NE(remote->hudTree->GetDefaultFont(), nullptr);
    // An empty name is a request to remove the default font and succeeds.
    EXPECT_TRUE(One(Slot::hud_setDefaultFont, {U(remote), host.S("")}).GetBoolean());
    EXPECT_EQ(remote->hudTree->GetDefaultFont(), nullptr);
    // A font that cannot be had keeps the previous one.
    EXPECT_TRUE(One(Slot::hud_setDefaultFont, {Host::Nil(), host.S("font")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setDefaultFont, {Host::Nil(), host.S("nofont")}).GetBoolean());
    // The failed call before must leave the earlier font in place, and nil again reaches the
    // current user.
    EXPECT_STREQ(One(Slot::hud_getDefaultFontName, {Host::Nil()}).ToString(), "font");
}

TEST_F(ScriptAPIHUDTree, EnumerationFollowsCreationOrderAndIndexesTruncate) {
    // Kinds and tags are mixed so that neither could produce the expected order by chance.
    HUDElement* first = NewComponent(4, "first");
    HUDElement* middle = NewComponent(1, "middle");
    HUDElement* third = NewComponent(2);
    const Value u = U(user);
    EXPECT_EQ(One(Slot::hud_getComponentCount, {u}).GetNumber(), 3.0f);
    const HUDElement* expected[] = {first, middle, third};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Object(One(Slot::hud_getComponentAt, {u, Host::N(static_cast<float>(i))})), expected[i]);
    }
    // A negative index counts as 0 and gives the first component.
    EXPECT_EQ(Object(One(Slot::hud_getComponentAt, {u, Host::N(-1)})), first);
    // The fraction is cut off, not rounded: 2.9 becomes 2, which is the last component. Rounding
    // would ask for index 3 and get nil.
    EXPECT_EQ(Object(One(Slot::hud_getComponentAt, {u, Host::N(2.9f)})), third);
    // With three components, 3 is the first index past the end.
    EXPECT_EQ(One(Slot::hud_getComponentAt, {u, Host::N(3)}).type, Value::kTypeNil);
    EXPECT_EQ(One(Slot::hud_getComponentTag, {C(third)}).type, Value::kTypeNil);
    // Tags are unique per kind; a number tag is formatted.
    const Host::CallResult taken = host.Call(Slot::hud_newComponent, {u, Host::N(1), host.S("first")});
    // A component of another kind cannot take the tag either, as components share one set of tags.
    EXPECT_EQ(taken.results[0].type, Value::kTypeNil);
    EXPECT_EQ(Count(taken, "Could not create component : tag 'first' already in use"), 1);
    EXPECT_NE(Object(One(Slot::hud_newComponent, {u, Host::N(1), Host::N(2.5f)})), nullptr);
    EXPECT_NE(Object(One(Slot::hud_getComponent, {u, host.S("2.5")})), nullptr);
    // An action's tag counts only with exactly two arguments.
    const Value tagged = One(Slot::hud_newAction, {u, host.S("go")});
    // The extra argument makes three, so the action is created all the same but go2 is dropped.
    const Value untagged = One(Slot::hud_newAction, {u, host.S("go2"), Host::N(1)});
    EXPECT_STREQ(One(Slot::hud_getActionTag, {tagged}).ToString(), "go");
    EXPECT_EQ(One(Slot::hud_getActionTag, {untagged}).type, Value::kTypeNil);
    // Index 1 is the second action made, which shows that untagged actions are listed too.
    EXPECT_EQ(Object(One(Slot::hud_getActionAt, {u, Host::N(1)})), Object(untagged));
    const Value timer = One(Slot::hud_newTimer, {u});
    EXPECT_EQ(Object(One(Slot::hud_getTimerAt, {u, Host::N(0)})), Object(timer));
    EXPECT_EQ(One(Slot::hud_getTimerAt, {u, Host::N(1)}).type, Value::kTypeNil);
    // Another user's tree is its own.
    EXPECT_EQ(One(Slot::hud_getComponentCount, {U(second)}).GetNumber(), 0.0f);
}

TEST_F(ScriptAPIHUDTree, DestroyedItemsReadAsInvalidWithinTheSameCall) {
    const Value u = U(user);
    const Value box = One(Slot::hud_newComponent, {u, Host::N(1), host.S("box")});
    const Value child = One(Slot::hud_newComponent, {u, Host::N(4)});
    const Value list = One(Slot::hud_newComponent, {u, Host::N(3)});
    // Builds a nest for the destruction below: the box holds a label and a list, and the list will
    // hold a button in a cell.
    ASSERT_TRUE(One(Slot::hud_setComponentContainer, {child, box}).GetBoolean());
    ASSERT_TRUE(One(Slot::hud_setComponentContainer, {list, box}).GetBoolean());
    // A component sitting in a list cell.
    const Value cell = One(Slot::hud_newComponent, {u, Host::N(2)});
    auto* listElement = static_cast<HUDElement*>(Object(list));
    // AddListRow answers the index of the new row. It must be 0, because the next call uses row 0.
    ASSERT_EQ(listElement->AddListRow(String("row"), nullptr), 0);
    listElement->SetListCellChild(0, 0, static_cast<HUDElement*>(Object(cell)));
    // A component in a cell has the list as its container and counts as its child, just as in an
    // ordinary container.
    EXPECT_EQ(Object(One(Slot::hud_getComponentContainer, {cell})), Object(list));
    EXPECT_EQ(One(Slot::hud_getContainerChildCount, {list}).GetNumber(), 1.0f);
    const Value action = One(Slot::hud_newAction, {u, host.S("a")});
    const Value timer = One(Slot::hud_newTimer, {u});

    // Destroying the box alone must take its child, the list and the component in the list's cell
    // with it.
    host.Call(Slot::hud_destroyComponent, {box});
    host.Call(Slot::hud_destroyAction, {action});
    host.Call(Slot::hud_destroyTimer, {timer});
    EXPECT_EQ(tree->GetComponentCount(), 0u);
    EXPECT_EQ(tree->GetActionCount(), 0u);
    EXPECT_EQ(tree->GetTimerCount(), 0u);
    // None of the four handles may reach an object now, including the three that were never
    // destroyed by name. Setting a position or destroying again must do nothing, and functions
    // with a result answer nil or false.
    for (const Value& dead : {box, child, list, cell}) {
        EXPECT_EQ(One(Slot::hud_getComponentType, {dead}).type, Value::kTypeNil);
        host.Call(Slot::hud_setComponentPosition, {dead, Host::N(1), Host::N(2)});
        host.Call(Slot::hud_destroyComponent, {dead});
        EXPECT_FALSE(One(Slot::hud_setFocus, {dead}).GetBoolean());
    }
    EXPECT_EQ(One(Slot::hud_getActionTag, {action}).type, Value::kTypeNil);
    // Destroying a timer twice must be as harmless as it is for components.
    host.Call(Slot::hud_destroyTimer, {timer});
    // The tag is free again.
    EXPECT_NE(Object(One(Slot::hud_newComponent, {u, Host::N(1), host.S("box")})), nullptr);
    EXPECT_TRUE(One(Slot::hud_checkValidity, {u}).GetBoolean());
}

TEST_F(ScriptAPIHUDTree, HitTestSkipsHiddenIgnoredTransparentAndOffscreenComponents) {
    const Value u = U(user);
    HUDElement* target = NewComponent(4);
    // Covers 30 to 70 on both axes, with the test point 50, 50 in the middle.
    Place(target, 50, 50, 40, 40);
    struct Case {
        const char* what;
        Slot slot;
        Value value;
        bool found;
    };
    // Being inactive does not hide a component from the hit test; the other three states do.
    const Case cases[] = {
        {"hidden", Slot::hud_setComponentVisible, Host::B(false), false},
        {"ignored by the pointer", Slot::hud_setComponentIgnoredByPointer, Host::B(true), false},
        {"opacity 0", Slot::hud_setComponentOpacity, Host::N(0), false},
        {"inactive", Slot::hud_setComponentActive, Host::B(false), true},
    };
    for (const Case& c : cases) {
        host.Call(c.slot, {C(target), c.value});
        const void* hit = Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(50), Host::N(50)}));
        EXPECT_EQ(hit, c.found ? target : nullptr) << c.what;
        // Undoes the three states that prevent a hit, so each case starts from a component that
        // can be hit. The active state is not set back, which does no harm later because inactive
        // components are still found.
        host.Call(Slot::hud_setComponentVisible, {C(target), Host::B(true)});
        host.Call(Slot::hud_setComponentIgnoredByPointer, {C(target), Host::B(false)});
        host.Call(Slot::hud_setComponentOpacity, {C(target), Host::N(255)});
    }
    // The edge belongs to the component: 50 + 40 / 2 = 70 is still a hit, while 71 below is not.
    EXPECT_EQ(Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(70), Host::N(70)})), target);  // edge
    EXPECT_EQ(One(Slot::hud_getComponentAtPoint, {u, Host::N(71), Host::N(50)}).type, Value::kTypeNil);
    // NaN fits no range and must give nil instead of some component.
    EXPECT_EQ(One(Slot::hud_getComponentAtPoint, {u, Host::N(NAN), Host::N(50)}).type, Value::kTypeNil);

    // Of two equal z-orders the later wins; a higher one wins whatever
    // its place.
    HUDElement* later = NewComponent(4);
    Place(later, 50, 50, 20, 20);
    // Both components contain the point and have the same z-order, so the one created last is in
    // front.
    EXPECT_EQ(Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(50), Host::N(50)})), later);
    // Raising the z-order puts the older component in front although its place in the tree is
    // unchanged.
    host.Call(Slot::hud_setComponentZOrder, {C(target), Host::N(200)});
    EXPECT_EQ(Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(50), Host::N(50)})), target);

    // A container without a hit child is the result; with one, the child.
    HUDElement* box = NewComponent(1);
    // Covers 5 to 35 on both axes. The points 10 and 25 used below are outside the target, which
    // begins at 30.
    Place(box, 20, 20, 30, 30);
    HUDElement* inner = NewComponent(2);
    ASSERT_TRUE(One(Slot::hud_setComponentContainer, {C(inner), C(box)}).GetBoolean());
    // Percent of the container: the centre is 5 + 0.75 * 30 = 27.5 and the size 0.5 * 30 = 15, so
    // it covers 20 to 35. The point 25 hits it, the point 10 only the box.
    Place(inner, 75, 75, 50, 50);  // the container's upper right quarter
    EXPECT_EQ(Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(10), Host::N(10)})), box);
    EXPECT_EQ(Object(One(Slot::hud_getComponentAtPoint, {u, Host::N(25), Host::N(25)})), inner);

    // An offscreen component is never hit.
    New(GFXRenderMap::kResourceType, "rm");
    ASSERT_TRUE(One(Slot::hud_setComponentOffscreenOutput, {C(box), host.S("rm")}).GetBoolean());
    // The same point gave the box a moment ago, so the redirected output is what makes it
    // unreachable.
    EXPECT_EQ(One(Slot::hud_getComponentAtPoint, {u, Host::N(10), Host::N(10)}).type, Value::kTypeNil);
}

TEST_F(ScriptAPIHUDTree, FocusGoesOnlyToFocusableComponentsAndLeavesWithThem) {
    const Value u = U(user);
    HUDElement* button = NewComponent(2);
    HUDElement* label = NewComponent(4);
    Place(button, 50, 50, 10, 10);
    ASSERT_TRUE(One(Slot::hud_setFocus, {C(button)}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setFocus, {C(label)}).GetBoolean());
    // The refused request for the label must not take the focus away from the button.
    EXPECT_EQ(Object(One(Slot::hud_getFocusedComponent, {u})), button);

    struct Case {
        const char* what;
        Slot slot;
        std::vector<Value> values;
    };
    // Each of these makes the button unfit for focus, and the focus must leave at once, without
    // waiting for an update.
    const Case clearing[] = {
        {"hidden", Slot::hud_setComponentVisible, {Host::B(false)}},
        {"inactive", Slot::hud_setComponentActive, {Host::B(false)}},
        {"opacity 0", Slot::hud_setComponentOpacity, {Host::N(0)}},
        {"size 0", Slot::hud_setComponentSize, {Host::N(0), Host::N(0)}},
    };
    for (const Case& c : clearing) {
        // Restores everything a previous case may have changed, so that setFocus can succeed and
        // the one call after it is what clears the focus.
        host.Call(Slot::hud_setComponentVisible, {C(button), Host::B(true)});
        host.Call(Slot::hud_setComponentActive, {C(button), Host::B(true)});
        host.Call(Slot::hud_setComponentOpacity, {C(button), Host::N(255)});
        Place(button, 50, 50, 10, 10);
        ASSERT_TRUE(One(Slot::hud_setFocus, {C(button)}).GetBoolean()) << c.what;
        // The case holds just the values, since the button's handle must come first in the
        // argument list.
        std::vector<Value> arguments = {C(button)};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        host.Call(c.slot, arguments);
        EXPECT_EQ(One(Slot::hud_getFocusedComponent, {u}).type, Value::kTypeNil) << c.what;
    }
    // The last case left the button with size 0, so it has to be made focusable once more before
    // clearFocus can be tried.
    host.Call(Slot::hud_setComponentVisible, {C(button), Host::B(true)});
    host.Call(Slot::hud_setComponentOpacity, {C(button), Host::N(255)});
    host.Call(Slot::hud_setComponentActive, {C(button), Host::B(true)});
    Place(button, 50, 50, 10, 10);
    ASSERT_TRUE(One(Slot::hud_setFocus, {C(button)}).GetBoolean());
    EXPECT_TRUE(One(Slot::hud_clearFocus, {u}).GetBoolean());
    EXPECT_EQ(One(Slot::hud_getFocusedComponent, {u}).type, Value::kTypeNil);
    EXPECT_EQ(One(Slot::hud_getUnderCursorComponent, {u}).type, Value::kTypeNil);
}

TEST_F(ScriptAPIHUDTree, ModalStackCursorAndSettings) {
    const Value u = U(user);
    HUDElement* a = NewComponent(1);
    HUDElement* b = NewComponent(1);
    HUDElement* c = NewComponent(1);
    EXPECT_TRUE(One(Slot::hud_enterModalMode, {C(a)}).GetBoolean());
    // A component already on the stack is refused, so it never stands there twice.
    EXPECT_FALSE(One(Slot::hud_enterModalMode, {C(a)}).GetBoolean());
    EXPECT_TRUE(One(Slot::hud_enterModalMode, {C(b)}).GetBoolean());
    EXPECT_TRUE(One(Slot::hud_enterModalMode, {C(c)}).GetBoolean());
    // Leaving from the middle of a, b, c removes b alone; c stays on top with a below it.
    host.Call(Slot::hud_leaveModalMode, {C(b)});
    EXPECT_EQ(tree->GetModalComponentCount(), 2u);
    EXPECT_EQ(tree->GetModalComponent(), c);
    host.Call(Slot::hud_leaveModalMode, {C(c)});
    EXPECT_EQ(tree->GetModalComponent(), a);

    const Host::CallResult invalid = host.Call(Slot::hud_getCursorPosition, {Host::N(3)});
    // An argument that is no user still gives two numbers, the centre of the screen.
    EXPECT_EQ(invalid.Numbers(), (std::vector<float>{50.0f, 50.0f}));
    host.Call(Slot::hud_setCursorPosition, {u, Host::N(25), Host::N(75)});
    EXPECT_EQ(host.Call(Slot::hud_getCursorPosition, {u}).Numbers(), (std::vector<float>{25.0f, 75.0f}));
    // The input device's pointer follows while the device lets it.
    INPDevice* input = Kernel::GetInstance()->GetInputDevice();
    ASSERT_NE(input, nullptr);
    // The pointer is checked right after this, since the device must have its mouse enabled to
    // follow the script's cursor.
    input->EnableMouse();
    host.Call(Slot::hud_setCursorPosition, {u, Host::N(75), Host::N(25)});
    // The device counts from -1 to 1 where scripts use 0 to 100: 75 / 50 - 1 = 0.5 and 25 / 50 - 1
    // = -0.5.
    EXPECT_NEAR(input->GetPointerPosition().x, 0.5f, 1e-6f);
    EXPECT_NEAR(input->GetPointerPosition().y, -0.5f, 1e-6f);
    host.Call(Slot::hud_setCursorPosition, {u, Host::N(25), Host::N(75)});
    host.Call(Slot::hud_setCursorPosition, {u, Host::N(INFINITY), Host::N(10)});
    // One infinite coordinate rejects the whole call: the valid 10 is not taken over either, and
    // the earlier position stays.
    EXPECT_EQ(host.Call(Slot::hud_getCursorPosition, {u}).Numbers(), (std::vector<float>{25.0f, 75.0f}));
    host.Call(Slot::hud_setCursorShape, {u, Host::N(260)});
    // The shape is kept in eight bits: 260 - 256 = 4.
    EXPECT_EQ(tree->input.cursorShape, 4);
    host.Call(Slot::hud_setCursorVisible, {u, Host::B(false)});
    EXPECT_EQ(tree->input.cursorVisible, 0);
    host.Call(Slot::hud_setCursorVisible, {u, Host::N(0)});
    // Numbers count as true in scripts, 0 included, so this shows the cursor again after false has
    // hidden it.
    EXPECT_EQ(tree->input.cursorVisible, 1);

    host.Call(Slot::hud_setDefaultTextShadowColor, {Host::Nil(), Host::N(255), Host::N(128), Host::N(0), Host::N(256)});
    // The bytes run red, green, blue, alpha from the top: 255 is FF, 128 is 80, 0 is 00, and the
    // alpha of 256 loses its ninth bit and becomes 00.
    EXPECT_EQ(tree->GetDefaultTextShadowColor(), 0xFF800000u);
    // Read back through the user's handle, which shows that nil set the colour on the current
    // user's tree. The alpha comes back as 0, not as 256.
    EXPECT_EQ(host.Call(Slot::hud_getDefaultTextShadowColor, {u}).Numbers(),
              (std::vector<float>{255.0f, 128.0f, 0.0f, 0.0f}));
}

TEST_F(ScriptAPIHUDTree, CheckValidityAnswersAsTheIntegrityCheck) {
    const Value u = U(user);
    HUDElement* button = NewComponent(2, "button");
    const Value action = One(Slot::hud_newAction, {u, host.S("act")});
    // Proves the tree is sound before the link is broken, so the later false is due to that link.
    EXPECT_TRUE(One(Slot::hud_checkValidity, {u}).GetBoolean());
    // A reference the tree does not clear: the button's press action.
    button->kindActionA = static_cast<HUDAction*>(Object(action));
    // The button keeps its pointer to the action after this, which is the state the check has to
    // find. The pointer must not be followed from here on.
    host.Call(Slot::hud_destroyAction, {action});
    const Host::CallResult broken = host.Call(Slot::hud_checkValidity, {u});
    EXPECT_FALSE(broken.results[0].GetBoolean());
    // One broken link gives one log line, along with the false result.
    EXPECT_EQ(Count(broken, "is referencing an action that has been destroyed"), 1);
    // Clearing the pointer repairs the tree, and the next check shows that an earlier failure does
    // not stick.
    button->kindActionA = nullptr;
    EXPECT_TRUE(One(Slot::hud_checkValidity, {u}).GetBoolean());
    // False also stands for a user that cannot be used, so scripts cannot tell that from a broken
    // tree by the result alone.
    EXPECT_FALSE(One(Slot::hud_checkValidity, {Host::N(5)}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_checkValidity, {U(remote)}).GetBoolean());
}
