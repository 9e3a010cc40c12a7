// The sample shop built by its model on the real HUD tree from the pack's
// templates, with the sample font under the shop's font names and the
// texts of each of the sample's languages, on the displays the game is
// laid out for: each page opened once in turn as the player opens it (its
// title written and its labels fitted by the shop), every shown text is
// drawn whole as the font wraps it for the renderer (no line left out past
// its box's bottom, no word cut across lines), nothing drawn after it
// covers it, a centred caption stays inside the sides and round corners
// of the button it lies on, and what a list's row draws stays inside the
// row, its texts' lines clear of the row's top and bottom edges; without
// the economy, and on the sample day (its pack descriptions, its sale's
// badges, its promotion's old prices). The same
// pages with the stock labels at their widest count, and with owned packs
// showing their rings. And on every display shape, landscape and
// portrait, the shop started on it: each page and the purchase
// confirmation whole inside the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "HUDPeltoShopBuildHost.h"
#include "shop/InAppManagerAI.h"
#include "shop/ShopHelpers.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"
#include "support/ShopFixtures.h"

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
    {"PricePromo_Lbl", "IconStrikethrough_Ctr", "a sale strikes its old price out"},
};

using PagesDisplay = Display;
constexpr PagesDisplay kPagesDisplays[] = {{1024, 600}, {1280, 720}, {600, 1024}, {1080, 1920}};

class PagesShop : public SampleTextsShop {
public:
    PagesShop(const std::string& language, Display display) : SampleTextsShop(language, display) {
        // The packs of `owned` answer as bought (3), as a save holding them
        // makes the economy answer.
        flow.OverridePackage("PeltoShop", "isPackBuyable", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const bool known = id != nullptr;
            r[0] = OVXX::N(known && missing.count(id) != 0 ? 1.0f : (known && owned.count(id) != 0 ? 3.0f : 0.0f));
            r[1] = OVXX::kNil;
            return 2;
        });
    }

    // Packs answered as bought.
    std::set<std::string> owned;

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
                // A picture of a list's row stays on its row too.
                if (!hud_text_fit::ShowsText(c) && Shown(c) && hud_text_fit::Draws(c)) {
                    RowFault(c, tag, &faults);
                }
                continue;
            }
            const std::string text = c->GetText().GetText();
            hud_text_fit::TextFitFaults(tree, c, tag, &faults);
            RowFault(c, tag, &faults);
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
                if (b != c && b->GetType() == HUDElement::kTypeButton && Shown(b) && x > r[0] && x < r[2] && y > r[1] &&
                    y < r[3] && area < smallest) {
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

    // A component of a list's row (the row: the container a list cell
    // holds) drawn past the row's box, over the rows beside it.
    void RowFault(const HUDElement* c, const std::string& tag, std::vector<std::string>* faults) {
        const HUDElement* row = c;
        while (row->GetParent() != nullptr && row->GetParent()->GetType() != HUDElement::kTypeList) {
            row = row->GetParent();
        }
        if (row == c || row->GetParent() == nullptr) {
            return;
        }
        const float inverse = Tree().GetInverseAspectRatio();
        const auto corners = [inverse](const HUDElement* e, Vector2* low, Vector2* high) {
            const Vector2 a = e->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverse);
            const Vector2 b = e->GetScreenPosition(Vector2{1.0f, 1.0f}, inverse);
            *low = Vector2{std::min(a.x, b.x), std::min(a.y, b.y)};
            *high = Vector2{std::max(a.x, b.x), std::max(a.y, b.y)};
        };
        Vector2 low, high, rowLow, rowHigh;
        corners(c, &low, &high);
        corners(row, &rowLow, &rowHigh);
        constexpr float kSlack = 1e-3f;
        if (low.x < rowLow.x - kSlack || low.y < rowLow.y - kSlack || high.x > rowHigh.x + kSlack ||
            high.y > rowHigh.y + kSlack) {
            faults->push_back(tag + " runs past its row " + TagOf(row));
        }
        // A text's lines keep a tenth of a line clear inside the row's
        // top and bottom edges: no line is drawn on them.
        if (!hud_text_fit::ShowsText(c)) {
            return;
        }
        const hud_text_fit::DrawnText drawn = hud_text_fit::DrawnTextOf(Tree(), c);
        const float margin = 0.1f * c->textHeight * (high.y - low.y);
        if (drawn.inkTop > rowHigh.y - margin || drawn.inkBottom < rowLow.y + margin) {
            faults->push_back(tag + " ('" + c->GetText().GetText() + "') has a line on the " +
                              (drawn.inkTop > rowHigh.y - margin ? "top" : "bottom") + " edge of its row " +
                              TagOf(row));
        }
    }
};

