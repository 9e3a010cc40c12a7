/*
 * Checks how HUDTree::InstantiateTemplate turns the descriptions in a HUDTemplate into live
 * elements, actions and timers. The tests fill mTemplate through Add and AddAction, instantiate it
 * into mTree under a prefix, and look the results up by prefix, dot and template tag, so "panel"
 * under "menu" becomes "menu.panel". Descriptions are filled in before that call, because the tree
 * is built from what they hold at that moment. Compiled command texts are compared byte for byte
 * with programs that Program builds through HUDAction's own calls.
 */
#include <cmath>
#include <functional>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "HUDTemplateTestSupport.h"
#include "HUDTestSupport.h"
#include "support/LogRecorder.h"

using hud_template_test::NamedResource;

namespace {

// Gives each test its own factory, template and tree. As a member, mTree is destroyed only after
// TearDown has run, when the kernel fixture is already down, so TearDown has to empty it by hand.
class HUDTemplateInstanceTest : public hud_test::KernelFixture {
protected:
    void SetUp() override {
        KernelFixture::SetUp();
        mFactory = MEM_NEW(kMemoryTagResources, ResourceFactory);
        // Images are type 1 and fonts type 4 in these tests. Registration is static and outlives
        // mFactory, which is why TearDown sets both back to null.
        ResourceFactory::RegisterClass(1, &NamedResource<1>::Create);
        ResourceFactory::RegisterClass(4, &NamedResource<4>::Create);
        mTemplate = static_cast<HUDTemplate*>(HUDTemplate::Create());
    }
    void TearDown() override {
        // Users go before owners: the elements drop their resource references, then the template
        // drops its own, and only then is the factory that handed the resources out deleted.
        mTree.Reset();
        mTemplate->Release();
        MEM_DELETE(mFactory);
        ResourceFactory::RegisterClass(1, nullptr);
        ResourceFactory::RegisterClass(4, nullptr);
        KernelFixture::TearDown();
    }
    // The tag must be non-empty and not yet used by a component, since AddComponentDescription
    // returns null otherwise and the next line dereferences it. An empty parent makes a root.
    HUDComponentDescription* Add(const char* tag, u8 kind, const char* parent = "") {
        HUDComponentDescription* d = mTemplate->AddComponentDescription(String(tag), kind);
        d->parentTag.Set(String(parent));
        d->flags = 0x3;
        return d;
    }
    // An empty command list still adds the action, which is enough for tests that only bind to it.
    // As in Add, the tag must be new and non-empty.
    HUDActionDescription* AddAction(const char* tag, std::initializer_list<std::string> commands) {
        HUDActionDescription* a = mTemplate->AddActionDescription(String(tag));
        for (const std::string& command : commands) {
            a->commands.Add(String(command.c_str()));
        }
        return a;
    }
    // Takes the full tag, prefix included, and gives null when the tree has no such component.
    HUDElement* Component(const char* tag) const { return mTree.GetComponentByTag(tag); }

