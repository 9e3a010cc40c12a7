// Hit testing and pointer interaction: which component (and which part of
// it) lies under a point, and frame traces of presses, drags and releases
// with the actions they start.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "HUDInputTestSupport.h"
#include "support/TestResources.h"

namespace {

using Lines = std::vector<std::string>;

class HUDTreePointerTest : public hud_input_test::InputFixture {
protected:
    HUDElement* Make(u8 kind, float x, float y, float w, float h) {
        HUDElement* c = mTree->CreateComponent(kind, nullptr);
        c->position[0] = x;
        c->position[1] = y;
        c->SetSize(w, h);
        return c;
    }
    // A list of rows at the centre, 1 x 1, rows of 0.125: 2.5 lists tall.
    HUDElement* MakeList(u32 rows) {
        HUDElement* list = Make(HUDElement::kTypeList, 0.0f, 0.0f, 1.0f, 1.0f);
        for (u32 i = 0; i < rows; ++i) {
            list->AddListRow(String("row"), nullptr);
        }
        return list;
    }
    // A named action in the trace.
    HUDAction* Named(const std::string& name) {
        HUDAction* action = mTree->CreateAction(nullptr);
        mNamed.emplace_back(name, action);
        return action;
    }
    // The named actions started since the last call; they are stopped.
    Lines Started() {
        Lines names;
        for (const auto& entry : mNamed) {
            if (mTree->IsActionRunning(entry.second)) {
                names.push_back(entry.first);
            }
        }
        mTree->StopAllActions(false);
        return names;
    }
    // One frame with the pointer there and button 0 as given.
    Lines Step(float x, float y, int button = -1) {
        Device()->PushMouseMove(x, y);
        if (button >= 0) {
            Device()->PushMouseButton(0, button != 0);
        }
        Frame();
        return Started();
    }
    i32 Part(float x, float y, i32* row = nullptr) {
        i32 part = 0;
        i32 r = -1;
        mTree->PickComponent(Vector2{x, y}, &part, &r);
        if (row != nullptr) {
            *row = r;
        }
        return part;
    }

    std::vector<std::pair<std::string, HUDAction*>> mNamed;
};

// ---- hit testing ----

TEST_F(HUDTreePointerTest, PickFindsTheTopCandidate) {
    mTree->SetSortingSuspended(true);  // the root list keeps creation order
    HUDElement* high = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);
    HUDElement* low = Make(HUDElement::kTypeButton, 0.1f, 0.0f, 0.5f, 0.5f);
    high->SetZOrder(200);
    low->SetZOrder(10);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.1f, 0.0f}), high);
    low->SetZOrder(200);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.1f, 0.0f}), low);  // equal: the later one
    struct Case {
        const char* what;
        void (*change)(HUDElement*);
        void (*undo)(HUDElement*);
    };
    const Case cases[] = {
        {"transparent", [](HUDElement* c) { c->SetOpacity(0); }, [](HUDElement* c) { c->SetOpacity(255); }},
        {"ignored", [](HUDElement* c) { c->flags |= HUDElement::kFlagIgnoredByPointer; },
         [](HUDElement* c) { c->flags &= ~HUDElement::kFlagIgnoredByPointer; }},
        {"hidden", [](HUDElement* c) { c->flags &= ~HUDElement::kFlagVisible; },
         [](HUDElement* c) { c->flags |= HUDElement::kFlagVisible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(low);
        EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.1f, 0.0f}), high);
        EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.33f, 0.0f}), nullptr);  // only low reaches there
        c.undo(low);
    }
    // Bounds are included; outside nothing.
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.35f, 0.25f}), low);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.0f, 0.26f}), nullptr);
}

