#pragma once

// The shop's screens built on the flow host's real HUD tree, from the
// sample pack's templates (tools/packbuilder/data/<name>.txt, so a
// template missing a tag the shop names fails here too), with the fixed
// font under the sample font names, localised texts "<id>" and the
// economy answering every pack as buyable but those it is told of.

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../tools/packbuilder/SampleMenus.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "SDK/OVXXSDK.h"
#include "ShopHUDHost.h"
#include "shop/InAppManagerAI.h"
#include "shop/ShopHelpers.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/ShopFixtures.h"

namespace shop_build_test {

using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;
using Map = std::map<std::string, std::string>;

inline constexpr const char* kBuildShop = "HUDPeltoShopAI";
// The fonts the sample's shop templates name.
inline constexpr const char* kSampleFonts[] = {"Basic_Comical_NC", "Dalek_Stroke"};

inline std::string SampleTemplateText(const std::string& name) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// The sample's English texts by id (<id txt="text"/>).
inline Map SampleEnglishTexts() {
    return sample_data::LanguageTexts("TextData_eng.xml");
}

// A display the shop is started on (0x0: none brought up).
struct Display {
    u16 width = 0, height = 0;
};

class ShopBuildHost : public shop_hud_test::ShopHUDHost {
public:
    // The configuration installed and the shop's data loaded; templates
    // named in `skip` are left out of the HUD's resources. A display given
    // is brought up before the shop starts, as the game's is, so that the
    // shop takes its orientation from it.
    explicit ShopBuildHost(const std::string& configuration = shop_fixtures::BuildConfiguration(),
                           const std::set<std::string>& skip = {}, const std::string& icons = shop_fixtures::kShopIcons,
                           Display display = {}) {
        for (const char* font : kSampleFonts) {
            EXPECT_TRUE(flow.AddFixedFont(font, 0.1f));
        }
        for (const char* name : sample_pack::kShopHUDs) {
            if (skip.count(name) == 0) {
                EXPECT_TRUE(flow.AddHUDTemplate(name, SampleTemplateText(name))) << name;
            }
        }
        flow.OverridePackage("PeltoShop", "isPackBuyable", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            r[0] = OVXX::N(id != nullptr && missing.count(id) != 0 ? 1.0f : 0.0f);
            r[1] = OVXX::kNil;
            return 2;
        });
        shop_fixtures::InstallShopConfiguration(flow, configuration, icons);
        if (display.width != 0 && display.height != 0) {
            EXPECT_TRUE(flow.SetViewport(display.width, display.height));
            // The tree's ratio as the game's viewport gives it: the shop
            // fits its labels through the tree's line counts.
            flow.MainUser()->hudTree->SetAspectRatio(static_cast<float>(display.width) / display.height);
        }
        flow.Send(kBuildShop, "onStart");
        flow.Flush();
        flow.Host().GetLog().Clear();
    }
    void SetPortrait(bool portrait) { flow.SetVar(kBuildShop, "bIsPortrait", FlowModelHost::Arg::Boolean(portrait)); }
    void Create() {
        flow.Send(kBuildShop, "onCreatePeltoShop");
        flow.Flush();
    }
    void Destroy() {
        flow.Send(kBuildShop, "onDestroyPeltoShop");
        flow.Flush();
    }

