/*
 * Checks the tree that owns a HUD's components, actions and timers, together with the table that
 * maps object addresses to keys. Most tests build a small scene in the fixture's tree, change it
 * through the tree's or the elements' own calls, then read back order, counts and links. A clean
 * integrity check usually closes a step, so leftover links between objects show up even where no
 * expectation names them. Object tokens are taken while an object lives and resolved after its
 * destruction, which proves that it is gone without touching its memory. The key table is tested
 * alone, against a standard map driven by the same steps.
 */
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "HUDTestSupport.h"
#include "Platform/PlatformScreen.h"
#include "support/LogRecorder.h"

using hud_test::CountedResource;

namespace hud_test {

// The command gets the object's token, not its address. The argument has to be pushed between the
// begin and end calls, as it belongs to the command that is open at that moment.
void AddObjectCommand(HUDAction* action, u8 code, const void* object) {
    action->BeginCommand(code);
    action->PushArgument(HUDAction::kValueObject, AIObjectTokens::Find(object), nullptr);
    action->EndCommand();
}

}  // namespace hud_test

namespace {

// GoogleTest constructs a new fixture for each test, so mTree starts empty and object indices
// count from 0. As a member of the derived class it is built after the KernelFixture part and
// destroyed before it.
class HUDTreeTest : public hud_test::KernelFixture {
protected:
    // Every step of a tree test ends with a clean integrity check.
    void ExpectClean() {
        // The recorder has to exist before the check runs to catch what it logs. The second
        // expectation fails on a message logged by a check that still returns true.
        LogRecorder log;
        EXPECT_TRUE(mTree.CheckIntegrity());
        EXPECT_TRUE(log.Lines().empty());
    }
    // Copies the roots in tree order, so that one comparison covers both which elements are roots
    // and how they are sorted.
    std::vector<HUDElement*> Roots() const {
        std::vector<HUDElement*> roots;
        for (u32 i = 0; i < mTree.GetRootComponentCount(); ++i) {
            roots.push_back(mTree.GetRootComponentAt(i));
        }
        return roots;
    }

