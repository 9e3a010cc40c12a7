// Bytes as events to the unit models of a level on the flow host: the
// factory (CharacterFactoryAI), the paths (PathAI, PathQueueManagerAI) and
// six pooled units (CharacterAI), seven units of the kinds (each kind model
// beside CharacterAI), a ragdoll object (CharacterRagdollAI, built from any
// of the values as its skeleton object), with frames between and launches through the
// factory's launcher. Each operation is one byte: 0 mod 4 a frame (dt 0,
// 1/60 or 1 s, at most 300), 1 an event to the factory (bit 7 alone: to
// the ragdoll; bits 6 and 7 both set: a kind unit's kind model changes to
// one of its states; bits 5 and 6 set, bit 7 clear: to the effect models,
// CharacterFxManager on the factory or, with the next byte odd,
// CharacterUnPopFxAI on one of the pooled un-pop effects), 2 to a path,
// 3 to a unit (bit 6: to a kind unit's
// kind model) or a launch; the next bytes
// choose the handler, the receiver
// and up to four arguments among nil, numbers (NaN and +-inf among them),
// short texts and the level's objects. The priests' shield aliases make
// shields (a sphere and a resist effect under the object) carrying
// PriestProtectionAI, which the effect byte reaches when its low two bits
// are both set. Nothing may crash or hang, and every typed variable of
// the models keeps its type.
//
// Each input runs on a level of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/scripts/characters/UnitWorld.h"
#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/OVXX/AIModel.h"
#include "characters/CharacterAI.h"
#include "characters/CharacterFactoryAI.h"
#include "characters/CharacterFxManager.h"
#include "characters/CharacterRagdollAI.h"
#include "characters/CharacterUnPopFxAI.h"
#include "characters/PathAI.h"
#include "characters/PathQueueManagerAI.h"
#include "characters/PriestProtectionAI.h"
#include "support/FuzzKernel.h"
#include "units/CharacterPriestAI.h"
#include "units/CharacterSuperPriestAI.h"
#include "units/CharacterSuperWorkerAI.h"
#include "units/CharacterSupervisorAI.h"
#include "units/CharacterUrn.h"
#include "units/CharacterWoodTowerAI.h"
#include "units/CharacterWorkerAI.h"

