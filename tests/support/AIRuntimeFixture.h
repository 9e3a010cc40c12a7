#pragma once

// A current game with a real AI model manager, and compiled models whose
// states and handlers record their calls.
//
// The compiled model "Recorder" has the states Idle and Run (each
// onEnter, onLoop, onLeave), the built-in handlers onInit, onActivate,
// onDeactivate and onEnterFrame, and the user handler onPing. Every call
// appends "<name>" (state calls "<state>.<callback>") to Calls(), then runs
// the hook when one is set.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "support/AIModelFixture.h"

namespace ai_runtime {

using Hook = std::function<void(const std::string& call, int count, const OVXX::AIVariable* arguments)>;

std::vector<std::string>& Calls();
void SetHook(Hook hook);

}  // namespace ai_runtime

class AIRuntimeFixture : public AIModelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A model bound to the compiled "Recorder" tables; initial state Idle
    // unless initialState is empty. The test holds one reference.
    AIModel* NewRecorderModel(const std::string& name, const std::string& initialState = "Idle");
    // Sets the empty-body flags of a state or a handler of the model.
    static void SetStateEmpty(AIModel* model, const std::string& state, u8 flags);
    static void SetHandlerFlags(AIModel* model, const std::string& handler, u8 flags);

    FakeAIGameLink mLinks;
    std::unique_ptr<Game> mGame;
    AIModelManager* mManager = nullptr;
};