    // A hashtable variable as key -> described value.
    Map Table(const char* variable) {
        Map map;
        Run([&](HUDPeltoShopAI& shop) {
            const Value table = shop.GetVariable(OVXX::S(variable));
            const float size = OVXX::hashtable.getSize(table).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                const Value key = OVXX::hashtable.getKeyAt(table, OVXX::N(i));
                map[key.ToString() != nullptr ? key.ToString() : ""] =
                    shop_fixtures::Describe(OVXX::hashtable.getAt(table, OVXX::N(i)));
            }
        });
        return map;
    }
    // The shop's log lines (its tags), in order.
    Texts ShopLog() {
        Texts lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            for (const char* tag :
                 {"[HUD-PELTOSHOP]", "[HUD - PeltoShop]", "[HUD Shop]", "[HUD PeltoShop]", "HUDPeltoShop]"}) {
                if (line.rfind(tag, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }
    // The user's HUD components' tags, in the tree's order.
    Texts Tags() {
        Texts tags;
        const HUDTree* tree = flow.MainUser()->hudTree;
        for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
            const char* tag = tree->GetComponentTag(tree->GetComponentAt(i));
            tags.push_back(tag != nullptr ? tag : "");
        }
        return tags;
    }
    // The tags of the components drawn: visible, and every container
    // above them too.
    Texts VisibleTags() {
        Texts visible;
        const Texts tags = Tags();
        Run([&](HUDPeltoShopAI&) {
            for (const std::string& tag : tags) {
                bool shown = true;
                for (Value c = C(tag); shown && c.type != Value::kTypeNil; c = OVXX::hud.getComponentContainer(c)) {
                    shown = OVXX::hud.isComponentVisible(c).IsTrue();
                }
                if (shown) {
                    visible.push_back(tag);
                }
            }
        });
        return visible;
    }
    // The tag of the component's container ("" for none).
    std::string ParentOf(const std::string& tag) {
        std::string parent;
        Run([&](HUDPeltoShopAI&) { parent = TagOf(OVXX::hud.getComponentContainer(C(tag))); });
        return parent;
    }
    float ZOrder(const std::string& tag) {
        float z = -1.0f;
        Run([&](HUDPeltoShopAI&) { z = OVXX::hud.getComponentZOrder(C(tag)).ToNumber(); });
        return z;
    }

    // peltoTools.getLocalizedText answers an id with its text in `texts`
    // (which outlives the host), an unknown id with itself.
    void AnswerTexts(const Map& texts) {
        flow.OverridePackage("peltoTools", "getLocalizedText", [this, &texts](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? texts.find(id) : texts.end();
            r[0] = found != texts.end() ? flow.Host().S(found->second) : (id != nullptr ? a[0] : OVXX::kNil);
            return 1;
        });
    }

    // Pack ids isPackBuyable answers kBuyableResult_Not_Exist for.
    std::set<std::string> missing = {"Pack_Ghost"};
};

// The widest prices a pack shows: its price and its catalogue price, each
// of four digits.
inline constexpr float kWidestPrice = 1888.0f;
inline constexpr float kWidestOldPrice = 8888.0f;

// The sample shop as the pack ships it: its configuration, its icons, its
// font in place of the fixed one under the shop's font names, and the
// texts of one of its language files, started on the display.
class SampleTextsShop : public ShopBuildHost {
public:
    SampleTextsShop(const std::string& language, Display display)
        : ShopBuildHost(sample_data::Text("Business/HUDConfig.xml"), {}, sample_data::Text("PeltoShopIcon.xml"),
                        display),
          mTexts(sample_data::LanguageTexts("TextData_" + language + ".xml")) {
        missing.clear();
        std::string error;
        EXPECT_TRUE(sample_data::WriteFontAs({"Basic_Comical_NC", "Dalek_Stroke"}, &error)) << error;
        AnswerTexts(mTexts);
    }

    const HUDTree& Tree() { return *flow.MainUser()->hudTree; }
    std::string TagOf(const HUDElement* c) {
        const char* tag = Tree().GetComponentTag(c);
        return tag != nullptr ? tag : "?";
    }
    // Drawn: visible and opaque, and every container above it too.
    static bool Shown(const HUDElement* c) {
        for (; c != nullptr; c = c->GetParent()) {
            if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
                return false;
            }
        }
        return true;
    }

    // The sample economy on the sample day (its promotion and its sale),
    // InAppManagerAI started on it, before the shop is built. `widest`:
    // every pack bought with korvas costs four digits and is on sale from
    // a catalogue price of four digits.
    void StartTheSampleDay(bool widest) {
        shop_fixtures::SetDate(flow, 7, 3, 2013);
        const std::string eco = sample_data::Text("Business/EcoModel.xml");
        shop_fixtures::Catalogue catalogue{eco, sample_data::Text("Business/PackDescription.xml")};
        catalogue.hudConfig = sample_data::Text("Business/HUDConfig.xml");
        catalogue.promos = sample_data::Text("Business/Promos.xml");
        shop_fixtures::InstallCatalogue(flow, catalogue);
        shop_fixtures::InstallMarketDocuments(flow);
        std::vector<std::string> korvasPacks;
        const std::regex sold("PackId=\"([A-Za-z0-9_]+)\" MoneyUsed=\"Korvas\"");
        for (std::sregex_iterator it(eco.begin(), eco.end(), sold), end; it != end; ++it) {
            korvasPacks.push_back((*it)[1]);
        }
        EXPECT_GE(korvasPacks.size(), 10u);
        if (widest) {
            flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32 count, const Value* a, Value* r) {
                const char* id = count > 0 ? a[0].ToString() : nullptr;
                const bool store = id != nullptr && std::string(id).rfind("Korvas", 0) == 0;
                r[0] = OVXX::N(store ? -1.0f : kWidestPrice);
                r[1] = flow.Host().S(store ? "$1337" : "Korvas");
                return 2;
            });
        }
        EXPECT_NE(flow.Attach("InAppManagerAI"), nullptr);
        flow.Tick();
        if (widest) {
            flow.RunAs("InAppManagerAI", [&] {
                InAppManagerAI model;
                const Value changed = model.GetVariable(OVXX::S("htPackSoldedOrPromoted"));
                for (const std::string& pack : korvasPacks) {
                    shop_helpers::Put(changed, flow.Host().S(pack), OVXX::N(kWidestOldPrice));
                }
            });
        }
        flow.Host().GetLog().Clear();
    }

private:
    Map mTexts;
};

// The sample shop with the sample economy on the sample day (its promotion
// and its sale), InAppManagerAI started on it. `widest`: every pack bought
// with korvas costs four digits and is on sale from a catalogue price of
// four digits.
class SampleDayShop : public SampleTextsShop {
public:
    SampleDayShop(const std::string& language, Display display, bool widest) : SampleTextsShop(language, display) {
        StartTheSampleDay(widest);
    }
};

}  // namespace shop_build_test
