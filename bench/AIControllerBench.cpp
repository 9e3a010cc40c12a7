// The AI model instance call path against standard peers:
//  - CallHandler (begin, lookup among 110 handlers, 3 arguments, end) vs a
//    lookup and call through std::unordered_map<std::string, std::function>;
//  - AIController::Update over 1,000 instances whose onEnterFrame is empty
//    vs a loop of 1,000 std::function calls. An empty body is flagged as
//    such (as loading a model does) and the instance skips it; the
//    "Running" pair makes the instances call a compiled body instead;
//  - AIModelManager::CreateHandle vs std::vector::push_back, both emptied
//    every 64 entries as a handler call's end empties the handle table.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "support/AIFakeLinks.h"
#include "support/AIHandlerNames.h"

namespace {

constexpr u32 kInstanceCount = 1000;
constexpr u32 kHandlesPerCall = 64;

// Handler bodies that do nothing but keep their arguments alive.
int EmptyBody(int count, const OVXX::AIVariable* arguments) {
    benchmark::DoNotOptimize(arguments);
    return count;
}

// Holds no data of its own. Its one method serves all the models registered below, so they differ
// only in their names, handler tables and flags.
class ConsoleModel : public OVXX::AIModel {
public:
    int Handle(int count, const OVXX::AIVariable* arguments) { return EmptyBody(count, arguments); }
};

// Compiled tables: "ConsoleAI" with the 110 handlers; "FrameAI" and
// "EmptyFrameAI" with an onEnterFrame that does nothing and no state.
const std::vector<std::string>& HandlerNames() {
    // Static because ConsoleHandlers() and the probe list keep c_str() pointers into these
    // strings, which must neither move nor change once handed out.
    static const std::vector<std::string> names = bench_ai::MakeHandlerNames();
    return names;
}

// Built on the first call and kept for the life of the program. The result is a bare pointer
// without a length, so the entry with the empty name and null function has to come last to mark
// the end.
const OVXX::HandlerDescriptor* ConsoleHandlers() {
    static const std::vector<OVXX::HandlerDescriptor> table = [] {
        std::vector<OVXX::HandlerDescriptor> descriptors;
        for (const std::string& name : HandlerNames()) {
            descriptors.push_back({name.c_str(), &OVXX::Thunk<ConsoleModel, &ConsoleModel::Handle>});
        }
        descriptors.push_back({"", nullptr});
        return descriptors;
    }();
    return table.data();
}

const OVXX::HandlerDescriptor* FrameHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEnterFrame", &OVXX::Thunk<ConsoleModel, &ConsoleModel::Handle>}, {"", nullptr}};
    return kHandlers;
}

// A table with nothing but its end entry, which stands for no states; NoVariables() does the same
// for variables.
const OVXX::StateDescriptor* NoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// The static initialiser registers the models once, however many Runtime objects are built.
// FrameAI and EmptyFrameAI share their tables; what sets them apart is the flag that
// UpdateControllers puts on the second.
void RegisterCompiledModels() {
    static const bool registered = [] {
        OVXXModelRegistry::Register(&OVXX::NewModel<ConsoleModel>, &NoStates, &ConsoleHandlers, &NoVariables,
                                    "ConsoleAI");
        OVXXModelRegistry::Register(&OVXX::NewModel<ConsoleModel>, &NoStates, &FrameHandlers, &NoVariables, "FrameAI");
        OVXXModelRegistry::Register(&OVXX::NewModel<ConsoleModel>, &NoStates, &FrameHandlers, &NoVariables,
                                    "EmptyFrameAI");
        return true;
    }();
    (void)registered;
}

// A current game with a real AI model manager, and one bound model.
class Runtime {
public:
    // The order matters: the compiled tables must be registered and the model must carry its name
    // before BindCompiledModel can bring the two together. The link and the current game are in
    // place before the model is created.
    explicit Runtime(const char* modelName) {
        RegisterCompiledModels();
        AIGameLink::Set(&mLink);
        mGame = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(mGame.get());
        mModel = static_cast<AIModel*>(AIModel::Create());
        mModel->SetName(String(modelName));
        mModel->BindCompiledModel();
    }
    // The model is released while the game and the link still exist. The kernel is told to forget
    // the game before the game is deleted, so it never holds a dangling pointer, and the link goes
    // last because mLink dies with this object.
    ~Runtime() {
        mModel->Release();
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        mGame.reset();
        AIModelInstance::ClearRunningStack();
        AIGameLink::Set(nullptr);
    }
    // A copy would release the same model twice, and AIGameLink keeps the address of this object's
    // mLink.
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    AIModel* GetModel() const { return mModel; }
    AIModelManager* GetManager() const { return mGame->GetAIModelManager(); }

private:
    FakeAIGameLink mLink;
    std::unique_ptr<Game> mGame;
    AIModel* mModel = nullptr;
};

}  // namespace

// [SECTION] CallHandler

static void Ours_CallHandler(benchmark::State& state) {
    Runtime runtime("ConsoleAI");
    AIModelInstance instance;
    instance.SetModel(runtime.GetModel());
    // ConsoleAI has no states, so no index from 0 upwards would name one.
    instance.SetStateIndex(-1);
    instance.Initialize();
    AIVariable arguments[3];
    arguments[0].SetNumber(2.5f);
    arguments[1].SetString(String("arrow"));
    arguments[2].SetBoolean(true);
    // The names are resolved to pointers before timing starts, so the loop pays for the handler
    // lookup and call but not for finding the probe text.
    std::vector<const char*> probes;
    for (u32 position : bench_ai::MakeProbeOrder()) {
        probes.push_back(HandlerNames()[position].c_str());
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(instance.CallHandler(probes[i], 3, arguments));
        // Wraps by comparison: with 110 handlers, 109 is followed by 0. The probe order must
        // therefore hold at least kHandlerCount entries.
        i = i + 1 == bench_ai::kHandlerCount ? 0 : i + 1;
    }
    // The instance is destroyed while its model is still held; runtime was declared first and so
    // is torn down last.
    instance.Destroy();
    for (AIVariable& argument : arguments) {
        argument.SetType(AIVariable::kTypeNil);
    }
}
BENCHMARK(Ours_CallHandler);