// The page shown by the road a player takes to it: a list by the button
// that leads to it (the navigation writes its title), a single offer as a
// daily object opens it, a category list and a daily bar as the shop
// shows them.
// `graph` is the shop's navigation graph (button key -> the menu it opens).
void ShowAsThePlayer(PagesShop& shop, HUDPeltoShopAI& model, const Map& graph, const std::string& page) {
    const std::string menu = page.substr(0, page.size() - std::string("Container").size());
    if (menu.find("ItemList") != std::string::npos || menu.find("ListPack") != std::string::npos) {
        for (const auto& [key, target] : graph) {
            if (target == "s:" + menu) {
                model.followNavigationButton(shop.T(key));
                return;
            }
        }
    }
    const std::string offer = "ItemOffer";
    if (menu.size() > offer.size() && menu.compare(menu.size() - offer.size(), offer.size(), offer) == 0) {
        model.showPage(shop.T(menu.substr(0, menu.size() - offer.size())));
        return;
    }
    OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
    model.setMenuVisible(shop.T(page), OVXX::B(true));
}

// The shop built for one language on one display, each page opened once in
// turn as the player opens it: the faults of its shown texts and rows, once
// each, prefixed by the language, display and page. `setup` runs before
// the shop is built (stored stocks, owned packs); `each` sees every page
// shown; `last` runs once the pages are walked, its faults prefixed by
// the language and display.
std::string PagesFaults(const char* language, const PagesDisplay& display,
                        const std::function<void(PagesShop&)>& setup = {},
                        const std::function<void(PagesShop&, const std::string&, std::string*)>& each = {},
                        const std::function<void(PagesShop&, std::string*)>& last = {}) {
    const std::string where =
        std::string(language) + " " + std::to_string(display.width) + "x" + std::to_string(display.height);
    EXPECT_GT(sample_data::LanguageTexts(std::string("TextData_") + language + ".xml").size(), 100u) << where;
    PagesShop shop(language, display);
    if (setup) {
        setup(shop);
    }
    shop.Create();
    if (shop.flow.Var(kBuildShop, "bIsShopLoaded") != "b:1") {
        return where + ": the shop is not built\n";
    }
    const Map pages = shop.Table("htHUDVisibility");
    EXPECT_GE(pages.size(), 10u) << where;
    const Map graph = shop.Table("htNavigationGraph");
    std::string all;
    std::set<std::string> seen;
    u32 texts = 0;
    for (const auto& [page, shown] : pages) {
        shop.Run([&](HUDPeltoShopAI& model) { ShowAsThePlayer(shop, model, graph, page); });
        for (u32 i = 0; i < shop.Tree().GetComponentCount(); ++i) {
            const HUDElement* c = shop.Tree().GetComponentAt(i);
            texts += hud_text_fit::ShowsText(c) && PagesShop::Shown(c) ? 1 : 0;
        }
        std::vector<std::string> faults = shop.Faults();
        if (each) {
            std::string more;
            each(shop, page, &more);
            std::istringstream lines(more);
            for (std::string line; std::getline(lines, line);) {
                faults.push_back(line);
            }
        }
        for (const std::string& fault : faults) {
            if (seen.insert(fault).second) {
                all += where + " " + page + ": " + fault + "\n";
            }
        }
        shop.Run([&](HUDPeltoShopAI& model) { model.setMenuVisible(shop.T(page), OVXX::B(false)); });
    }
    EXPECT_GT(texts, 5u * pages.size()) << where;
    if (last) {
        std::string more;
        last(shop, &more);
        std::istringstream lines(more);
        for (std::string line; std::getline(lines, line);) {
            if (seen.insert(line).second) {
                all += where + " " + line + "\n";
            }
        }
    }
    return all;
}