    ResourceFactory* mFactory = nullptr;
    // The fixture holds the one reference that Create returned; TearDown gives it back.
    HUDTemplate* mTemplate = nullptr;
    HUDTree mTree;
};

TEST_F(HUDTemplateInstanceTest, TagsParentsAndRoots) {
    Add("panel", 1);
    Add("panel.ok", 2, "panel");
    Add("b", 1, "a");  // before its parent in the table
    Add("a", 3);
    Add("t", 4, "lbl");
    Add("lbl", 4);  // a label takes no child
    LogRecorder log;
    EXPECT_TRUE(mTree.InstantiateTemplate(mTemplate, "menu"));
    ASSERT_NE(Component("menu.panel"), nullptr);
    ASSERT_NE(Component("menu.panel.ok"), nullptr);
    // The parent tag is written without the prefix, yet it resolves inside the same instance:
    // "panel" is found as "menu.panel".
    EXPECT_EQ(Component("menu.panel.ok")->GetParent(), Component("menu.panel"));
    EXPECT_EQ(Component("menu.b")->GetParent(), Component("menu.a"));
    // The label refuses the child, but "t" is still created and simply stays without a parent.
    EXPECT_EQ(Component("menu.t")->GetParent(), nullptr);
    EXPECT_TRUE(log.Contains("Trying to add a child to an element that is not a container"));
    // Of six components, "panel.ok" and "b" have parents, which leaves panel, a, t and lbl as
    // roots.
    EXPECT_EQ(mTree.GetRootComponentCount(), 4u);

    EXPECT_FALSE(mTree.InstantiateTemplate(nullptr, "x"));
    EXPECT_FALSE(mTree.InstantiateTemplate(mTemplate, nullptr));
    // An empty prefix is accepted, unlike a null one, and the dot is still written, giving
    // ".panel.ok".
    EXPECT_TRUE(mTree.InstantiateTemplate(mTemplate, ""));
    EXPECT_NE(Component(".panel.ok"), nullptr);

    mTree.DestroyTemplateInstance("menu");
    EXPECT_EQ(Component("menu.panel"), nullptr);
    // Both instances together had 12 components. Destroying "menu" takes its six and leaves the
    // six whose tags begin with the bare dot.
    EXPECT_EQ(mTree.GetComponentCount(), 6u);
}

TEST_F(HUDTemplateInstanceTest, ComponentProperties) {
    struct Rotation {
        float in, out;
    };
    // Full turns are removed and the sign is kept: 7.0 - 6.2831853 = 0.7168147, and -7.0 gives the
    // negative of that. 6.2 is just under a full turn and stays as it is.
    const Rotation rotations[] = {{7.0f, 0.7168147f}, {-7.0f, -0.7168147f}, {6.2f, 6.2f}, {0.5f, 0.5f}};
    int n = 0;
    for (const Rotation& r : rotations) {
        Add(("r" + std::to_string(n++)).c_str(), 1)->rotation = r.in;
    }
    struct Slider {
        i16 min, max, value, out;
    };
    // The value is clamped to the range, with the minimum winning when the range is inverted: min
    // 10, max 5 and value 7 give 10.
    const Slider sliders[] = {{10, 5, 7, 10}, {0, 100, 150, 100}, {0, 100, -3, 0}, {-5, 5, 2, 2}};
    n = 0;
    for (const Slider& s : sliders) {
        HUDComponentDescription* d = Add(("s" + std::to_string(n++)).c_str(), 11);
        d->sliderMin = s.min;
        d->sliderMax = s.max;
        d->sliderValue = s.value;
    }
    // The pointers check and label are read again after further Add calls, so this test relies on
    // descriptions staying at the same address while the table grows.
    HUDComponentDescription* list = Add("list", 3);
    list->listFlags = 0x3F;
    list->listItemHeight = 0.2f;
    list->listScrollBarImages[6] = mFactory->GetResource(1, String("thumbMiddle"));
    HUDComponentDescription* check = Add("check", 15);
    // Sets all reserved bits to show that they do not tick the box; the check flag is expected to
    // be 0 below.
    check->checkReserved = 0xFF;
    check->check.text.Set(String("Tick"));
    check->checkCheckedImage = mFactory->GetResource(1, String("on"));
    HUDComponentDescription* label = Add("label", 4);
    // 0x7A is binary 1111010: bits 1, 3, 4, 5 and 6 are set, one for each of the five flags
    // expected below, while bits 0 and 2 are clear.
    label->flags = 0x7A;  // active, corrected, mipmapped, ignored, aligned; hidden
    label->label.text.Set(String("Hi"));
    label->label.height = 0.3f;
    label->label.font = mFactory->GetResource(4, String("font"));
    label->zOrder = 3;
    label->opacity = 128;
    label->backgroundColor = 0x01020304;
    HUDComponentDescription* edit = Add("edit", 6);
    // A mode of 3 rather than 1 must still come out as the password flag.
    edit->editPasswordMode = 3;
    edit->edit.text.Set(String("secret"));
    HUDComponentDescription* progress = Add("bar", 8);
    progress->progressValue = 77;
    progress->progressType = 2;

    ASSERT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));
    // Counting restarts at 0 so that the tags p.r0 to p.r3 line up with the rows they were made
    // from.
    n = 0;
    for (const Rotation& r : rotations) {
        EXPECT_NEAR(Component(("p.r" + std::to_string(n++)).c_str())->rotation, r.out, 1e-5f);
    }
    n = 0;
    for (const Slider& s : sliders) {
        EXPECT_EQ(Component(("p.s" + std::to_string(n++)).c_str())->sliderValue, s.out);
    }
    HUDElement* l = Component("p.list");
    // The six description bits move up by one place in the element: 0x3F << 1 = 0x7E.
    EXPECT_EQ(l->kindFlags & 0x7E, 0x7E);
    EXPECT_FLOAT_EQ(l->listRowHeight, 0.2f);
    HUDElement* c = Component("p.check");
    EXPECT_EQ(c->kindFlags & HUDElement::kKindFlagCheckChecked, 0);
    EXPECT_EQ(std::string(c->GetText().GetText()), "Tick");
    EXPECT_EQ(c->GetForegroundImage(), check->checkCheckedImage);
    HUDElement* lab = Component("p.label");
    EXPECT_FALSE(lab->HasFlags(HUDElement::kFlagVisible));
    EXPECT_TRUE(lab->HasFlags(HUDElement::kFlagActive | HUDElement::kFlagAspectRatioCorrected |
                              HUDElement::kFlagTextMipmapped | HUDElement::kFlagIgnoredByPointer |
                              HUDElement::kFlagPixelAligned));
    EXPECT_FLOAT_EQ(lab->textHeight, 0.3f);
    EXPECT_EQ(lab->GetFont(), label->label.font);
    EXPECT_EQ(lab->GetZOrder(), 3);
    EXPECT_EQ(lab->GetOpacity(), 128);
    EXPECT_EQ(lab->backgroundColor, 0x01020304u);
    // One reference belongs to the description and one to the element.
    EXPECT_EQ(label->label.font->GetRefCount(), 2);
    HUDElement* e = Component("p.edit");
    EXPECT_EQ(e->kindFlags & HUDElement::kKindFlagEditPasswordMode, HUDElement::kKindFlagEditPasswordMode);
    EXPECT_EQ(std::string(e->GetText().GetText()), "secret");
    EXPECT_EQ(Component("p.bar")->progressValue, 77);
    EXPECT_EQ(Component("p.bar")->barType, 2);

    // The instance keeps its own references: the template may go first.
    mTemplate->RemoveAllComponentDescriptions();
    // Read through the element, because label and the other description pointers are dangling once
    // the table has been emptied.
    EXPECT_EQ(lab->GetFont()->GetRefCount(), 1);
}

