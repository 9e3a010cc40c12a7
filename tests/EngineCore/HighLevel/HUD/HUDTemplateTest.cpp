/*
 * Tests HUDTemplate as a set of description tables: adding, removing, collecting dependencies,
 * reloading and running out of memory, plus its registration with the resource factory. The
 * resources put into descriptions are NamedResource objects, which write their last release and
 * their nested walks into the static Journal. Tests read that Journal to see in which order the
 * template let go of things. It is shared by all tests, so the base fixture clears it in SetUp and
 * expects no living resource in TearDown.
 */
#include "EngineCore/HighLevel/HUD/HUDCursor.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "HUDTemplateTestSupport.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

using hud_template_test::Journal;
using hud_template_test::kNestedType;
using hud_template_test::TemplateFixture;

namespace {

// Adds one template to the base fixture. Its TearDown must release the template before the base
// one runs, because the base expects Journal::alive to be 0 and the descriptions hold resources
// until then.
class HUDTemplateTest : public TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        mTemplate = static_cast<HUDTemplate*>(HUDTemplate::Create());
    }
    void TearDown() override {
        if (mTemplate != nullptr) {
            mTemplate->Release();
        }
        TemplateFixture::TearDown();
    }
    // The returned reference is meant to be stored in a description, which gives it up when it is
    // removed.
    Resource* Get(i32 type, const char* name) { return mFactory.GetResource(type, String(name)); }
    // A container holding a background image named after its tag.
    HUDComponentDescription* Add(const char* tag, const char* parent) {
        HUDComponentDescription* d = mTemplate->AddComponentDescription(String(tag), 1);
        d->parentTag.Set(String(parent));
        // With the image named after the tag, Journal::released reads as the order in which
        // descriptions were removed.
        d->backgroundImage = Get(1, tag);
        return d;
    }
    // Flattens the collected list into "type:name" strings in list order, so that a test can
    // compare content and order at once.
    std::vector<std::string> Listed(i32 type, bool selectedOnly, u8 option = 0) {
        ResourceReferenceList list;
        mTemplate->CollectDependencies(type, list, selectedOnly, option);
        std::vector<std::string> names;
        for (u32 i = 0; i < list.GetCount(); ++i) {
            names.push_back(std::to_string(list[i].type) + ":" + list[i].name.GetText());
        }
        return names;
    }

    // Null once a test has released the template itself; TearDown checks for that.
    HUDTemplate* mTemplate = nullptr;
};

// Tags are unique within a table, not across them: "a" serves as a component, an action and a
// timer here.
TEST_F(HUDTemplateTest, AddRefusesEmptyAndUsedTags) {
    HUDComponentDescription* d = mTemplate->AddComponentDescription(String("a"), 11);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, 11);
    EXPECT_EQ(d->flags, 0u);
    EXPECT_EQ(d->sliderMax, 0);
    EXPECT_EQ(mTemplate->AddComponentDescription(String("a"), 1), nullptr);
    EXPECT_EQ(mTemplate->AddComponentDescription(String(""), 1), nullptr);
    EXPECT_NE(mTemplate->AddActionDescription(String("a")), nullptr);
    EXPECT_EQ(mTemplate->AddActionDescription(String("a")), nullptr);
    EXPECT_EQ(mTemplate->AddActionDescription(String("")), nullptr);
    HUDTimerDescription* timer = mTemplate->AddTimerDescription(String("a"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->tickTime, 0u);
    EXPECT_EQ(mTemplate->AddTimerDescription(String("a")), nullptr);
    EXPECT_EQ(mTemplate->AddTimerDescription(String("")), nullptr);
}