// Roots kept in z-order let the pick stop at its first hit; each way the
// root list leaves that order must still find the highest z-order.
TEST_F(HUDTreePointerTest, PickFindsTheTopRootWhateverTheListOrder) {
    const Vector2 p{0.0f, 0.0f};
    HUDElement* a = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);
    HUDElement* b = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), b);  // equal: the later one
    a->SetZOrder(200);                            // sorted behind b
    EXPECT_EQ(mTree->GetRootComponentAt(1), a);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), a);

    mTree->SetSortingSuspended(true);
    b->SetZOrder(220);  // b stays first in the list
    EXPECT_EQ(mTree->GetRootComponentAt(0), b);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), b);
    HUDElement* c = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);  // 127, appended last
    EXPECT_EQ(mTree->GetComponentAtPoint(p), b);
    mTree->SetSortingSuspended(false);
    mTree->SortRootComponents(false);
    EXPECT_EQ(mTree->GetRootComponentAt(2), b);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), b);
    b->SetZOrder(0);  // to the front; a is now on top
    EXPECT_EQ(mTree->GetRootComponentAt(0), b);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), a);

    // A root put back by hand after a higher one.
    HUDElement* box = Make(HUDElement::kTypeContainer, 0.0f, 0.0f, 1.0f, 1.0f);
    box->SetZOrder(100);
    box->AddChild(c);
    mTree->RemoveRootComponent(a);
    mTree->AddRootComponent(a);
    mTree->AddRootComponent(box);  // ahead of it: already a root
    mTree->RemoveRootComponent(box);
    mTree->AddRootComponent(box);  // 100 after 200
    EXPECT_EQ(mTree->GetRootComponentAt(mTree->GetRootComponentCount() - 1), box);
    EXPECT_EQ(mTree->GetComponentAtPoint(p), a);
}

TEST_F(HUDTreePointerTest, PickSearchesContainersInTheirOwnSpace) {
    HUDElement* box = Make(HUDElement::kTypeContainer, 0.5f, 0.0f, 1.0f, 1.0f);
    HUDElement* button = Make(HUDElement::kTypeButton, 0.5f, 0.5f, 0.5f, 0.5f);
    HUDElement* empty = Make(HUDElement::kTypeButton, -0.5f, -0.5f, 0.0f, 0.5f);
    box->AddChild(button);
    box->AddChild(empty);
    // The child covers 0.625..0.875 x 0.125..0.375 on screen.
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.75f, 0.25f}), button);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.88f, 0.25f}), box);
    // A container answer leaves part and row as preset; a child of no
    // width is never found.
    i32 part = 9;
    i32 row = 9;
    EXPECT_EQ(mTree->PickComponent(Vector2{0.25f, -0.25f}, &part, &row), box);
    EXPECT_EQ(part, 9);
    EXPECT_EQ(row, 9);
    // Carried into the child's space.
    float aspect = 1.0f;
    const Vector2 local = mTree->PointToComponentSpace(Vector2{0.875f, 0.125f}, button, &aspect);
    EXPECT_FLOAT_EQ(local.x, 1.0f);
    EXPECT_FLOAT_EQ(local.y, -1.0f);
    EXPECT_FLOAT_EQ(aspect, 1.0f);
}

TEST_F(HUDTreePointerTest, EllipseCornersMiss) {
    HUDElement* round = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 1.0f, 1.0f);
    round->shapeType = 2;
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.45f, 0.45f}), nullptr);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.3f, 0.3f}), round);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.5f, 0.0f}), round);
}

