/*
 * Takes script handles to objects of a HUD tree, destroys some of those objects and looks the
 * handles up again in the game's AIModelManager. The entries must stay in place with a null
 * object, while the entry of the label left alive still points at it. The link and the current
 * game are set before the tree is built and cleared after it is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/AIFakeLinks.h"

namespace {

// Scripts' handles to a destroyed component, action or timer read as
// invalid; other entries stay.
TEST(HUDHandles, DestroyedObjectsLeaveTheHandleTable) {
    FakeAIGameLink links;
    AIGameLink::Set(&links);
    auto game = std::make_unique<Game>();
    Kernel::GetInstance()->SetCurrentGame(game.get());
    AIModelManager* manager = game->GetAIModelManager();
    ASSERT_NE(manager, nullptr);
    {
        // The inner scope ends the tree's life before the game and its manager are taken down
        // below.
        HUDTree tree;
        HUDElement* box = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        HUDElement* child = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        box->AddChild(child);
        HUDAction* action = tree.CreateAction(nullptr);
        HUDTimer* timer = tree.CreateTimer(nullptr);
        HUDElement* kept = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        const i32 hChild = manager->CreateHandle(AIModelManager::kHandleHUDComponent, child, false);
        // A second request for the same object: both returned handles must read null afterwards,
        // so clearing may not leave one of them behind.
        const i32 hChildAgain = manager->CreateHandle(AIModelManager::kHandleHUDComponent, child, false);
        const i32 hAction = manager->CreateHandle(AIModelManager::kHandleHUDAction, action, false);
        const i32 hTimer = manager->CreateHandle(AIModelManager::kHandleHUDTimer, timer, false);
        const i32 hKept = manager->CreateHandle(AIModelManager::kHandleHUDComponent, kept, false);
        tree.DestroyComponent(box);  // the child goes with it
        tree.DestroyAction(action);
        tree.DestroyTimer(timer);
        for (i32 handle : {hChild, hChildAgain, hAction, hTimer}) {
            // The entry must still be found; only its object pointer is cleared.
            ASSERT_NE(manager->GetHandleEntry(static_cast<u32>(handle)), nullptr);
            EXPECT_EQ(manager->GetHandleEntry(static_cast<u32>(handle))->object, nullptr) << handle;
        }
        EXPECT_EQ(manager->GetHandleEntry(static_cast<u32>(hKept))->object, kept);
        manager->ClearHandles();
    }
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    game.reset();
    AIGameLink::Set(nullptr);
}

}  // namespace