// The shop without its economy (the texts of its configuration), then on
// the sample day: the economy's pack descriptions in the rows and on the
// single offers, its sale's badges and its promotion's old prices.
TEST(HUDPeltoShopPagesText, EveryPagesTextsAreDrawnWholeInsideTheirButtonsInAnyLanguage) {
    const std::function<void(PagesShop&)> days[] = {{}, [](PagesShop& shop) { shop.StartTheSampleDay(false); }};
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : kPagesDisplays) {
            for (const auto& day : days) {
                const std::string all = PagesFaults(language, display, day);
                EXPECT_TRUE(all.empty()) << (day ? "on the sample day\n" : "") << all;
            }
        }
    }
}

// A list's title as drawn: its text, its text height and its lines.
struct DrawnTitle {
    std::string text;
    float height = 0.0f;
    u32 lines = 0;
    std::vector<std::string> faults;
};

// The title of the list page `menu` (an item or pack list) as drawn now.
DrawnTitle TitleOf(PagesShop& shop, const std::string& menu) {
    const char* part = menu.find("ItemList") != std::string::npos ? ".MenuListItem" : ".MenuListPack";
    const std::string tag = menu + part + "CategoryName_Lbl";
    DrawnTitle title;
    const HUDElement* label = shop.flow.Component(tag);
    if (label == nullptr) {
        title.faults.push_back("no title " + tag);
        return title;
    }
    title.text = label->GetText().IsEmpty() ? "" : label->GetText().GetText();
    title.height = label->textHeight;
    title.lines = hud_text_fit::WrapText(label, hud_text_fit::BoxAspect(shop.Tree(), label)).lines;
    hud_text_fit::TextFitFaults(shop.Tree(), label, tag, &title.faults);
    if (!PagesShop::Shown(label)) {
        title.faults.push_back(tag + " is not shown");
    }
    return title;
}

// The player's walk through the shop from its home page: every button of
// a page that opens a list or a category (not a single offer's popup) is
// tapped, the page it opens walked the same way, then left by Back. The
// lists' titles as each is first drawn in this walk, by list.
std::map<std::string, DrawnTitle> WalkTheLists(PagesShop& shop, const Map& graph) {
    std::map<std::string, DrawnTitle> titles;
    const auto tap = [&shop](const std::string& tag) {
        shop.flow.Send(kBuildShop, "onClickOnButton", {FlowModelHost::Arg::Text(tag)});
        shop.flow.Flush();
    };
    const std::function<void(const std::string&, u32)> walk = [&](const std::string& menu, u32 depth) {
        // The sample's tree is three menus deep; a loop in a graph stops.
        if (depth > 8) {
            return;
        }
        for (const auto& [key, value] : graph) {
            const std::string target = value.substr(2);
            if (key.substr(0, key.find("_Btn")) != menu || target.find("ItemOffer") != std::string::npos) {
                continue;
            }
            tap(key);
            if (target.find("CategoryList") == std::string::npos) {
                titles.emplace(target, TitleOf(shop, target));
            }
            if (target.find("ListPack") == std::string::npos) {
                walk(target, depth + 1);
            }
            tap("NavigationBar.Back_Btn_Idle");
        }
    };
    walk(shop.flow.Var(kBuildShop, "sHomeScreenName").substr(2) + "CategoryList", 0);
    return titles;
}

// Each list of the shop opened once on a fresh shop, the way the player
// opens it (from the home page, through the buttons that lead to it): its
// title shows whole, on one line, at the height a second opening gives it.
constexpr PagesDisplay kPortraitDisplays[] = {{600, 1024}, {768, 1024}, {1080, 1920}};

