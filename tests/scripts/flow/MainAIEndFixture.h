#pragma once

// MainAI at the end of a level on the flow host: player users on their
// scenes with the tagged level objects kept by id, the mission's tower
// made again by alias, and direct calls of the end and restart handlers.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MainAIPlayHost.h"

namespace main_ai_end {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

inline constexpr const char* kMission = R"(<Mission><Tower ModelName="RT_L01_Tower"/></Mission>)";

inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// MainAI in play with player users on their scenes; the level objects are
// kept by id (10s+1 manager, 10s+2 tower, 10s+2+p camera, 10s+4+p player
// p's power manager); new towers made by alias get ids from 60.
class MainAIEndFixture : public ::testing::Test {
protected:
    MainAIEndFixture() {
        host.AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle.ToNumber();
            coop = korvaConstants::kGameTypeMultiCoop.ToNumber();
            versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
            victory = korvaConstants::kGameResultVictory.ToNumber();
            defeat = korvaConstants::kGameResultDefeat.ToNumber();
            phaseGameOver = korvaGame::kGamePhaseGameOver.ToNumber();
            phaseRunning = korvaGame::kGamePhaseRunning.ToNumber();
        });
        host.flow.TracePackage("korvaGame");
        host.flow.TracePackage("korvaPath");
        host.flow.TracePackage("peltoBusiness");
        host.flow.SetXMLVariable("MainAI", "xCurMissionConfig", kMission);
        host.flow.DefineAlias("RT_L01_Tower", [this] {
            const u32 id = nextTower++;
            Object* o = host.flow.Host().AddObject(id, towerScene);
            o->SetScene(host.HostScene(towerScene));
            return o;
        });
        host.Clear();
    }
    // Player users 1..n on the scenes given, of that game type.
    void Players(const std::vector<u32>& scenes, int nbScenes, float gameType) {
        for (size_t i = 0; i < scenes.size(); ++i) {
            GamePlayer* u = host.flow.AddUser(static_cast<u32>(i + 1));
            u->SetScene(host.HostScene(scenes[i]));
        }
        for (size_t i = 0; i < scenes.size(); ++i) {
            const u32 s = scenes[i];
            const u32 p = static_cast<u32>(i + 1);
            if (objects.count(10 * s + 1) == 0) {
                objects[10 * s + 1] = host.Tagged(10 * s + 1, s, "SceneManager");
                objects[10 * s + 2] = host.Tagged(10 * s + 2, s, "TowerManager");
            }
            objects[10 * s + 2 + p] = host.Tagged(10 * s + 2 + p, s, "Camera_Player" + std::to_string(p));
            objects[10 * s + 4 + p] = host.Tagged(10 * s + 4 + p, s, "Player" + std::to_string(p));
        }
        host.AsMain([&](MainAI& m) {
            for (size_t i = 0; i < scenes.size(); ++i) {
                OVXX::table.add(m.GetVariable(S("tPlayers")), N(static_cast<float>(i + 1)));
                OVXX::table.add(m.GetVariable(S("tPlayersResult")), N(-1.0f));
            }
            m.SetVariable(S("nNbScenes"), N(static_cast<float>(nbScenes)));
            m.SetVariable(S("nGameType"), N(gameType));
        });
    }
    void Call(const char* handler, std::vector<Value> arguments) {
        host.AsMain([&](MainAI& m) {
            const int count = static_cast<int>(arguments.size());
            const Value* data = arguments.data();
            const std::string h = handler;
            if (h == "onEndGame") {
                m.onEndGame(count, data);
            } else if (h == "onGameOver") {
                m.onGameOver(count, data);
            } else if (h == "onContinueCallback") {
                m.onContinueCallback(count, data);
            } else if (h == "onContinueAfterDestructionScroll") {
                m.onContinueAfterDestructionScroll(count, data);
            } else if (h == "onGameOverMenuContinue") {
                m.onGameOverMenuContinue(count, data);
            } else if (h == "onGameOverRestartClicked") {
                m.onGameOverRestartClicked(count, data);
            }
        });
    }
    std::string Var(const char* name) { return host.flow.Var("MainAI", name); }
    Texts Lines(const Texts& prefixes) { return host.Lines(prefixes); }
    // An endless single-player mission on a tablet with continues left.
    void Endless() {
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "sNextMissionName", Arg::Text("Mission_Endless1"));
        host.flow.SetVar("MainAI", "nNBMaxUseOfContinuesInOneSession", Arg::Number(2));
    }
    // Statistics readers: the score, kills and advancement answered.
    void AnswerResults(float score, float advancement) {
        host.flow.AnswerVariable("ScoreManagerAI", "nCurrentScore", Arg::Number(score), objects[15]);
        host.flow.AnswerVariable("TowerAI", "nTowerAdvancement", Arg::Number(advancement), objects[12]);
    }

    MainAIPlayHost host;
    std::map<u32, Object*> objects;
    u32 nextTower = 60;
    u32 towerScene = 1;
    float single = 0, coop = 0, versus = 0, victory = 0, defeat = 0, phaseGameOver = 0, phaseRunning = 0;
};

}  // namespace main_ai_end
