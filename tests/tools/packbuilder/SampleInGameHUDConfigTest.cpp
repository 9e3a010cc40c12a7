// The sample pack's in-game HUD sets: the configuration document and the
// placement and HUD templates it names, loaded by the real in-game HUD
// manager on the flow host as the single-player tablet start loads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "SDK/OVXXSDK.h"
#include "SampleHUD.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"
#include "support/LentScreenInput.h"

namespace {

using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kManager = "HUDManagerInGameAI";

class SampleInGameHUDConfig : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        for (const char* name : sample_pack::kInGameHUDs) {
            std::string error;
            const std::string text = sample_pack::MenuHUDText(name, &error);
            ASSERT_FALSE(text.empty()) << error;
            ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
        }
        std::string error;
        for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
            if (path == std::string("Resources/XML/") + kInGameHUDConfig + ".xml") {
                flow.AddXMLResource(kInGameHUDConfig, std::string(bytes.begin(), bytes.end()));
                found = true;
            }
        }
        ASSERT_TRUE(found) << error;
        flow.Attach(kManager);
        flow.Tick();
        flow.SetVar(kManager, "nBaseRatio", Arg::Number(4.0f / 3.0f));
        flow.SetVar(kManager, "nCurrentRatio", Arg::Number(1024.0f / 600.0f));
        from = flow.Host().LogTexts().size();
    }

    void LoadTemplate(const char* name, const char* placement) {
        flow.Send(kManager, "onLoadTemplate",
                  {Arg::Text(name), Arg::Text(kInGameHUDConfig), Arg::Boolean(true), Arg::Text(placement)});
        flow.Flush();
    }
    std::vector<std::string> Lines() {
        const std::vector<std::string> all = flow.Host().LogTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue();
    }

    FlowModelHost flow;
    bool found = false;
    size_t from = 0;
};

// The single-player tablet set: the shared HUD of play and the touch
// player's HUDs load once each, the HUD of play is placed by its percent
// container, the placements are hidden, and no step is refused.
TEST_F(SampleInGameHUDConfig, SinglePlayerTabletSetLoadsAndPlacesTheHUD) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    flow.Send(kManager, "onLoadPlayerConfig", {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
    flow.Flush();
    LoadTemplate("BoatMiniGameTablet", "HUDMiniGameTablet");
    LoadTemplate("TipsTuto", "");

    const std::vector<std::string> lines = Lines();
    for (const char* hud : {"Hud", "Arcane1", "Arcane2", "ChangeArcane", "TabletCenter", "PassifConso"}) {
        const std::string loaded =
            std::string("[HUD] HUDManagerInGameAI: Has correctly loaded hud HUDInGame") + hud + " with prefix " + hud;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), loaded), 1) << hud;
        EXPECT_TRUE(Visible(std::string(hud) + ".Container")) << hud;
    }
    for (const std::string& line : lines) {
        for (const char* refusal : {"error", "not found", "not registered", "No placement", "No player config",
                                    "There is only", "already registered", "No template", "has no attribute"}) {
            EXPECT_EQ(line.find(refusal), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(Visible("HUDInGameSingleTablet.Container"));
    EXPECT_FALSE(Visible("HUDMiniGameTablet.Container"));
    // The placement's full-screen container at 4:3 in a 1024 x 600 view.
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    const Value root = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S("Hud.Container")}).results[0];
    const std::vector<float> size = flow.Host().Call(Slot::hud_getComponentSize, {root}).Numbers();
    ASSERT_EQ(size.size(), 2u);
    EXPECT_NEAR(size[0], 100.0f * (4.0f / 3.0f) / (1024.0f / 600.0f), 0.01f);
    EXPECT_NEAR(size[1], 100.0f, 0.01f);
}