TEST(HUDPeltoShopPagesText, ListTitleFitsAtItsFirstOpening) {
    std::string all;
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : kPortraitDisplays) {
            const std::string where =
                std::string(language) + " " + std::to_string(display.width) + "x" + std::to_string(display.height);
            PagesShop shop(language, display);
            shop.flow.Send(kBuildShop, "onGoToPage",
                           {FlowModelHost::Arg::Nil(), FlowModelHost::Arg::Nil(), FlowModelHost::Arg::Nil()});
            shop.flow.Flush();
            const Map graph = shop.Table("htNavigationGraph");
            const std::map<std::string, DrawnTitle> first = WalkTheLists(shop, graph);
            const std::map<std::string, DrawnTitle> second = WalkTheLists(shop, graph);
            // The sample's four lists and four pack lists.
            EXPECT_GE(first.size(), 8u) << where;
            for (const auto& [list, title] : first) {
                const DrawnTitle& again = second.at(list);
                std::string faults;
                for (const std::string& fault : title.faults) {
                    faults += " " + fault + ";";
                }
                if (title.text.find_first_not_of(' ') == std::string::npos) {
                    faults += " no title;";
                }
                if (title.lines != 1) {
                    faults += " " + std::to_string(title.lines) + " lines;";
                }
                if (title.text != again.text || title.height != again.height) {
                    faults += " the second opening draws '" + again.text + "' at " + std::to_string(again.height) + ";";
                }
                if (!faults.empty()) {
                    all += where + " " + list + " '" + title.text + "' at " + std::to_string(title.height) + ":" +
                           faults + "\n";
                }
            }
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}

// The widest count a stock label is written with. Purchases add to a
// consumable's stock without end but for the economy's own stop at
// 16777216, which no play reaches: a stock is spent one a mission (the
// continue, at most three a game) and the largest pack adds five for 180
// korvas, so three digits stand for a long hoard (999 is two hundred packs
// of five, 36,000 korvas, bought and not spent). A level is at most the
// number of its item's level packs.
constexpr int kStockDigits = 3;

// The count of kStockDigits digits the shop's font draws widest (its
// first digit not 0), measured on a shop's label.
std::string WidestCount() {
    PagesShop shop("eng", {1024, 600});
    shop.Create();
    const std::string tag = "BoostsItemList_Btn_Consumable_BonusScoreStock_Lbl";
    float widths[10] = {};
    for (char digit = '0'; digit <= '9'; ++digit) {
        shop.Run([&](HUDPeltoShopAI&) { OVXX::hud.setLabelText(shop.C(tag), shop.T(std::string(10, digit))); });
        const HUDTree& tree = shop.Tree();
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            const HUDElement* c = tree.GetComponentAt(i);
            if (shop.TagOf(c) == tag) {
                // A box wide enough for one line: the line's share of it.
                widths[digit - '0'] = hud_text_fit::WrapText(c, 1000.0f).widest;
            }
        }
    }
    const int first = static_cast<int>(std::max_element(widths + 1, widths + 10) - widths);
    const int rest = static_cast<int>(std::max_element(widths, widths + 10) - widths);
    EXPECT_GT(widths[first], 0.0f) << "no " << tag;
    return std::string(1, static_cast<char>('0' + first)) +
           std::string(kStockDigits - 1, static_cast<char>('0' + rest));
}

