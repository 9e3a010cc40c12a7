// One frame of the path queues, 20 paths of 30 units, with the engine's
// functions replaced by near no-ops (handles given back as they come, each
// unit's path factor from an array), against a plain walk over a
// std::vector re-sorted by factor that makes the same engine calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// Runs the queue manager and a plain peer against a fake engine, so that the cost of the queue
// logic and of the engine calls is what remains. InstallFakes puts small functions into the
// plugin's API table and must come before any queue is made or updated. Handles are plain numbers,
// and a unit's handle is also its index into gFactors, the array behind each path factor read.
// Both benchmarks set up the same paths and units first, then time whole frames.
constexpr u32 kPaths = 20;
constexpr u32 kUnits = 30;
// A follower less than kStop behind the unit ahead is told to wait, and one that waits is
// restarted once the gap exceeds kRestart. The band between the two keeps a unit from switching
// back and forth.
constexpr float kStop = 0.1f;
constexpr float kRestart = 0.2f;

// Path factors by handle number; units of a path 0.15 apart, between the
// two distances, so that the frames stay without events.
std::vector<float> gFactors;

// Paths take 5000 to 5019, clear of the unit handles, which end at 1930.
u32 PathHandle(u32 path) {
    return 5000 + path;
}
// Each path has a block of 100 numbers, so kUnits must not exceed 100 or handles of neighbouring
// paths would coincide. Path 2, unit 3 gives 204.
u32 UnitHandle(u32 path, u32 unit) {
    return 1 + path * 100 + unit;
}

// Stands in for retaining and for looking up a handle, so a reference and its handle are the same
// value. It returns 1 when it has written a result and 0 when it has not.
i32 Same(i32 count, const AIVariable* arguments, AIVariable* results) {
    if (count < 1 || results == nullptr) {
        return 0;
    }
    results[0] = arguments[0];
    return 1;
}

// Leaves results untouched, so a caller sees whatever its result variable held before.
i32 Nothing(i32, const AIVariable*, AIVariable*) {
    return 0;
}

i32 Scene(i32, const AIVariable*, AIVariable* results) {
    results[0] = AIVariable::MakeHandle(9000);
    return 1;
}

// Every path gets this one tower handle; the peer's set-up uses the same number.
i32 Tagged(i32, const AIVariable*, AIVariable* results) {
    results[0] = AIVariable::MakeHandle(9001);
    return 1;
}

i32 IDString(i32, const AIVariable* arguments, AIVariable* results) {
    char* text = AIVariable::StringPool(16);
    if (text != nullptr) {
        // Eight hex digits and the terminator need 9 of the 16 bytes; handle 5000 becomes
        // 00001388.
        std::snprintf(text, 16, "%08x", arguments[0].word);
    }
    results[0] = AIVariable::MakeString(text);
    return 1;
}

i32 Variable(i32, const AIVariable* arguments, AIVariable* results) {
    const u32 handle = arguments[0].word;
    // Only the handle counts; the model and variable names are ignored. A handle beyond the array
    // reads as 0.
    results[0] = AIVariable::MakeNumber(handle < gFactors.size() ? gFactors[handle] : 0.0f);
    return 1;
}

// Does its work once per process, since both benchmarks call it and the library may enter each of
// them several times.
void InstallFakes() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // The cast is not checked at run time, so the engine API must really be a PluginAPITable.
    PluginAPITable& table = static_cast<PluginAPITable&>(*KorvaPlugin::GetInstance().GetEngineAPI());
    const auto put = [&](Slot slot, ScriptAPIFunction function) {
        table.RegisterFunction(ScriptAPI::KeyOf(slot), function);
    };
    put(Slot::object_retainNativePointer, &Same);
    put(Slot::object_getHandleFromNativePointer, &Same);
    put(Slot::object_releaseNativePointer, &Nothing);
    put(Slot::object_getScene, &Scene);
    put(Slot::scene_getTaggedObject, &Tagged);
    put(Slot::object_getIDString, &IDString);
    put(Slot::object_getAIVariable, &Variable);
    put(Slot::object_setAIVariable, &Nothing);
    put(Slot::object_sendEventImmediate, &Nothing);
    put(Slot::object_getAIModelNameAt, &Nothing);
    put(Slot::hashtable_get, &Nothing);
    put(Slot::table_getSize, &Nothing);
    put(Slot::table_getAt, &Nothing);
    put(Slot::log_error, &Nothing);
    put(Slot::log_warning, &Nothing);
    put(Slot::log_message, &Nothing);
    // Sized to cover every handle used here, the highest being 9001.
    gFactors.assign(10000, 0.0f);
    for (u32 path = 0; path < kPaths; ++path) {
        for (u32 unit = 0; unit < kUnits; ++unit) {
            // Unit 0 leads at 5.0, unit 1 has 4.85 and unit 29 has 0.65.
            gFactors[UnitHandle(path, unit)] = 5.0f - 0.15f * static_cast<float>(unit);
        }
    }
}

void Ours_QueueManagerUpdate(benchmark::State& state) {
    InstallFakes();
    // The engine empties the string pool at each script call; the ID texts
    // of the set-up take from it.
    AIVariable::ResetStringPool(1u << 16);
    QueueManager* queues = QueueManager::GetInstance();
    for (u32 path = 0; path < kPaths; ++path) {
        const AIVariable pathHandle = AIVariable::MakeHandle(PathHandle(path));
        queues->CreatePathQueue(pathHandle, kStop, kRestart);
        for (u32 unit = 0; unit < kUnits; ++unit) {
            // Units 0, 5, 10 and so on are priests: 6 of the 30 on each path.
            const CharacterType type = unit % 5 == 0 ? CharacterType::Priest : CharacterType::Worker;
            queues->RegisterCharacter(pathHandle, AIVariable::MakeHandle(UnitHandle(path, unit)), type);
        }
    }
    if (queues->GetQueueCount() != kPaths) {
        // No return is needed: after the error the timed loop runs no iteration, and the instance
        // is still destroyed below.
        state.SkipWithError("the queues were not made");
    }
    for (auto _ : state) {
        queues->Update();
    }
    // The library can call this function again with another iteration count; destroying the
    // instance lets that call build its queues from nothing.
    QueueManager::DestroyInstance();
}
BENCHMARK(Ours_QueueManagerUpdate);