// The program a hand-built command list gives.
std::vector<u8> Program(std::function<void(HUDAction*)> build) {
    HUDAction action;
    build(&action);
    const Buffer& p = action.GetProgram();
    // Copies the bytes out, as the buffer belongs to the local action and dies with it.
    return std::vector<u8>(p.GetData(), p.GetData() + p.GetSize());
}

// One command text covers the argument types. Each item carries its type and the length of its
// value, so "a<b>,c" may contain the delimiters. Type 9 adds nothing to the program, and the texts
// "<300>" and "plain" become commands without arguments.
TEST_F(HUDTemplateInstanceTest, CommandTextsCompileIntoPrograms) {
    Add("box", 1);
    mTemplate->AddTimerDescription(String("tick"))->tickTime = 250;
    const std::string longText(2000, 'z');
    AddAction("act", {HudTemplateWriter::CommandText(
                          7, {{1, "-1.5e1xyz"}, {7, "2"}, {2, "a<b>,c"}, {3, "12"}, {3, "0"}, {4, "box"}, {4, "nobox"},
                              {5, "tick"}, {6, "act"}, {8, "261"}, {9, "skipped"}, {2, longText}}),
                      "<300>", "plain"});
    ASSERT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));
    HUDAction* action = mTree.GetActionByTag("p.act");
    ASSERT_NE(action, nullptr);
    HUDTimer* timer = mTree.GetTimerByTag("p.tick");
    ASSERT_NE(timer, nullptr);
    // Tick times are given in milliseconds and kept in seconds: 250 becomes 0.25.
    EXPECT_FLOAT_EQ(timer->tickTime, 0.25f);
    EXPECT_FALSE(timer->IsRunning());

    // String values are cut to 1023 characters, so the 2000 given above shrink to this.
    const std::string cut(1023, 'z');
    const std::vector<u8> expected = Program([&](HUDAction* a) {
        a->BeginCommand(7);
        // The number is read up to the first character that does not fit: "-1.5e1xyz" gives -15.
        a->PushArgument(HUDAction::kValueNumber, hud_test::FloatBits(-15.0f), nullptr);
        a->PushArgument(HUDAction::kValueNumber, hud_test::FloatBits(2.0f), nullptr);
        a->PushArgument(HUDAction::kValueString, 0, "a<b>,c");
        a->PushArgument(HUDAction::kValueBoolean, 1, nullptr);
        a->PushArgument(HUDAction::kValueBoolean, 0, nullptr);
        // Object arguments hold tokens, which can be looked up only once the instance exists; that
        // is why the expected program is built after InstantiateTemplate.
        a->PushArgument(HUDAction::kValueObject, AIObjectTokens::Find(Component("p.box")), nullptr);
        // "nobox" matches no component, so the argument is kept with token 0 and the later
        // arguments hold their positions.
        a->PushArgument(HUDAction::kValueObject, 0, nullptr);
        a->PushArgument(HUDAction::kValueObject, AIObjectTokens::Find(timer), nullptr);
        // The action names itself, so it must be findable by tag while its own commands are being
        // compiled.
        a->PushArgument(HUDAction::kValueObject, AIObjectTokens::Find(action), nullptr);
        // Only the low byte of the index is kept: 261 - 256 = 5.
        a->PushRuntimeArgument(5);
        a->PushArgument(HUDAction::kValueString, 0, cut.c_str());
        a->EndCommand();
        // Command codes are cut to a byte too: 300 becomes 44. The text "plain" has no header and
        // gives code 0.
        a->BeginCommand(300 & 0xFF);
        a->EndCommand();
        a->BeginCommand(0);
        a->EndCommand();
    });
    EXPECT_EQ(hud_test::ProgramBytes(action), expected);

    // The same prefix again creates nothing and appends the commands again.
    LogRecorder log;
    EXPECT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));
    EXPECT_EQ(mTree.GetActionCount(), 1u);
    std::vector<u8> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(hud_test::ProgramBytes(action), twice);
}