// Every stock label of the shop (the item rows of the consumables' list
// and the header of each consumable's pack list), with the widest count
// it is written with, takes one line in its box in every language, and
// is drawn whole and uncovered.
TEST(HUDPeltoShopPagesText, StockLabelsFitInAnyLanguage) {
    const std::string configuration = sample_data::Text("Business/HUDConfig.xml");
    // The items counted in the stored stocks and levels: gameplay item ->
    // its type and its number of packs.
    std::map<std::string, std::pair<std::string, u32>> counted;
    const std::regex item(R"re(<Item [^>]*GamePlayItem="([^"]+)" Type="([^"]+)"[^>]*>([\s\S]*?)</Item>)re");
    for (std::sregex_iterator i(configuration.begin(), configuration.end(), item), end; i != end; ++i) {
        const std::string packs = (*i)[3];
        const u32 count = static_cast<u32>(std::count(packs.begin(), packs.end(), '<'));
        const std::string type = (*i)[2];
        if (type == "Consumable" || type == "Levelable") {
            auto& entry = counted[(*i)[1]];
            entry = {type, std::max(entry.second, count)};
        }
    }
    ASSERT_GE(counted.size(), 2u);
    const std::string widest = WidestCount();
    std::set<std::string> counts = {widest};
    for (const auto& [name, kind] : counted) {
        if (kind.first == "Levelable") {
            counts.insert(std::to_string(kind.second));
        }
    }
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : kPagesDisplays) {
            u32 labels = 0;
            const auto stored = [&](PagesShop& shop) {
                for (const auto& [name, kind] : counted) {
                    shop_fixtures::SetStoredNumber(
                        shop.flow, "InApp", name,
                        kind.first == "Consumable" ? std::stof(widest) : static_cast<float>(kind.second));
                }
            };
            const auto oneLine = [&](PagesShop& shop, const std::string&, std::string* out) {
                const HUDTree& tree = shop.Tree();
                for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
                    const HUDElement* c = tree.GetComponentAt(i);
                    const std::string tag = shop.TagOf(c);
                    if (tag.size() < 9 || tag.compare(tag.size() - 9, 9, "Stock_Lbl") != 0 || !PagesShop::Shown(c) ||
                        c->GetType() != HUDElement::kTypeLabel) {
                        continue;
                    }
                    ++labels;
                    const std::string text = c->GetText().IsEmpty() ? "" : c->GetText().GetText();
                    const hud_text_fit::WrappedText wrap = hud_text_fit::WrapText(c, hud_text_fit::BoxAspect(tree, c));
                    const std::string number = text.substr(text.find_last_not_of("0123456789") + 1);
                    if (counts.count(number) == 0) {
                        *out += tag + " ('" + text + "') shows no stored count\n";
                    } else if (wrap.lines != 1) {
                        *out += tag + " ('" + text + "') takes " + std::to_string(wrap.lines) + " lines\n";
                    }
                }
            };
            const std::string all = PagesFaults(language, display, stored, oneLine);
            EXPECT_TRUE(all.empty()) << all;
            // The consumables' rows and their pack lists' headers.
            EXPECT_GE(labels, 4u) << language;
        }
    }
}

// The owned ring an owned pack's row shows over its picture (the Earth
// arcane of the Arcanes' list, the first level of the fire regeneration in
// its pack list) covers none of the row's texts and stays inside its row.
TEST(HUDPeltoShopPagesText, OwnedRingsCoverNoTextAndStayInTheirRowsInAnyLanguage) {
    const std::set<std::string> owned = {"Pack_ArcaneEarth", "Pack_Passive_FireRegen_Level1"};
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : kPagesDisplays) {
            std::set<std::string> rings;
            const auto setup = [&](PagesShop& shop) { shop.owned = owned; };
            const auto count = [&](PagesShop& shop, const std::string&, std::string*) {
                for (u32 i = 0; i < shop.Tree().GetComponentCount(); ++i) {
                    const HUDElement* c = shop.Tree().GetComponentAt(i);
                    const std::string tag = shop.TagOf(c);
                    if (tag.find("_Owned_Overlay") != std::string::npos && PagesShop::Shown(c)) {
                        rings.insert(tag);
                    }
                }
            };
            const std::string all = PagesFaults(language, display, setup, count);
            EXPECT_TRUE(all.empty()) << all;
            // The two rows, and the Earth arcane's own offer page.
            EXPECT_GE(rings.size(), owned.size()) << language;
        }
    }
}

// The shop whole on the screen: what each page draws, and the purchase
// confirmation opened over a list, lies inside the screen, the texts
// held on one line take one, and the confirmation hides the list behind
// it from side to side.

using FitBox = hud_text_fit::Box;
FitBox FitBoxOf(const HUDTree& tree, const HUDElement* c) {
    return hud_text_fit::ScreenBox(tree, c);
}
std::string FitSpan(float a, float b) {
    std::ostringstream text;
    text.precision(3);
    text << a << " to " << b;
    return text.str();
}
bool FitEndsWith(const std::string& tag, const std::string& end) {
    return tag.size() >= end.size() && tag.compare(tag.size() - end.size(), end.size(), end) == 0;
}

// A row's title (an item's or a pack's name, a list header's), a list's
// title, a stock label and the dialog's title: a break in them reads as
// two labels.
bool HeldOnOneLine(const std::string& tag, bool inARow) {
    return (inARow && FitEndsWith(tag, "Tag_Lbl")) || FitEndsWith(tag, "ParentName_Lbl") ||
           FitEndsWith(tag, "CategoryName_Lbl") || FitEndsWith(tag, "Stock_Lbl") ||
           FitEndsWith(tag, "Title_Lbl_Validation");
}