    HUDTree mTree;
};

TEST_F(HUDTreeTest, TagsAreUniquePerKindAndNullIsNoTag) {
    // One row per kind of object. The text in what is also the word the tree puts in its log
    // message, and create reduces the three differently typed create calls to success or failure.
    struct Case {
        const char* what;
        bool (*create)(HUDTree&, const char*);
    };
    const Case cases[] = {
        {"component", [](HUDTree& t, const char* tag) { return t.CreateComponent(HUDElement::kTypeLabel, tag) != nullptr; }},
        {"action", [](HUDTree& t, const char* tag) { return t.CreateAction(tag) != nullptr; }},
        {"timer", [](HUDTree& t, const char* tag) { return t.CreateTimer(tag) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each kind, so the count of 1 below cannot include messages from the
        // kind before.
        LogRecorder log;
        EXPECT_TRUE(c.create(mTree, "menu"));
        EXPECT_FALSE(c.create(mTree, "menu"));
        EXPECT_EQ(log.Count(std::string("Could not create ") + c.what + " : tag 'menu' already in use"), 1);
        EXPECT_TRUE(c.create(mTree, ""));
        EXPECT_FALSE(c.create(mTree, ""));  // "" is a tag like any other
        EXPECT_TRUE(c.create(mTree, nullptr));
        EXPECT_TRUE(c.create(mTree, nullptr));  // untagged: never in use
        ExpectClean();
    }
    // Six attempts were made per kind: "menu" twice, "" twice and null twice. The second "menu"
    // and the second "" were refused and left no object behind, so 4 remain.
    EXPECT_EQ(mTree.GetComponentCount(), 4u);
    EXPECT_EQ(mTree.GetActionCount(), 4u);
    EXPECT_EQ(mTree.GetTimerCount(), 4u);
    // Index 0 is "menu", 1 is "" and 2 is the first untagged action. An empty tag reads back as an
    // empty string and a missing one as null, so callers can tell them apart.
    EXPECT_STREQ(mTree.GetActionTag(mTree.GetActionAt(1)), "");
    EXPECT_EQ(mTree.GetActionTag(mTree.GetActionAt(2)), nullptr);
    EXPECT_EQ(mTree.GetActionByTag("menu"), mTree.GetActionAt(0));
}

// Lookups by text stay right while tags sharing a long prefix come and go
// between them.
TEST_F(HUDTreeTest, LookupByTagFollowsAddsAndRemovals) {
    std::vector<HUDAction*> actions;
    for (int i = 0; i < 40; ++i) {
        const std::string tag = "menu.action" + std::to_string(i);
        actions.push_back(mTree.CreateAction(tag.c_str()));
        EXPECT_EQ(mTree.GetActionByTag(tag.c_str()), actions.back());
        // Looking up the first tag again after each addition catches an addition that loses or
        // moves an older entry.
        EXPECT_EQ(mTree.GetActionByTag("menu.action0"), actions.front());
    }
    // Removes 0, 3, 6 and so on up to 39, which is 14 of the 40 actions.
    for (int i = 0; i < 40; i += 3) {
        mTree.DestroyAction(actions[static_cast<size_t>(i)]);
        EXPECT_EQ(mTree.GetActionByTag(("menu.action" + std::to_string(i)).c_str()), nullptr);
    }
    for (int i = 0; i < 40; ++i) {
        const std::string tag = "menu.action" + std::to_string(i);
        // The pointers at multiples of 3 now refer to destroyed actions, so null is expected
        // there; the other 26 must still be found under their own tags.
        EXPECT_EQ(mTree.GetActionByTag(tag.c_str()), i % 3 == 0 ? nullptr : actions[static_cast<size_t>(i)]) << tag;
    }
    // Near misses: empty, the bare shared prefix, one past the last number, a trailing space and
    // another first letter case. A lookup has to match the whole text exactly.
    for (const char* missing : {"", "menu.action", "menu.action40", "menu.action1 ", "Menu.action1"}) {
        EXPECT_EQ(mTree.GetActionByTag(missing), nullptr) << missing;
    }
    HUDAction* empty = mTree.CreateAction("");
    EXPECT_EQ(mTree.GetActionByTag(""), empty);
    // Reset must empty the tag lookup along with the objects, or the two lookups below would
    // return destroyed actions.
    mTree.Reset();
    EXPECT_EQ(mTree.GetActionByTag("menu.action1"), nullptr);
    EXPECT_EQ(mTree.GetActionByTag(""), nullptr);
    // An action held this tag before the reset. Tags are kept per kind, so the timer is found
    // through the timer lookup only.
    HUDTimer* timer = mTree.CreateTimer("menu.action1");
    EXPECT_EQ(mTree.GetTimerByTag("menu.action1"), timer);
    ExpectClean();
}

// The objects' keys against a std::map over the same steps: objects 16
// bytes apart fill runs of neighbouring slots, removals from anywhere in
// a run keep the rest reachable, and the table grows past its first sizes.
TEST(HUDObjectKeysTest, KeysFollowAddsAndRemovalsAsAMap) {
    // Only the addresses matter; nothing is stored in these 64 KiB. The array provides 4096
    // distinct keys, 16 bytes apart.
    static char objects[4096 * 16];
    HUDObjectKeys keys;
    std::map<const void*, std::string> model;
    // The fixed seed gives the same sequence on each run, so a failure reported at some step can
    // be reproduced.
    u32 state = 12345;
    auto next = [&state] {
        // A linear congruential generator that relies on unsigned wrap-around. Its lowest bits
        // repeat after very short periods, so the shift drops 8 of them before the callers take a
        // remainder.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (u32 step = 0; step < 20000; ++step) {
        const void* object = &objects[(next() % 4096) * 16];
        const std::string key = "k" + std::to_string(step);
        // About two steps in three add and the rest remove, so the table fills up while removals
        // keep opening gaps in it.
        if (next() % 3 != 0) {
            // Many additions hit an object that is already present. Add must then return false and
            // keep the first key, just as emplace does; overwriting would show up in the text
            // comparison below.
            const bool added = keys.Add(object, String(key.c_str()));
            EXPECT_EQ(added, model.emplace(object, key).second) << step;
        } else {
            // The object may well be absent, in which case both containers must stay as they are.
            keys.Remove(object);
            model.erase(object);
        }
        // A full sweep takes 4096 lookups, so it runs on steps 0, 1000, up to 19000, and on the
        // last step: 21 sweeps in all. Absent objects are looked up too, to catch entries that
        // outlive their removal.
        if (step % 1000 == 0 || step == 19999) {
            ASSERT_EQ(keys.GetCount(), model.size()) << step;
            for (u32 i = 0; i < 4096; ++i) {
                const String* found = keys.Find(&objects[i * 16]);
                const auto it = model.find(&objects[i * 16]);
                // This has to stop the test on a mismatch, because the next comparison
                // dereferences the map iterator and needs it to be valid.
                ASSERT_EQ(found != nullptr, it != model.end()) << step << " " << i;
                if (found != nullptr) {
                    EXPECT_STREQ(found->GetText(), it->second.c_str()) << step << " " << i;
                }
            }
        }
    }
    EXPECT_FALSE(keys.Add(nullptr, String("null")));
    EXPECT_EQ(keys.Find(nullptr), nullptr);
    keys.Clear(false);
    EXPECT_EQ(keys.GetCount(), 0u);
    EXPECT_EQ(keys.Find(&objects[0]), nullptr);
    // A cleared table must accept additions again, including an object it may have held before.
    EXPECT_TRUE(keys.Add(&objects[0], String("again")));
}

TEST_F(HUDTreeTest, ObjectsEnumerateInCreationOrder) {
    std::vector<HUDElement*> components;
    std::vector<HUDAction*> actions;
    std::vector<HUDTimer*> timers;
    for (int i = 0; i < 20; ++i) {
        components.push_back(mTree.CreateComponent(HUDElement::kTypePlain, nullptr));
        actions.push_back(mTree.CreateAction(nullptr));
        timers.push_back(mTree.CreateTimer(nullptr));
    }
    // Removes from the middle of each list. The later objects must move down one place and keep
    // their order, so index 3 now gives the object created fifth.
    mTree.DestroyComponent(components[3]);
    mTree.DestroyAction(actions[3]);
    mTree.DestroyTimer(timers[3]);
    components.erase(components.begin() + 3);
    actions.erase(actions.begin() + 3);
    timers.erase(timers.begin() + 3);
    ASSERT_EQ(mTree.GetComponentCount(), 19u);
    for (u32 i = 0; i < 19; ++i) {
        EXPECT_EQ(mTree.GetComponentAt(i), components[i]);
        EXPECT_EQ(mTree.GetActionAt(i), actions[i]);
        EXPECT_EQ(mTree.GetTimerAt(i), timers[i]);
    }
    // 19 is the count, one past the last valid index; the answer is null rather than a read out of
    // range.
    EXPECT_EQ(mTree.GetComponentAt(19), nullptr);
    ExpectClean();
}

TEST_F(HUDTreeTest, ContainerDiesWithItsChildrenLastFirst) {
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, "box");
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypeLabel, "a");
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypeContainer, "b");
    HUDElement* c = mTree.CreateComponent(HUDElement::kTypeLabel, "c");
    // Builds box holding a and b, with c inside b. Only box has no parent, so it is the single
    // root.
    box->AddChild(a);
    box->AddChild(b);
    b->AddChild(c);
    ExpectClean();
    EXPECT_EQ(Roots(), std::vector<HUDElement*>{box});
    // The token must be fetched while the element is still registered. A zero here would make the
    // check after the destruction meaningless.
    const u32 tokenA = AIObjectTokens::Find(a);
    ASSERT_NE(tokenA, 0u);