TEST_F(HUDTreePointerTest, ListAndSliderParts) {
    HUDElement* list = MakeList(20);
    // Unit space of the list is the point plus 0.5; the scroll bar is the
    // last 0.05, its arrows 0.05 tall, the thumb 0.59..0.95 at scroll 0.
    struct Case {
        const char* what;
        u8 kindFlags;
        float u, v;
        i32 part, row;
    };
    const Case cases[] = {
        {"first row", 0, 0.5f, 0.95f, 1, 0},
        {"second row", 0, 0.5f, 0.8f, 1, 1},
        {"up arrow", 0, 0.99f, 0.99f, 3, -1},
        {"down arrow", 0, 0.99f, 0.01f, 4, -1},
        {"thumb", 0, 0.99f, 0.7f, 2, -1},
        {"track below the thumb", 0, 0.99f, 0.3f, 0, -1},
        {"rows without selection", HUDElement::kKindFlagListSelectionDisabled, 0.5f, 0.8f, 0, -1},
        {"rows dragged without selection",
         HUDElement::kKindFlagListSelectionDisabled | HUDElement::kKindFlagListDragScrolling, 0.5f, 0.8f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->kindFlags = c.kindFlags;
        i32 row = -7;
        EXPECT_EQ(Part(c.u - 0.5f, c.v - 0.5f, &row), c.part);
        EXPECT_EQ(row, c.row);
    }
    // Scrolled by a row and a half: row 1 shows half above the top.
    list->kindFlags = 0;
    list->SetListScroll(1.5f * 0.125f / 2.5f);
    i32 row = -1;
    EXPECT_EQ(Part(0.0f, 0.5f - 0.03f, &row), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(Part(0.0f, 0.5f - 0.1f, &row), 1);
    EXPECT_EQ(row, 2);

    mTree->DestroyComponent(list);
    HUDElement* slider = Make(HUDElement::kTypeSlider, 0.0f, 0.0f, 1.0f, 0.2f);
    slider->sliderMin = 0;
    slider->sliderMax = 10;
    slider->sliderValue = 0;
    EXPECT_EQ(Part(-0.45f, 0.0f), 5);  // the thumb covers u 0..0.2
    EXPECT_EQ(Part(0.0f, 0.0f), 0);
}

// A render map that loads from a file with a resource header.
class PointerFileRenderMap : public GFXRenderMap {
public:
    static Resource* Create() { return MEM_NEW(kMemoryTagResources, PointerFileRenderMap); }
    void Release() override { DropReference(); }
    bool Load() override {
        File file;
        u8 version = 0;
        return BeginLoad(file, &version, 1);
    }
    bool Reload() override { return Load(); }
    bool Save() override { return false; }
    GFXTexture* GetTexture() const override { return nullptr; }
};

TEST_F(HUDTreePointerTest, OffscreenComponentsAreNeverFound) {
    ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, &PointerFileRenderMap::Create);
    WriteResource("RenderMaps/Mirror.rmp", test_resources::HeaderBytes("NcP", 1));
    HUDElement* below = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 1.0f, 1.0f);
    HUDElement* drawn = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);
    drawn->SetZOrder(200);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.0f, 0.0f}), drawn);
    ASSERT_TRUE(mTree->SetComponentOffscreenOutput(drawn, String("Mirror")));
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.0f, 0.0f}), below);
    below->SetOpacity(0);
    EXPECT_EQ(mTree->GetComponentAtPoint(Vector2{0.0f, 0.0f}), nullptr);
    ASSERT_TRUE(mTree->SetComponentOffscreenOutput(drawn, String("")));
    ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, nullptr);
}

TEST_F(HUDTreePointerTest, SliderRoundsHalvesDown) {
    struct Case {
        float v;
        float rounded;
    };
    const Case cases[] = {{4.5f, 4.0f}, {4.51f, 5.0f}, {-0.5f, -1.0f}, {-0.49f, 0.0f}, {7.0f, 7.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Math::RoundHalfDown(c.v), c.rounded) << c.v;
    }
}

// ---- pointer traces ----

TEST_F(HUDTreePointerTest, ButtonPressedThenClicked) {
    HUDElement* a = Make(HUDElement::kTypeButton, -0.5f, 0.0f, 0.4f, 0.4f);
    HUDElement* b = Make(HUDElement::kTypeButton, 0.5f, 0.0f, 0.4f, 0.4f);
    a->kindActionA = Named("a pressed");
    a->kindActionB = Named("a clicked");
    b->kindActionA = Named("b pressed");
    b->eventActions[6] = Named("b enters");
    EXPECT_EQ(Step(-0.5f, 0.0f, 1), (Lines{"a pressed"}));
    EXPECT_EQ(mTree->GetFocusedElement(), a);
    EXPECT_EQ(Step(-0.5f, 0.0f, 0), (Lines{"a clicked"}));
    // Released over another button: pressed only, and that one is entered.
    EXPECT_EQ(Step(-0.5f, 0.0f, 1), (Lines{"a pressed"}));
    EXPECT_EQ(Step(0.5f, 0.0f), Lines{});
    EXPECT_EQ(mTree->GetFocusedElement(), a);  // the captured one keeps it
    EXPECT_EQ(Step(0.5f, 0.0f, 0), (Lines{"b enters"}));
    // Released over nothing: pressed only.
    EXPECT_EQ(Step(-0.5f, 0.0f, 1), (Lines{"a pressed"}));
    EXPECT_EQ(Step(0.0f, 0.9f, 0), Lines{});
}

