/*
 * Exercises the state a HUD element has to keep in step with its surroundings: its kind, its place
 * in the tree, the focus and its counted references to resources. Setters do more than store a
 * value: changing a list's kind tears down its rows, hiding the focused element gives up the
 * focus, and replacing a resource releases the old one. Several structural changes are followed by
 * CheckIntegrity on the tree they share.
 */
#include <string>
#include <vector>

#include "HUDTestSupport.h"
#include "support/LogRecorder.h"

using hud_test::CountedResource;

namespace {

class HUDElementTest : public hud_test::KernelFixture {
protected:
    HUDTree mTree;
};

TEST_F(HUDElementTest, KindsSetTheirFlags) {
    constexpr u32 V = HUDElement::kFlagVisible;
    constexpr u32 A = HUDElement::kFlagActive;
    constexpr u32 F = HUDElement::kFlagFocusable;
    // Indexed by kind number, so a new kind needs an entry here and a wider loop below.
    const u32 expected[16] = {V, V | A, V | A | F, V | A | F, V, V, V | A | F, V, V, V, V, V | A | F, V, V, V, V | A | F};
    for (u32 kind = 0; kind <= 15; ++kind) {
        HUDElement* component = mTree.CreateComponent(kind, nullptr);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->flags, expected[kind]) << "kind " << kind;
        EXPECT_EQ(component->GetListColumnCount(), kind == HUDElement::kTypeList ? 1u : 0u);
    }
    // Flags of an earlier kind stay.
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    button->SetType(HUDElement::kTypeLabel);
    EXPECT_EQ(button->flags, V | A | F);
}

TEST_F(HUDElementTest, ListLosesRowsAndColumnsOnAKindChange) {
    HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, nullptr);
    ASSERT_EQ(list->GetListColumnCount(), 1u);
    EXPECT_EQ(list->GetListColumnAt(0)->width, 1.0f);
    CountedResource icon;
    HUDElement* cell = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    ASSERT_EQ(list->AddListRow(String(), nullptr), 0);
    list->SetListCellChild(0, 0, cell);
    // Column 1 is accepted although the list has a single column. The icon then has two
    // references, the test's own and the list's.
    list->SetListCellIcon(0, 1, &icon);
    ASSERT_EQ(list->GetListRowAt(0)->cellComponents[0], cell);
    ASSERT_EQ(icon.GetRefCount(), 2);

    list->SetType(HUDElement::kTypeLabel);
    EXPECT_EQ(list->GetListRowCount(), 0u);
    EXPECT_EQ(list->GetListColumnCount(), 0u);
    // The component in the cell is destroyed along with its row, not just detached, so the pointer
    // may be compared from here on but not followed.
    EXPECT_FALSE(mTree.IsComponentRegistered(cell));
    EXPECT_EQ(list->GetChildCount(), 0u);
    EXPECT_EQ(icon.GetRefCount(), 1);
    list->SetType(HUDElement::kTypeList);
    EXPECT_EQ(list->GetListColumnCount(), 1u);
    EXPECT_TRUE(mTree.CheckIntegrity());
}

TEST_F(HUDElementTest, DestroyingACellComponentEmptiesItsCells) {
    HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, nullptr);
    HUDElement* cell = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    list->AddListRow(String(), nullptr);
    list->AddListRow(String(), nullptr);
    // One component may sit in several cells at once, and the hold count tells how many.
    // Destroying it has to empty both, or a row would keep a dangling pointer.
    list->SetListCellChild(0, 0, cell);
    list->SetListCellChild(1, 2, cell);
    ASSERT_EQ(list->GetListRowAt(1)->cellComponents[2], cell);
    EXPECT_EQ(cell->GetListCellHoldCount(), 2u);
    mTree.DestroyComponent(cell);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], nullptr);
    EXPECT_EQ(list->GetListRowAt(1)->cellComponents[2], nullptr);
    EXPECT_EQ(list->GetChildCount(), 0u);
    EXPECT_TRUE(mTree.CheckIntegrity());
}

TEST_F(HUDElementTest, ChildrenOnlyInContainersWithoutCycles) {
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* other = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    {
        LogRecorder log;
        label->AddChild(other);
        label->RemoveChild(other);
        EXPECT_EQ(log.Count("Trying to add a child to an element that is not a container"), 1);
        EXPECT_EQ(log.Count("Trying to remove a child from an element that is not a container"), 1);
        EXPECT_EQ(other->GetParent(), nullptr);
    }
    // A chain of containers up to the limit, then one too deep, a cycle
    // and the component itself.
    std::vector<HUDElement*> chain = {mTree.CreateComponent(HUDElement::kTypeContainer, nullptr)};
    // Depth counts from 1 at the root, so chain[i] lies at depth i + 1 and the last container at
    // 64.
    for (u32 depth = 2; depth <= HUDElement::kMaxDepth; ++depth) {
        HUDElement* next = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        chain.back()->AddChild(next);
        ASSERT_EQ(next->GetParent(), chain.back()) << depth;
        chain.push_back(next);
    }
    LogRecorder log;
    chain.back()->AddChild(other);  // depth 65
    chain.back()->AddChild(chain.front());
    chain[3]->AddChild(chain[3]);
    HUDElement* pair = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    pair->AddChild(mTree.CreateComponent(HUDElement::kTypeLabel, nullptr));
    // chain[62] is at depth 63, so pair itself would fit at 64; the check has to take the whole
    // added subtree into account. One level higher, under chain[61], the label ends at exactly 64
    // and the call succeeds.
    chain[HUDElement::kMaxDepth - 2]->AddChild(pair);  // its child would be at 65
    EXPECT_EQ(log.Count("Trying to add a child that is its own ancestor or too deep"), 4);
    EXPECT_EQ(other->GetParent(), nullptr);
    EXPECT_EQ(chain.front()->GetParent(), nullptr);
    EXPECT_EQ(pair->GetParent(), nullptr);
    chain[HUDElement::kMaxDepth - 3]->AddChild(pair);  // exactly 64 deep
    EXPECT_EQ(pair->GetParent(), chain[HUDElement::kMaxDepth - 3]);
    EXPECT_TRUE(mTree.CheckIntegrity());
    // Destroying the root takes its descendants with it, pair and its label included.
    mTree.DestroyComponent(chain.front());
    EXPECT_EQ(mTree.GetComponentCount(), 2u);  // the two labels
}

