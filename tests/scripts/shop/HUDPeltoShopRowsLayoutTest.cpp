// The sample shop built from the pack's templates with its English texts,
// on the four displays the game is laid out for: every row of the pack
// and item lists (icon, name, description, stock, prices, the row's
// button), the shop's purchase popup and the menus' purchase popup, read
// from the HUD tree's final rectangles. No text of a row or of a popup
// covers an icon or another text, and a row's button fills its row. With
// the pack's font and each language's texts, the lines two texts of a row
// draw side by side keep at least one space of their font between them,
// and a pack list header's texts as far from the item's icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "HUDPeltoShopBuildHost.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace hud_pelto_shop_rows_layout_test {

using namespace shop_build_test;

using RowsLayoutRect = hud_text_fit::Box;

// Overlap of two rectangles beyond a sliver of a pixel's width.
bool RowsLayoutOverlap(const RowsLayoutRect& a, const RowsLayoutRect& b) {
    constexpr float kSliver = 2e-3f;
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSliver &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kSliver;
}

class RowsLayoutShop : public ShopBuildHost {
public:
    // The shop started on the display, so that a portrait one gets the
    // portrait templates; with a language, its texts and the pack's font in
    // place of the fixed one, as the pack ships it under the shop's font
    // names.
    explicit RowsLayoutShop(Display display, const std::string& language = "")
        : ShopBuildHost(SampleConfiguration(), {}, IconDocument(), display),
          mTexts(language.empty() ? SampleEnglishTexts()
                                  : sample_data::LanguageTexts("TextData_" + language + ".xml")) {
        missing.clear();
        if (!language.empty()) {
            std::string error;
            EXPECT_TRUE(sample_data::WriteFontAs({"Basic_Comical_NC", "Dalek_Stroke"}, &error)) << error;
        }
        AnswerTexts(mTexts);
    }

