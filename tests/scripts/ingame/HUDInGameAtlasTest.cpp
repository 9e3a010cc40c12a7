// HUDInGame's GUI atlas walk over a panel: sprite keys from tags and
// arcanes, the arc and indicator rules, and its messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/GuiAtlasWriter.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// The session lookup is a chain: "LevelVariables" answers 21, "Player1" asked under 21 answers 22,
// and the arcane strings are answered under 22 alone. The two numbers must differ, or a read at
// the wrong level would still find an answer.
constexpr float kAtlasLevel = 21.0f;
constexpr float kPlayer1 = 22.0f;

// A power panel: leaves, a nested group, arcs and selection indicators.
const char* kPanel =
    "component Container container\n"
    "component Btn_ContainerPct_A1P2On container\nparent Container\n"
    "component Group container\nparent Container\n"
    "component Highlight_ContainerPct_Glow container\nparent Group\n"
    "component Armature_ContainerPct_A2P1 container\nparent Group\n"
    "component Container_Multiplier container\nparent Container\n"
    "component Ring_Highlight container\nparent Container\nshape 1\n"
    "component Icon_A1Selected container\nparent Container\n"
    "component Icon_A2Selected container\nparent Container\n"
    "component Plain container\nparent Container\n";

class HUDInGameAtlas : public ::testing::Test {
public:
    // The session answers go in before the model is attached, so whatever it reads on its first
    // tick already comes from them. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 0 && a[0] == "LevelVariables") {
                r[0] = OVXX::N(kAtlasLevel);
            } else if (count > 1 && a[0] == "Player1" && a[1] == kAtlasLevel) {
                r[0] = OVXX::N(kPlayer1);
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionString", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kPlayer1) {
                // Arcane 1 answers "2" and arcane 2 answers "3"; another key keeps the nil already
                // stored in r[0].
                r[0] = a[1] == "nSelectedArcane1" ? OVXX::S("2") : a[1] == "nSelectedArcane2" ? OVXX::S("3") : r[0];
            }
            return 1;
        });
        ASSERT_TRUE(flow.AddHUDTemplate("PanelTest", kPanel));
        flow.Attach(kHUDInGame);
        flow.Tick();
        ScriptTestHost::Scope scope(flow.Host());
        // The last text becomes the tag prefix, so Container in the template is reached as
        // Powers.Container.
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S("PanelTest"), OVXX::S("Powers")}, true);
    }

    // Runs one load and one walk. An empty atlas text adds no resource and loads the name NoAtlas,
    // which takes the failure path; an empty texture is handed on as nil, not as empty text.
    void Apply(const std::string& atlas, const std::string& container, const std::string& texture) {
        if (!atlas.empty()) {
            flow.AddXMLResource("AtlasTest", atlas);
        }
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame m;
            // The atlas has to be loaded before the walk, which looks its sprites up by the tags
            // it meets.
            m.loadGUIData(OVXX::S(atlas.empty() ? "NoAtlas" : "AtlasTest"));
            m.applyGUIAtlasToContainer(OVXX::S(container.c_str()), OVXX::N(1.0f), OVXX::S(""),
                                       texture.empty() ? OVXX::kNil : OVXX::S(texture.c_str()));
        });
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Resolves the tag to a component, then returns the numbers the slot gives for it: two for a
    // UV pair, one for an angle or a shape type.
    std::vector<float> Get(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(slot, {c}).Numbers();
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue();
    }
    // Counts lines that match the text exactly and in full, so an expected 1 also rules out a
    // repeated message.
    int Logged(const std::string& text) {
        int n = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            n += line == text ? 1 : 0;
        }
        return n;
    }

    FlowModelHost flow;
};

GuiAtlasWriter Sheet() {
    GuiAtlasWriter atlas;
    // The four texts are the U and V offset, then the U and V scale. Other.png matches no tag of
    // the panel, and the "0x0" offset of the armature entry has to be read as 0.
    atlas.Add("Other.png", "0.9", "0.9", "0.1", "0.1")
        .Add("Btn_Container_2P2On.png", "0.25", "0.5", "0.125", "0.25")
        .Add("Highlight_Container_Glow.png", "0.5", "0", "0.25", "0.5")
        .Add("Armature_Container_3.png", "0x0", "0.75", "0.5", "0.125");
    return atlas;
}

}  // namespace

