// Opening the shop builds every screen in one frame: buildShopScreens of
// the shop model for a generated structure of 100 items of 3 packs each
// (ten item lists of ten items under one home category list), headless on
// the flow host with the sample pack's shop templates, against one
// hud.newTemplateInstance of a template that already holds the same final
// components (their kinds and containers). Each run's screens are torn
// down outside the timing.

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/packbuilder/SampleMenus.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "SDK/OVXXSDK.h"
#include "shop/HUDPeltoShopAI.h"
#include "support/FlowModelHost.h"
#include "support/PNGImage.h"
#include "support/ShopFixtures.h"

namespace {

// Two benchmarks share the Shop fixture, whose constructor prepares the flow host, attaches the
// model and sends onStart before timing begins. The first times Build alone. The second builds
// once, has FinalTemplate turn the finished tree into template text, registers that text and times
// a single instancing of it. In both loops the component count is checked and the screens are
// removed while the timer is paused, so each iteration starts after a teardown.
constexpr const char* kShop = "HUDPeltoShopAI";
constexpr int kLists = 10;
constexpr int kItemsPerList = 10;
constexpr int kPacksPerItem = 3;

// Binary mode keeps the template's bytes as they are on disk. A file that does not open gives an
// empty string, since nothing is inserted into the stream.
std::string TemplateText(const std::string& name) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated configuration: items Item<n> with packs Pack<n>_<k>.
std::string GeneratedConfiguration() {
    // Item definitions and the list structure are written in one pass into two strings, because an
    // ItemOffer refers to its item by Name and both sides must use the same number.
    std::string items = "  <ItemDescription>\n";
    std::string structure = "<CategoryList Name=\"Home\" HomeScreen=\"true\" Formation=\"5 5\">\n";
    for (int list = 0; list < kLists; ++list) {
        structure += "<ItemList Name=\"List" + std::to_string(list) + "\" LocId=\"lbl_list\" Icon=\"Icon_Shield\">\n";
        for (int i = 0; i < kItemsPerList; ++i) {
            // The running number is unique across lists: list 3, position 4 gives 34, hence Item34
            // with packs Pack34_0 to Pack34_2.
            const std::string n = std::to_string(list * kItemsPerList + i);
            items += "<Item Name=\"Item" + n +
                     "\" LocId=\"lbl_item\" Desc=\"lbl_item_desc\" Icon=\"Icon_Shield\" "
                     "GamePlayItem=\"Item" +
                     n + "\" Type=\"Consumable\">\n";
            for (int k = 0; k < kPacksPerItem; ++k) {
                const std::string pack = "Pack" + n + "_" + std::to_string(k);
                items += "<Pack PackId=\"" + pack + "\" Desc=\"d\" Icon=\"Icon_Shield1\" LocId=\"l\"/>\n";
            }
            items += "</Item>\n";
            structure += "<ItemOffer Name=\"Item" + n + "\"/>\n";
        }
        structure += "</ItemList>\n";
    }
    structure += "</CategoryList>\n";
    // The ItemDescription element opened at the top stays open through both loops and is closed
    // only here.
    return shop_fixtures::ShopConfigurationWith(
        {shop_fixtures::kShopData, items + "  </ItemDescription>\n", shop_fixtures::StructureSection(structure)});
}

struct Shop {
    // Fonts, templates, the package override and the configuration are all in place before the
    // model is attached and onStart is sent, so the start handler runs against a complete setup.
    Shop() {
        for (const char* font : {"Basic_Comical_NC", "Dalek_Stroke"}) {
            flow.AddFixedFont(font, 0.1f);
        }
        for (const char* name : sample_pack::kShopHUDs) {
            flow.AddHUDTemplate(name, TemplateText(name));
        }
        // The answer is the same for every pack: the number 0 followed by nil. The returned 2 is
        // the number of result slots filled and must match the writes to r.
        flow.OverridePackage("PeltoShop", "isPackBuyable", [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
            r[0] = OVXX::N(0.0f);
            r[1] = OVXX::kNil;
            return 2;
        });
        shop_fixtures::InstallShopConfiguration(flow, GeneratedConfiguration());
        flow.Attach(kShop);
        flow.Send(kShop, "onStart");
        flow.Flush();
    }
    // Build and Destroy each construct their own HUDPeltoShopAI inside RunAs, so whatever Destroy
    // needs to find the screens has to live in the host and not in the C++ object.
    void Build() {
        flow.RunAs(kShop, [] {
            HUDPeltoShopAI shop;
            shop.buildShopScreens();
        });
    }
    void Destroy() {
        flow.RunAs(kShop, [] {
            HUDPeltoShopAI shop;
            shop.destroyShop();
        });
    }
    // Counts the components of the main user's whole tree, not just the shop's own, so anything
    // left over from an earlier run would show up here.
    u32 Count() const { return flow.MainUser()->hudTree->GetComponentCount(); }
    FlowModelHost flow;
};

// A template of the built tree's components: kind and container each.
std::string FinalTemplate(Shop& shop) {
    const HUDTree* tree = shop.flow.MainUser()->hudTree;
    // Maps a component's tag to its generated name C<i>. The map is filled completely before any
    // text is written, so a child can name a parent that comes later in tree order.
    std::map<std::string, std::string> names;
    std::vector<std::string> tags;
    for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
        const char* tag = tree->GetComponentTag(tree->GetComponentAt(i));
        tags.push_back(tag != nullptr ? tag : "");
        names[tags.back()] = "C" + std::to_string(i);
    }
    std::string text;
    shop.flow.RunAs(kShop, [&] {
        OVXX::AIModel self;
        const OVXX::AIVariable u = self.GetLinkedUser();
        for (const std::string& tag : tags) {
            const OVXX::AIVariable c = OVXX::hud.getComponent(u, OVXX::S(tag.c_str()));
            // Writes the kind as a number under the generated name. A component at index 4 inside
            // the one at index 1 gives a "component C4" line with its kind, then "parent C1".
            text += "component " + names[tag] + " " +
                    std::to_string(static_cast<int>(OVXX::hud.getComponentType(c).ToNumber())) + "\n";
            const OVXX::AIVariable parent = OVXX::hud.getComponentTag(OVXX::hud.getComponentContainer(c));
            // A component whose container has no string tag, or a tag outside the collected ones,
            // gets no parent line and so stands as a root in the template.
            if (parent.type == OVXX::AIVariable::kTypeString && names.count(parent.ToString()) != 0) {
                text += "parent " + names[parent.ToString()] + "\n";
            }
        }
    });
    return text;
}

}  // namespace