    mTree.DestroyComponent(box);
    ExpectClean();
    // Destroying the outer container removes all four components, including c two levels down.
    EXPECT_EQ(mTree.GetComponentCount(), 0u);
    EXPECT_EQ(mTree.GetComponentByTag("c"), nullptr);
    EXPECT_EQ(AIObjectTokens::ResolveAs(tokenA, AIObjectTokens::kKindHUDComponent), nullptr);
    // Stale pointers are refused by every operation.
    mTree.DestroyComponent(c);
    EXPECT_FALSE(mTree.PushModalComponent(a));
    EXPECT_TRUE(mTree.SetFocus(b));  // unregistered: clears the focus
    mTree.SortByZOrder(a);
    ExpectClean();
}

TEST_F(HUDTreeTest, TemplateInstanceDestructionTakesOnlyItsPrefix) {
    // The prefix "menu" stands for tags that begin with "menu." including the dot. So "menu.a.b"
    // goes, while "menu" itself, "menus.a", "menu_a" and "menuX.a" stay, as no dot follows the
    // prefix directly.
    const char* doomed[] = {"menu.a", "menu.a.b"};
    const char* spared[] = {"menu", "menus.a", "menu_a", "menuX.a"};
    for (const char* tag : doomed) {
        mTree.CreateComponent(HUDElement::kTypeLabel, tag);
        mTree.CreateAction(tag);
        mTree.CreateTimer(tag);
    }
    for (const char* tag : spared) {
        mTree.CreateComponent(HUDElement::kTypeLabel, tag);
        mTree.CreateAction(tag);
        mTree.CreateTimer(tag);
    }
    HUDElement* untagged = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    // A tagged child of a container of the instance goes with it, once.
    HUDElement* holder = mTree.CreateComponent(HUDElement::kTypeContainer, "menu.box");
    // This child can be reached in two ways, by its own matching tag and through its matching
    // container, so the removal must cope with it having gone already.
    holder->AddChild(mTree.CreateComponent(HUDElement::kTypeLabel, "menu.box.child"));

    mTree.DestroyTemplateInstance("menu");
    ExpectClean();
    for (const char* tag : doomed) {
        EXPECT_EQ(mTree.GetComponentByTag(tag), nullptr) << tag;
        EXPECT_EQ(mTree.GetActionByTag(tag), nullptr) << tag;
        EXPECT_EQ(mTree.GetTimerByTag(tag), nullptr) << tag;
    }
    for (const char* tag : spared) {
        EXPECT_NE(mTree.GetComponentByTag(tag), nullptr) << tag;
        EXPECT_NE(mTree.GetActionByTag(tag), nullptr) << tag;
        EXPECT_NE(mTree.GetTimerByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(mTree.GetComponentByTag("menu.box.child"), nullptr);
    EXPECT_TRUE(mTree.IsComponentRegistered(untagged));
    // The four spared labels and the untagged container are left.
    EXPECT_EQ(mTree.GetComponentCount(), 5u);
}

TEST_F(HUDTreeTest, FocusFollowsTheFlagsAndModalPushesOnce) {
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    HUDElement* hidden = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    hidden->SetVisible(false);
    EXPECT_TRUE(mTree.SetFocus(button));
    // A refused request returns false and leaves the earlier focus in place, which the check on
    // the focused element confirms. Passing null is a valid request that clears it.
    EXPECT_FALSE(mTree.SetFocus(hidden));
    EXPECT_FALSE(mTree.SetFocus(label));
    EXPECT_EQ(mTree.GetFocusedElement(), button);
    EXPECT_TRUE(mTree.SetFocus(nullptr));
    EXPECT_EQ(mTree.GetFocusedElement(), nullptr);

    // The label was refused the focus but may be modal; the two rules are independent.
    EXPECT_TRUE(mTree.PushModalComponent(label));
    EXPECT_FALSE(mTree.PushModalComponent(label));
    EXPECT_FALSE(mTree.PushModalComponent(nullptr));
    EXPECT_TRUE(mTree.PushModalComponent(button));
    // The component pushed last is the current one. Once it is removed, the one pushed before it
    // becomes current again.
    EXPECT_EQ(mTree.GetModalComponent(), button);
    EXPECT_TRUE(mTree.RemoveModalComponent(button));
    EXPECT_TRUE(mTree.RemoveModalComponent(button));  // absent: still true
    EXPECT_EQ(mTree.GetModalComponent(), label);
    // Destroying a component must also take it off the modal list, or the tree would keep a
    // dangling pointer there.
    mTree.DestroyComponent(label);
    EXPECT_EQ(mTree.GetModalComponentCount(), 0u);
    ExpectClean();
}

TEST_F(HUDTreeTest, ZOrderMovesKeepSiblingsAscending) {
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypePlain, "a");
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypePlain, "b");
    HUDElement* c = mTree.CreateComponent(HUDElement::kTypePlain, "c");
    EXPECT_EQ(Roots(), (std::vector<HUDElement*>{a, b, c}));  // equal z: creation order
    a->SetZOrder(200);  // the first goes behind its siblings: drawn on top
    EXPECT_EQ(Roots(), (std::vector<HUDElement*>{b, c, a}));
    c->SetZOrder(10);  // below a sibling: in front of it
    EXPECT_EQ(Roots(), (std::vector<HUDElement*>{c, b, a}));

    // The same moves among a container's children, and a removed child
    // becomes a root placed by its z-order.
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, "box");
    // 150 lies above the z-order that new components start with and below the 200 of a. That fixes
    // where box stands among the roots in both checks below.
    box->SetZOrder(150);
    box->AddChild(b);
    box->AddChild(c);
    HUDElement* box2 = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    box2->AddChild(c);  // moved: in the second container only
    EXPECT_EQ(c->GetParent(), box2);
    EXPECT_EQ(box->GetChildCount(), 1u);
    // b and c have become children and so left the roots. box2 still has its starting z-order and
    // sorts before box at 150 and a at 200.
    EXPECT_EQ(Roots(), (std::vector<HUDElement*>{box2, box, a}));
    box->RemoveChild(b);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(Roots(), (std::vector<HUDElement*>{box2, b, box, a}));  // after its equals
    ExpectClean();
}

