// Bytes as the "HUDPeltoShopStructure" section of the shop's configuration,
// beside the shop fixtures' fixed money, icon file and items. The shop
// model loads its data on the flow host with the sample pack's shop
// templates, builds its screens, destroys them and builds them again.
// Nothing may crash or hang; after the destruction no component is left and
// the second construction makes what the first made.
//
// Each input runs in a flow host of its own.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../tools/packbuilder/SampleMenus.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/HudTemplateText.h"
#include "support/PNGImage.h"
#include "support/ShopFixtures.h"

namespace {

constexpr const char* kShop = "HUDPeltoShopAI";

std::string TemplateText(const std::string& name) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shop templates' bytes, read and converted once a process: neither the
// texts nor the converter change while it runs.
const std::vector<std::pair<std::string, std::string>>& TemplateBytes() {
    static const std::vector<std::pair<std::string, std::string>> kBytes = [] {
        std::vector<std::pair<std::string, std::string>> bytes;
        for (const char* name : sample_pack::kShopHUDs) {
            std::string error;
            bytes.emplace_back(name, HudTemplateFromText(TemplateText(name), &error));
            FuzzCheck(!bytes.back().second.empty());
        }
        return bytes;
    }();
    return kBytes;
}

std::vector<std::string> Tags(FlowModelHost& flow) {
    std::vector<std::string> tags;
    const HUDTree* tree = flow.MainUser()->hudTree;
    for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
        const char* tag = tree->GetComponentTag(tree->GetComponentAt(i));
        tags.push_back(tag != nullptr ? tag : "");
    }
    // The tree's order follows its free slots, not the build.
    std::sort(tags.begin(), tags.end());
    return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string structure(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    for (const char* font : {"Basic_Comical_NC", "Dalek_Stroke"}) {
        FuzzCheck(flow.AddFixedFont(font, 0.1f));
    }
    for (const auto& [name, bytes] : TemplateBytes()) {
        flow.AddHUDTemplateBytes(name, bytes);
    }
    // Every pack exists but Pack_Ghost.
    flow.OverridePackage("PeltoShop", "isPackBuyable", [](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable* r) {
        const char* id = count > 0 ? a[0].ToString() : nullptr;
        r[0] = OVXX::N(id != nullptr && std::string(id) == "Pack_Ghost" ? 1.0f : 0.0f);
        r[1] = OVXX::kNil;
        return 2;
    });
    shop_fixtures::InstallShopConfiguration(flow, shop_fixtures::BuildConfiguration(structure));
    flow.Attach(kShop);
    flow.Send(kShop, "onStart");
    flow.Send(kShop, "onCreatePeltoShop");
    flow.Flush();
    FuzzCheck(flow.Var(kShop, "bIsShopLoaded") == "b:1");
    const std::vector<std::string> built = Tags(flow);

    flow.Send(kShop, "onDestroyPeltoShop");
    flow.Flush();
    FuzzCheck(flow.Var(kShop, "bIsShopLoaded") == "b:0");
    FuzzCheck(flow.Var(kShop, "htHUDLoaded") == "ht:0");
    FuzzCheck(Tags(flow).empty());

    flow.Send(kShop, "onCreatePeltoShop");
    flow.Flush();
    FuzzCheck(Tags(flow) == built);
    flow.Tick();
    return 0;
}
