/*
 * Builds the tower scene, drives its model and turns the recorded calls into short texts a test
 * can compare. The constructor sets up objects, clips, model variables and overrides before its
 * closing tick, so the model's first code already meets all of them. Send, Start and Enter each
 * end in one tick, after which a test reads the model's variables or the trace. On parses the
 * trace, and Detached builds on it, while Destroyed reads a table of the model instead.
 */
#include "TowerBody.h"

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "SDK/OVXXSDK.h"
#include "scripts/characters/UnitWorld.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// flow refers into level, so level has to be declared before it in the class.
TowerBody::TowerBody(const Options& options) : flow(level.flow) {
    unit = flow.AddUnit(0x500, "SiegeTower");
    body = UnitWorld::Part(unit, {0, 0});
    // Parts 0 to 2 are looked up below without being added here, so the body must already hold
    // three children. With 19 parts the loop adds 16, with ids 0x603 to 0x612.
    for (unsigned i = 3; i < options.parts; ++i) {
        flow.AddChild(body, flow.AddSceneObject(0x600 + i));
    }
    for (unsigned i = 0; i < options.parts; ++i) {
        Object* part = UnitWorld::Part(body, {i});
        parts.push_back(part);
        const float x = static_cast<float>(i);
        // Subtracting from zero gives part 0 a plain 0, where negating x would give -0.
        flow.PlaceObject(part, x, 2 * x, 0.0f - x);
        flow.AddClipBank(part, 3);
        if (options.bodies) {
            DYNController* dynamics = part->CreateDynamicsController();
            EXPECT_TRUE(dynamics != nullptr && dynamics->CreateBoxBody({0.25f, 0.25f, 0.25f}));
            // A failed EXPECT does not stop the constructor, so the pointer is tested again before
            // use.
            if (dynamics != nullptr) {
                dynamics->SetEnabled(false);
                dynamics->SetGravityEnabled(false);
            }
        }
    }
    flow.AddClipBank(body, 3);
    flow.AddSoundBank(unit, {"Move", "Pop", "Gate", "Hit", "FireHit", "Stage", "Start"});
    flow.Attach(kModel, unit);
    // The model must be attached before its variables can be written, and the writes must come
    // before the tick that runs onInit.
    for (const auto& [name, value] : options.variables) {
        EXPECT_TRUE(Set(name, value)) << name;
    }
    // Names are dropped from the end of the table until the wanted count is left: with channels 2,
    // a table of five keeps its first two. A table that is already short enough stays as it is.
    // The model API names no object, so the code has to run as this tower's instance.
    if (options.channels >= 0) {
        ScriptTestHost& host = flow.Host();
        AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel(kModel));
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, [&] {
            OVXX::AIModel model;
            const Value names = model.GetVariable(OVXX::S("tAllChannelName"));
            while (OVXX::table.getSize(names).ToNumber() > static_cast<float>(options.channels)) {
                OVXX::table.removeLast(names);
            }
        });
    }

    // Gives null for a call without arguments or a handle that does not resolve; callers then use
    // null as an ordinary map key.
    const auto objectOf = [this](i32 count, const Value* arguments) -> const Object* {
        const HandleEntry* entry = count >= 1 ? flow.Host().GetManager()->ResolveHandle(arguments[0]) : nullptr;
        return entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
    };
    // now is read at each call, so a test moves in-game time by assigning it; ticking does not
    // advance it here.
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
        results[0] = Value::MakeNumber(now);
        return 1;
    });
    if (!options.bodies) {
        OverrideBodies();
    }
    flow.OverrideSlot(Slot::shape_getMeshOpacity, [this, objectOf](i32 count, const Value* arguments, Value* results) {
        const auto found = opacity.find(objectOf(count, arguments));
        results[0] = Value::MakeNumber(found != opacity.end() ? found->second : 1.0f);
        return 1;
    });
    flow.OverrideSlot(Slot::shape_setMeshOpacity, [this, objectOf](i32 count, const Value* arguments, Value*) {
        if (count >= 2) {
            opacity[objectOf(count, arguments)] = arguments[1].ToNumber();
        }
        return 0;
    });
    // Tracing starts before the tick below, so the calls made by onInit are in the trace too.
    flow.TraceSlots({Slot::animation_setObjectChannel,
                     Slot::animation_setPlaybackSpeed,
                     Slot::animation_setPlaybackMode,
                     Slot::animation_setCurrentClip,
                     Slot::animation_setEnabled,
                     Slot::animation_setIgnoreScaleChannels,
                     Slot::dynamics_setEnabled,
                     Slot::dynamics_setGravityEnabled,
                     Slot::dynamics_setCollisionsEnabled,
                     Slot::dynamics_setIdle,
                     Slot::dynamics_setCollisionMaskBit,
                     Slot::dynamics_setCollisionCategoryBit,
                     Slot::dynamics_setLinearVelocity,
                     Slot::object_setTransformOption,
                     Slot::object_setTranslation,
                     Slot::object_setRotation,
                     Slot::object_setVisible,
                     Slot::object_setScale,
                     Slot::shape_setMeshOpacity,
                     Slot::sfx_stopAllParticleEmitters,
                     Slot::sfx_startAllParticleEmitters,
                     Slot::sound_play,
                     Slot::sound_stop,
                     Slot::sensor_setIDAt});
    flow.Tick();
}