// Whatever was compiled before the bad spot stays, and the command is still closed with
// EndCommand. Even "<4", with no closing bracket, yields command 4.
TEST_F(HUDTemplateInstanceTest, MalformedCommandTextsStopAtTheFirstBadItem) {
    // A description with this tag exists, so the 0 expected in the last case does not come from a
    // tag unknown to the template.
    const std::string longTag(1030, 'q');
    Add(longTag.c_str(), 1);
    struct Case {
        const char* name;
        std::string text;
        std::function<void(HUDAction*)> build;
    };
    // The code is captured by value, because the returned function is called long after onlyCode
    // has returned.
    auto onlyCode = [](u8 code) { return [code](HUDAction* a) { a->BeginCommand(code); a->EndCommand(); }; };
    // In the case of saturated digits the code ends as 0xFF, and the item declares far more
    // characters than follow, so it adds no argument.
    const Case cases[] = {
        {"header without >", "<4", onlyCode(4)},
        {"no , in an item", "<4><1>5", onlyCode(4)},
        {"no > in an item", "<4><1,1", onlyCode(4)},
        {"value shorter than declared", "<4><3,1>1<1,9>12", [](HUDAction* a) {
             // The boolean is complete and stays; the number declares nine characters where only
             // two follow, so it is dropped.
             a->BeginCommand(4);
             a->PushArgument(HUDAction::kValueBoolean, 1, nullptr);
             a->EndCommand();
         }},
        {"text between items", "<4><3,1>1x<3,1>1", [](HUDAction* a) {
             // After the first value an item must begin at once. The "x" ends the command, and the
             // second boolean is never read.
             a->BeginCommand(4);
             a->PushArgument(HUDAction::kValueBoolean, 1, nullptr);
             a->EndCommand();
         }},
        {"saturated digits", "<99999999999999999999><2,999999999999999>", onlyCode(0xFF)},
        {"unparsable number", "<4><1,3>1-2<3,1>1", [](HUDAction* a) {
             // Here only the one item is lost. "1-2" is no number, but its length of 3 still tells
             // where the next item starts, so the boolean after it is compiled.
             a->BeginCommand(4);
             a->PushArgument(HUDAction::kValueBoolean, 1, nullptr);
             a->EndCommand();
         }},
        {"full tag of 1,024 characters or more", "<4><4,1030>" + longTag, [](HUDAction* a) {
             // The limit applies to the tag with its prefix: "p." and 1030 characters make 1032,
             // so the object becomes 0.
             a->BeginCommand(4);
             a->PushArgument(HUDAction::kValueObject, 0, nullptr);
             a->EndCommand();
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Tags are numbered by position, a0 onwards, and the checking loop below counts the same
        // way.
        AddAction(("a" + std::to_string(n++)).c_str(), {c.text});
    }
    ASSERT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HUDAction* action = mTree.GetActionByTag(("p.a" + std::to_string(n++)).c_str());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(hud_test::ProgramBytes(action), Program(c.build));
    }
}

TEST_F(HUDTemplateInstanceTest, ActionsBindAndTheStartActionRunsLast) {
    HUDComponentDescription* button = Add("btn", 2);
    button->buttonPressedAction.Set(String("press"));
    // No action has this tag. The binding stays null, as kindActionB shows below, and the
    // instantiation still succeeds.
    button->buttonClickedAction.Set(String("nothing"));
    button->focusGainedAction.Set(String("press"));
    button->pointerLeaveAction.Set(String("start"));
    HUDComponentDescription* slider = Add("sl", 11);
    slider->sliderChangedAction.Set(String("press"));
    HUDComponentDescription* list = Add("li", 3);
    list->listSelectionChangeAction.Set(String("press"));
    AddAction("press", {});
    // The wait keeps the start action running after InstantiateTemplate returns, so that the
    // checks below can see it.
    AddAction("start", {HudTemplateWriter::CommandText(HUDAction::kCommandWait, {{1, "1000"}})});
    mTemplate->AddTimerDescription(String("t"))->actionTag.Set(String("press"));
    mTemplate->AddTimerDescription(String("u"));
    mTemplate->SetStartActionTag(String("start"));
    ASSERT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));

    HUDAction* press = mTree.GetActionByTag("p.press");
    HUDAction* start = mTree.GetActionByTag("p.start");
    HUDElement* b = Component("p.btn");
    EXPECT_EQ(b->kindActionA, press);
    EXPECT_EQ(b->kindActionB, nullptr);
    EXPECT_EQ(b->eventActions[4], press);
    // An event can be bound to the start action as well; being the start action does not reserve
    // it.
    EXPECT_EQ(b->eventActions[7], start);
    EXPECT_EQ(b->eventActions[5], nullptr);
    EXPECT_EQ(Component("p.sl")->kindActionB, press);
    EXPECT_EQ(Component("p.li")->kindActionA, press);
    EXPECT_EQ(mTree.GetTimerByTag("p.t")->action, press);
    EXPECT_EQ(mTree.GetTimerByTag("p.u")->action, nullptr);
    EXPECT_TRUE(mTree.IsActionRunning(start));
    EXPECT_EQ(mTree.GetRunningActionCount(), 1u);
    EXPECT_TRUE(mTree.CheckIntegrity());

    // An empty start action tag starts nothing.
    mTemplate->SetStartActionTag(String(""));
    ASSERT_TRUE(mTree.InstantiateTemplate(mTemplate, "q"));
    // The one running action is still that of "p"; the instance "q" added none.
    EXPECT_EQ(mTree.GetRunningActionCount(), 1u);
    // The start action of "p" is still waiting here, so this also destroys an instance while one
    // of its actions runs.
    mTree.DestroyTemplateInstance("p");
    mTree.DestroyTemplateInstance("q");
    EXPECT_EQ(mTree.GetComponentCount(), 0u);
    EXPECT_EQ(mTree.GetActionCount(), 0u);
    EXPECT_EQ(mTree.GetTimerCount(), 0u);
}

TEST_F(HUDTemplateInstanceTest, ARefusedItemLeavesTheOthers) {
    Add("a", 1);
    Add("b", 4, "a");
    // Takes the tag "p.a" before the template can, and with a label, which cannot hold the child
    // "b".
    ASSERT_NE(mTree.CreateComponent(HUDElement::kTypeLabel, "p.a"), nullptr);
    LogRecorder log;
    EXPECT_TRUE(mTree.InstantiateTemplate(mTemplate, "p"));
    EXPECT_NE(Component("p.b"), nullptr);
    // The element already there is neither replaced nor changed to the container kind that the
    // template asks for.
    EXPECT_EQ(Component("p.a")->GetType(), HUDElement::kTypeLabel);
    EXPECT_EQ(Component("p.b")->GetParent(), nullptr);
    EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
