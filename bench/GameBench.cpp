// Game::Update with 4 local users, each in a scene of its own, whose HUD
// trees, scenes and AI controllers do nothing, against a std::vector loop
// making the same calls on the same objects (the two passes over the
// users in scenes, message queue update and flush, then per user the HUD
// viewport and input, AI, scene and HUD updates). The difference is the
// frame's own bookkeeping: current game, plug-in broadcasts, session sets,
// end-of-frame destruction.
//
// Game::FindObject among 10,000 runtime objects against
// std::unordered_map<uint32_t, Object*>::find over the same ids, looked up
// in the same scattered order.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kUserCount = 4;

struct Frame {
    Frame() {
        game = MEM_NEW(kMemoryTagObjects, Game);
        game->Start();
        for (u32 i = 0; i < kUserCount; ++i) {
            GamePlayer* user = game->CreatePlayer(i);
            user->ReleaseHUDTree();
            user->hudTree = &huds[i];
            scenes[i].SetID(i + 1);
            user->SetScene(&scenes[i]);
            users.push_back(user);
        }
        game->Update();  // the first frame sends the session events
    }
    ~Frame() {
        for (GamePlayer* user : users) {
            user->hudTree = nullptr;
            user->SetScene(nullptr);
        }
        game->Release();
    }
    Game* game;
    HUDTree huds[kUserCount];
    Scene scenes[kUserCount];
    std::vector<GamePlayer*> users;
};

}  // namespace

static void Ours_GameUpdate(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.game->Update());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(Ours_GameUpdate);

static void Peer_GameUpdate(benchmark::State& state) {
    Frame frame;
    AIMessageQueue* queue = frame.game->GetAIMessageQueue();
    Kernel::GetInstance()->SetCurrentGame(frame.game);
    u32 counter = 0;
    for (auto _ : state) {
        for (GamePlayer* user : frame.users) {
            user->SyncSceneUsers(true);
        }
        for (GamePlayer* user : frame.users) {
            user->SyncSceneUsers(false);
        }
        queue->Update(0.03f);
        for (GamePlayer* user : frame.users) {
            user->hudTree->SetViewport(user->viewport);
            user->hudTree->UpdateFromInput(false);
        }
        queue->Flush();
        bool result = true;
        for (GamePlayer* user : frame.users) {
            result = user->GetAIController()->Update() != 0;
            user->scene->Update(0.03f, counter);
            user->hudTree->Update(0.03f);
        }
        ++counter;
        benchmark::DoNotOptimize(result);
    }
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(Peer_GameUpdate);

namespace {

constexpr u32 kRuntimeObjectCount = 10000;

// A game holding kRuntimeObjectCount runtime objects, the same objects in
// an unordered_map, and the ids to look up in a scattered order.
struct Lookups {
    Lookups() {
        game = MEM_NEW(kMemoryTagObjects, Game);
        for (u32 i = 0; i < kRuntimeObjectCount; ++i) {
            const u32 id = Game::kFirstRuntimeId + i;
            Object* object = objects.CreateObject(0, 0);
            object->SetID(id);
            game->AddRuntimeObject(id, object);
            object->Release();
            peer[id] = object;
        }
        u32 state = 12345;
        for (u32 i = 0; i < kRuntimeObjectCount; ++i) {
            state = state * 1664525u + 1013904223u;
            ids.push_back(Game::kFirstRuntimeId + (state >> 8) % kRuntimeObjectCount);
        }
    }
    ~Lookups() { game->Release(); }
    ObjectFactory objects;
    Game* game;
    std::unordered_map<uint32_t, Object*> peer;
    std::vector<u32> ids;
};

}  // namespace

static void Ours_FindObject(benchmark::State& state) {
    Lookups lookups;
    for (auto _ : state) {
        for (u32 id : lookups.ids) {
            benchmark::DoNotOptimize(lookups.game->FindObject(id, 0));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRuntimeObjectCount);
}
BENCHMARK(Ours_FindObject);

static void Peer_FindObject(benchmark::State& state) {
    Lookups lookups;
    for (auto _ : state) {
        for (u32 id : lookups.ids) {
            benchmark::DoNotOptimize(lookups.peer.find(id)->second);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRuntimeObjectCount);
}
BENCHMARK(Peer_FindObject);