TEST_F(HUDTemplateTest, RemovingAParentRemovesItsSubtreeChildrenFirst) {
    Add("P", "");
    Add("A", "P");
    Add("B", "P");
    Add("C", "A");
    Add("D", "");
    mTemplate->RemoveComponentDescription(String("P"));
    // Each child's whole subtree goes before its parent: C before A, then B, and P last.
    EXPECT_EQ(Journal::released, (std::vector<std::string>{"C", "A", "B", "P"}));
    ASSERT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 1u);
    EXPECT_NE(mTemplate->FindComponentDescription(String("D")), nullptr);

    // An absent tag still takes the descriptions naming it, with theirs.
    Journal::released.clear();
    Add("x", "Q");
    Add("y", "x");
    mTemplate->RemoveComponentDescription(String("Q"));
    EXPECT_EQ(Journal::released, (std::vector<std::string>{"y", "x"}));
    // Only D is left, as it names neither Q nor x.
    EXPECT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 1u);

    // By index only the entry goes; its children stay.
    Add("m", "D");
    u32 at = 0;
    ASSERT_TRUE(mTemplate->GetComponentDescriptions().Find(String("D"), &at));
    // Table positions are not taken for granted; the index of D is looked up just before it is
    // used.
    mTemplate->RemoveComponentDescriptionAt(at);
    EXPECT_NE(mTemplate->FindComponentDescription(String("m")), nullptr);
    // Only "m" is left, so index 99 lies past the end and the call has nothing to remove.
    mTemplate->RemoveComponentDescriptionAt(99);
}

TEST_F(HUDTemplateTest, RemovalSurvivesRingsAndDeepChains) {
    // The descriptions a and b name each other as parent, and s names itself. Removal must not
    // follow such a ring forever, and starting at a has to take b along.
    Add("a", "b");
    Add("b", "a");
    Add("s", "s");
    mTemplate->RemoveComponentDescription(String("a"));
    mTemplate->RemoveComponentDescription(String("s"));
    EXPECT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 0u);

    // A chain far deeper than any machine stack would take by recursion.
    String parent("n0");
    mTemplate->AddComponentDescription(parent, 1);
    for (int i = 1; i < 3000; ++i) {
        String tag(("n" + std::to_string(i)).c_str());
        mTemplate->AddComponentDescription(tag, 1)->parentTag.Set(parent);
        // Moves the parent on, so that each description hangs under the one before it, from n0
        // down to n2999.
        parent.Set(tag);
    }
    mTemplate->RemoveComponentDescription(String("n0"));
    EXPECT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 0u);
}

TEST_F(HUDTemplateTest, ReleasingTheTemplateReleasesEveryResource) {
    HUDComponentDescription* list = mTemplate->AddComponentDescription(String("l"), 3);
    list->listFont = Get(4, "font");
    list->listScrollBarImages[5] = Get(1, "thumbTop");
    HUDComponentDescription* check = mTemplate->AddComponentDescription(String("c"), 15);
    check->check.font = Get(4, "font");
    check->checkUncheckedImage = Get(1, "off");
    mTemplate->AddActionDescription(String("a"))->commands.Add(String("<2>"));
    mTemplate->AddTimerDescription(String("t"));
    // Four Get calls give three resources, because both requests for "font" return the same
    // object. The action and the timer hold none.
    EXPECT_EQ(Journal::alive, 3);
    mTemplate->Release();
    // Keeps TearDown from releasing the template a second time.
    mTemplate = nullptr;
    EXPECT_EQ(Journal::alive, 0);
}

// The table lists by tag, not by order of adding: l is added first, but c comes first in the
// results.
TEST_F(HUDTemplateTest, CollectDependencies) {
    HUDComponentDescription* label = mTemplate->AddComponentDescription(String("l"), 4);
    label->label.font = Get(4, "F");
    label->backgroundImage = Get(1, "shared");
    // Both descriptions name the same background image, and the list shows it once, at the first
    // of them.
    HUDComponentDescription* check = mTemplate->AddComponentDescription(String("c"), 15);
    check->backgroundImage = Get(1, "shared");
    check->check.font = Get(4, "G");
    check->checkCheckedImage = Get(1, "on");
    check->checkUncheckedImage = Get(1, "off");
    HUDComponentDescription* movie = mTemplate->AddComponentDescription(String("mm"), 7);
    movie->movie = Get(16, "clip");
    movie->sliderThumbImage = Get(1, "thumb");  // not the movie's part, still listed

    // Table order (c, l, mm); nested walks right after each resource.
    EXPECT_EQ(Listed(Resource::kAllTypes, false, 9),
              (std::vector<std::string>{"1:shared", "4:G", "99:nested:G", "1:on", "99:nested:on", "1:off",
                                        "99:nested:off", "4:F", "99:nested:F", "16:clip", "99:nested:clip",
                                        "1:thumb"}));
    // The option 9 reaches the walks of G, on, off and F, while the movie's walk gets 0. The
    // images "shared" and "thumb" are listed without a walk of their own. This must be checked
    // before the next Listed call, which adds to the same journal.
    EXPECT_EQ(Journal::options, (std::vector<u8>{9, 9, 9, 9, 0}));

    // Type 4 only: fonts added, every nested walk still asked.
    EXPECT_EQ(Listed(4, false), (std::vector<std::string>{"4:G", "99:nested:G", "99:nested:on", "99:nested:off",
                                                          "4:F", "99:nested:F", "99:nested:clip"}));

    // Flagged only: unflagged resources skipped, nested walks still asked.
    label->label.font->SetFlag(Resource::kFlagSelected);
    // F is the only resource flagged, so it is the only direct entry. The nested entries remain
    // because NamedResource ignores both the type filter and the selection.
    EXPECT_EQ(Listed(Resource::kAllTypes, true),
              (std::vector<std::string>{"99:nested:G", "99:nested:on", "99:nested:off", "4:F", "99:nested:F",
                                        "99:nested:clip"}));

    ResourceReferenceList list;
    AddResourceReference(list, kNestedType, String("nested:G"));
    // An entry that is already in the list does not turn the result to false as long as the walk
    // finds others.
    EXPECT_TRUE(mTemplate->CollectDependencies(1, list, false, 0));
    HUDTemplate* empty = static_cast<HUDTemplate*>(HUDTemplate::Create());
    // The list is already filled, so the result tells what this call added and not whether the
    // list has entries.
    EXPECT_FALSE(empty->CollectDependencies(Resource::kAllTypes, list, false, 0));
    empty->Release();
}