static void Ours_BuildShopScreens(benchmark::State& state) {
    Shop shop;
    for (auto _ : state) {
        shop.Build();
        state.PauseTiming();
        if (shop.Count() == 0) {
            state.SkipWithError("the shop built nothing");
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            break;
        }
        shop.Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(Ours_BuildShopScreens)->Unit(benchmark::kMillisecond);

static void Peer_BuildShopScreens(benchmark::State& state) {
    Shop shop;
    shop.Build();
    // The loop below compares the tree with this count after each instancing, so it must be taken
    // while the shop is still built, and Destroy must leave nothing behind.
    const u32 built = shop.Count();
    // FinalTemplate reads the live tree, so this has to come before Destroy. A refused template
    // ends the benchmark before its loop.
    if (!shop.flow.AddHUDTemplate("HUDShopBuilt", FinalTemplate(shop))) {
        state.SkipWithError("the built tree's template is refused");
        return;
    }
    shop.Destroy();
    for (auto _ : state) {
        shop.flow.RunAs(kShop, [] {
            OVXX::AIModel self;
            // "P" identifies the instance, and the teardown below must pass the same string to
            // remove it.
            OVXX::hud.newTemplateInstance(self.GetLinkedUser(), OVXX::S("HUDShopBuilt"), OVXX::S("P"));
        });
        state.PauseTiming();
        if (shop.Count() != built) {
            state.SkipWithError("the template does not hold the built components");
            break;
        }
        shop.flow.RunAs(kShop, [] {
            OVXX::AIModel self;
            OVXX::hud.destroyTemplateInstance(self.GetLinkedUser(), OVXX::S("P"));
        });
        state.ResumeTiming();
    }
}
BENCHMARK(Peer_BuildShopScreens)->Unit(benchmark::kMillisecond);