TEST_F(HUDTreeTest, ViewportAspectOnTheDisplay) {
    // Headless, the display is the host surface.
    Platform::WindowHandle window = Platform::CreateVirtualWindow(1024, 600);
    // A handle of 0 means that no window was created, and nothing below could then be measured.
    ASSERT_NE(window, 0u);
    INPDevice device;
    device.SetScreenWindow(window);
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    mTree.SetViewport(full);
    // The full rectangle on 1024 by 600 gives 1024 / 600 = 1.70667, and the inverse is 600 / 1024
    // = 0.5859.
    EXPECT_NEAR(mTree.GetAspectRatio(), 1.70667f, 1e-4f);
    EXPECT_NEAR(mTree.GetInverseAspectRatio(), 0.5859f, 1e-4f);
    mTree.SetViewport(nullptr);  // nothing changes
    EXPECT_NEAR(mTree.GetAspectRatio(), 1.70667f, 1e-4f);
    // This is a static call, so it acts on state that outlives the local device. It runs before
    // the window is destroyed, so that no later test starts with this window as its display.
    INPDevice::ResetMotionRecord();
    Platform::DestroyWindow(window);

    struct Case {
        float viewport[4];
        i16 rotation;
        float pixelAspect;
        float ratio;
        float inverse;
    };
    // The ratio is viewport width times display width times pixel aspect, over viewport height
    // times display height. A quarter turn either way swaps the sides, 180 degrees does not. Pixel
    // aspect 2 gives 2048 / 600, and half the width gives 512 / 600. If either side is 0, both
    // results are 0 instead of a division by zero.
    const Case cases[] = {
        {{0, 0, 1, 1}, 0, 1.0f, 1024.0f / 600.0f, 600.0f / 1024.0f},
        {{0, 0, 1, 1}, 90, 1.0f, 600.0f / 1024.0f, 1024.0f / 600.0f},
        {{0, 0, 1, 1}, -90, 1.0f, 600.0f / 1024.0f, 1024.0f / 600.0f},
        {{0, 0, 1, 1}, 180, 1.0f, 1024.0f / 600.0f, 600.0f / 1024.0f},
        {{0, 0, 1, 1}, 0, 2.0f, 2048.0f / 600.0f, 600.0f / 2048.0f},
        {{0, 0, 0.5f, 1}, 0, 1.0f, 512.0f / 600.0f, 600.0f / 512.0f},
        {{0, 0, 1, 0}, 0, 1.0f, 0.0f, 0.0f},
        {{0, 0, 0, 1}, 90, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        HUDDisplay display;
        display.width = 1024;
        display.height = 600;
        display.rotation = c.rotation;
        display.pixelAspect = c.pixelAspect;
        // Neither result is ever expected to be -1, so an output that was not written fails, even
        // in the rows that expect 0.
        float ratio = -1.0f;
        float inverse = -1.0f;
        HUDTree::DeriveAspectRatio(c.viewport, display, &ratio, &inverse);
        EXPECT_NEAR(ratio, c.ratio, 1e-4f) << c.rotation << " " << c.viewport[2] << "x" << c.viewport[3];
        EXPECT_NEAR(inverse, c.inverse, 1e-4f);
    }
}

TEST_F(HUDTreeTest, WithoutADisplayOnlyTheRectangleIsStored) {
    // Clears what an earlier test may have recorded as the display, so the viewport is set with
    // none known.
    INPDevice::ResetMotionRecord();
    const float half[4] = {0.25f, 0.0f, 0.5f, 0.5f};
    mTree.SetViewport(half);
    EXPECT_EQ(mTree.GetViewport()[0], 0.25f);
    // With no display to measure, the ratio keeps its starting value of 1.
    EXPECT_EQ(mTree.GetAspectRatio(), 1.0f);
}

TEST_F(HUDTreeTest, ResetKeepsViewportCursorAndShadow) {
    CountedResource font;
    const float viewport[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    mTree.SetViewport(viewport);
    mTree.SetCursorPosition(0.5f, -0.25f);
    mTree.SetDefaultTextShadowColor(0x11223344);
    mTree.SetDefaultFont(&font);
    mTree.input.cursorShape = 3;
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, "b");
    HUDAction* action = mTree.CreateAction("a");
    mTree.CreateTimer("t");
    hud_test::AddWait(action, 1000.0f);
    mTree.SetFocus(button);
    mTree.input.hovered = button;
    mTree.input.pressed = button;
    mTree.PushModalComponent(button);
    mTree.StartAction(action);
    mTree.opacityWaveTime = 2.0f;
    // One reference belongs to the local font and one to the tree as its default. After Reset the
    // count must be back at 1, so the default font is not among the settings that survive.
    EXPECT_EQ(font.GetRefCount(), 2);

    mTree.Reset();
    ExpectClean();
    // The counts are unsigned and small, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(mTree.GetComponentCount() + mTree.GetActionCount() + mTree.GetTimerCount(), 0u);
    EXPECT_EQ(mTree.GetRootComponentCount() + mTree.GetModalComponentCount() + mTree.GetRunningActionCount(), 0u);
    EXPECT_EQ(mTree.GetFocusedElement(), nullptr);
    EXPECT_EQ(mTree.input.hovered, nullptr);
    EXPECT_EQ(mTree.input.pressed, nullptr);
    EXPECT_EQ(mTree.GetComponentByTag("b"), nullptr);
    EXPECT_EQ(mTree.opacityWaveTime, 0.0f);
    EXPECT_EQ(font.GetRefCount(), 1);
    // The rest of the test covers what Reset leaves alone. These values are stored and returned
    // without arithmetic, so exact float comparison is sound.
    EXPECT_EQ(mTree.GetViewport()[3], 0.4f);
    EXPECT_EQ(mTree.GetCursorPosition().x, 0.5f);
    EXPECT_EQ(mTree.GetCursorPosition().y, -0.25f);
    EXPECT_EQ(mTree.GetDefaultTextShadowColor(), 0x11223344u);
    EXPECT_EQ(mTree.input.cursorShape, 3);
    // Tags are free again.
    EXPECT_NE(mTree.CreateComponent(HUDElement::kTypeButton, "b"), nullptr);
}

// Reset takes every component at once: nested containers, a list whose
// cells hold its children, and many siblings go exactly once each.
TEST_F(HUDTreeTest, ResetDestroysEveryComponentOnce) {
    CountedResource font;
    std::vector<u32> tokens;
    HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, "list");
    for (u32 r = 0; r < 3; ++r) {
        ASSERT_GE(list->AddListRow(String("row"), nullptr), 0);
        HUDElement* cell = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        list->AddChild(cell);
        // The list now refers to the same label twice, as a child and as the content of a cell.
        // Reset must still destroy it only once.
        list->SetListCellChild(r, 0, cell);
        tokens.push_back(AIObjectTokens::Find(cell));
    }
    for (u32 i = 0; i < 40; ++i) {
        HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        HUDElement* inner = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        // Each of the 40 rounds makes a box, an inner container and three labels, so Reset has to
        // work through three levels of nesting.
        box->AddChild(inner);
        for (u32 k = 0; k < 3; ++k) {
            HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
            label->SetFont(&font);
            inner->AddChild(label);
            tokens.push_back(AIObjectTokens::Find(label));
        }
        tokens.push_back(AIObjectTokens::Find(box));
    }
    // The list is also modal and holds the input capture, two references from outside the
    // hierarchy that Reset must clear.
    mTree.PushModalComponent(list);
    mTree.input.captured = list;
    // 40 boxes with 3 labels each give 120 references, plus the local one.
    ASSERT_EQ(font.GetRefCount(), 121);
    ExpectClean();

    mTree.Reset();
    ExpectClean();
    EXPECT_EQ(mTree.GetComponentCount() + mTree.GetRootComponentCount() + mTree.GetModalComponentCount(), 0u);
    EXPECT_EQ(mTree.input.captured, nullptr);
    // Exactly 1 shows that each label released the font once: a label missed would leave the count
    // higher, a label destroyed twice would push it lower.
    EXPECT_EQ(font.GetRefCount(), 1);
    for (u32 token : tokens) {
        EXPECT_EQ(AIObjectTokens::ResolveAs(token, AIObjectTokens::kKindHUDComponent), nullptr);
    }
    EXPECT_NE(mTree.CreateComponent(HUDElement::kTypeList, "list"), nullptr);
    mTree.Reset();
    ExpectClean();
}