// A touch pressed and released over the change-arcane button (bottom
// centre of the tablet set) through the platform queue, the input device
// and the tree's pointer path: the player's power manager is asked for the
// next arcane once, the idle look shows, and the pressed look comes back a
// tenth of a second later. The label over the button lets the touch through.
TEST_F(SampleInGameHUDConfig, ATouchOnTheChangeArcaneButtonStepsToTheNextArcane) {
    // Puts back what the test lends, also when an assertion ends it early.
    struct Lent {
        bool ownPlatform = false;
        LentScreenInput input;
        ~Lent() {
            input.GiveBack();
            INPDevice::ResetMotionRecord();
            if (ownPlatform) {
                Platform::Shutdown();
            }
        }
    } lent;
    lent.ownPlatform = !Platform::IsInitialized();
    if (lent.ownPlatform) {
        ASSERT_TRUE(Platform::Init());
    }
    INPDevice::ResetMotionRecord();
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    flow.Send(kManager, "onLoadPlayerConfig", {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
    flow.Flush();
    ASSERT_NE(flow.Attach("HUDInGame"), nullptr);
    flow.Tick();
    const std::string selected = "ChangeArcane.InGameChangeArcane_Button_Ok_Selected";
    const std::string idle = "ChangeArcane.InGameChangeArcane_Button_Ok_Idle";
    EXPECT_TRUE(Visible(selected));
    EXPECT_FALSE(Visible(idle));

    ASSERT_TRUE(lent.input.Lend(1024, 600));
    INPDevice* device = lent.input.Device();
    auto frame = [&] {
        device->INPDevice::Update();
        flow.MainUser()->hudTree->UpdateFromInput(false);
        flow.Tick();
    };
    // x 0, y -0.8 in screen units.
    auto post = [&](i32 code) { ASSERT_TRUE(lent.input.Post(code, 512, 540)); };
    frame();
    flow.ClearTrace();
    post(Platform::kScreenTouchDown);
    frame();
    frame();
    const std::vector<std::string> asks = flow.TraceTexts("send");
    EXPECT_EQ(std::count_if(asks.begin(), asks.end(),
                            [](const std::string& t) {
                                return t.find("PowerManagerAI.onChangeArcane(b:1)") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(asks);
    EXPECT_FALSE(Visible(selected));
    EXPECT_TRUE(Visible(idle));
    post(Platform::kScreenTouchUp);
    for (int i = 0; i < 9; ++i) {
        frame();
    }
    EXPECT_TRUE(Visible(selected));
    EXPECT_FALSE(Visible(idle));
    EXPECT_EQ(flow.TraceTexts("send").size(), asks.size()) << "the release sends nothing";
}

// What a tap at the change-arcane button's place finds: the button while
// playing, with the closed popup root and the full-screen HUD roots loaded
// after it; the results screen's bottom button once that screen is shown
// over the HUD of play, placed full height as the menu manager places it.
TEST_F(SampleInGameHUDConfig, TheResultsScreenTakesTheTapsOverTheChangeArcaneButton) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    flow.Send(kManager, "onLoadPlayerConfig", {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
    flow.Flush();
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    auto instance = [&](const char* name, const char* prefix) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
        ASSERT_TRUE(flow.Host()
                        .Call(Slot::hud_newTemplateInstance, {user, OVXX::S(name), OVXX::S(prefix)})
                        .results[0]
                        .GetBoolean())
            << name;
    };
    HUDTree* tree = flow.MainUser()->hudTree;
    auto tapped = [&] {
        const HUDElement* c = tree->GetComponentAtPoint(Vector2{0.0f, -0.8f});
        const char* tag = c != nullptr ? tree->GetComponentTag(c) : nullptr;
        return std::string(tag != nullptr ? tag : "none");
    };
    instance("HUDPopupMenuTablet", "HUDPopupMenu");
    EXPECT_EQ(tapped(), "ChangeArcane.InGameChangeArcane_Button_Ok_Selected");

    instance("HUDMenuGOSingleTablet", "HUDMenuGOSingle");
    const Value root =
        flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S("HUDMenuGOSingle.Container")}).results[0];
    const float width = 4.0f / 3.0f * 100.5f / (1024.0f / 600.0f);
    flow.Host().Call(Slot::hud_setComponentSize, {root, OVXX::N(width), OVXX::N(100.0f)}, true);
    const std::string results = tapped();
    EXPECT_EQ(results.rfind("HUDMenuGOSingle.", 0), 0u) << results;
    EXPECT_NE(results.find("_Button_"), std::string::npos) << results;
}

// The screen fade of a skipped intro or a used continue on the loaded
// tablet set: the HUD manager's fade of the placement's dark mask, half a
// second into its 1.25 speed, shows the mask on the screen (every level up
// to its root visible, though the placement itself stays hidden), part way
// to opaque, drawn after the HUD of play's roots and letting the taps
// through.
TEST_F(SampleInGameHUDConfig, TheScreenFadesDarkMaskIsDrawnOverTheHUDOfPlay) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    flow.Send(kManager, "onLoadPlayerConfig", {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
    flow.Flush();
    ASSERT_NE(flow.Attach("HUDManagerAI"), nullptr);
    flow.Tick();
    flow.Send("HUDManagerAI", "onFadeDarkMask",
              {Arg::Text("InGameSingleTablet"), Arg::Number(1.25f), Arg::Boolean(true)});
    flow.RunFor(0.5f);
    EXPECT_FALSE(Visible("HUDInGameSingleTablet.Container"));

    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    auto call = [&](Slot slot, const Value& c) { return flow.Host().Call(slot, {c}).results[0]; };
    // The root of a component, false when a level up to it is hidden.
    auto shownRoot = [&](const std::string& tag, Value* root) {
        Value c = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S(tag.c_str())}).results[0];
        bool shown = c.type != Value::kTypeNil;
        for (int depth = 0; c.type != Value::kTypeNil && depth < 32; ++depth) {
            shown = shown && call(Slot::hud_isComponentVisible, c).IsTrue();
            *root = c;
            c = call(Slot::hud_getComponentContainer, c);
        }
        return shown;
    };
    const std::string maskTag = "HUDInGameSingleTablet.InGameSingleTablet_Container_DarkMask";
    Value mask;
    ASSERT_TRUE(shownRoot(maskTag, &mask)) << "the mask is not on the screen";
    const Value component = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S(maskTag.c_str())}).results[0];
    const float opacity = call(Slot::hud_getComponentOpacity, component).ToNumber();
    EXPECT_GT(opacity, 100.0f);
    EXPECT_LT(opacity, 255.0f);
    EXPECT_TRUE(call(Slot::hud_isComponentIgnoredByPointer, component).IsTrue());
    const float maskZ = call(Slot::hud_getComponentZOrder, mask).ToNumber();
    for (const char* hud : {"Hud", "Arcane1", "Arcane2", "ChangeArcane", "TabletCenter", "PassifConso"}) {
        Value root;
        ASSERT_TRUE(shownRoot(std::string(hud) + ".Container", &root)) << hud;
        EXPECT_GT(maskZ, call(Slot::hud_getComponentZOrder, root).ToNumber()) << hud;
    }
}