// ---- the peer ----------------------------------------------------------------

AIVariable Call(Slot slot, std::initializer_list<AIVariable> arguments) {
    // Stays default-constructed if the engine function writes no result, as with log_error here.
    AIVariable result;
    pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), &result);
    return result;
}

// The names are built at compile time, as ours are.
constexpr AIVariable kCharacterModel = AIVariable::MakeString("CharacterAI");
constexpr AIVariable kPathFactor = AIVariable::MakeString("nPathFactor");
constexpr AIVariable kWait = AIVariable::MakeString("onWait");
constexpr AIVariable kAskToRestart = AIVariable::MakeString("onAskToRestart");

// Passes no place for a result, so a function installed for this slot must cope with a null
// results pointer.
void Send(const AIVariable& unit, const AIVariable& event) {
    const AIVariable arguments[] = {unit, kCharacterModel, event};
    pEngine::CallEngine(Slot::object_sendEventImmediate, 3, arguments, nullptr);
}

// state is 0 until an event is sent, 1 after kWait and 2 after kAskToRestart.
struct PeerUnit {
    AIVariable reference;
    AIVariable handle;
    float factor = 0.0f;
    i32 state = 0;
};

// References are kept from the set-up, while the handles are looked up again from them in each
// frame. After an update, units is ordered with the highest factor first.
struct PeerPath {
    AIVariable pathReference;
    AIVariable towerReference;
    AIVariable pathHandle;
    AIVariable towerHandle;
    std::vector<PeerUnit> units;
};

AIVariable ReadFactor(const AIVariable& unit) {
    return Call(Slot::object_getAIVariable, {unit, kCharacterModel, kPathFactor});
}

// For each path, refreshes the handles and factors, sorts the units, then compares each with the
// one ahead. Sorting must follow the reads, because the gaps only make sense between neighbours in
// the current order.
void PeerUpdate(std::vector<PeerPath>& paths) {
    for (PeerPath& path : paths) {
        path.pathHandle = Call(Slot::object_getHandleFromNativePointer, {path.pathReference});
        if (path.pathHandle.type != AIVariable::kTypeHandle) {
            // A bad handle is only reported; the frame carries on with it.
            Call(Slot::log_error, {AIVariable::MakeString("Problem with Path handle ")});
        }
        path.towerHandle = Call(Slot::object_getHandleFromNativePointer, {path.towerReference});
        if (path.towerHandle.type != AIVariable::kTypeHandle) {
            Call(Slot::log_error, {AIVariable::MakeString("Problem with Tower handle ")});
        }
        for (PeerUnit& unit : path.units) {
            unit.handle = Call(Slot::object_getHandleFromNativePointer, {unit.reference});
            unit.factor = ReadFactor(unit.handle).ToNumber();
        }
        // Descending order puts the unit ahead at i - 1, so no gap is negative. Units with equal
        // factors may change places, as std::sort is not stable.
        std::sort(path.units.begin(), path.units.end(),
                  [](const PeerUnit& a, const PeerUnit& b) { return a.factor > b.factor; });
        // Covers the empty path too, so units[0] below exists.
        if (path.units.size() < 2) {
            continue;
        }
        // The leader has nobody ahead to measure a gap against, so if it was waiting it is
        // restarted at once.
        if (path.units[0].state == 1) {
            Send(path.units[0].handle, kAskToRestart);
            path.units[0].state = 2;
        }
        for (size_t i = 1; i < path.units.size(); ++i) {
            PeerUnit& follower = path.units[i];
            const float gap = path.units[i - 1].factor - follower.factor;
            // With the factors set here the gap is about 0.15, so neither branch is taken and no
            // event is sent. A gap of 0.05 would send kWait once, as state then leaves 0.
            if (kStop > gap) {
                if (follower.state == 0) {
                    Send(follower.handle, kWait);
                    follower.state = 1;
                }
            } else if (kRestart < gap && follower.state == 1) {
                Send(follower.handle, kAskToRestart);
                follower.state = 2;
            }
        }
    }
}

void Peer_QueueManagerUpdate(benchmark::State& state) {
    InstallFakes();
    std::vector<PeerPath> paths(kPaths);
    for (u32 path = 0; path < kPaths; ++path) {
        // The references are taken before the timed loop, so a timed frame contains only lookups,
        // factor reads, sorting and comparisons.
        paths[path].pathReference = Call(Slot::object_retainNativePointer, {AIVariable::MakeHandle(PathHandle(path))});
        paths[path].towerReference = Call(Slot::object_retainNativePointer, {AIVariable::MakeHandle(9001)});
        for (u32 unit = 0; unit < kUnits; ++unit) {
            PeerUnit entry;
            entry.reference = Call(Slot::object_retainNativePointer, {AIVariable::MakeHandle(UnitHandle(path, unit))});
            paths[path].units.push_back(entry);
        }
    }
    for (auto _ : state) {
        PeerUpdate(paths);
        benchmark::DoNotOptimize(paths.data());
    }
}
BENCHMARK(Peer_QueueManagerUpdate);

}  // namespace