    // The component's rectangle on screen (HUD units).
    RowsLayoutRect RectOf(const HUDElement* c) { return hud_text_fit::ScreenBox(*flow.MainUser()->hudTree, c); }
    std::string TagOf(const HUDElement* c) {
        const char* tag = flow.MainUser()->hudTree->GetComponentTag(c);
        return tag != nullptr ? tag : "?";
    }
    // Shown within `top`: visible and opaque below it (the page holding it
    // may be hidden).
    static bool ShownIn(const HUDElement* c, const HUDElement* top) {
        for (; c != nullptr && c != top; c = c->GetParent()) {
            if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
                return false;
            }
        }
        return true;
    }
    static bool IsText(const HUDElement* c) { return hud_text_fit::ShowsText(c); }

    // The faults of the parts of `top` (itself excluded): a shown text
    // over a shown icon (a container whose tag holds one of `icons`) or
    // over another shown text.
    std::vector<std::string> CoverFaults(const HUDElement* top, const std::vector<std::string>& icons) {
        std::vector<const HUDElement*> texts, pictures;
        std::vector<const HUDElement*> stack = {top};
        while (!stack.empty()) {
            const HUDElement* c = stack.back();
            stack.pop_back();
            for (u32 i = 0; i < c->GetChildCount(); ++i) {
                stack.push_back(c->GetChildAt(i));
            }
            if (c == top || !ShownIn(c, top)) {
                continue;
            }
            const std::string tag = TagOf(c);
            if (IsText(c)) {
                texts.push_back(c);
            } else if (std::any_of(icons.begin(), icons.end(),
                                   [&](const std::string& icon) { return tag.find(icon) != std::string::npos; })) {
                pictures.push_back(c);
            }
        }
        return Faults(texts, pictures);
    }
    // A text of `texts` over a picture of `pictures` or over another text.
    std::vector<std::string> Faults(const std::vector<const HUDElement*>& texts,
                                    const std::vector<const HUDElement*>& pictures) {
        std::vector<std::string> faults;
        for (size_t i = 0; i < texts.size(); ++i) {
            const RowsLayoutRect mine = RectOf(texts[i]);
            for (const HUDElement* p : pictures) {
                const RowsLayoutRect r = RectOf(p);
                // A caption lying on its button.
                const bool caption = p->GetType() == HUDElement::kTypeButton && mine.left >= r.left - 1e-3f &&
                                     mine.right <= r.right + 1e-3f && mine.bottom >= r.bottom - 1e-3f &&
                                     mine.top <= r.top + 1e-3f;
                if (!caption && RowsLayoutOverlap(mine, r)) {
                    faults.push_back(TagOf(texts[i]) + " covers the icon " + TagOf(p));
                }
            }
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (RowsLayoutOverlap(mine, RectOf(texts[j]))) {
                    faults.push_back(TagOf(texts[i]) + " and " + TagOf(texts[j]) + " cover each other");
                }
            }
        }
        return faults;
    }

    // The rectangle of the lines the renderer draws of a text in its box
    // (the font's wrap with the cut at the box's bottom, the text's
    // alignment; every line as wide as the widest), and one space of its
    // font, in screen units.
    struct DrawnLines {
        RowsLayoutRect lines;
        float space;
    };
    DrawnLines LinesOf(const HUDElement* c) {
        const hud_text_fit::DrawnText drawn = hud_text_fit::DrawnTextOf(*flow.MainUser()->hudTree, c);
        return {drawn.lines, drawn.space};
    }
    // Two texts whose drawn lines lie side by side (their heights meet)
    // closer than one space of the larger font.
    std::vector<std::string> GapFaults(const std::vector<const HUDElement*>& texts) {
        std::vector<std::string> faults;
        for (size_t i = 0; i < texts.size(); ++i) {
            const DrawnLines a = LinesOf(texts[i]);
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const DrawnLines b = LinesOf(texts[j]);
                constexpr float kSliver = 2e-3f;
                if (std::min(a.lines.top, b.lines.top) - std::max(a.lines.bottom, b.lines.bottom) <= kSliver) {
                    continue;
                }
                const float gap = std::max(b.lines.left - a.lines.right, a.lines.left - b.lines.right);
                const float space = std::max(a.space, b.space);
                if (gap < space) {
                    faults.push_back(TagOf(texts[i]) + " ('" + texts[i]->GetText().GetText() + "') and " +
                                     TagOf(texts[j]) + " ('" + texts[j]->GetText().GetText() + "') are " +
                                     std::to_string(gap) + " apart, less than a space (" + std::to_string(space) + ")");
                }
            }
        }
        return faults;
    }
    // A text whose drawn lines lie beside the picture (their heights meet)
    // closer to it than one space of the text's font, or over it.
    std::vector<std::string> PictureGapFaults(const std::vector<const HUDElement*>& texts, const HUDElement* picture) {
        std::vector<std::string> faults;
        const RowsLayoutRect r = RectOf(picture);
        for (const HUDElement* text : texts) {
            const DrawnLines a = LinesOf(text);
            constexpr float kSliver = 2e-3f;
            if (std::min(a.lines.top, r.top) - std::max(a.lines.bottom, r.bottom) <= kSliver) {
                continue;
            }
            const float gap = std::max(r.left - a.lines.right, a.lines.left - r.right);
            if (gap < a.space) {
                faults.push_back(TagOf(text) + " ('" + text->GetText().GetText() + "') is " + std::to_string(gap) +
                                 " from " + TagOf(picture) + ", less than a space (" + std::to_string(a.space) + ")");
            }
        }
        return faults;
    }
    // The shown texts of `top` (itself excluded).
    std::vector<const HUDElement*> ShownTexts(const HUDElement* top) {
        std::vector<const HUDElement*> texts;
        std::vector<const HUDElement*> stack = {top};
        while (!stack.empty()) {
            const HUDElement* c = stack.back();
            stack.pop_back();
            for (u32 i = 0; i < c->GetChildCount(); ++i) {
                stack.push_back(c->GetChildAt(i));
            }
            if (c != top && ShownIn(c, top) && IsText(c)) {
                texts.push_back(c);
            }
        }
        return texts;
    }

    // The element containers of every pack and item list row.
    std::vector<const HUDElement*> Rows() {
        std::vector<const HUDElement*> rows;
        const HUDTree* tree = flow.MainUser()->hudTree;
        const std::regex element(".*_MenuList(Pack|Item)Element_Ctr_[0-9]+");
        for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
            const HUDElement* c = tree->GetComponentAt(i);
            if (std::regex_match(TagOf(c), element)) {
                rows.push_back(c);
            }
        }
        return rows;
    }

