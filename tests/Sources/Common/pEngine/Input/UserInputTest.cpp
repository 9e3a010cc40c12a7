// Each player's input selection, and what a change of input type reaches.

#include <gtest/gtest.h>

#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Input/UserInput.h"
#include "Sources/support/FrameworkTestBed.h"

namespace {

struct InputChange {
    u32 player;
    u32 type;
    i32 storedTypeThen;
    bool operator==(const InputChange&) const = default;
};

class Context : public GameContext {
public:
    explicit Context(GameEngine* engine) : GameContext({engine, 2, 0}) {}
    bool IsInGame() override { return true; }
    bool IsInMenu() override { return false; }
    void OnInputTypeChanged(u32 player, u32 inputType) override {
        changes.push_back({player, inputType, UserInput::GetInstance()->GetInput(static_cast<i32>(player)).type});
    }
    void OnInputFeedback(u32, u32, u32) override {}
    void OnDeviceStatusChanged(u32, i32, u32, u32) override {}
    void OnUserSignInStatusChanged(u32, i32) override {}

    std::vector<InputChange> changes;
};

class Engine : public GameEngine {
public:
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return std::make_unique<Context>(this); }
    Context& GetContext() const { return *static_cast<Context*>(GetGameContext()); }
};

}  // namespace

TEST(PEngineUserInput, SetInputStoresAndPassesOnATypeChange) {
    FrameworkTestBed bed;
    Engine engine;
    engine.Initialize();
    UserInput& input = *UserInput::GetInstance();
    bed.ClearLines();

    input.SetInput(0, 0, 5);
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "info: [INPUT] UserInput::SetInput(). Player=0, InputIndex=0, Input Type=5",
                               "info: [INPUT] Player 0. Switching input type from 0 to 5",
                               "info: [INPUT] Player 0: switching input index from -1 to 0.",
                           }));
    // The context is told before the type is stored.
    EXPECT_EQ(engine.GetContext().changes, (std::vector<InputChange>{{0, 5, 0}}));
    EXPECT_EQ(engine.GetGestureManager(0)->GetInputType(), 5u);
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 1u);
    EXPECT_EQ(input.GetInput(0).type, 5);
    EXPECT_EQ(input.GetInput(0).index, 0);

    // The same values again: only the first line, nobody told.
    bed.ClearLines();
    input.SetInput(0, 0, 5);
    EXPECT_EQ(bed.Lines().size(), 1u);
    EXPECT_EQ(engine.GetContext().changes.size(), 1u);

    // An index change alone is stored and told to nobody.
    input.SetInput(1, 3, 0);
    EXPECT_EQ(input.GetInput(1).index, 3);
    EXPECT_EQ(engine.GetContext().changes.size(), 1u);
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 1u);
    input.SetInput(1, 3, 4);
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 4u);
    engine.Finalize();
}

TEST(PEngineUserInput, OnlyPlayersZeroAndOneExist) {
    FrameworkTestBed bed;
    Engine engine;
    engine.Initialize();
    UserInput& input = *UserInput::GetInstance();
    for (const i32 player : {2, -1, 1000}) {
        bed.ClearLines();
        input.SetInput(player, 0, 5);
        ASSERT_EQ(bed.Lines().size(), 2u);
        EXPECT_EQ(bed.Lines()[1], "info: [INPUT] UserInput::SetInput(). Incorrect parameters");
        EXPECT_EQ(input.GetInput(player).type, 0);
        EXPECT_EQ(input.GetInput(player).index, -1);
    }
    EXPECT_EQ(engine.GetContext().changes.size(), 0u);
    for (const i32 player : {0, 1}) {
        EXPECT_EQ(input.GetInput(player).type, 0);
        EXPECT_EQ(input.GetInput(player).index, -1);
    }
    engine.Finalize();
}