// The tablet GUI atlases hold, for each of the four arcanes, the sprite of
// every part the atlas walk dresses in the slots' panels and the centre
// panel, each one whole cell of its sheet; the two slots cut the same cells
// of their shared sheet, and the sheets are power-of-two 32-bit textures.
TEST(SampleInGameAtlases, EveryArcaneHasACellForEveryDressedPart) {
    std::string error;
    std::map<std::string, std::string> documents;
    for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
        documents[path] = std::string(bytes.begin(), bytes.end());
    }
    ASSERT_TRUE(error.empty()) << error;
    std::map<std::string, std::vector<u8>> sheets;
    for (const auto& [path, bytes] : sample_pack::InGameHUDSheetFiles()) {
        sheets[path] = bytes;
    }
    const std::map<std::string, std::pair<u32, u32>> grids = {{sample_pack::kInGameArcaneSheet, {8, 8}},
                                                              {sample_pack::kInGameTabletCenterSheet, {2, 2}}};
    for (const auto& [sheet, grid] : grids) {
        const std::vector<u8>& tga = sheets["Resources/Textures/" + std::string(sheet) + ".tga"];
        ASSERT_GE(tga.size(), 18u) << sheet;
        const u32 width = tga[12] | (tga[13] << 8);
        const u32 height = tga[14] | (tga[15] << 8);
        EXPECT_EQ(tga[16], 32) << sheet;
        EXPECT_EQ(tga.size(), 18u + size_t{width} * height * 4) << sheet;
        EXPECT_TRUE(width > 0 && (width & (width - 1)) == 0 && height > 0 && (height & (height - 1)) == 0)
            << sheet << " " << width << " x " << height;
        EXPECT_EQ(width % grid.first, 0u) << sheet;
        EXPECT_EQ(height % grid.second, 0u) << sheet;
    }

    struct Atlas {
        const char* name;
        u32 columns, rows;
        std::vector<std::string> parts;  // "%" is the arcane
    };
    const std::vector<std::string> slotParts = {"_Container_%Loading",  "_Container_%P1Off",    "_Container_%P1On",
                                                "_Container_%P1Cursed", "_Container_%P2Off",    "_Container_%P2On",
                                                "_Container_%P2Cursed", "_Progress_SP%Preload", "_Progress_SP%",
                                                "_Container_SP%On",     "_Container_SP%Cursed"};
    const Atlas atlases[] = {{"InGameArcane1", 8, 8, slotParts},
                             {"InGameArcane2", 8, 8, slotParts},
                             {"InGameTabletCenter", 2, 2, {"_Container_SP%Loaded"}}};
    std::map<std::string, std::pair<int, int>> slotCells[2];
    for (const Atlas& atlas : atlases) {
        SCOPED_TRACE(atlas.name);
        const std::string& text = documents["Resources/XML/" + std::string(atlas.name) + ".xml"];
        XMLObject document;
        ASSERT_TRUE(document.Parse(text.c_str()));
        const XMLNode* root = document.GetDocumentElement();
        ASSERT_NE(root, nullptr);
        std::map<std::string, std::pair<int, int>> cells;
        std::set<std::pair<int, int>> used;
        for (u32 i = 0; i < root->GetChildCount(); ++i) {
            const XMLNode* image = root->GetChild(i);
            const char* name = image->GetAttributeValue("name");
            ASSERT_NE(name, nullptr);
            float v[4] = {};
            const char* keys[4] = {"offsetx", "offsety", "scalex", "scaley"};
            for (int k = 0; k < 4; ++k) {
                const char* value = image->GetAttributeValue(keys[k]);
                ASSERT_NE(value, nullptr) << name;
                v[k] = std::stof(value);
            }
            EXPECT_NEAR(v[2], 1.0f / atlas.columns, 1e-5f) << name;
            EXPECT_NEAR(v[3], 1.0f / atlas.rows, 1e-5f) << name;
            const float column = v[0] * atlas.columns;
            const float row = v[1] * atlas.rows;
            EXPECT_NEAR(column, std::round(column), 1e-3f) << name;
            EXPECT_NEAR(row, std::round(row), 1e-3f) << name;
            const std::pair<int, int> cell{static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row))};
            EXPECT_TRUE(cell.first >= 0 && cell.first < static_cast<int>(atlas.columns) && cell.second >= 0 &&
                        cell.second < static_cast<int>(atlas.rows))
                << name;
            EXPECT_TRUE(used.insert(cell).second) << name << " shares its cell";
            cells[name] = cell;
        }
        for (const char* arcane : {"Fire", "Water", "Earth", "Air"}) {
            for (std::string part : atlas.parts) {
                part.replace(part.find('%'), 1, arcane);
                const std::string sprite = std::string(atlas.name) + part + ".png";
                EXPECT_EQ(cells.count(sprite), 1u) << sprite;
                if (std::string(atlas.name) != "InGameTabletCenter") {
                    slotCells[atlas.name[12] - '1'][part] = cells[sprite];
                }
            }
        }
    }
    EXPECT_EQ(slotCells[0], slotCells[1]) << "the two slots cut different cells of their shared sheet";
}