private:
    static std::string DataText(const std::string& relative) {
        std::ifstream in(ReferencePath("../tools/packbuilder/data/" + relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << relative;
        return text.str();
    }
    static std::string SampleConfiguration() { return DataText("Business/HUDConfig.xml"); }
    static std::string IconDocument() { return DataText("PeltoShopIcon.xml"); }

    std::map<std::string, std::string> mTexts;
};

struct RowsLayoutDisplay {
    u16 width, height;
};
constexpr RowsLayoutDisplay kRowsLayoutDisplays[] = {{1024, 600}, {600, 1024}, {1280, 720}, {1080, 1920}};

TEST(HUDPeltoShopRowsLayout, NoRowTextCoversItsIconOrAnotherTextAndTheButtonFillsTheRow) {
    for (const RowsLayoutDisplay& display : kRowsLayoutDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        RowsLayoutShop shop({display.width, display.height});
        shop.Create();
        ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        const std::vector<const HUDElement*> rows = shop.Rows();
        // The sample's pack and item lists: at least the score bonus's
        // three packs and the Korvas category's three.
        ASSERT_GE(rows.size(), 6u);
        u32 named = 0;
        for (const HUDElement* row : rows) {
            const std::string tag = shop.TagOf(row);
            const RowsLayoutRect area = shop.RectOf(row);
            ASSERT_GT(area.right - area.left, 0.05f) << tag;
            ASSERT_GT(area.top - area.bottom, 0.05f) << tag;
            for (const std::string& fault : shop.CoverFaults(row, {"IconSprite_CtrPct", "IconMoney_Ctr"})) {
                ADD_FAILURE() << fault;
            }
            // The row's button (a copy of the model's) lies over the whole
            // row, under the rest; its icon and name lie inside the row.
            bool button = false;
            for (u32 i = 0; i < row->GetChildCount(); ++i) {
                const HUDElement* c = row->GetChildAt(i);
                const std::string part = shop.TagOf(c);
                const RowsLayoutRect r = shop.RectOf(c);
                if (c->GetType() == HUDElement::kTypeButton) {
                    button = true;
                    EXPECT_NEAR(r.left, area.left, 1e-3f) << part;
                    EXPECT_NEAR(r.right, area.right, 1e-3f) << part;
                    EXPECT_NEAR(r.bottom, area.bottom, 1e-3f) << part;
                    EXPECT_NEAR(r.top, area.top, 1e-3f) << part;
                } else if (part.find("IconSprite_CtrPct") != std::string::npos ||
                           part.find("Tag_Lbl") != std::string::npos) {
                    EXPECT_GE(r.left, area.left - 1e-3f) << part;
                    EXPECT_LE(r.right, area.right + 1e-3f) << part;
                    EXPECT_GE(r.bottom, area.bottom - 1e-3f) << part;
                    EXPECT_LE(r.top, area.top + 1e-3f) << part;
                    named += part.find("Tag_Lbl") != std::string::npos && RowsLayoutShop::IsText(c) ? 1 : 0;
                }
            }
            EXPECT_TRUE(button) << tag;
        }
        // Every row is named.
        EXPECT_EQ(named, rows.size());
        // The header of each pack list: its icon, description and stock.
        u32 headers = 0, withStock = 0;
        const HUDTree* tree = shop.flow.MainUser()->hudTree;
        for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
            const HUDElement* description = tree->GetComponentAt(i);
            const std::string tag = shop.TagOf(description);
            const std::string suffix = ".MenuListPackParentDescription_Lbl";
            if (tag.size() < suffix.size() || tag.compare(tag.size() - suffix.size(), suffix.size(), suffix) != 0) {
                continue;
            }
            ++headers;
            const HUDElement* header = description->GetParent();
            std::vector<const HUDElement*> texts, pictures;
            for (u32 k = 0; k < header->GetChildCount(); ++k) {
                const HUDElement* c = header->GetChildAt(k);
                if (!RowsLayoutShop::ShownIn(c, header)) {
                    continue;
                }
                if (RowsLayoutShop::IsText(c)) {
                    texts.push_back(c);
                } else if (shop.TagOf(c).find("ParentIcon") != std::string::npos) {
                    pictures.push_back(c);
                }
            }
            EXPECT_NE(std::find(texts.begin(), texts.end(), description), texts.end()) << tag;
            withStock += texts.size() > 1 ? 1 : 0;
            for (const std::string& fault : shop.Faults(texts, pictures)) {
                ADD_FAILURE() << fault;
            }
        }
        EXPECT_GE(headers, 2u);
        // The consumables' headers show their stock beside the description.
        EXPECT_GE(withStock, 1u);
    }
}