TEST_F(HUDTreePointerTest, PressOnEmptySpaceDropsTheFocusAndCapturesNothing) {
    HUDElement* button = Make(HUDElement::kTypeButton, 0.5f, 0.0f, 0.4f, 0.4f);
    button->eventActions[6] = Named("enters");
    button->eventActions[7] = Named("leaves");
    button->kindActionB = Named("clicked");
    ASSERT_TRUE(mTree->SetFocus(button));
    EXPECT_EQ(Step(-0.5f, 0.0f, 1), Lines{});
    EXPECT_EQ(mTree->GetFocusedElement(), nullptr);
    // Held over the button, released there: not entered, not clicked.
    EXPECT_EQ(Step(0.5f, 0.0f), Lines{});
    EXPECT_EQ(Step(0.5f, 0.0f, 0), Lines{});
    // Leaving with the button up.
    EXPECT_EQ(Step(-0.5f, 0.0f), (Lines{"leaves"}));
    EXPECT_EQ(Step(0.5f, 0.0f), (Lines{"enters"}));
}

TEST_F(HUDTreePointerTest, ModalAndBlockedPointerReachNothing) {
    HUDElement* dialog = Make(HUDElement::kTypeContainer, 0.5f, 0.0f, 0.8f, 0.8f);
    HUDElement* ok = Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.5f, 0.5f);
    dialog->AddChild(ok);
    HUDElement* outside = Make(HUDElement::kTypeButton, -0.5f, 0.0f, 0.4f, 0.4f);
    ok->kindActionA = Named("ok pressed");
    outside->kindActionA = Named("outside pressed");
    ASSERT_TRUE(mTree->PushModalComponent(dialog));
    ASSERT_TRUE(mTree->SetFocus(outside));
    EXPECT_EQ(Step(-0.5f, 0.0f, 1), Lines{});
    EXPECT_EQ(mTree->GetFocusedElement(), nullptr);
    EXPECT_EQ(Step(-0.5f, 0.0f, 0), Lines{});
    EXPECT_EQ(Step(0.5f, 0.0f, 1), (Lines{"ok pressed"}));
    EXPECT_EQ(Step(0.5f, 0.0f, 0), Lines{});
    // While a full-screen movie plays nothing is under the pointer.
    Device()->PushMouseButton(0, true);
    Frame(true);
    EXPECT_EQ(Started(), Lines{});
    EXPECT_EQ(mTree->GetFocusedElement(), nullptr);
    EXPECT_EQ(mTree->input.underPointer, nullptr);
}

