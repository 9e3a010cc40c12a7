// The shop's purchase popup over its lists, built by the model from the
// pack's templates and driven through the HUD's own pointer input (the
// tree's pointer snapshot, its hit test, its actions and the messages
// they send), on landscape and portrait displays: a row tapped
// opens the popup; then taps outside the popup (the screen's corners,
// the strips beside, above and below the panel, every row of the list
// behind it, the panel away from its buttons) reach nothing behind it:
// no list or button handler runs and the popup, its pack, the page and
// the lists' selections stay as they were. The popup's panel is drawn
// opaque, so the list never shows through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "HUDPeltoShopBuildHost.h"
#include "support/HUDTextFit.h"

namespace hud_pelto_shop_popup_mask_test {

using namespace shop_build_test;
using shop_hud_test::DeliveredUserEvents;

using MaskRect = hud_text_fit::Box;

bool Holds(const MaskRect& r, float x, float y) {
    return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
}

struct MaskDisplay {
    u16 width, height;
};
constexpr MaskDisplay kMaskDisplays[] = {{1024, 600}, {1024, 768}, {600, 1024}, {1080, 1920}, {2560, 1080}};

class MaskShop : public ShopBuildHost {
public:
    MaskShop() : ShopBuildHost(MaskDataText("Business/HUDConfig.xml"), {}, MaskDataText("PeltoShopIcon.xml")) {
        missing.clear();
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? mTexts.find(id) : mTexts.end();
            r[0] = found != mTexts.end() ? flow.Host().S(found->second) : (id != nullptr ? a[0] : OVXX::kNil);
            return 1;
        });
    }

    HUDTree& Tree() { return *flow.MainUser()->hudTree; }
    std::string TagOf(const HUDElement* c) {
        const char* tag = Tree().GetComponentTag(c);
        return tag != nullptr ? tag : "";
    }
    MaskRect RectOf(const HUDElement* c) { return hud_text_fit::ScreenBox(Tree(), c); }
    static bool Shown(const HUDElement* c) {
        for (; c != nullptr; c = c->GetParent()) {
            if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
                return false;
            }
        }
        return true;
    }

    // One tap at a screen point (-1 to 1, y up) on the HUD tree's pointer
    // as the input device's snapshot gives it (the host has no device): a
    // tenth of a second down, then up, each frame followed by the game's
    // frame (the messages the actions sent, the actions' steps).
    void Tap(float x, float y) {
        for (int frame = 0; frame < 6; ++frame) {
            Frame(x, y, true);
        }
        Frame(x, y, false);
        // Clear of the popup's taps held after it opens.
        flow.RunFor(0.6f);
    }
    void Frame(float x, float y, bool down) {
        HUDTree::InputState& in = Tree().input;
        in.pointerAvailable = 1;
        in.previousPointer = in.pointer;
        in.pointer = Vector2{x, y};
        in.pointerMoved = in.pointer.x != in.previousPointer.x || in.pointer.y != in.previousPointer.y ? 1 : 0;
        const bool was = (in.buttonsDown & 1u) != 0;
        in.buttonsPressed = down && !was ? 1 : 0;
        in.buttonsReleased = !down && was ? 1 : 0;
        in.buttonsDown = down ? 1 : 0;
        if (down && !was) {
            in.pressPositions[0][0] = x;
            in.pressPositions[0][1] = y;
        }
        Tree().UpdateComponentsFromInput(false);
        flow.Tick();
    }

    // The shown rows of the lists (the element containers a list holds).
    std::vector<const HUDElement*> ShownRows() {
        std::vector<const HUDElement*> rows;
        const std::regex element(".*_MenuList(Pack|Item)Element_Ctr_[0-9]+");
        for (u32 i = 0; i < Tree().GetComponentCount(); ++i) {
            const HUDElement* c = Tree().GetComponentAt(i);
            if (Shown(c) && std::regex_match(TagOf(c), element)) {
                rows.push_back(c);
            }
        }
        return rows;
    }
    // The shown row whose button's tag holds `part`, or null.
    const HUDElement* Row(const std::string& part) {
        for (const HUDElement* row : ShownRows()) {
            for (u32 i = 0; i < row->GetChildCount(); ++i) {
                const HUDElement* c = row->GetChildAt(i);
                if (c->GetType() == HUDElement::kTypeButton && TagOf(c).find(part) != std::string::npos) {
                    return row;
                }
            }
        }
        return nullptr;
    }
    std::string RowButtons() {
        std::string all;
        for (const HUDElement* row : ShownRows()) {
            for (u32 i = 0; i < row->GetChildCount(); ++i) {
                const HUDElement* c = row->GetChildAt(i);
                all += c->GetType() == HUDElement::kTypeButton ? TagOf(c) + " " : "";
            }
        }
        return all;
    }

    // What a tap behind the popup would change: the popup, its pack and
    // text, the page, and each shown list's selected rows.
    std::string State() {
        std::string state = flow.Var(kBuildShop, "bIsPopupVisible") + " " + flow.Var(kBuildShop, "sWantedPack") + " " +
                            flow.Var(kBuildShop, "sCurrentHUD") + " '" +
                            LabelText("ValidationPopup.ValidationText_Lbl") + "'";
        for (u32 i = 0; i < Tree().GetComponentCount(); ++i) {
            const HUDElement* c = Tree().GetComponentAt(i);
            if (c->GetType() != HUDElement::kTypeList || !Shown(c)) {
                continue;
            }
            state += " " + TagOf(c) + ":";
            for (u32 n = 0; n < c->GetListSelectedRowCount(); ++n) {
                state += std::to_string(c->GetListSelectedRowAt(n)) + ",";
            }
        }
        return state;
    }