// The purchase popup of a pack bought with korvas and of one whose money
// is missing (the acknowledge button instead of the buy button); its exit
// button carries a caption.
TEST(HUDPeltoShopRowsLayout, NoPopupTextCoversTheIconAnotherTextOrAButton) {
    for (const RowsLayoutDisplay& display : kRowsLayoutDisplays) {
        for (const float answer : {0.0f, 2.0f}) {
            SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height) + " answer " +
                         std::to_string(static_cast<int>(answer)));
            RowsLayoutShop shop({display.width, display.height});
            shop.flow.OverridePackage("PeltoShop", "isPackBuyable",
                                      [&](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                          r[0] = OVXX::N(answer);
                                          r[1] = OVXX::kNil;
                                          return 2;
                                      });
            shop.Create();
            ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
            shop.Run([&](HUDPeltoShopAI& model) { model.openPurchasePopup(shop.T("Pack_Consumable_BonusScore1")); });
            // The template's action shows the panel.
            shop.flow.RunFor(0.1f);
            const HUDElement* panel = shop.flow.Component("ValidationPopup.Validation");
            ASSERT_NE(panel, nullptr);
            ASSERT_NE(panel->flags & HUDElement::kFlagVisible, 0u);
            // The title, the description and one button's caption shown.
            u32 texts = 0;
            for (const char* part : {"Title_Lbl_Validation", "ValidationText_Lbl", "Validation_Lbl", "Error_Lbl"}) {
                const HUDElement* c = shop.flow.Component(std::string("ValidationPopup.") + part);
                ASSERT_NE(c, nullptr) << part;
                texts += RowsLayoutShop::ShownIn(c, panel) && RowsLayoutShop::IsText(c) ? 1 : 0;
            }
            EXPECT_EQ(texts, 3u);
            // The exit button carries its caption.
            const HUDElement* exit = shop.flow.Component("ValidationPopup.ExitShop_Btn_Idle_PopUpExit");
            const HUDElement* cross = shop.flow.Component("ValidationPopup.ExitShop_Lbl_PopUpExit");
            ASSERT_NE(exit, nullptr);
            ASSERT_NE(cross, nullptr);
            EXPECT_TRUE(RowsLayoutShop::ShownIn(cross, panel) && RowsLayoutShop::IsText(cross));
            const RowsLayoutRect button = shop.RectOf(exit);
            const RowsLayoutRect caption = shop.RectOf(cross);
            EXPECT_TRUE(caption.left >= button.left - 1e-3f && caption.right <= button.right + 1e-3f &&
                        caption.bottom >= button.bottom - 1e-3f && caption.top <= button.top + 1e-3f);
            for (const std::string& fault : shop.CoverFaults(panel, {"ItemIcon_CtrPct", "_Btn_"})) {
                ADD_FAILURE() << fault;
            }
        }
    }
}

// The popup that sells a passive's next level from the passive screen
// (the menu popups' PurchaseConfirmed panel), with the sample's texts of
// the fire passive's first level: the pack's name, the item's name, the
// description, the price and the stock clear of each other and of the
// icon and the buttons.
TEST(HUDPeltoShopRowsLayout, NoTextOfTheMenuPurchasePopupCoversAnother) {
    for (const RowsLayoutDisplay& display : kRowsLayoutDisplays) {
        SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height));
        RowsLayoutShop shop({display.width, display.height});
        ASSERT_TRUE(shop.flow.AddHUDTemplate("HUDPopupMenuTablet", SampleTemplateText("HUDPopupMenuTablet")));
        const std::string h = "HUDPopupMenu.";
        shop.Run([&](HUDPeltoShopAI&) {
            OVXX::hud.newTemplateInstance(shop.User(), shop.T("HUDPopupMenuTablet"), shop.T("HUDPopupMenu"));
            for (const char* shown :
                 {"Container", "PurchaseConfirmed", "PopupMenuTablet_Label_Stock_PurchaseConfirmed"}) {
                OVXX::hud.setComponentVisible(shop.C(h + shown), OVXX::B(true));
            }
            const std::pair<const char*, const char*> texts[] = {
                {"CommonTablet_Label_Name_PurchaseConfirmed", "Level 1"},
                {"CommonTablet_Label_ItemName_PurchaseConfirmed", "Fire regeneration"},
                {"CommonTablet_Label_Description_PurchaseConfirmed", "Fire regeneration, level 1."},
                {"PopupMenuTablet_Label_Price_PurchaseConfirmed", "150"},
                {"PopupMenuTablet_Label_Stock_PurchaseConfirmed", "x1"},
            };
            for (const auto& [tag, text] : texts) {
                OVXX::hud.setLabelText(shop.C(h + tag), shop.T(text));
            }
        });
        const HUDElement* panel = shop.flow.Component(h + "PurchaseConfirmed");
        ASSERT_NE(panel, nullptr);
        for (const std::string& fault : shop.CoverFaults(panel, {"ItemIcon", "Container_Faith", "_Button_"})) {
            ADD_FAILURE() << fault;
        }
    }
}