namespace {

using Arg = FlowModelHost::Arg;

constexpr int kMaxFrames = 300;
constexpr const char* kTypes[] = {"Worker", "Priest", "Supervisor", "SiegeTower", "Boat", "SuperPriest", "Archer", "1"};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

u32 Count(const OVXX::HandlerDescriptor* table) {
    u32 n = 0;
    while (table[n].name != nullptr && table[n].name[0] != '\0') {
        ++n;
    }
    return n;
}

// The description of a variable's type that VarOf gives it.
bool KeepsType(const std::string& value, u32 type) {
    const auto starts = [&value](const char* prefix) { return value.rfind(prefix, 0) == 0; };
    switch (type) {
        case 1:
            return starts("n:");
        case 2:
            return starts("s:");
        case 3:
            return starts("b:");
        case 4:
            return starts("t:");
        case 5:
            return value == "nil" || starts("o") || starts("u");
        case 6:
            return starts("ht:");
        default:
            return true;
    }
}

void CheckTypes(FlowModelHost& flow, Object* object, const char* model, const OVXX::VariableDescriptor* variables) {
    for (const OVXX::VariableDescriptor* v = variables; v->name[0] != '\0'; ++v) {
        FuzzCheck(KeepsType(flow.VarOf(object, model, v->name), v->type));
    }
}

// The six human kinds and the siege tower: type, model and tables.
struct Kind {
    const char* type;
    const char* model;
    const OVXX::HandlerDescriptor* (*handlers)();
    const OVXX::VariableDescriptor* (*variables)();
    const OVXX::StateDescriptor* (*states)();
};
const Kind kKinds[] = {
    {"Worker", "CharacterWorkerAI", &CharacterWorkerAI::GetHandlers, &CharacterWorkerAI::GetVariables,
     &CharacterWorkerAI::GetStates},
    {"SuperWorker", "CharacterSuperWorkerAI", &CharacterSuperWorkerAI::GetHandlers,
     &CharacterSuperWorkerAI::GetVariables, &CharacterSuperWorkerAI::GetStates},
    {"Supervisor", "CharacterSupervisorAI", &CharacterSupervisorAI::GetHandlers, &CharacterSupervisorAI::GetVariables,
     &CharacterSupervisorAI::GetStates},
    {"Priest", "CharacterPriestAI", &CharacterPriestAI::GetHandlers, &CharacterPriestAI::GetVariables,
     &CharacterPriestAI::GetStates},
    {"SuperPriest", "CharacterSuperPriestAI", &CharacterSuperPriestAI::GetHandlers,
     &CharacterSuperPriestAI::GetVariables, &CharacterSuperPriestAI::GetStates},
    {"Urn", "CharacterUrn", &CharacterUrn::GetHandlers, &CharacterUrn::GetVariables, &CharacterUrn::GetStates},
    // The siege tower.
    {"SiegeTower", "CharacterWoodTowerAI", &CharacterWoodTowerAI::GetHandlers, &CharacterWoodTowerAI::GetVariables,
     &CharacterWoodTowerAI::GetStates},
};

u32 Count(const OVXX::StateDescriptor* table) {
    u32 n = 0;
    while (table[n].name != nullptr && table[n].name[0] != '\0') {
        ++n;
    }
    return n;
}

class Run {
public:
    Run() {
        mWorld.LoadLevel({{"Worker", 2}, {"Priest", 1}, {"Supervisor", 1}, {"SiegeTower", 1}, {"Boat", 1}}, 2);
        for (const char* pool :
             {"htWorkerPool", "htPriestPool", "htSupervisorPool", "htSiegeTowerPool", "htBoatPool"}) {
            for (size_t i = 0; Object* unit = mWorld.PoolUnit(pool, i); ++i) {
                mUnits.push_back(unit);
            }
        }
        mPaths = {mWorld.Path(0), mWorld.Path(1)};
        FlowModelHost& flow = mWorld.flow;
        for (const Kind& kind : kKinds) {
            Object* unit = flow.AddKindUnit(mWorld.level.NextId(), kind.type);
            // The siege tower's body (child 0 of child 0) holds the 19 parts
            // its hits name, each playing the tower's clips.
            if (std::string(kind.type) == "SiegeTower") {
                Object* body = UnitWorld::Part(unit, {0, 0});
                for (int i = 0; i < 19 && body != nullptr; ++i) {
                    Object* part = flow.AddSceneObject(mWorld.level.NextId());
                    flow.AddChild(body, part);
                    flow.AddClipBank(part, 3);
                }
            }
            flow.Attach(kind.model, unit);
            flow.Attach("CharacterAI", unit);
            flow.SetVarOf(unit, "CharacterAI", "hCharacterFactory", Arg::ObjectRef(mWorld.level.factory));
            // The body and the carried parts (stone, urn, staff, hammer,
            // whip and strap) play clips.
            for (const std::vector<u32>& path : {std::vector<u32>{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 1}}) {
                if (Object* part = UnitWorld::Part(unit, path)) {
                    flow.AddClipBank(part, 40);
                }
            }
            mKindUnits.push_back(unit);
        }
        // The priests' shields, made by their aliases.
        for (const char* suffix : {"Fire", "Water", "Earth", "Air", "All"}) {
            flow.DefineAlias(std::string("PriestProtection") + suffix, [this] {
                FlowModelHost& host = mWorld.flow;
                Object* shield = host.AddSceneObject(mWorld.level.NextId());
                host.AddChild(shield, host.AddSceneObject(mWorld.level.NextId()));
                host.AddChild(shield, host.AddSceneObject(mWorld.level.NextId()));
                host.Attach("PriestProtectionAI", shield);
                mShields.push_back(shield);
                return shield;
            });
        }
        mRagdoll = flow.AddSceneObject(mWorld.level.NextId());
        flow.Attach("CharacterRagdollAI", mRagdoll);
        // The effect pools on the factory: un-pop effects carry their
        // model, effects hold a mesh under child 0 of child 0.
        for (const char* alias : {"RT_Depop_Charac", "RT_SpecialDepop_Charac_Low", "RT_Char_BerserkerFX"}) {
            const bool unPop = std::string(alias) != "RT_Char_BerserkerFX";
            flow.DefineAlias(alias, [this, unPop] {
                FlowModelHost& host = mWorld.flow;
                Object* effect = host.AddSceneObject(mWorld.level.NextId());
                Object* group = host.AddSceneObject(mWorld.level.NextId());
                host.AddChild(effect, group);
                host.AddChild(group, host.AddSceneObject(mWorld.level.NextId()));
                if (unPop) {
                    host.Attach("CharacterUnPopFxAI", effect);
                }
                return effect;
            });
        }
        flow.Attach("CharacterFxManager", mWorld.level.factory);
        flow.Tick();
        flow.Tick();
    }