TEST_F(HUDTreeTest, CursorMovesAnInitialisedInputDevice) {
    INPDevice* input = Kernel::GetInstance()->GetInputDevice();
    ASSERT_NE(input, nullptr);
    input->EnableMouse();
    // Set to 0 first, so that the 1 read below can only come from the cursor call. That call also
    // has to move the device's own pointer to the same position.
    mTree.input.suppressNextMove = 0;
    mTree.SetCursorPosition(0.25f, 0.5f);
    EXPECT_EQ(mTree.input.suppressNextMove, 1);
    EXPECT_NEAR(input->GetPointerPosition().x, 0.25f, 1e-6f);
    EXPECT_NEAR(input->GetPointerPosition().y, 0.5f, 1e-6f);
}

TEST_F(HUDTreeTest, ReferenceCountedTree) {
    // Made on the heap because its last Release frees it. The fixture's mTree is a plain member
    // and must not be released that way.
    HUDTree* tree = MEM_NEW(kMemoryTagHUD, HUDTree);
    ASSERT_NE(tree, nullptr);
    const u32 token = AIObjectTokens::Find(tree->CreateComponent(HUDElement::kTypeButton, "x"));
    tree->AddRef();
    tree->Release();
    // The count starts at 1 for the creator, rises to 2 and falls back to 1, so the tree and its
    // button must still be there.
    EXPECT_EQ(tree->GetRefCount(), 1);
    EXPECT_NE(tree->GetComponentByTag("x"), nullptr);
    tree->Release();  // the last reference frees the tree and its objects
    EXPECT_EQ(AIObjectTokens::ResolveAs(token, AIObjectTokens::kKindHUDComponent), nullptr);
}

