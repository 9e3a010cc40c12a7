/*
 * Opens a script host with its scope and makes sure the current user exists and owns a HUD tree
 * before a test body runs. The handle makers turn raw engine pointers into script values, which a
 * test passes to a slot and reads back through the single-result helper.
 */
#pragma once

// The current user of a script test host with its HUD tree, and the calls
// the hud family's tests share, all inside one scope.

#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptTestHost.h"

class ScriptAPIHUDFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        Game* game = host.GetGame();
        user = game->GetPlayer(game->GetCurrentUserId());
        if (user == nullptr) {
            user = host.AddUser(game->GetCurrentUserId());
        }
        // The tree is created only when the user has none. A fatal failure here makes gtest skip
        // the test body, so tests may use tree unchecked.
        ASSERT_TRUE(user->hudTree != nullptr || user->CreateHUDTree());
        tree = user->hudTree;
    }
    HUDElement* New(u8 kind, const char* tag = nullptr) {
        HUDElement* component = tree->CreateComponent(kind, tag);
        EXPECT_NE(component, nullptr);
        return component;
    }
    OVXX::AIVariable U() { return host.H(AIModelManager::kHandleUser, user); }
    OVXX::AIVariable C(HUDElement* component) { return host.H(AIModelManager::kHandleHUDComponent, component); }
    OVXX::AIVariable A(HUDAction* action) { return host.H(AIModelManager::kHandleHUDAction, action); }
    // The single result of a call.
    OVXX::AIVariable One(ScriptAPI::Slot slot, const std::vector<OVXX::AIVariable>& arguments) {
        const ScriptTestHost::CallResult r = host.Call(slot, arguments);
        EXPECT_EQ(r.count, 1) << ScriptAPI::kNames[static_cast<u32>(slot)];
        return r.results[0];
    }

    // Built top down and destroyed bottom up: the scope closes first, then the host goes, and the
    // kernel outlives both.
    KernelScope kernel;
    ScriptTestHost host;
    ScriptTestHost::Scope scope{host};
    GamePlayer* user = nullptr;
    HUDTree* tree = nullptr;
};