    Arg Value(uint8_t b) {
        static constexpr float kNumbers[] = {0, 1, -1, 0.5f, NAN, INFINITY, -INFINITY, 1e9f, 2, 20, 0.95f, 1.05f};
        static constexpr const char* kTexts[] = {"", "0", "Worker", "Walking", "Priest", "CharacterWorkerAI"};
        switch (b % 5) {
            case 0:
                return Arg::Nil();
            case 1:
            case 2:
                return Arg::Number(kNumbers[(b / 5) % std::size(kNumbers)]);
            case 3:
                return Arg::Text(kTexts[(b / 5) % std::size(kTexts)]);
            default: {
                const size_t i = (b / 5) % (mUnits.size() + mPaths.size() + 1);
                return Arg::ObjectRef(i < mUnits.size()                   ? mUnits[i]
                                      : i < mUnits.size() + mPaths.size() ? mPaths[i - mUnits.size()]
                                                                          : mWorld.level.factory);
            }
        }
    }

    // One operation; false when the frame budget is spent.
    bool Step(Reader& in) {
        const uint8_t op = in.Byte();
        if (op % 4 == 0) {
            static constexpr float kDt[3] = {0.0f, 1.0f / 60.0f, 1.0f};
            mWorld.flow.Tick(kDt[(op / 4) % 3]);
            return ++mFrames < kMaxFrames;
        }
        if (op % 4 == 3 && (op & 0x80) != 0) {
            const char* type = kTypes[in.Byte() % std::size(kTypes)];
            mWorld.Launch(
                type, mPaths[in.Byte() % mPaths.size()],
                R"(<UnitType Speed="1" ResistFire="1" ResistWater="1" ResistEarth="1" ResistAir="1" NbPoints="1"/>)",
                Value(in.Byte()), Value(in.Byte()));
            return true;
        }
        if (op % 4 == 1 && (op & 0xC0) == 0xC0) {
            const size_t i = in.Byte() % mKindUnits.size();
            const OVXX::StateDescriptor* states = kKinds[i].states();
            ChangeState(mKindUnits[i], kKinds[i].model, states[in.Byte() % Count(states)].name);
            return true;
        }
        Object* to = mWorld.level.factory;
        const char* model = "CharacterFactoryAI";
        const OVXX::HandlerDescriptor* handlers = CharacterFactoryAI::GetHandlers();
        if (op % 4 == 1 && (op & 0xE0) == 0x60) {
            const std::vector<Object*>& effects = mWorld.flow.Made("RT_Depop_Charac");
            const uint8_t pick = in.Byte();
            if ((pick & 3) == 3 && !mShields.empty()) {
                to = mShields[(pick / 4) % mShields.size()];
                model = "PriestProtectionAI";
                handlers = PriestProtectionAI::GetHandlers();
            } else if ((pick & 1) != 0 && !effects.empty()) {
                to = effects[(pick / 2) % effects.size()];
                model = "CharacterUnPopFxAI";
                handlers = CharacterUnPopFxAI::GetHandlers();
            } else {
                model = "CharacterFxManager";
                handlers = CharacterFxManager::GetHandlers();
            }
        } else if (op % 4 == 1 && (op & 0x80) != 0) {
            to = mRagdoll;
            model = "CharacterRagdollAI";
            handlers = CharacterRagdollAI::GetHandlers();
        } else if (op % 4 == 2) {
            to = mPaths[in.Byte() % mPaths.size()];
            const bool queue = (op & 0x80) != 0;
            model = queue ? "PathQueueManagerAI" : "PathAI";
            handlers = queue ? PathQueueManagerAI::GetHandlers() : PathAI::GetHandlers();
        } else if (op % 4 == 3 && (op & 0x40) != 0) {
            const size_t i = in.Byte() % mKindUnits.size();
            to = mKindUnits[i];
            model = kKinds[i].model;
            handlers = kKinds[i].handlers();
        } else if (op % 4 == 3) {
            const size_t i = in.Byte() % (mUnits.size() + mKindUnits.size());
            to = i < mUnits.size() ? mUnits[i] : mKindUnits[i - mUnits.size()];
            model = "CharacterAI";
            handlers = CharacterAI::GetHandlers();
        }
        const char* handler = handlers[in.Byte() % Count(handlers)].name;
        std::vector<Arg> arguments;
        const int n = in.Byte() % 10;
        for (int i = 0; i < n; ++i) {
            arguments.push_back(Value(in.Byte()));
        }
        mWorld.flow.SendTo(to, model, handler, arguments);
        return true;
    }

