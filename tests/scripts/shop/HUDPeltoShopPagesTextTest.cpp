// The sample shop built by its model on the real HUD tree from the pack's
// templates, with the sample font under the shop's font names and the
// texts of each of the sample's languages, on the displays the game is
// laid out for: each page shown in turn as the navigation shows it (its
// labels fitted by the shop), every shown text is drawn whole as the
// font wraps it for the renderer (no line left out past its box's bottom,
// no word cut across lines), nothing drawn after it covers it, and a
// centred caption stays inside the sides and round corners of the button
// it lies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "HUDPeltoShopBuildHost.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace hud_pelto_shop_pages_text_test {

using namespace shop_build_test;

constexpr const char* kLanguages[] = {"eng", "fre", "ger", "rus", "spa", "ita", "bre"};

// Boxes over a text left as they are: the text's component (its tag
// ends with this part), the one over it (its tag holds this part), why.
struct PagesOverlap {
    const char* text;
    const char* over;
    const char* reason;
};
constexpr PagesOverlap kLeftOverlaps[] = {
    {"Tag_Lbl", "ListPack.MenuListPackParentDescription_Lbl",
     "the pack list header's description box reaches into the first row's box; its lines end above the row's name"},
    {"_Lbl", "ListPack.MenuListPackDependency_CtrPct_00",
     "the list's dependency mask model stays behind the rows (each row's mask is a copy of it)"},
};

struct PagesDisplay {
    u16 width, height;
};
constexpr PagesDisplay kPagesDisplays[] = {{1024, 600}, {1280, 720}, {600, 1024}};

class PagesShop : public ShopBuildHost {
public:
    explicit PagesShop(const std::string& language)
        : ShopBuildHost(sample_data::Text("Business/HUDConfig.xml"), {}, sample_data::Text("PeltoShopIcon.xml")),
          mTexts(sample_data::LanguageTexts("TextData_" + language + ".xml")) {
        missing.clear();
        // The pack's font in place of the fixed one, as the pack ships it
        // under the shop's font names.
        std::string error;
        EXPECT_TRUE(sample_data::WriteFontAs({"Basic_Comical_NC", "Dalek_Stroke"}, &error)) << error;
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? mTexts.find(id) : mTexts.end();
            r[0] = found != mTexts.end() ? flow.Host().S(found->second) : (id != nullptr ? a[0] : OVXX::kNil);
            return 1;
        });
    }

    const HUDTree& Tree() { return *flow.MainUser()->hudTree; }
    std::string TagOf(const HUDElement* c) {
        const char* tag = Tree().GetComponentTag(c);
        return tag != nullptr ? tag : "?";
    }
    static bool Shown(const HUDElement* c) {
        for (; c != nullptr; c = c->GetParent()) {
            if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
                return false;
            }
        }
        return true;
    }

    // The faults of the texts shown now, one line each.
    std::vector<std::string> Faults() {
        std::vector<std::string> faults;
        const HUDTree& tree = Tree();
        const float inverse = tree.GetInverseAspectRatio();
        const auto box = [inverse](const HUDElement* c, float* r) {
            const Vector2 low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverse);
            const Vector2 high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverse);
            r[0] = std::min(low.x, high.x);
            r[1] = std::min(low.y, high.y);
            r[2] = std::max(low.x, high.x);
            r[3] = std::max(low.y, high.y);
        };
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            const HUDElement* c = tree.GetComponentAt(i);
            const std::string tag = TagOf(c);
            // The daily promotion bar is filled by the home screen's daily
            // objects once the shop is built, which this host does not run.
            if (!hud_text_fit::ShowsText(c) || !Shown(c) || tag.find("DailyObjectsBar") != std::string::npos) {
                continue;
            }
            const std::string text = c->GetText().GetText();
            hud_text_fit::TextFitFaults(tree, c, tag, &faults);
            for (const HUDElement* d : hud_text_fit::DrawnOver(tree, c)) {
                const std::string over = TagOf(d);
                const bool left = std::any_of(std::begin(kLeftOverlaps), std::end(kLeftOverlaps), [&](const auto& o) {
                    const std::string end = o.text;
                    return tag.size() >= end.size() && tag.compare(tag.size() - end.size(), end.size(), end) == 0 &&
                           over.find(o.over) != std::string::npos;
                });
                if (!left) {
                    faults.push_back(tag + " ('" + text + "') is covered by " + over);
                }
            }
            // The smallest shown button holding the text's middle.
            float mine[4];
            box(c, mine);
            const float x = 0.5f * (mine[0] + mine[2]);
            const float y = 0.5f * (mine[1] + mine[3]);
            const HUDElement* button = nullptr;
            float smallest = 1e9f;
            for (u32 k = 0; k < tree.GetComponentCount(); ++k) {
                const HUDElement* b = tree.GetComponentAt(k);
                float r[4];
                box(b, r);
                const float area = (r[2] - r[0]) * (r[3] - r[1]);
                if (b != c && b->GetType() == HUDElement::kTypeButton && Shown(b) && x > r[0] && x < r[2] &&
                    y > r[1] && y < r[3] && area < smallest) {
                    button = b;
                    smallest = area;
                }
            }
            if (button != nullptr && hud_text_fit::RunsOverButton(tree, c, button)) {
                faults.push_back(tag + " ('" + text + "') runs over the sides or corners of " + TagOf(button));
            }
        }
        return faults;
    }

private:
    Map mTexts;
};

TEST(HUDPeltoShopPagesText, EveryPagesTextsAreDrawnWholeInsideTheirButtonsInAnyLanguage) {
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : kPagesDisplays) {
            const std::string where =
                std::string(language) + " " + std::to_string(display.width) + "x" + std::to_string(display.height);
            SCOPED_TRACE(where);
            ASSERT_GT(sample_data::LanguageTexts(std::string("TextData_") + language + ".xml").size(), 100u);
            PagesShop shop(language);
            ASSERT_TRUE(shop.flow.SetViewport(display.width, display.height));
            // The tree's ratio as the game's viewport gives it: the shop
            // fits its labels through the tree's line counts.
            shop.flow.MainUser()->hudTree->SetAspectRatio(static_cast<float>(display.width) / display.height);
            shop.Create();
            ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
            const Map pages = shop.Table("htHUDVisibility");
            ASSERT_GE(pages.size(), 10u);
            std::string all;
            std::set<std::string> seen;
            u32 texts = 0;
            for (const auto& [page, shown] : pages) {
                shop.Run([&](HUDPeltoShopAI& model) {
                    OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
                    model.setMenuVisible(shop.T(page), OVXX::B(true));
                });
                for (u32 i = 0; i < shop.Tree().GetComponentCount(); ++i) {
                    const HUDElement* c = shop.Tree().GetComponentAt(i);
                    texts += hud_text_fit::ShowsText(c) && PagesShop::Shown(c) ? 1 : 0;
                }
                for (const std::string& fault : shop.Faults()) {
                    if (seen.insert(fault).second) {
                        all += where + " " + page + ": " + fault + "\n";
                    }
                }
                shop.Run([&](HUDPeltoShopAI& model) { model.setMenuVisible(shop.T(page), OVXX::B(false)); });
            }
            EXPECT_GT(texts, 5u * pages.size());
            EXPECT_TRUE(all.empty()) << all;
        }
    }
}

}  // namespace hud_pelto_shop_pages_text_test
