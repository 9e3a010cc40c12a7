/*
 * Builds a unit with its mesh, ragdolls and optional carried object, then drives it through state
 * changes and messages and reads back the results as text. The constructor prepares the skeletons
 * and the scene override before it sends onSetupRagdoll to the ragdolls, because that setup works
 * on the mesh and may ask for runtime objects. Enter finishes with a tick, while Send finishes
 * with a flush.
 */
#include "RagdollUnit.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "characters/CharacterAI.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

RagdollUnit::RagdollUnit(const std::string& type, bool built, bool withTwin) : flow(world.flow) {
    world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
    kind = UnitWorld::KindOf(type);
    unit = world.InitUnit(type, kind);
    power = flow.AddSceneObject(0x310);
    mesh = UnitWorld::Part(unit, {0, 0});
    if (withTwin) {
        stone = UnitWorld::Part(unit, {0, 1});
        mStone = std::make_unique<StickSkeleton>(stone, StickSkeleton::Stone());
        twin = flow.AddSceneObject(0x320);
        world.Set(unit, "hSecondaryObject", Arg::ObjectRef(stone));
        world.Set(unit, "hSecondaryDynamicObject", Arg::ObjectRef(twin));
        world.Set(unit, "bSecObjectUseAnimation", Arg::Boolean(false));
    }
    // The stone and twin are already in place here, so an unbuilt unit still has them; it lacks
    // the body skeleton, the dummy override and the ragdoll scripts.
    if (!built || mesh == nullptr) {
        return;
    }
    mBody = std::make_unique<StickSkeleton>(mesh, StickSkeleton::Body());
    flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* arguments, Value* results) {
        const char* name = count >= 2 ? arguments[1].ToString() : nullptr;
        if (name == nullptr || std::string(name) != "Dummy") {
            return AIAPI::scene::createRuntimeObject(count, arguments, results);
        }
        // Ids follow the list position: the first dummy is 0x2000, the second 0x2001. Other object
        // names go to the real function.
        Object* d = flow.AddSceneObject(0x2000 + static_cast<u32>(dummies.size()));
        dummies.push_back(d);
        results[0] = flow.Host().H(AIModelManager::kHandleObject, d);
        return 1;
    });
    float n = 1.0f;
    for (Object* r : world.ragdolls) {
        flow.Attach("CharacterRagdollAI", r);
        flow.SendTo(r, "CharacterRagdollAI", "onSetupRagdoll",
                    {Arg::ObjectRef(mesh), Arg::Number(n), Arg::Number(3), Arg::Number(1), Arg::Text("P")});
        n += 2.0f;
    }
    flow.Tick();
}

void RagdollUnit::Enter(const char* state) {
    world.RunAsUnit(unit, [&] {
        CharacterAI model;
        model.SendStateChange(OVXX::S(state));
    });
    flow.Tick();
}

void RagdollUnit::Send(const std::string& handler, const std::vector<Arg>& arguments) {
    flow.SendTo(unit, "CharacterAI", handler, arguments);
    flow.Flush();
}

std::string RagdollUnit::Body(const std::string& joint) {
    std::string daddy = Var("hCurrentRagdollDaddy");
    for (Object* r : world.ragdolls) {
        // The variable's text is matched against both printed forms of an object, with and without
        // the colon.
        if ("o:" + std::to_string(r->GetID()) == daddy || O(r) == daddy) {
            std::string b = flow.AtOf(r, "CharacterRagdollAI", "htRagDollObjects", "P" + joint);
            return b;
        }
    }
    return "";
}

RagdollUnit::Texts RagdollUnit::Joints(Object* ragdoll) {
    return flow.KeysOf(ragdoll, "CharacterRagdollAI", "htRagDollObjects");
}

RagdollUnit::Texts RagdollUnit::Labels() {
    const Texts items = world.Items(unit, "tHistory");
    Texts labels;
    // A record takes twelve items with its label first, so 24 items give the labels at 0 and 12.
    for (size_t i = 0; i < items.size(); i += 12) {
        labels.push_back(items[i]);
    }
    return labels;
}