    void Check() {
        FlowModelHost& flow = mWorld.flow;
        CheckTypes(flow, mWorld.level.factory, "CharacterFactoryAI", CharacterFactoryAI::GetVariables());
        CheckTypes(flow, mRagdoll, "CharacterRagdollAI", CharacterRagdollAI::GetVariables());
        CheckTypes(flow, mWorld.level.factory, "CharacterFxManager", CharacterFxManager::GetVariables());
        for (Object* effect : flow.Made("RT_Depop_Charac")) {
            CheckTypes(flow, effect, "CharacterUnPopFxAI", CharacterUnPopFxAI::GetVariables());
        }
        for (Object* shield : mShields) {
            CheckTypes(flow, shield, "PriestProtectionAI", PriestProtectionAI::GetVariables());
        }
        for (Object* unit : mUnits) {
            CheckTypes(flow, unit, "CharacterAI", CharacterAI::GetVariables());
        }
        for (size_t i = 0; i < mKindUnits.size(); ++i) {
            CheckTypes(flow, mKindUnits[i], "CharacterAI", CharacterAI::GetVariables());
            CheckTypes(flow, mKindUnits[i], kKinds[i].model, kKinds[i].variables());
        }
        for (Object* path : mPaths) {
            CheckTypes(flow, path, "PathAI", PathAI::GetVariables());
            CheckTypes(flow, path, "PathQueueManagerAI", PathQueueManagerAI::GetVariables());
        }
    }

private:
    // The kind model asks for the state as its own handlers do.
    void ChangeState(Object* unit, const char* model, const char* state) {
        ScriptTestHost& host = mWorld.flow.Host();
        AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel(model));
        if (instance == nullptr) {
            return;
        }
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, [state] {
            OVXX::AIModel self;
            self.SendStateChange(OVXX::S(state));
        });
    }

    UnitWorld mWorld;
    std::vector<Object*> mUnits;
    std::vector<Object*> mPaths;
    std::vector<Object*> mKindUnits;
    std::vector<Object*> mShields;
    Object* mRagdoll = nullptr;
    int mFrames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run;
    Reader in{data, size};
    while (in.More() && run.Step(in)) {
    }
    run.Check();
    return 0;
}
