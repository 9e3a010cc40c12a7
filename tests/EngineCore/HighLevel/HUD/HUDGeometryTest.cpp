// Component geometry: local and HUD space, list cells, placement, size
// matching and slider thumbs.

#include <cmath>
#include <random>

#include "HUDTestSupport.h"

namespace {

class HUDGeometryTest : public hud_test::KernelFixture {
protected:
    // Position and size are in the parent's local space, which runs from -1 to 1 on both axes with
    // y pointing up. A size of 2 x 2 therefore fills the parent, or the whole HUD when there is
    // none.
    HUDElement* Make(u32 kind, HUDElement* parent, float x, float y, float w, float h, u8 origin = 0) {
        HUDElement* c = mTree.CreateComponent(kind, nullptr);
        if (parent != nullptr) {
            parent->AddChild(c);
        }
        c->position[0] = x;
        c->position[1] = y;
        c->SetSize(w, h);
        c->origin = origin;
        return c;
    }
    HUDTree mTree;
};

TEST_F(HUDGeometryTest, LocalPointsReachHUDSpace) {
    struct Case {
        const char* name;
        float x, y, w, h;
        u8 origin;
        bool child;  // inside a (0, 0), (1, 1) root
        bool aspect;
        float ratio;
        Vector2 local;
        Vector2 expected;
    };
    const float r = 600.0f / 1024.0f;
    // A local point is scaled by half the size and added to the centre: 0.5 + 1 * 1.0 / 2 = 1.0 in
    // the first case. The origin says which point of the component lies on its position. With
    // origin 5 that is the top-left corner, so the centre moves to (1.0, -0.5) and the same local
    // point to (1.5, 0).
    const Case cases[] = {
        {"centre origin", 0.5f, 0.0f, 1.0f, 1.0f, 0, false, false, 1.0f, {1.0f, 1.0f}, {1.0f, 0.5f}},
        {"top-left origin", 0.5f, 0.0f, 1.0f, 1.0f, 5, false, false, 1.0f, {1.0f, 1.0f}, {1.5f, 0.0f}},
        {"unknown origin acts as centre", 0.5f, 0.0f, 1.0f, 1.0f, 200, false, false, 1.0f, {1.0f, 1.0f}, {1.0f, 0.5f}},
        {"child of a half-size root", 0.0f, 0.0f, 1.0f, 1.0f, 0, true, false, 1.0f, {1.0f, 1.0f}, {0.25f, 0.25f}},
        {"aspect corrected", 0.0f, 0.0f, 0.5f, 0.5f, 0, false, true, r, {1.0f, 1.0f}, {0.25f * r, 0.25f}},
        {"local (-ox, -oy) lands on the position", 0.3f, -0.2f, 0.7f, 0.4f, 8, false, false, 1.0f, {1.0f, -1.0f},
         {0.3f, -0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HUDElement* root = c.child ? Make(HUDElement::kTypeContainer, nullptr, 0.0f, 0.0f, 1.0f, 1.0f) : nullptr;
        HUDElement* e = Make(HUDElement::kTypePlain, root, c.x, c.y, c.w, c.h, c.origin);
        if (c.aspect) {
            // The correction multiplies the width by the ratio, so x shrinks from 0.25 to about
            // 0.146 while y stays.
            e->flags |= HUDElement::kFlagAspectRatioCorrected;
        }
        const Vector2 p = e->GetScreenPosition(c.local, c.ratio);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-6f);
    }
}

TEST_F(HUDGeometryTest, AspectCorrectedChildIsSquareWhateverItsParent) {
    // A wide parent: the child's equal width and height still make a
    // square on a 1024 x 600 screen.
    const float r = 600.0f / 1024.0f;
    HUDElement* parent = Make(HUDElement::kTypeContainer, nullptr, 0.0f, 0.0f, 1.6f, 0.4f);
    HUDElement* child = Make(HUDElement::kTypePlain, parent, 0.0f, 0.0f, 0.5f, 0.5f);
    child->flags |= HUDElement::kFlagAspectRatioCorrected;
    const Vector2 low = child->GetScreenPosition({-1.0f, -1.0f}, r);
    const Vector2 high = child->GetScreenPosition({1.0f, 1.0f}, r);
    // Without the flag the child would be 0.4 wide and 0.1 high in HUD units, giving 409.6 against
    // 60 here. The correction has to cancel the parent's shape as well as the screen's.
    EXPECT_NEAR((high.x - low.x) * 1024.0f, (high.y - low.y) * 600.0f, 1e-3f);
}

TEST_F(HUDGeometryTest, ScreenToLocalUndoesGetScreenPosition) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Sizes of at least 1 keep a level's scale at half or more before aspect correction, so nested
    // levels lose little precision. The fixed seed makes a failing chain repeatable.
    std::uniform_real_distribution<float> size(1.0f, 2.0f);
    std::uniform_real_distribution<float> ratio(0.5f, 1.5f);
    std::uniform_int_distribution<int> depth(1, 6);
    std::uniform_int_distribution<int> origin(0, 9);
    for (int chain = 0; chain < 200; ++chain) {
        HUDElement* parent = nullptr;
        HUDElement* leaf = nullptr;
        const int levels = depth(random);
        for (int i = 0; i < levels; ++i) {
            leaf = Make(HUDElement::kTypeContainer, parent, unit(random), unit(random), size(random), size(random),
                        static_cast<u8>(origin(random)));
            if (random() % 2 == 0) {
                leaf->flags |= HUDElement::kFlagAspectRatioCorrected;
            }
            parent = leaf;
        }
        const float r = ratio(random);
        const Vector2 local{unit(random), unit(random)};
        const Vector2 back = leaf->ScreenToLocal(leaf->GetScreenPosition(local, r), r);
        ASSERT_NEAR(back.x, local.x, 1e-5f) << "chain " << chain;
        ASSERT_NEAR(back.y, local.y, 1e-5f) << "chain " << chain;
    }
}

TEST_F(HUDGeometryTest, ZeroSizesGiveInfiniteLocalCoordinates) {
    HUDElement* flat = Make(HUDElement::kTypePlain, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    // The point is off the centre on both axes, so dividing by the zero size gives plus or minus
    // infinity; at the centre 0 / 0 would give NaN.
    const Vector2 p = flat->ScreenToLocal({0.5f, -0.5f}, 1.0f);
    EXPECT_TRUE(std::isinf(p.x));
    EXPECT_TRUE(std::isinf(p.y));
    HUDElement* child = Make(HUDElement::kTypePlain, nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
    HUDElement* box = Make(HUDElement::kTypeContainer, nullptr, 0.0f, 0.0f, 0.0f, 1.0f);
    box->AddChild(child);
    // A parent of zero width spoils x for its child as well, even though the child has a size of
    // its own.
    EXPECT_FALSE(std::isfinite(child->ScreenToLocal({0.5f, 0.5f}, 1.0f).x));
}

TEST_F(HUDGeometryTest, CellComponentsArePlacedInTheirCells) {
    HUDElement* list = Make(HUDElement::kTypeList, nullptr, 0.0f, 0.0f, 2.0f, 2.0f);
    list->AddListColumn();
    list->SetListColumnWidth(0, 0.5f);
    list->SetListColumnWidth(1, 0.5f);
    for (int i = 0; i < 10; ++i) {
        list->AddListRow(String("row"), nullptr);
    }
    // At 2 x 2 the component fills its cell, so its corners are the cell's corners. The list fills
    // the HUD in turn, which makes list and HUD coordinates the same here.
    HUDElement* cell = Make(HUDElement::kTypePlain, nullptr, 0.0f, 0.0f, 2.0f, 2.0f);
    list->SetListCellChild(1, 1, cell);
    ASSERT_EQ(cell->GetParent(), list);
    // Row 1's top is two row heights below the top (rows 0.125 tall, 2 x
    // 0.125 in local units); column 1 starts at half the row area.
    Vector2 p = cell->GetScreenPosition({-1.0f, 1.0f}, 1.0f);
    EXPECT_NEAR(p.x, -1.0f + 0.95f, 1e-6f);
    EXPECT_NEAR(p.y, 0.75f, 1e-6f);
    // The opposite corner shows the cell's extent: 0.95 wide, half of a row area of 1.9, and 0.25
    // high, from 0.75 down to 0.5.
    p = cell->GetScreenPosition({1.0f, -1.0f}, 1.0f);
    EXPECT_NEAR(p.x, 0.9f, 1e-6f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    // Scrolled by 0.1 of the rows' 1.25 list heights: up by 0.25.
    list->SetListScroll(0.1f);
    p = cell->GetScreenPosition({-1.0f, 1.0f}, 1.0f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // A child of the list outside every cell is in the list's space.
    HUDElement* loose = Make(HUDElement::kTypePlain, list, 0.5f, 0.5f, 1.0f, 1.0f);
    p = loose->GetScreenPosition({0.0f, 0.0f}, 1.0f);
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
}

TEST_F(HUDGeometryTest, PlacementPutsTheOriginPointOnTheTarget) {
    HUDElement* target = Make(HUDElement::kTypePlain, nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
    HUDElement* box = Make(HUDElement::kTypeContainer, nullptr, -0.5f, -0.5f, 1.0f, 1.0f);
    struct Case {
        void (HUDElement::*place)(const HUDElement*);
        u8 origin;
        Vector2 ownCorner;
        Vector2 targetPoint;
    };
    // ownCorner is the local point the origin stands for, for example (-1, -1) for origin 7. The
    // target spans -0.5 to 0.5 on both axes.
    const Case cases[] = {
        {&HUDElement::PlaceAtTopRightCornerOf, 7, {-1.0f, -1.0f}, {0.5f, 0.5f}},
        {&HUDElement::PlaceAtTopLeftCornerOf, 0, {0.0f, 0.0f}, {-0.5f, 0.5f}},
        {&HUDElement::PlaceAtBottomLeftCornerOf, 6, {1.0f, 1.0f}, {-0.5f, -0.5f}},
        {&HUDElement::PlaceAtBottomRightCornerOf, 5, {-1.0f, 1.0f}, {0.5f, -0.5f}},
        {&HUDElement::PlaceAtCenterOf, 0, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    // Inside box the target point must first be converted to box space: (0.5, 0.5) is 1 away from
    // the box centre on each axis and a box unit is 0.5, so the position becomes (2, 2), outside
    // the parent's own range.
    for (bool nested : {false, true}) {
        for (const Case& c : cases) {
            HUDElement* a = Make(HUDElement::kTypePlain, nested ? box : nullptr, 0.9f, 0.9f, 0.3f, 0.2f, c.origin);
            (a->*c.place)(target);
            const Vector2 p = a->GetScreenPosition(c.ownCorner, 1.0f);
            EXPECT_NEAR(p.x, c.targetPoint.x, 1e-6f) << "nested " << nested << " origin " << int(c.origin);
            EXPECT_NEAR(p.y, c.targetPoint.y, 1e-6f) << "nested " << nested << " origin " << int(c.origin);
        }
    }
    // Null, unregistered and foreign targets change nothing.
    HUDElement* a = Make(HUDElement::kTypePlain, nullptr, 0.9f, 0.9f, 0.3f, 0.2f);
    // foreign is a live component of a second tree, so checking the target for null alone would
    // not be enough.
    HUDTree other;
    HUDElement* foreign = other.CreateComponent(HUDElement::kTypePlain, nullptr);
    a->PlaceAtCenterOf(nullptr);
    a->PlaceAtCenterOf(foreign);
    a->MatchWidthOf(foreign);
    EXPECT_EQ(a->position[0], 0.9f);
    EXPECT_EQ(a->GetWidth(), 0.3f);
}

TEST_F(HUDGeometryTest, MatchingSizesUsesTheParentSpace) {
    HUDElement* target = Make(HUDElement::kTypePlain, nullptr, 0.0f, 0.0f, 1.0f, 0.5f);
    HUDElement* box = Make(HUDElement::kTypeContainer, nullptr, 0.0f, 0.0f, 0.5f, 0.25f);
    HUDElement* a = Make(HUDElement::kTypePlain, box, 0.0f, 0.0f, 0.1f, 0.1f);
    // One unit of box is 0.25 wide and 0.125 high in HUD units, so matching needs 1.0 / 0.25 = 4
    // and 0.5 / 0.125 = 4. Matching the width leaves the height at 0.1.
    a->MatchWidthOf(target);
    EXPECT_NEAR(a->GetWidth(), 4.0f, 1e-6f);
    EXPECT_NEAR(a->GetHeight(), 0.1f, 1e-6f);
    a->MatchHeightOf(target);
    EXPECT_NEAR(a->GetHeight(), 4.0f, 1e-6f);
}

TEST_F(HUDGeometryTest, SliderThumbs) {
    struct Case {
        u8 type;
        float k;
        Vector2 low, high;
    };
    // Range 0-100, value 25.
    const Case cases[] = {
        {0, 0.2f, {0.2f, 0.0f}, {0.4f, 1.0f}},
        {1, 0.2f, {0.6f, 0.0f}, {0.8f, 1.0f}},
        {2, 2.0f, {0.0f, 0.125f}, {1.0f, 0.625f}},
        {3, 2.0f, {0.0f, 0.375f}, {1.0f, 0.875f}},
        {9, 0.2f, {0.2f, 0.0f}, {0.4f, 1.0f}},
    };
    HUDElement* slider = Make(HUDElement::kTypeSlider, nullptr, 0.0f, 0.0f, 1.0f, 0.2f);
    slider->sliderMin = 0;
    slider->sliderMax = 100;
    slider->sliderValue = 25;
    for (const Case& c : cases) {
        slider->barType = c.type;
        const Vector2 low = slider->GetSliderThumbMin(c.k);
        const Vector2 high = slider->GetSliderThumbMax(c.k);
        EXPECT_NEAR(low.x, c.low.x, 1e-6f) << "type " << int(c.type);
        EXPECT_NEAR(low.y, c.low.y, 1e-6f) << "type " << int(c.type);
        EXPECT_NEAR(high.x, c.high.x, 1e-6f) << "type " << int(c.type);
        EXPECT_NEAR(high.y, c.high.y, 1e-6f) << "type " << int(c.type);
    }
}

}  // namespace