TEST_F(HUDElementTest, PropertiesThatDropTheFocus) {
    struct Case {
        const char* what;
        void (*change)(HUDElement*);
        bool dropped;
    };
    // The focus goes when the element is hidden, inactive, fully transparent or without any
    // extent. Both sides must be 0 for the last, so 0 x 1 keeps the focus, as does an opacity of
    // 1.
    const Case cases[] = {
        {"size 0 x 0", [](HUDElement* c) { c->SetSize(0.0f, 0.0f); }, true},
        {"size 0 x 1", [](HUDElement* c) { c->SetSize(0.0f, 1.0f); }, false},
        {"hidden", [](HUDElement* c) { c->SetVisible(false); }, true},
        {"shown", [](HUDElement* c) { c->SetVisible(true); }, false},
        {"inactive", [](HUDElement* c) { c->SetActive(false); }, true},
        {"transparent", [](HUDElement* c) { c->SetOpacity(0); }, true},
        {"opacity 1", [](HUDElement* c) { c->SetOpacity(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HUDElement* focused = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
        HUDElement* bystander = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
        focused->SetSize(1.0f, 1.0f);
        ASSERT_TRUE(mTree.SetFocus(focused));
        // The bystander is changed first: dropping the focus must depend on which element holds
        // it, not on the change alone.
        c.change(bystander);  // not focused: the focus stays
        EXPECT_EQ(mTree.GetFocusedElement(), focused);
        c.change(focused);
        EXPECT_EQ(mTree.GetFocusedElement(), c.dropped ? nullptr : focused);
    }
}

TEST_F(HUDElementTest, ResourceReferencesAreCountedOnce) {
    CountedResource font, image, movie, other;
    HUDElement* component = mTree.CreateComponent(HUDElement::kTypeMovie, nullptr);
    component->SetFont(&font);
    component->SetFont(&font);
    component->SetBackgroundImage(&image);
    component->SetBackgroundImage(&image);
    component->SetMovie(&movie);
    component->SetMovie(&movie);
    component->SetListScrollBarImage(7, &image);
    EXPECT_EQ(font.GetRefCount(), 2);
    // The three references are the test's own, the background and scroll bar image 7. Setting the
    // same background twice adds nothing, but each separate use counts.
    EXPECT_EQ(image.GetRefCount(), 3);
    EXPECT_EQ(movie.GetRefCount(), 2);
    component->SetMovie(&other);
    EXPECT_EQ(movie.GetRefCount(), 1);
    mTree.DestroyComponent(component);
    EXPECT_EQ(font.GetRefCount(), 1);
    EXPECT_EQ(image.GetRefCount(), 1);
    EXPECT_EQ(other.GetRefCount(), 1);
}

TEST_F(HUDElementTest, VideoCaptureViewsCountCaptureUsers) {
    kernel_doubles::Video* video = Video();
    ASSERT_NE(video, nullptr);
    HUDElement* view = mTree.CreateComponent(HUDElement::kTypeVideoCapture, nullptr);
    EXPECT_EQ(video->users, 1);
    kernel_doubles::Journal().clear();
    view->SetType(HUDElement::kTypeVideoCapture);  // 10 -> 10: net unchanged
    EXPECT_EQ(video->users, 1);
    // Setting the kind it already has is not skipped: the view gives up its capture user and then
    // takes one again, in that order.
    EXPECT_EQ(kernel_doubles::Journal(), (std::vector<std::string>{"video release", "video add user"}));
    HUDElement* second = mTree.CreateComponent(HUDElement::kTypeVideoCapture, nullptr);
    second->SetType(HUDElement::kTypeLabel);
    EXPECT_EQ(video->users, 1);
    mTree.DestroyComponent(view);
    EXPECT_EQ(video->users, 0);
}

TEST_F(HUDElementTest, OpacityWaveIsMadeOnFirstUse) {
    HUDElement* component = mTree.CreateComponent(HUDElement::kTypePlain, nullptr);
    EXPECT_EQ(component->GetOpacityWave(), nullptr);
    component->SetOpacityWave(1, 0.5f, 0.25f, 0.0f, 2.0f);
    // There is no wave before the first call, so readers must expect null. A later call replaces
    // the settings, here kind 1 by 2 and frequency 2 by 3.
    component->SetOpacityWave(2, 0.5f, 0.25f, 0.0f, 3.0f);
    ASSERT_NE(component->GetOpacityWave(), nullptr);
    EXPECT_EQ(component->GetOpacityWave()->kind, 2);
    EXPECT_EQ(component->GetOpacityWave()->frequency, 3.0f);
}

}  // namespace