// Every row of the pack and item lists and each pack list's header, in
// each language with the pack's font, on the four displays: the lines
// two of its texts draw side by side (a name and its stock label, a price
// and the texts beside it), and a header's lines and the item's icon,
// keep at least one space of the font apart.
constexpr const char* kRowsLayoutLanguages[] = {"eng", "fre", "ger", "rus", "spa", "ita", "bre"};

TEST(HUDPeltoShopRowsLayout, TextsOfARowKeepASpaceBetweenTheirLinesInAnyLanguage) {
    for (const char* language : kRowsLayoutLanguages) {
        for (const RowsLayoutDisplay& display : kRowsLayoutDisplays) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(display.width) + "x" +
                         std::to_string(display.height));
            RowsLayoutShop shop({display.width, display.height}, language);
            shop.Create();
            ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
            // Each page of a list shown in turn as the navigation shows it
            // (its labels fitted by the shop), its shown rows and headers
            // read.
            u32 pairs = 0;
            std::set<std::string> seen;
            for (const auto& [page, shown] : shop.Table("htHUDVisibility")) {
                // The pages holding lists: item lists and pack lists.
                if (page.find("ItemList") == std::string::npos && page.find("ListPack") == std::string::npos) {
                    continue;
                }
                shop.Run([&](HUDPeltoShopAI& model) {
                    OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
                    model.setMenuVisible(shop.T(page), OVXX::B(true));
                });
                std::vector<std::vector<const HUDElement*>> groups;
                for (const HUDElement* row : shop.Rows()) {
                    if (RowsLayoutShop::ShownIn(row, nullptr)) {
                        groups.push_back(shop.ShownTexts(row));
                        pairs += groups.back().size() > 1 ? 1 : 0;
                    }
                }
                const HUDTree* tree = shop.flow.MainUser()->hudTree;
                const std::string suffix = ".MenuListPackParentDescription_Lbl";
                std::vector<std::string> faults;
                for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
                    const HUDElement* c = tree->GetComponentAt(i);
                    const std::string tag = shop.TagOf(c);
                    if (RowsLayoutShop::ShownIn(c, nullptr) && tag.size() > suffix.size() &&
                        tag.compare(tag.size() - suffix.size(), suffix.size(), suffix) == 0) {
                        groups.push_back(shop.ShownTexts(c->GetParent()));
                        // The header's texts clear of the item's icon too.
                        const HUDElement* icon = shop.flow.Component(tag.substr(0, tag.size() - suffix.size()) +
                                                                     ".MenuListPackParentIcon_CtrPct");
                        if (icon != nullptr) {
                            const std::vector<std::string> more = shop.PictureGapFaults(groups.back(), icon);
                            faults.insert(faults.end(), more.begin(), more.end());
                        }
                    }
                }
                for (const std::vector<const HUDElement*>& texts : groups) {
                    const std::vector<std::string> more = shop.GapFaults(texts);
                    faults.insert(faults.end(), more.begin(), more.end());
                }
                for (const std::string& fault : faults) {
                    if (seen.insert(fault).second) {
                        ADD_FAILURE() << page << ": " << fault;
                    }
                }
                shop.Run([&](HUDPeltoShopAI& model) { model.setMenuVisible(shop.T(page), OVXX::B(false)); });
            }
            EXPECT_GE(pairs, 6u);
        }
    }
}

}  // namespace hud_pelto_shop_rows_layout_test
