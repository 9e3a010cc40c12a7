// Game::Update with 4 local users whose HUD trees, scenes and AI
// controllers do nothing, against a std::vector loop making the same calls
// on the same objects (message queue update and flush, then per user the
// HUD viewport and input, AI, scene and HUD updates). The difference is the
// frame's own bookkeeping: current game, plug-in broadcasts, session sets.

#include <benchmark/benchmark.h>

#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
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
            user->scene = &scenes[i];
            users.push_back(user);
        }
        game->Update();  // the first frame sends the session events
    }
    ~Frame() {
        for (GamePlayer* user : users) {
            user->hudTree = nullptr;
            user->scene = nullptr;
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