// The twelve power pictures: each shows ink on a good part of its disc,
// no two look alike, and the arcane sheet's usable-look cells (P1On, P2On
// and the ultimate's "On", cells 2, 5 and 9 of the arcane's eleven) hold
// the same pictures.
TEST(SampleInGameAtlases, EveryPowerHasItsOwnPictureInTheSheet) {
    std::vector<u8> sheet;
    for (const auto& [path, bytes] : sample_pack::InGameHUDSheetFiles()) {
        if (path == std::string("Resources/Textures/") + sample_pack::kInGameArcaneSheet + ".tga") {
            sheet = bytes;
        }
    }
    ASSERT_EQ(sheet.size(), 18u + 512u * 512u * 4u);
    constexpr int kSamples = 24;
    std::vector<std::vector<std::array<u8, 4>>> pictures;
    for (u32 arcane = 0; arcane < 4; ++arcane) {
        const std::array<u8, 4> ground = sample_pack::PowerIconPixel(arcane, 0, 0.99f, 0.99f);
        for (u32 power = 0; power < 3; ++power) {
            SCOPED_TRACE(testing::Message() << "arcane " << arcane << " power " << power);
            const u32 cell = arcane * 11 + (power == 0 ? 2 : power == 1 ? 5 : 9);
            std::vector<std::array<u8, 4>> picture;
            u32 ink = 0;
            u32 unlikeSheet = 0;
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    // Texel centres of the cell's 64 x 64, rows from the top.
                    const int tx = i * 64 / kSamples + 1;
                    const int ty = j * 64 / kSamples + 1;
                    const float u = (tx + 0.5f) / 32.0f - 1.0f;
                    const float v = 1.0f - (ty + 0.5f) / 32.0f;
                    const std::array<u8, 4> rgba = sample_pack::PowerIconPixel(arcane, power, u, v);
                    picture.push_back(rgba);
                    ink += rgba != ground ? 1 : 0;
                    const size_t at =
                        18 + ((static_cast<size_t>(cell / 8) * 64 + ty) * 512 + (cell % 8) * 64 + tx) * 4;
                    const bool same = sheet[at] == rgba[2] && sheet[at + 1] == rgba[1] && sheet[at + 2] == rgba[0] &&
                                      sheet[at + 3] == rgba[3];
                    unlikeSheet += same ? 0 : 1;
                }
            }
            EXPECT_GT(ink * 8, picture.size()) << "too little ink";
            EXPECT_EQ(unlikeSheet, 0u) << "cell " << cell;
            pictures.push_back(picture);
        }
    }
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            u32 unlike = 0;
            for (size_t k = 0; k < pictures[a].size(); ++k) {
                unlike += pictures[a][k] != pictures[b][k] ? 1 : 0;
            }
            EXPECT_GT(unlike * 10, pictures[a].size()) << "pictures " << a << " and " << b << " look alike";
        }
    }
}

}  // namespace