void TowerBody::OverrideBodies() {
    const auto objectOf = [this](i32 count, const Value* arguments) -> const Object* {
        const HandleEntry* entry = count >= 1 ? flow.Host().GetManager()->ResolveHandle(arguments[0]) : nullptr;
        return entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
    };
    flow.OverrideSlot(Slot::dynamics_setLinearVelocity, [this, objectOf](i32 count, const Value* arguments, Value*) {
        std::vector<float> v;
        // Keeps at most the three numbers after the object and drops further arguments; a call
        // with fewer records a shorter vector.
        for (i32 i = 1; i < count && i < 4; ++i) {
            v.push_back(arguments[i].ToNumber());
        }
        velocities.emplace_back(objectOf(count, arguments), v);
        return 0;
    });
    flow.OverrideSlot(Slot::object_hasController, [this, objectOf](i32 count, const Value* arguments, Value* results) {
        // Only the number 3 can be answered with true; every other controller type gets false,
        // even if the object has such a controller.
        const bool dynamics = count >= 2 && arguments[1].type == Value::kTypeNumber && arguments[1].ToNumber() == 3;
        results[0] = Value::MakeBoolean(dynamics && bodies.count(objectOf(count, arguments)) != 0);
        return 1;
    });
}

bool TowerBody::LogHas(const std::string& text) {
    for (const std::string& line : level.Log(LogRecorder::kWarning)) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void TowerBody::Send(const std::string& handler, const std::vector<Arg>& arguments) {
    flow.SendTo(unit, kModel, handler, arguments);
    flow.Tick();
}

void TowerBody::Start() {
    Send("onStart", {Arg::Number(2), Arg::Number(1), Arg::Number(90), Arg::ObjectRef(level.factory)});
}

void TowerBody::Enter(const std::string& state) {
    ScriptTestHost& host = flow.Host();
    AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel(kModel));
    // A failed ASSERT returns from Enter alone; the calling test goes on.
    ASSERT_NE(instance, nullptr);
    {
        // The state change carries no target, so it is sent as the tower's instance. The scope
        // closes before the tick.
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, [&] {
            OVXX::AIModel model;
            model.SendStateChange(OVXX::S(state.c_str()));
        });
    }
    flow.Tick();
}

namespace {

// Transforms read back may give -0, which reads as 0 here.
std::string Unsigned(std::string line) {
    // The character after the zero is part of the match, so "n:-0, n:-0.5)" becomes "n:0, n:-0.5)"
    // and real negative numbers keep their sign.
    for (const char* end : {",", ")"}) {
        const std::string negative = std::string("n:-0") + end;
        for (size_t at = line.find(negative); at != std::string::npos; at = line.find(negative, at)) {
            line.replace(at, negative.size(), std::string("n:0") + end);
        }
    }
    return line;
}

}  // namespace

TowerBody::Texts TowerBody::On(const Object* object) const {
    const std::string o = O(object);
    Texts out;
    for (const std::string& line : flow.TraceTexts("call ")) {
        const size_t open = line.find('(');
        if (open == std::string::npos || line.compare(open + 1, o.size(), o) != 0) {
            continue;
        }
        // The object's text must be followed by ")" or ", ", otherwise it is only the start of a
        // longer one and the line is skipped. The 5 is the length of "call ": "call
        // dynamics.setIdle(X, b:0)" gives "dynamics.setIdle(b:0)" for object X.
        const size_t after = open + 1 + o.size();
        if (after < line.size() && line[after] == ')') {
            out.push_back(line.substr(5, open - 5) + "()");
        } else if (line.compare(after, 2, ", ") == 0) {
            out.push_back(Unsigned(line.substr(5, open - 4) + line.substr(after + 2)));
        }
    }
    return out;
}

TowerBody::Texts TowerBody::On(const Object* object, const std::string& function) const {
    Texts out;
    for (const std::string& line : On(object)) {
        // Comparing up to the bracket keeps out functions whose names merely begin with this one.
        if (line.compare(0, function.size() + 1, function + "(") == 0) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<int> TowerBody::Detached() const {
    std::vector<int> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (const std::string& line : On(parts[i], "animation.setObjectChannel")) {
            if (line == "animation.setObjectChannel(s:None)") {
                out.push_back(static_cast<int>(i));
                // A part is listed once however often it was detached, and the indexes come out
                // ascending.
                break;
            }
        }
    }
    return out;
}

std::vector<int> TowerBody::Destroyed() {
    std::vector<int> out;
    // Follows the table's order and keeps repeats: parts 4 and 2 and then a foreign object give 4,
    // 2, -1.
    for (const std::string& item : Items("tCurPartsDestroyed")) {
        int index = -1;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (item == O(parts[i])) {
                index = static_cast<int>(i);
            }
        }
        out.push_back(index);
    }
    return out;
}