TEST_F(HUDInGameAtlas, WalkAppliesSpritesArcsAndHidesIndicators) {
    // The trace is cleared after SetUp, so the count at the end of the test covers this walk
    // alone.
    flow.TraceSlots({Slot::hud_setComponentBackgroundImage});
    flow.ClearTrace();
    Apply(Sheet().Text(), "Powers.Container", "HUDInGameArcane1GUI");
    // Arcane 1 is "2": Btn_ContainerPct_A1P2On takes Btn_Container_2P2On.png.
    EXPECT_EQ(Get(Slot::hud_getComponentBackgroundImageUVOffset, "Powers.Btn_ContainerPct_A1P2On"),
              (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(Get(Slot::hud_getComponentBackgroundImageUVScale, "Powers.Btn_ContainerPct_A1P2On"),
              (std::vector<float>{0.125f, 0.25f}));
    // Nested: "ContainerPct" wins over "Highlight"; "Armature" drops P1.
    EXPECT_EQ(Get(Slot::hud_getComponentBackgroundImageUVOffset, "Powers.Highlight_ContainerPct_Glow"),
              (std::vector<float>{0.5f, 0.0f}));
    // This tag also contains "Highlight", but it must not get the 90 degree arc that
    // Ring_Highlight gets below. The comparison is written out because just this one value is
    // excluded.
    EXPECT_EQ(Get(Slot::hud_getComponentShapeEllipseStartAngle, "Powers.Highlight_ContainerPct_Glow")[0] == 90.0f,
              false);
    // A2 selects arcane 2, which is "3", so the key is Armature_Container_3.png and the offset is
    // its 0x0 and 0.75.
    EXPECT_EQ(Get(Slot::hud_getComponentBackgroundImageUVOffset, "Powers.Armature_ContainerPct_A2P1"),
              (std::vector<float>{0.0f, 0.75f}));
    // Arcs: the multiplier is an empty ellipse arc, the highlight keeps its
    // shape.
    EXPECT_EQ(Get(Slot::hud_getComponentShapeType, "Powers.Container_Multiplier"), (std::vector<float>{2}));
    // Start and end are equal, so the arc covers nothing. The tolerance allows for float rounding.
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseStartAngle, "Powers.Container_Multiplier")[0], 85.0f, 1e-3f);
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseEndAngle, "Powers.Container_Multiplier")[0], 85.0f, 1e-3f);
    EXPECT_EQ(Get(Slot::hud_getComponentShapeType, "Powers.Ring_Highlight"), (std::vector<float>{1}));
    // A highlight is emptied in the same way, but at 90 degrees instead of 85.
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseStartAngle, "Powers.Ring_Highlight")[0], 90.0f, 1e-3f);
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseEndAngle, "Powers.Ring_Highlight")[0], 90.0f, 1e-3f);
    EXPECT_FALSE(Visible("Powers.Icon_A1Selected"));
    EXPECT_FALSE(Visible("Powers.Icon_A2Selected"));
    // Plain matches none of the rules and stays visible, which shows that the walk hides the
    // indicators and not the whole panel.
    EXPECT_TRUE(Visible("Powers.Plain"));
    // The texture goes to the three components that found a sprite.
    EXPECT_EQ(flow.TraceTexts("call hud.setComponentBackgroundImage(").size(), 3u);
}

TEST_F(HUDInGameAtlas, MissingPartsAreLoggedAndTheWalkGoesOn) {
    struct Case {
        const char* name;
        std::string atlas;
        std::string container;
        Texts lines;
    };
    // Both cases run on one fixture, so the effects of the first are still there in the second.
    // The first reaches the panel without sprites; the second has sprites but never finds a
    // container to walk.
    const std::vector<Case> cases = {
        {"no atlas",
         "",
         "Powers.Container",
         {"[HUD] Erreur de chargement du fichier de GUI NoAtlas", "[HUD] HUDManagerAI: cannot load GUI"}},
        {"no container", Sheet().Text(), "Ulti.Container", {"[HUD] HUDManagerAI: component Ulti.Container not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.atlas, c.container, "");
        for (const std::string& line : c.lines) {
            EXPECT_EQ(Logged(line), 1) << line;
        }
    }
    // Without an atlas the arcs are still shaped and no sprite is applied.
    EXPECT_EQ(Get(Slot::hud_getComponentShapeType, "Powers.Container_Multiplier"), (std::vector<float>{2}));
    // The scale is still 1 by 1 after both cases: the first had no sprite to apply, and the
    // second, though its atlas holds one for this button, asked for a container that does not
    // exist.
    EXPECT_EQ(Get(Slot::hud_getComponentBackgroundImageUVScale, "Powers.Btn_ContainerPct_A1P2On"),
              (std::vector<float>{1, 1}));

    flow.RunAs(kHUDInGame, [] {
        HUDInGame m;
        // Empty text and nil are both refused with a nil result and a log line, not with a
        // failure.
        EXPECT_EQ(m.findGUIAtlasSprite(OVXX::S(""), OVXX::kNil).type, Value::kTypeNil);
        EXPECT_EQ(m.findGUIAtlasSprite(OVXX::kNil, OVXX::kNil).type, Value::kTypeNil);
    });
    // The trailing space belongs to the message, since Logged compares whole lines. Two means one
    // line for each call above and none from the earlier walks.
    EXPECT_EQ(Logged("sSpriteName is nil or have no text "), 2);
}
