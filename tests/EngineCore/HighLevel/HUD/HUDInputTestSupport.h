#pragma once

// Input tests: a game with user 7 (its HUD tree, AI controller and real
// camera attributes) on the kernel's input device; frames drain the
// device's pointer queue, then run the tree's input update. Models with
// chosen handlers record the posted events in the game's queue.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/HighLevel/Game/GameWorldFixture.h"

namespace hud_input_test {

class InputFixture : public game_world::Fixture {
protected:
    void SetUp() override {
        game_world::Fixture::SetUp();
        // Real camera attributes: rays read their lens.
        Object::SetAttributeMaker(Object::kAttributeCamera, mPreviousCameraMaker);
        Kernel::GetInstance()->SetCurrentGame(mGame);
        mUser = mGame->CreatePlayer(7);
        ASSERT_NE(mUser, nullptr);
        mTree = mUser->hudTree;
        ASSERT_NE(mTree, nullptr);
        Device()->EnableMouse();
    }
    void TearDown() override {
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        mGame->Release();
        mGame = nullptr;
        for (AIModel* model : mModels) {
            model->Release();
        }
        game_world::Fixture::TearDown();
    }

    INPDevice* Device() { return Kernel::GetInstance()->GetInputDevice(); }
    // The device's own frame (the kernel double skips it), then the tree's.
    void Frame(bool pointerBlocked = false) {
        Device()->INPDevice::Update();
        mTree->UpdateFromInput(pointerBlocked);
    }
    // A model with these engine handlers, attached to user 7; made by the
    // kernel's factory, which it leaves before the kernel stops.
    AIModel* AttachModel(const std::string& name, std::initializer_list<const char*> handlers) {
        AIModel* model = static_cast<AIModel*>(
            ResourceFactory::GetInstance()->NewResource(AIModel::kType, String(name.c_str())));
        for (const char* handler : handlers) {
            model->AddHandler(String(handler));
        }
        mUser->GetAIController()->AddModel(model);
        mModels.push_back(model);
        return model;
    }
    std::vector<u8> QueueBytes() const {
        const Buffer& queue = mGame->GetAIMessageQueue()->GetMainQueue();
        return std::vector<u8>(queue.GetData(), queue.GetData() + queue.GetSize());
    }
    Object* NewCameraObject() {
        Object* object = ObjectFactory::GetCurrent()->CreateObject(0, 0);
        object->CreateAttributes(Object::kAttributeCamera, false);
        return object;
    }
    // An action setting the component's opacity.
    HUDAction* OpacityAction(HUDElement* component, float opacity) {
        std::vector<u8> bytes = {HUDAction::kCommandSetComponentOpacity, HUDAction::kOperandObject};
        Put(bytes, AIObjectTokens::Find(component));
        bytes.push_back(HUDAction::kOperandFloat32);
        u32 bits = 0;
        std::memcpy(&bits, &opacity, sizeof(bits));
        Put(bytes, bits);
        bytes.push_back(HUDAction::kTerminator);
        HUDAction* action = mTree->CreateAction(nullptr);
        action->SetProgram(bytes.data(), static_cast<u32>(bytes.size()));
        return action;
    }
    static void Put(std::vector<u8>& bytes, u32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<u8>(value >> (8 * i)));
        }
    }

    GamePlayer* mUser = nullptr;
    HUDTree* mTree = nullptr;
    std::vector<AIModel*> mModels;
};

}  // namespace hud_input_test