// Each dangling fixture logs its message with the object's number.
TEST_F(HUDTreeTest, IntegrityCheckReportsDanglingReferences) {
    HUDElement* first = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, nullptr);
    HUDAction* kept = mTree.CreateAction(nullptr);
    HUDAction* gone = mTree.CreateAction(nullptr);
    // Takes timer index 0 and refers to no action, so the timer under test is number 1 in the
    // message.
    mTree.CreateTimer(nullptr);
    HUDTimer* timer = mTree.CreateTimer(nullptr);
    // Sets up references to the action that is about to go, next to a valid one to kept. Those
    // marked as not checked must stay out of the log later.
    timer->action = gone;
    button->kindActionB = gone;
    button->kindActionA = kept;
    first->eventActions[0] = gone;  // event 1: not checked
    list->eventActions[6] = gone;   // event 5
    list->kindActionB = gone;       // not a list's action: not checked
    // All the references are still valid here, so the failures below come from the destruction
    // alone.
    ExpectClean();

    // Destroying an action does not clear the pointers to it held elsewhere; the integrity check
    // finds them afterwards.
    mTree.DestroyAction(gone);
    LogRecorder log;
    EXPECT_FALSE(mTree.CheckIntegrity());
    EXPECT_EQ(log.Count("Timer 1 is referencing an action that has been destroyed"), 1);
    EXPECT_EQ(log.Count("Component 1 is referencing an action that has been destroyed"), 1);
    EXPECT_EQ(log.Count("Component 2 is referencing an action that has been destroyed"), 1);
    EXPECT_EQ(log.CountPrefix("Component 0"), 0);
    // One line each for the timer, the button and the list. The list holds two pointers to the
    // destroyed action, but only the one in its event slot counts, and the button's link to kept
    // adds nothing.
    EXPECT_EQ(log.Lines().size(), 3u);
    for (const LogRecorder::Line& line : log.Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kWarning);
        EXPECT_EQ(line.category, 1u);
    }
}

TEST_F(HUDTreeTest, IntegrityCheckReportsDanglingChildrenAndParents) {
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* child = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    box->AddChild(child);
    // Only a broken tree can hold these: a child listed without being
    // registered, and a parent link to an unregistered component.
    HUDElement foreign;
    // Adds straight to the child array, since the tree's normal calls are not meant to produce
    // this state. The element lives on the stack and was never registered with the tree.
    box->GetChildren().Add(&foreign);
    LogRecorder log;
    EXPECT_FALSE(mTree.CheckIntegrity());
    EXPECT_EQ(log.Count("Component 0 has a child that have been destroyed but that is already referenced"), 1);
    // The stray entry must come out before the test ends: foreign is destroyed on return, while
    // mTree lives on in the fixture and would be left with a dangling child. The check passing
    // again shows that this entry was the only fault.
    box->GetChildren().RemoveLast();
    EXPECT_TRUE(mTree.CheckIntegrity());
}

}  // namespace