TEST_F(HUDTreePointerTest, AutomaticCursorShapes) {
    Make(HUDElement::kTypeEdit, -0.5f, 0.5f, 0.4f, 0.4f);
    Make(HUDElement::kTypeButton, 0.5f, 0.5f, 0.4f, 0.4f);
    MakeList(20)->position[1] = -0.5f;
    struct Case {
        const char* what;
        float x, y;
        u8 shape;
    };
    const Case cases[] = {
        {"edit", -0.5f, 0.5f, 7},     {"button", 0.5f, 0.5f, 2},       {"nothing", 0.0f, 0.9f, 0},
        {"list row", 0.0f, -0.1f, 2}, {"list track", 0.49f, -0.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Step(c.x, c.y);
        EXPECT_EQ(mTree->input.frameCursorShape, c.shape);
    }
    // A requested shape wins.
    mTree->input.cursorShape = 4;
    Step(0.5f, 0.5f);
    EXPECT_EQ(mTree->input.frameCursorShape, 4);
    // Held: the captured edit keeps its shape wherever the pointer goes.
    mTree->input.cursorShape = 1;
    Step(-0.5f, 0.5f, 1);
    Step(0.0f, 0.9f);
    EXPECT_EQ(mTree->input.frameCursorShape, 7);
}

TEST_F(HUDTreePointerTest, ListWithoutDragTogglesOnThePress) {
    HUDElement* list = MakeList(20);
    list->kindActionA = Named("selection");
    EXPECT_EQ(Step(0.0f, 0.3f, 1), (Lines{"selection"}));  // row 1
    EXPECT_EQ(list->GetListSelectedRowAt(0), 1);
    EXPECT_EQ(Step(0.0f, 0.3f, 0), Lines{});
    // The arrows scroll by a row on the press.
    Step(0.49f, -0.49f, 1);
    EXPECT_FLOAT_EQ(list->GetListScrollTarget(), 1.0f / 20.0f);
    Step(0.49f, -0.49f, 0);
}

TEST_F(HUDTreePointerTest, DragScrolledListSelectsOnlyAStillTap) {
    HUDElement* list = MakeList(20);
    list->SetListDragScrolling(true);
    list->kindActionA = Named("selection");
    // Press, one still frame, release: the row toggles on the release.
    EXPECT_EQ(Step(0.0f, 0.3f, 1), Lines{});
    EXPECT_EQ(Step(0.0f, 0.3f), Lines{});
    EXPECT_EQ(mTree->input.tapArmed, 1);
    EXPECT_EQ(Step(0.0f, 0.3f, 0), (Lines{"selection"}));
    EXPECT_EQ(list->GetListSelectedRowAt(0), 1);
    // A press on a list still scrolling never selects.
    list->SetListScrollVelocity(0.5f);
    EXPECT_EQ(Step(0.0f, 0.3f, 1), Lines{});
    EXPECT_EQ(mTree->input.pressFrames, 255);
    EXPECT_FLOAT_EQ(list->GetListScrollVelocity(), 0.0f);
    Step(0.0f, 0.3f);
    Step(0.0f, 0.3f, 0);
    EXPECT_EQ(list->GetListSelectedRowCount(), 1u);
    EXPECT_EQ(mTree->input.pressFrames, 0);
}

TEST_F(HUDTreePointerTest, FlickKeepsItsSpeed) {
    HUDElement* list = MakeList(20);  // scrollable 0.6, 1.5 lists beyond
    list->SetListDragScrolling(true);
    Step(0.0f, 0.0f, 1);
    Step(0.0f, 0.2f);
    EXPECT_NEAR(list->GetListScrollTarget(), 0.6f * 0.2f / 1.5f, 1e-6f);
    EXPECT_NEAR(mTree->input.dragSpeed, 0.08f, 1e-6f);
    Step(0.0f, 0.3f, 0);
    // Same direction: the speed is the mean of the last two steps.
    EXPECT_NEAR(list->GetListScrollVelocity(), 0.06f, 1e-6f);
    EXPECT_EQ(list->GetListSelectedRowCount(), 0u);
}

TEST_F(HUDTreePointerTest, ScrollBarThumbKeepsItsOffsetFromThePointer) {
    HUDElement* list = MakeList(20);
    auto thumbCentre = [&]() {
        return (list->GetListScrollThumbMin().y + list->GetListScrollThumbMax().y) * 0.5f - 0.5f;
    };
    EXPECT_EQ(Step(0.48f, 0.3f, 1), Lines{});
    EXPECT_EQ(mTree->input.pressedPart, 2);
    const float offset = 0.3f - thumbCentre();
    Step(0.48f, 0.1f);
    EXPECT_NEAR(list->GetListScrollTarget(), 0.6f * (0.27f - 0.1f + offset) / 0.54f, 1e-5f);
    EXPECT_NEAR(0.1f - thumbCentre(), offset, 1e-5f);
    // Beyond the list the drag goes on.
    Step(-0.9f, -0.2f);
    EXPECT_NEAR(-0.2f - thumbCentre(), offset, 1e-5f);
    Step(-0.9f, -0.2f, 0);
}

TEST_F(HUDTreePointerTest, SliderFollowsThePointer) {
    HUDElement* slider = Make(HUDElement::kTypeSlider, 0.0f, 0.0f, 1.0f, 0.1f);
    slider->sliderMin = 0;
    slider->sliderMax = 10;
    slider->sliderValue = 0;
    slider->kindActionB = Named("changed");
    // A press off the thumb jumps to the pointer and starts a drag.
    EXPECT_EQ(Step(0.0f, 0.0f, 1), (Lines{"changed"}));
    EXPECT_EQ(slider->sliderValue, 5);
    EXPECT_EQ(mTree->input.pressedPart, 5);
    struct Case {
        float x;
        i16 value;
    };
    const Case cases[] = {{-0.5f, 0}, {0.5f, 10}, {0.0f, 5}, {-2.0f, 0}, {0.2f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Step(c.x, 0.3f);
        EXPECT_EQ(slider->sliderValue, c.value);
    }
    EXPECT_EQ(Step(0.2f, 0.3f), Lines{});  // unchanged: no action
    Step(0.2f, 0.0f, 0);
}

TEST_F(HUDTreePointerTest, SliderEdgeRanges) {
    struct Case {
        const char* what;
        float w, h;
        u8 barType;
        i16 low, high;
        float x;  // pressed at 0, then dragged there
        i16 value;
    };
    const Case cases[] = {
        // 4.5 exactly: the half goes down.
        {"half", 1.0f, 0.5f, 0, 0, 9, 0.0f, 4},
        {"reversed", 1.0f, 0.5f, 1, 0, 9, -0.1f, 6},
        {"minimum above maximum", 1.0f, 0.1f, 0, 10, 0, 0.3f, 10},
        {"thumb covers the track", 0.2f, 0.2f, 0, 0, 10, 0.05f, 0},
        {"thumb covers the track, reversed", 0.2f, 0.2f, 1, 0, 10, 0.05f, 10},
        // Far beyond the end of a full 16-bit range: saturated, not wrapped.
        {"saturated", 1.0f, 0.1f, 0, -32768, 32767, 40.0f, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mTree->Reset();
        HUDElement* slider = Make(HUDElement::kTypeSlider, 0.0f, 0.0f, c.w, c.h);
        slider->barType = c.barType;
        slider->sliderMin = c.low;
        slider->sliderMax = c.high;
        slider->sliderValue = c.low;
        Step(0.0f, 0.0f, 1);
        Step(c.x, 0.0f);
        EXPECT_EQ(slider->sliderValue, c.value);
        Step(c.x, 0.0f, 0);
    }
}

TEST_F(HUDTreePointerTest, CheckTogglesOnTheRelease) {
    HUDElement* check = Make(HUDElement::kTypeCheck, 0.0f, 0.0f, 0.4f, 0.4f);
    check->kindActionA = Named("checked");
    check->kindActionB = Named("unchecked");
    EXPECT_EQ(Step(0.0f, 0.0f, 1), Lines{});
    EXPECT_EQ(Step(0.0f, 0.0f, 0), (Lines{"checked"}));
    EXPECT_TRUE((check->kindFlags & HUDElement::kKindFlagCheckChecked) != 0);
    Step(0.0f, 0.0f, 1);
    EXPECT_EQ(Step(0.0f, 0.0f, 0), (Lines{"unchecked"}));
}

TEST_F(HUDTreePointerTest, PressCounterStopsAt255) {
    Make(HUDElement::kTypeButton, 0.0f, 0.0f, 0.4f, 0.4f);
    Step(0.0f, 0.0f, 1);
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    EXPECT_EQ(mTree->input.pressFrames, 255);
}

}  // namespace
