/*
 * Builds units of the different character kinds on a test level and lets tests read and drive
 * them. The constructor replaces a few engine calls with predictable answers; Make then assembles
 * a unit, attaches its models and remembers its kind. That record is what RunAsKind and Enter use
 * to find the model instance to act as, so they work only on units that came from Make. The
 * remaining helpers read variables, child objects and the call trace.
 */
#include "KindWorld.h"

#include <cstdio>
#include <map>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "SDK/OVXXSDK.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Values that are not strings, and null texts, become an empty string, since building a
// std::string from null is undefined.
std::string TextOf(const Value& value) {
    const char* text = value.type == Value::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

// Handlers that capture this may run only while this object exists and stays at the same address.
KindWorld::KindWorld() : flow(level.flow) {
    flow.OverrideSlot(Slot::shape_getMeshSubsetMaterialName, [this](i32 count, const Value* arguments, Value* results) {
        // Subset 0 of an object with id 12 gives "Mat12"; another subset or an unresolved handle
        // gives an empty name.
        const HandleEntry* entry = count >= 2 ? flow.Host().GetManager()->ResolveHandle(arguments[0]) : nullptr;
        const Object* object = entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
        const bool subset0 = count >= 2 && arguments[1].type == Value::kTypeNumber && arguments[1].ToNumber() == 0.0f;
        results[0] = flow.Host().S(object != nullptr && subset0 ? "Mat" + std::to_string(object->GetID()) : "");
        return 1;
    });
    flow.OverridePackage("peltoResource", "getResourceName", [this](i32 count, const Value* arguments, Value* results) {
        results[0] = flow.Host().S("Res/" + (count > 0 && arguments != nullptr ? TextOf(arguments[0]) : ""));
        return 1;
    });
    // In-game time is the host's clock.
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
        results[0] = Value::MakeNumber(flow.GetTotalTime());
        return 1;
    });
    flow.OverridePackage("peltoSave", "getStoredNumber", [](i32, const Value*, Value* results) {
        results[0] = Value::MakeNumber(0.8f);
        return 1;
    });
}

std::string KindWorld::KindOf(const std::string& type) {
    static const std::map<std::string, std::string> kKinds = {
        {"Worker", "CharacterWorkerAI"},         {"SuperWorker", "CharacterSuperWorkerAI"},
        {"Supervisor", "CharacterSupervisorAI"}, {"Urn", "CharacterUrn"},
        {"Priest", "CharacterPriestAI"},         {"SuperPriest", "CharacterSuperPriestAI"}};
    const auto found = kKinds.find(type);
    // An unlisted type is returned unchanged, so a model name can be passed as the type.
    return found != kKinds.end() ? found->second : type;
}

std::string KindWorld::KindOf(const Object* unit) const {
    for (const auto& [object, kind] : mKinds) {
        if (object == unit) {
            return kind;
        }
    }
    return "";
}

Object* KindWorld::Make(const std::string& type, const Options& options) {
    Object* unit = flow.AddKindUnit(level.NextId(), type, options.parts);
    const std::string kind = KindOf(type);
    mKinds.emplace_back(unit, kind);
    if (options.clips) {
        // Each path lists child indices starting from the unit. A path that leads to no part is
        // skipped.
        std::vector<std::vector<u32>> animated = {{0, 0}, {0, 1}};
        if (type == "SuperWorker") {
            animated.push_back({0, 3});
        }
        if (type == "Supervisor") {
            animated = {{0, 0}, {1, 0}, {1, 1}};
        }
        for (const auto& path : animated) {
            if (Object* part = Part(unit, path)) {
                flow.AddClipBank(part, kClips);
            }
        }
    }
    std::vector<std::string> sounds;
    for (u32 i = 0; i < kSounds; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "UnitTone%02u", i);
        sounds.push_back(name);
    }
    flow.AddSoundBank(unit, sounds);
    if (options.visible) {
        // The flag is set on the whole tree below the unit, before any model is attached.
        std::vector<Object*> open = {unit};
        while (!open.empty()) {
            Object* object = open.back();
            open.pop_back();
            object->SetStateFlag(Object::kStateVisible, true);
            const ObjectGroupAttributes* group = object->GetGroupAttributes();
            for (u32 i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
                open.push_back(group->GetChildAt(i));
            }
        }
    }
    flow.Attach(kind, unit);
    if (options.characterAI) {
        flow.Attach("CharacterAI", unit);
        flow.SetVarOf(unit, "CharacterAI", "hCharacterFactory", Arg::ObjectRef(level.factory));
    }
    for (const std::string& model : options.models) {
        flow.Attach(model, unit);
    }
    // Variables are written before the tick, so the models' first tick already sees them. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    for (const auto& [name, value] : options.variables) {
        EXPECT_TRUE(Set(unit, name, value)) << name;
    }
    flow.Tick();
    return unit;
}

float KindWorld::Number(Object* unit, const std::string& variable) {
    const std::string text = Var(unit, variable);
    // "n:0.5" gives 0.5; a value that is no number gives -12345, which a test is unlikely to
    // expect.
    return text.rfind("n:", 0) == 0 ? std::stof(text.substr(2)) : -12345.0f;
}

void KindWorld::RunAsKind(Object* unit, const std::function<void()>& body) {
    ScriptTestHost& host = flow.Host();
    AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel(KindOf(unit).c_str()));
    // A failed assertion leaves only this function: the body is skipped, but the caller carries
    // on.
    ASSERT_NE(instance, nullptr);
    ScriptTestHost::Scope scope(host);
    host.RunAs(instance, body);
}

void KindWorld::Enter(Object* unit, const std::string& state) {
    // The state change is sent from inside the unit's own instance, and the tick afterwards lets
    // it take effect.
    RunAsKind(unit, [&] {
        OVXX::AIModel model;
        model.SendStateChange(OVXX::S(state.c_str()));
    });
    flow.Tick();
}

Object* KindWorld::Part(Object* object, const std::vector<u32>& path) {
    // An empty path returns the object itself, and a null on the way is carried through to the
    // result.
    for (const u32 index : path) {
        ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        object = group != nullptr ? group->GetChildAt(index) : nullptr;
    }
    return object;
}

bool KindWorld::Visible(const Object* object) const {
    return (object->GetStateFlags() & Object::kStateVisible) != 0;
}

KindWorld::Texts KindWorld::Calls(const std::string& function, const Object* object) {
    const std::string prefix = "call " + function + "(" + O(object);
    Texts out;
    for (const std::string& line : flow.TraceTexts(prefix)) {
        // The character after the prefix must end the argument, so a search for object "o1" does
        // not also return calls on "o12".
        const char next = line.size() > prefix.size() ? line[prefix.size()] : ')';
        if (next == ',' || next == ')') {
            out.push_back(line);
        }
    }
    return out;
}