static void Peer_CallHandler(benchmark::State& state) {
    std::unordered_map<std::string, std::function<int(int, const OVXX::AIVariable*)>> handlers;
    for (const std::string& name : HandlerNames()) {
        handlers.emplace(name,
                         [](int count, const OVXX::AIVariable* arguments) { return EmptyBody(count, arguments); });
    }
    const OVXX::AIVariable arguments[3] = {OVXX::AIVariable::MakeNumber(2.5f), OVXX::AIVariable::MakeString("arrow"),
                                           OVXX::AIVariable::MakeBoolean(true)};
    // The probes are std::string here, since a const char* key would make find() build a temporary
    // string on each lookup and charge that to the map.
    std::vector<std::string> probes;
    for (u32 position : bench_ai::MakeProbeOrder()) {
        probes.push_back(HandlerNames()[position]);
    }
    u32 i = 0;
    for (auto _ : state) {
        const auto found = handlers.find(probes[i]);
        benchmark::DoNotOptimize(found != handlers.end() ? found->second(3, arguments) : 0);
        i = i + 1 == bench_ai::kHandlerCount ? 0 : i + 1;
    }
}
BENCHMARK(Peer_CallHandler);

// [SECTION] AIController::Update

namespace {

void UpdateControllers(benchmark::State& state, const char* modelName, bool emptyBody) {
    Runtime runtime(modelName);
    if (emptyBody) {
        // The cast relies on the handler being found: emptyBody may be true only for a model whose
        // table lists onEnterFrame. The flag is set before any controller gets the model, so the
        // first update already sees it.
        const i32 index = runtime.GetModel()->FindHandlerIndex(String("onEnterFrame"));
        runtime.GetModel()->SetHandlerFlagsAt(static_cast<u32>(index), AIModelHandler::kEmptyBody);
    }
    std::vector<std::unique_ptr<AIController>> controllers;
    for (u32 i = 0; i < kInstanceCount; ++i) {
        controllers.push_back(std::make_unique<AIController>());
        controllers.back()->AddModel(runtime.GetModel());
        controllers.back()->Update();  // the first update initialises
    }
    for (auto _ : state) {
        for (const std::unique_ptr<AIController>& controller : controllers) {
            benchmark::DoNotOptimize(controller->Update());
        }
    }
    // The controllers go first, while the model, game and link that runtime owns are still there.
    controllers.clear();
    // An item is one controller update, not one pass over them: 50 iterations report 50,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstanceCount);
}

// Each element wraps the same lambda, so the loop measures the indirect call through
// std::function. Zero arguments and a null pointer are fine because EmptyBody never reads through
// the pointer.
void CallFunctions(benchmark::State& state) {
    std::vector<std::function<int(int, const OVXX::AIVariable*)>> handlers;
    for (u32 i = 0; i < kInstanceCount; ++i) {
        handlers.emplace_back([](int count, const OVXX::AIVariable* arguments) { return EmptyBody(count, arguments); });
    }
    for (auto _ : state) {
        for (const auto& handler : handlers) {
            benchmark::DoNotOptimize(handler(0, nullptr));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstanceCount);
}

}  // namespace

static void Ours_ControllerUpdate(benchmark::State& state) {
    UpdateControllers(state, "EmptyFrameAI", true);
}
BENCHMARK(Ours_ControllerUpdate);

static void Peer_ControllerUpdate(benchmark::State& state) {
    CallFunctions(state);
}
BENCHMARK(Peer_ControllerUpdate);

static void Ours_ControllerUpdateRunning(benchmark::State& state) {
    UpdateControllers(state, "FrameAI", false);
}
BENCHMARK(Ours_ControllerUpdateRunning);

// Uses the same loop as the peer of the empty case, because a std::function has no flag that would
// let the caller skip it.
static void Peer_ControllerUpdateRunning(benchmark::State& state) {
    CallFunctions(state);
}
BENCHMARK(Peer_ControllerUpdateRunning);

// [SECTION] CreateHandle

static void Ours_CreateHandle(benchmark::State& state) {
    Runtime runtime("FrameAI");
    AIModelManager* manager = runtime.GetManager();
    int object = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kHandlesPerCall; ++i) {
            benchmark::DoNotOptimize(manager->CreateHandle(AIModelManager::kHandleObject, &object, false));
        }
        // Without this the table would grow with the number of iterations, and later ones would
        // measure a larger table than earlier ones.
        manager->ClearHandles();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kHandlesPerCall);
}
BENCHMARK(Ours_CreateHandle);

static void Peer_CreateHandle(benchmark::State& state) {
    std::vector<HandleEntry> handles;
    // Room for all 64 entries is made before timing, and clear() keeps the capacity, so no
    // push_back in the loop allocates.
    handles.reserve(kHandlesPerCall);
    int object = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kHandlesPerCall; ++i) {
            HandleEntry entry;
            entry.kind = AIModelManager::kHandleObject;
            entry.object = &object;
            handles.push_back(entry);
            benchmark::DoNotOptimize(static_cast<int>(handles.size()));
        }
        handles.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kHandlesPerCall);
}
BENCHMARK(Peer_CreateHandle);
