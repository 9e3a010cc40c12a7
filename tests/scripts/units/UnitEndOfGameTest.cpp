// The kind models' reactions to the end of the game, their material change
// and the debug switch that shows or hides every unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

// Ignored at the kind's code (priests 5, the others 4; the urn carrier
// also with only the urn left); supervisor and priests store nGameState;
// the state is posted after a draw in [0, 0.5). A priest carried by a
// wave (code 4) still reacts.
TEST(UnitEndOfGame, DefeatAndVictory) {
    struct Case {
        const char* type;
        float code;
        bool onlyUrn;
        bool reacts;
        bool stores;
    };
    const Case cases[] = {{"Worker", 1, false, true, false},      {"Worker", 4, false, false, false},
                          {"SuperWorker", 1, false, true, false}, {"SuperWorker", 4, false, false, false},
                          {"Supervisor", 2, false, true, true},   {"Supervisor", 4, false, false, true},
                          {"Urn", 1, false, true, false},         {"Urn", 4, false, false, false},
                          {"Urn", 1, true, false, false},         {"Priest", 4, false, true, true},
                          {"Priest", 5, false, false, true},      {"SuperPriest", 1, false, true, true},
                          {"SuperPriest", 5, false, false, true}};
    for (const Case& c : cases) {
        for (const bool victory : {false, true}) {
            KindWorld w;
            Object* unit = w.Make(c.type);
            const std::string idle = w.State(unit);
            const std::string what = std::string(c.type) + " " + std::to_string(c.code) + (c.onlyUrn ? " urn" : "") +
                                     (victory ? " victory" : " defeat");
            w.Set(unit, "nCharacterState", Arg::Number(c.code));
            w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
            w.Set(unit, "nGameState", Arg::Number(-1));
            w.flow.TraceSlots({Slot::math_random});
            w.flow.QueueRandom({0.25f});
            w.flow.SendTo(unit, w.KindOf(unit), victory ? "onVictory" : "onDefeat");
            w.flow.Tick();
            EXPECT_EQ(w.flow.TraceTexts("call math.random("),
                      c.reacts ? Texts{"call math.random(n:0, n:0.5)"} : Texts{})
                << what;
            if (c.stores) {
                EXPECT_EQ(w.Number(unit, "nGameState"), c.reacts ? (victory ? 1.0f : 0.0f) : -1.0f) << what;
            } else if (w.Var(unit, "nGameState").rfind("n:", 0) == 0) {
                EXPECT_EQ(w.Number(unit, "nGameState"), -1.0f) << what;
            }
            w.flow.RunFor(0.2f);
            EXPECT_EQ(w.State(unit), idle) << what;
            w.flow.RunFor(0.1f);
            EXPECT_EQ(w.State(unit), c.reacts ? (victory ? "toVictory" : "toDefeat") : idle) << what;
        }
    }
}

// onChangeMaterial overrides the body's material and makes it the default,
// so a bolt death and the removal bring it back; carried objects keep
// theirs; a name that is not a text is refused.
TEST(UnitEndOfGame, MaterialSurvivesABoltDeath) {
    for (const char* type : {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.flow.TraceSlots({Slot::shape_overrideMeshMaterial});
        w.flow.SendTo(unit, w.KindOf(unit), "onChangeMaterial", {Arg::Text("GoldMat")});
        w.flow.Tick();
        EXPECT_EQ(w.flow.TraceTexts("call shape.overrideMeshMaterial("),
                  (Texts{"call shape.overrideMeshMaterial(" + w.O(mesh) + ", s:GoldMat)"}))
            << type;
        EXPECT_EQ(w.Var(unit, "sDefaultMaterialName"), "s:GoldMat") << type;
        // The bolt's death look (the priests' bolt clip is 9), then the
        // removal's reset.
        const bool priest = std::string(type).find("Priest") != std::string::npos;
        w.Set(unit, "nCurrentClipIndex", Arg::Number(priest ? 9.0f : 2.0f));
        w.Enter(unit, std::string(type) == "Urn" ? "dying" : "Dying");
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onReset");
        w.flow.Tick();
        EXPECT_EQ(w.Calls("shape.overrideMeshMaterial", mesh),
                  (Texts{"call shape.overrideMeshMaterial(" + w.O(mesh) + ", s:GoldMat)"}))
            << type;

        w.flow.ClearTrace();
        w.level.ClearLog();
        for (const Arg& bad : {Arg::Nil(), Arg::Number(3), Arg::Boolean(true)}) {
            w.flow.SendTo(unit, w.KindOf(unit), "onChangeMaterial", {bad});
            w.flow.Tick();
        }
        EXPECT_TRUE(w.flow.TraceTexts("call shape.overrideMeshMaterial(").empty()) << type;
        EXPECT_EQ(w.Var(unit, "sDefaultMaterialName"), "s:GoldMat") << type;
        EXPECT_EQ(w.level.Log(LogRecorder::kError).size(), 3u) << type;
    }
}

// The worker's stone follows the body, also when it is disabled; the
// priest's staff follows his.
TEST(UnitEndOfGame, SetCharacterVisible) {
    struct Case {
        const char* type;
        const char* carried;
    };
    for (const Case& c : {Case{"Worker", "hStone"}, Case{"Priest", "hStaff"}}) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* carried = KindWorld::Part(unit, {0, 1});
        ASSERT_EQ(w.Var(unit, c.carried), w.O(carried)) << c.type;
        w.Set(unit, "bSecondaryObjectDisable", Arg::Boolean(true));
        for (const bool visible : {false, true}) {
            w.flow.SendTo(unit, w.KindOf(unit), "onSetCharacterVisible", {Arg::Boolean(visible)});
            w.flow.Tick();
            EXPECT_EQ(w.Visible(mesh), visible) << c.type;
            EXPECT_EQ(w.Visible(carried), visible) << c.type;
        }
    }
}