// The component lies in a list's row.
bool InARow(const HUDElement* c) {
    for (const HUDElement* p = c->GetParent(); p != nullptr; p = p->GetParent()) {
        if (p->GetParent() != nullptr && p->GetParent()->GetType() == HUDElement::kTypeList) {
            return true;
        }
    }
    return false;
}

// The faults against the screen of the shown components whose tags start
// with `prefix`, one line each: a drawn component or a list's row past
// the screen's edges, a text held on one line taking more.
void ScreenFaults(PagesShop& shop, const std::string& prefix, std::string* out) {
    const HUDTree& tree = shop.Tree();
    // Half a pixel's width of the widest display.
    constexpr float kSlack = 1e-3f;
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        const HUDElement* c = tree.GetComponentAt(i);
        const std::string tag = shop.TagOf(c);
        if (tag.compare(0, prefix.size(), prefix) != 0 || !PagesShop::Shown(c)) {
            continue;
        }
        const bool row = c->GetParent() != nullptr && c->GetParent()->GetType() == HUDElement::kTypeList;
        if (!row && !hud_text_fit::Draws(c)) {
            continue;
        }
        const std::string text = hud_text_fit::ShowsText(c) ? " ('" + std::string(c->GetText().GetText()) + "')" : "";
        const FitBox box = FitBoxOf(tree, c);
        if (box.left < -1.0f - kSlack || box.right > 1.0f + kSlack) {
            *out += tag + text + " reaches past the screen's sides (x " + FitSpan(box.left, box.right) + ")\n";
        }
        if (box.bottom < -1.0f - kSlack || box.top > 1.0f + kSlack) {
            *out += tag + text + " reaches past the screen's top or bottom (y " + FitSpan(box.bottom, box.top) + ")\n";
        }
        if (hud_text_fit::ShowsText(c) && HeldOnOneLine(tag, InARow(c))) {
            const hud_text_fit::WrappedText wrap = hud_text_fit::WrapText(c, hud_text_fit::BoxAspect(tree, c));
            if (wrap.lines != 1) {
                *out += tag + text + " takes " + std::to_string(wrap.lines) + " lines\n";
            }
        }
    }
}

// The purchase confirmation opened over the first item list: its texts
// drawn whole, inside the screen, and its dialog as wide as the list.
void ConfirmationFaults(PagesShop& shop, std::string* out) {
    const Map pages = shop.Table("htHUDVisibility");
    const auto list = std::find_if(pages.begin(), pages.end(),
                                   [](const auto& page) { return page.first.find("ItemList") != std::string::npos; });
    if (list == pages.end()) {
        *out += "confirmation: the shop has no item list\n";
        return;
    }
    shop.Run([&](HUDPeltoShopAI& model) {
        OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
        model.setMenuVisible(shop.T(list->first), OVXX::B(true));
        model.openPurchasePopup(shop.T("Pack_Consumable_BonusScore1"));
    });
    // The template's action shows the dialog.
    shop.flow.RunFor(0.1f);
    const HUDElement* dialog = shop.flow.Component("ValidationPopup.Validation");
    const HUDElement* screen = shop.flow.Component("PeltoShop.AllListScreen_CtrPct");
    if (dialog == nullptr || screen == nullptr || !PagesShop::Shown(dialog)) {
        *out += "confirmation: not shown\n";
        return;
    }
    std::string faults;
    // The dialog's texts (a list's button behind the dialog holds none).
    for (const std::string& fault : shop.Faults()) {
        const std::string::size_type over = fault.find("runs over the sides or corners of ");
        if (fault.rfind("ValidationPopup.", 0) == 0 &&
            (over == std::string::npos || fault.find("ValidationPopup.", over) != std::string::npos)) {
            faults += fault + "\n";
        }
    }
    ScreenFaults(shop, "ValidationPopup.", &faults);
    const FitBox panel = FitBoxOf(shop.Tree(), dialog);
    const FitBox behind = FitBoxOf(shop.Tree(), screen);
    if (panel.left > behind.left + 1e-3f || panel.right < behind.right - 1e-3f) {
        faults += "the dialog (x " + FitSpan(panel.left, panel.right) + ") leaves the list behind it (x " +
                  FitSpan(behind.left, behind.right) + ") showing at its sides\n";
    }
    std::istringstream lines(faults);
    for (std::string line; std::getline(lines, line);) {
        *out += "confirmation: " + line + "\n";
    }
}