private:
    static std::string MaskDataText(const std::string& relative) {
        std::ifstream in(ReferencePath("../tools/packbuilder/data/" + relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << relative;
        return text.str();
    }
    Map mTexts = SampleEnglishTexts();
};

// Points outside the panel (the screen's corners, the strips around the
// panel), every row's middle and ends, and points of the panel itself;
// those on one of the popup's buttons are left out.
std::vector<std::pair<float, float>> MaskTaps(MaskShop& shop, const MaskRect& panel,
                                              const std::vector<const HUDElement*>& rows) {
    std::vector<std::pair<float, float>> taps = {{-0.98f, -0.98f}, {0.98f, -0.98f}, {-0.98f, 0.98f}, {0.98f, 0.98f}};
    const float middleX = (panel.left + panel.right) * 0.5f, middleY = (panel.bottom + panel.top) * 0.5f;
    if (panel.left > -0.99f) {
        taps.emplace_back((panel.left - 1.0f) * 0.5f, middleY);
    }
    if (panel.right < 0.99f) {
        taps.emplace_back((panel.right + 1.0f) * 0.5f, middleY);
    }
    if (panel.top < 0.99f) {
        taps.emplace_back(middleX, (panel.top + 1.0f) * 0.5f);
    }
    if (panel.bottom > -0.99f) {
        taps.emplace_back(middleX, (panel.bottom - 1.0f) * 0.5f);
    }
    for (const HUDElement* row : rows) {
        const MaskRect r = shop.RectOf(row);
        const float y = (r.bottom + r.top) * 0.5f;
        for (const float x : {r.left + 0.02f, (r.left + r.right) * 0.5f, r.right - 0.02f}) {
            taps.emplace_back(std::clamp(x, -0.99f, 0.99f), std::clamp(y, -0.99f, 0.99f));
        }
    }
    taps.emplace_back(panel.left + 0.02f, panel.bottom + 0.02f);
    taps.emplace_back(panel.right - 0.02f, panel.bottom + 0.02f);
    std::vector<MaskRect> buttons;
    for (u32 i = 0; i < shop.Tree().GetComponentCount(); ++i) {
        const HUDElement* c = shop.Tree().GetComponentAt(i);
        if (c->GetType() == HUDElement::kTypeButton && MaskShop::Shown(c) &&
            shop.TagOf(c).rfind("ValidationPopup.", 0) == 0) {
            buttons.push_back(shop.RectOf(c));
        }
    }
    std::vector<std::pair<float, float>> outside;
    for (const auto& [x, y] : taps) {
        if (std::none_of(buttons.begin(), buttons.end(), [&](const MaskRect& b) { return Holds(b, x, y); })) {
            outside.emplace_back(x, y);
        }
    }
    return outside;
}

// The page of a pack list and the Arcanes' item list (items of one pack,
// whose rows open the popup at once), each on every display: the popup
// opened by a tap on a row holds every tap outside it.
TEST(HUDPeltoShopPopupMask, TapsOutsideTheOpenPopupReachNothingBehindIt) {
    struct Page {
        const char* page;    // shown as the navigation shows it
        const char* row;     // the row tapped to open the popup
        const char* wanted;  // the popup's pack
    };
    constexpr Page kPages[] = {
        {"Pack_Consumable_BonusScore1", "Pack_Consumable_BonusScore1", "s:Pack_Consumable_BonusScore1"},
        {"Arcanes", "_Btn_ArcaneEarth", "s:Pack_ArcaneEarth"},
    };
    for (const MaskDisplay& display : kMaskDisplays) {
        for (const Page& page : kPages) {
            const std::string where =
                std::to_string(display.width) + "x" + std::to_string(display.height) + " " + page.page;
            SCOPED_TRACE(where);
            MaskShop shop;
            ASSERT_TRUE(shop.flow.SetViewport(display.width, display.height));
            shop.Tree().SetAspectRatio(static_cast<float>(display.width) / display.height);
            // The layout the game chooses for a viewport taller than wide.
            shop.SetPortrait(display.height > display.width);
            shop.Create();
            ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
            shop.Run([&](HUDPeltoShopAI& model) { model.showPage(shop.T(page.page)); });
            shop.flow.RunFor(0.6f);
            const HUDElement* opener = shop.Row(page.row);
            ASSERT_NE(opener, nullptr) << page.row << " among " << shop.RowButtons();
            const MaskRect at = shop.RectOf(opener);
            shop.Tap((at.left + at.right) * 0.5f, (at.bottom + at.top) * 0.5f);
            ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsPopupVisible"), "b:1");
            ASSERT_EQ(shop.flow.Var(kBuildShop, "sWantedPack"), page.wanted);
            const HUDElement* panel = shop.flow.Component("ValidationPopup.Validation");
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(MaskShop::Shown(panel));
            // The panel is drawn opaque over the list.
            EXPECT_EQ(panel->backgroundColor & 0xFFu, 0xFFu);
            EXPECT_EQ(panel->GetOpacity(), 255);
            const std::vector<const HUDElement*> rows = shop.ShownRows();
            ASSERT_GE(rows.size(), 1u);
            const std::string before = shop.State();
            for (const auto& [x, y] : MaskTaps(shop, shop.RectOf(panel), rows)) {
                DeliveredUserEvents delivered(shop.flow);
                shop.Tap(x, y);
                for (const std::string& event : delivered.Seen()) {
                    EXPECT_EQ(event.find("HUDPeltoShopAI.onClick"), std::string::npos)
                        << "a tap at " << x << ", " << y << " sent " << event;
                }
                EXPECT_EQ(shop.State(), before) << "a tap at " << x << ", " << y;
            }
        }
    }
}

}  // namespace hud_pelto_shop_popup_mask_test