TEST_F(HUDTemplateTest, ReloadEmptiesTheTablesFirst) {
    HudTemplateFields f;
    f.startAction = "s";
    HudTemplateComponent c;
    c.tag = "x";
    f.components = {c};
    f.actions = {{"s", {"<2>"}, "", {}}};
    mTemplate->SetName(String("t"));
    // The scope has to last for both Load and Reload, as each of them reads the template's bytes.
    MemoryOpenScope scope(HudTemplateWriter::Bytes(f));
    ASSERT_TRUE(mTemplate->Load());
    ASSERT_TRUE(mTemplate->Reload());
    EXPECT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 1u);
    // One command after two loads shows that the second load did not append to the first.
    EXPECT_EQ(mTemplate->FindActionDescription(String("s"))->commands.GetCount(), 1u);
    EXPECT_EQ(std::string(mTemplate->GetStartActionTag().GetText()), "s");
}

TEST_F(HUDTemplateTest, OutOfMemoryIsReported) {
    LogRecorder log;
    // Built before the allocator starts refusing, so that the calls below fail on their own
    // allocations and not on the tag's.
    const String tag("a");
    {
        RefusingAllocator refuse;
        EXPECT_EQ(HUDTemplate::Create(), nullptr);
        EXPECT_EQ(HUDCursor::Create(), nullptr);
        EXPECT_EQ(mTemplate->AddComponentDescription(tag, 1), nullptr);
        EXPECT_EQ(mTemplate->AddActionDescription(tag), nullptr);
        EXPECT_EQ(mTemplate->AddTimerDescription(tag), nullptr);
    }
    EXPECT_TRUE(log.Contains("Not enough memory to allocate hud template"));
    EXPECT_TRUE(log.Contains("Not enough memory to allocate HUDCursor"));
    // A failed add leaves no empty entry behind in the table.
    EXPECT_EQ(mTemplate->GetComponentDescriptions().GetCount(), 0u);
    EXPECT_EQ(mTemplate->GetActionDescriptions().GetCount(), 0u);
}

TEST_F(HUDTemplateTest, TheServiceMakerRegistersTemplatesAndCursors) {
    KernelServiceMaker maker;
    ResourceFactory* factory = maker.MakeResourceFactory();
    Resource* made = factory->CreateTemporaryResource(HUDTemplate::kType);
    // The cast checks the real class of the object, which shows that the type number was
    // registered with the right Create function.
    EXPECT_NE(dynamic_cast<HUDTemplate*>(made), nullptr);
    Resource* cursor = factory->CreateTemporaryResource(HUDCursor::kType);
    EXPECT_NE(dynamic_cast<HUDCursor*>(cursor), nullptr);
    made->Release();
    cursor->Release();
    // Both resources have been released by now, so the factory goes last.
    MEM_DELETE(factory);
    // The maker registered its own texture and font classes: put ours back.
    TemplateFixture::SetUp();
}

}  // namespace