// Every pack of the sample on sale: its old price struck out above the
// new one, both of four digits (the shop's widest), as the economy
// answers for the day's promotions.
void PromoteEveryPack(PagesShop& shop) {
    EXPECT_NE(shop.flow.Attach("InAppManagerAI"), nullptr);
    shop.flow.OverridePackage("PeltoShop", "getPackPrice", [&shop](i32, const Value*, Value* r) {
        r[0] = OVXX::N(8888.0f);
        r[1] = shop.flow.Host().S("Korvas");
        return 2;
    });
    const std::string configuration = sample_data::Text("Business/HUDConfig.xml");
    const std::regex pack(R"re(<Pack PackId="([^"]+)")re");
    u32 packs = 0;
    for (std::sregex_iterator i(configuration.begin(), configuration.end(), pack), end; i != end; ++i, ++packs) {
        const std::string id = (*i)[1];
        shop.flow.RunAs("InAppManagerAI", [&] {
            InAppManagerAI model;
            shop_helpers::Put(model.GetVariable(OVXX::S("htPackSoldedOrPromoted")), shop.T(id), OVXX::N(9999.0f));
        });
    }
    EXPECT_GE(packs, 10u);
}

// Every page's and the confirmation's faults, in every language, on each
// display, with every pack on sale; `orientation` runs first on the built
// shop.
std::string ScreenFitFaults(const std::vector<PagesDisplay>& displays,
                            const std::function<void(PagesShop&, const PagesDisplay&, std::string*)>& orientation) {
    std::string all;
    for (const char* language : kLanguages) {
        for (const PagesDisplay& display : displays) {
            const auto screen = [](PagesShop& shop, const std::string&, std::string* out) {
                ScreenFaults(shop, "", out);
            };
            const auto last = [&](PagesShop& shop, std::string* out) {
                orientation(shop, display, out);
                ConfirmationFaults(shop, out);
            };
            all += PagesFaults(language, display, PromoteEveryPack, screen, last);
        }
    }
    return all;
}

// Portrait phones and tablets: 3:5, the templates' own 3:4, and 9:16. The
// shop takes the portrait templates from the display it starts on; its
// bar's Back and Exit read in one type.
TEST(HUDPeltoShopPagesText, ShopFitsAPortraitScreenInAnyLanguage) {
    const std::string all = ScreenFitFaults(
        {{600, 1024}, {768, 1024}, {1080, 1920}}, [](PagesShop& shop, const PagesDisplay&, std::string* out) {
            if (shop.flow.Var(kBuildShop, "bIsPortrait") != "b:1") {
                *out += "the shop is not in portrait\n";
            }
            const Map loaded = shop.Table("htHUDLoaded");
            for (const auto& [prefix, name] :
                 std::map<std::string, std::string>{{"PeltoShop", "PeltoShopPortrait"},
                                                    {"ValidationPopup", "PopUpValidationPortrait"},
                                                    {"NavigationBar", "NavigationBar"}}) {
                const auto found = loaded.find(prefix);
                if (found == loaded.end() || found->second.find(name) == std::string::npos ||
                    found->second.find(name + "Landscape") != std::string::npos) {
                    *out += prefix + " is not made of " + name + "\n";
                }
            }
            // The bar's two captions in one type: the height their lines
            // take on the screen.
            float type[2] = {};
            const char* captions[2] = {"NavigationBar.Back_Lbl_back", "NavigationBar.ExitShop_Lbl_exit"};
            for (int i = 0; i < 2; ++i) {
                const HUDElement* c = shop.flow.Component(captions[i]);
                if (c == nullptr) {
                    *out += std::string("no ") + captions[i] + "\n";
                    continue;
                }
                const FitBox box = FitBoxOf(shop.Tree(), c);
                type[i] = c->textHeight * (box.top - box.bottom);
            }
            if (std::abs(type[0] - type[1]) > 1e-4f) {
                *out += "the bar's Exit is drawn " + std::to_string(type[1]) + " high, its Back " +
                        std::to_string(type[0]) + "\n";
            }
        });
    EXPECT_TRUE(all.empty()) << all;
}

// Landscape screens from 5:3 to 21:9 and 4:3, the templates' own ratio.
TEST(HUDPeltoShopPagesText, ShopFitsEveryLandscapeScreenInAnyLanguage) {
    const std::string all = ScreenFitFaults({{1024, 600}, {800, 480}, {1024, 768}, {1920, 1080}, {2560, 1080}},
                                            [](PagesShop& shop, const PagesDisplay&, std::string* out) {
                                                if (shop.flow.Var(kBuildShop, "bIsPortrait") != "b:0") {
                                                    *out += "the shop is not in landscape\n";
                                                }
                                            });
    EXPECT_TRUE(all.empty()) << all;
}

// Screens narrower than the layouts are made for (a 19.5:9 phone, a square
// screen in landscape): the shop keeps the widths of the narrowest ratio
// it fits, so nothing of a page or the bar reaches past the screen's sides.
TEST(HUDPeltoShopPagesText, ShopStaysInsideNarrowerScreens) {
    std::string all;
    for (const PagesDisplay& display : {PagesDisplay{1080, 2340}, PagesDisplay{1080, 1080}}) {
        const auto screen = [](PagesShop& shop, const std::string&, std::string* out) {
            std::string faults;
            ScreenFaults(shop, "", &faults);
            std::istringstream lines(faults);
            for (std::string line; std::getline(lines, line);) {
                if (line.find("reaches past the screen's sides") != std::string::npos) {
                    *out += line + "\n";
                }
            }
        };
        const std::string faults = PagesFaults("eng", display, {}, screen);
        std::istringstream lines(faults);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("reaches past the screen's sides") != std::string::npos) {
                all += line + "\n";
            }
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}

// The badges of the category tiles (each tile's promotion and sale
// badges, shown or not: the day's offers decide which show): none reaches
// over a badge of another tile, on landscape and portrait displays.
TEST(HUDPeltoShopPagesText, TileBadgesStayClearOfOtherTilesBadges) {
    std::string all;
    for (const PagesDisplay& display : {PagesDisplay{1024, 600}, PagesDisplay{1024, 768}, PagesDisplay{1280, 720},
                                        PagesDisplay{600, 1024}, PagesDisplay{768, 1024}, PagesDisplay{1080, 1920}}) {
        PagesShop shop("eng", display);
        shop.Create();
        struct Badge {
            std::string tile, tag;
            hud_text_fit::Box box;
        };
        std::vector<Badge> badges;
        for (u32 i = 0; i < shop.Tree().GetComponentCount(); ++i) {
            const HUDElement* c = shop.Tree().GetComponentAt(i);
            const std::string tag = shop.TagOf(c);
            for (const std::string badge : {"IconPromo_CtrPct", "IconSales_CtrPct"}) {
                if (tag.find("CategoryList_Btn_") != std::string::npos && FitEndsWith(tag, badge)) {
                    badges.push_back({tag.substr(0, tag.size() - badge.size()), tag, FitBoxOf(shop.Tree(), c)});
                }
            }
        }
        // Two badges on each of the sample's seven tiles.
        EXPECT_GE(badges.size(), 14u);
        constexpr float kSliver = 1e-3f;
        for (size_t a = 0; a < badges.size(); ++a) {
            for (size_t b = a + 1; b < badges.size(); ++b) {
                const hud_text_fit::Box& p = badges[a].box;
                const hud_text_fit::Box& q = badges[b].box;
                if (badges[a].tile != badges[b].tile &&
                    std::min(p.right, q.right) - std::max(p.left, q.left) > kSliver &&
                    std::min(p.top, q.top) - std::max(p.bottom, q.bottom) > kSliver) {
                    all += std::to_string(display.width) + "x" + std::to_string(display.height) + ": " + badges[a].tag +
                           " and " + badges[b].tag + " overlap\n";
                }
            }
        }
    }
    EXPECT_TRUE(all.empty()) << all;
}

}  // namespace hud_pelto_shop_pages_text_test
