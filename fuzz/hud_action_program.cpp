// Bytes as the program of a HUD action, run in a tree that holds
// components, actions and timers, beside a user and a scene object: eight
// frames of mixed time steps, a finish, a reset. Every object is made
// afresh for each input in a fixed order, so the token table starts empty
// and a seed's object tokens name the same items every time:
//   1 the user, 2 container "box", 3 button "btn", 4 label "lbl", 5 list
//   "list", 6 action "target", 7 action "fuzzed" (the input), 8 action
//   "loop", 9 timer "tick", 10 timer "idle", 11 the scene object (the
//   first of the object factory's pool).

#include <cmath>
#include <cstdint>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"

namespace {

void AddWait(HUDAction* action, float milliseconds) {
    u32 bits = 0;
    __builtin_memcpy(&bits, &milliseconds, sizeof(bits));
    action->BeginCommand(HUDAction::kCommandWait);
    action->PushArgument(HUDAction::kValueNumber, bits, nullptr);
    action->EndCommand();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    if (AIObjectTokens::GetCount() != 0) {
        __builtin_trap();  // an earlier input left an object behind
    }
    {
        GamePlayer user(7);
        HUDTree tree;
        tree.SetOwner(&user);
        HUDElement* box = tree.CreateComponent(HUDElement::kTypeContainer, "box");
        HUDElement* button = tree.CreateComponent(HUDElement::kTypeButton, "btn");
        tree.CreateComponent(HUDElement::kTypeLabel, "lbl");
        HUDElement* list = tree.CreateComponent(HUDElement::kTypeList, "list");
        box->AddChild(button);
        list->AddListRow(String(), nullptr);
        HUDAction* target = tree.CreateAction("target");
        HUDAction* fuzzed = tree.CreateAction("fuzzed");
        HUDAction* loop = tree.CreateAction("loop");
        AddWait(target, 200.0f);
        AddWait(loop, 50.0f);
        loop->BeginCommand(HUDAction::kCommandRestart);
        loop->EndCommand();
        HUDTimer* ticking = tree.CreateTimer("tick");
        ticking->action = target;
        ticking->tickTime = 0.1f;
        ticking->Start();
        HUDTimer* idle = tree.CreateTimer("idle");
        idle->action = fuzzed;
        ObjectFactory objects;
        Object* object = objects.CreateObject(0, 1);
        if (AIObjectTokens::Find(fuzzed) != 7 || AIObjectTokens::Find(idle) != 10 ||
            AIObjectTokens::Find(object) != 11) {
            __builtin_trap();  // the seeds' numbering moved
        }

        fuzzed->SetProgram(data, static_cast<u32>(size));
        tree.StartAction(fuzzed);
        tree.StartAction(loop);
        const float steps[8] = {0.016f, 0.1f, 0.0f, -1.0f, NAN, 2.5f, 0.05f, INFINITY};
        for (float dt : steps) {
            tree.Update(dt);
            if (tree.IsActionRegistered(fuzzed) && !fuzzed->IsRunning()) {
                tree.StartAction(fuzzed);
            }
        }
        tree.FinishAction(fuzzed, false);
        tree.FinishAllActions(true);
        tree.Update(0.016f);
        tree.CheckIntegrity();
        tree.Reset();
        if (tree.GetComponentCount() != 0 || tree.GetActionCount() != 0 || tree.GetRunningActionCount() != 0) {
            __builtin_trap();
        }
        object->Release();
    }
    if (AIObjectTokens::GetCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
