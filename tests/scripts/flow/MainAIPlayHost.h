#pragma once

// MainAI in play on the flow host: the mission host with player users on
// host scenes holding the tagged level objects, and the main user's state
// as user.getAIState reads it answered by the test.

#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "MainAIMissionHost.h"
#include "support/AIProbeModel.h"

class MainAIPlayHost : public MainAIMissionHost {
public:
    using Slot = ScriptAPI::Slot;

    MainAIPlayHost() { sSelf = this; }
    ~MainAIPlayHost() { sSelf = nullptr; }

    // user.getAIState answers this for MainAI ("" lets the engine answer).
    void AnswerState(const std::string& state) {
        sState = state;
        flow.OverrideSlot(Slot::user_getAIState, [](i32, const Value*, Value* results) {
            results[0] = Value::MakeString(Value::StringPoolCopy(sSelf->sState.c_str()));
            return 1;
        });
    }

    // The host scene of that number, made with a first object.
    Scene* HostScene(u32 number) {
        const std::string name = "HostScene" + std::to_string(number);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        if (scene == nullptr) {
            flow.Host().AddObject(900 + number, number);
            scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        }
        return scene;
    }
    Object* Tagged(u32 id, u32 sceneNumber, const std::string& tag) {
        Object* o = flow.Host().AddObject(id, sceneNumber);
        o->SetScene(HostScene(sceneNumber));
        flow.TagObject(o, tag);
        return o;
    }
    // Player users 1..n on the scenes given (scene numbers), each scene
    // with its manager (o<10s+1>), tower (o<10s+2>) and, per player p on
    // it, camera (o<10s+2+p>) and power manager "Player"p (o<10s+4+p>).
    void Players(const std::vector<u32>& scenes, int nbScenes, const Value& gameType) {
        for (size_t i = 0; i < scenes.size(); ++i) {
            GamePlayer* u = flow.AddUser(static_cast<u32>(i + 1));
            u->SetScene(HostScene(scenes[i]));
        }
        std::vector<u32> made;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const u32 s = scenes[i];
            const u32 p = static_cast<u32>(i + 1);
            if (std::find(made.begin(), made.end(), s) == made.end()) {
                made.push_back(s);
                Tagged(10 * s + 1, s, "SceneManager");
                Tagged(10 * s + 2, s, "TowerManager");
            }
            Tagged(10 * s + 2 + p, s, "Camera_Player" + std::to_string(p));
            Tagged(10 * s + 4 + p, s, "Player" + std::to_string(p));
        }
        AsMain([&](MainAI& m) {
            for (size_t i = 0; i < scenes.size(); ++i) {
                OVXX::table.add(m.GetVariable(OVXX::S("tPlayers")), OVXX::N(static_cast<float>(i + 1)));
            }
            m.SetVariable(OVXX::S("nNbScenes"), OVXX::N(static_cast<float>(nbScenes)));
            m.SetVariable(OVXX::S("nGameType"), gameType);
        });
    }
    // Items of a table variable, described ("n:2", "s:a", "nil").
    Texts Described(const char* variable) {
        Texts items;
        AsMain([&](MainAI& m) {
            const Value t = m.GetVariable(OVXX::S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(ai_probe::Describe(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    void Clear() {
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }

    static inline MainAIPlayHost* sSelf = nullptr;
    std::string sState;
};
