// The AI message queue and instance variable access against standard peers:
//  - post + flush of 10,000 three-argument events to a compiled handler vs a
//    std::deque<std::function<void()>> capturing the same values (strings
//    as std::string copies) and calling them;
//  - GetVariable of a number vs std::unordered_map<std::string, float>::find;
//  - ForgetObject over a 64 KiB queue vs memchr over the same bytes (the
//    floor of any walk over them).

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/OVXX/AIModel.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

namespace {

// Events posted before each single flush, and the factor that turns iterations into items.
constexpr int kEvents = 10000;

// ---- a game with one object running the model "Target" ----

float gSink = 0.0f;

class Target : public OVXX::AIModel {
public:
    // The count is tested before arguments[1] is read, so a call with fewer than two arguments
    // adds 0. Adding to a global gives the handler an effect that the compiler has to keep.
    int onHit(int count, const OVXX::AIVariable* arguments) {
        gSink += count > 1 ? arguments[1].GetNumber() : 0.0f;
        return 0;
    }
};

const OVXX::StateDescriptor* TargetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}
// One real entry and an end entry with an empty name. Only a pointer is returned, so that last
// entry is the sole sign of where the table stops.
const OVXX::HandlerDescriptor* TargetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onHit", &OVXX::Thunk<Target, &Target::onHit>},
                                                            {"", nullptr}};
    return kHandlers;
}
const OVXX::VariableDescriptor* TargetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// Acts as its own AIGameLink: the overrides know one object, ID 42 in scene 0, and answer the rest
// from the real Game and Object members. The constructor installs this object's address as the
// link and its game as the current one, so a World must stay where it is, and two of them must not
// be alive at once.
class World : public AIGameLink {
public:
    World() {
        // Registration and SetName come before BindCompiledModel, which needs both. The same text,
        // "Target", is the address that the posting loop gives to PostMessage, so the three must
        // stay equal.
        OVXXModelRegistry::Register(&OVXX::NewModel<Target>, &TargetStates, &TargetHandlers, &TargetVariables,
                                    "Target");
        mModel = static_cast<::AIModel*>(::AIModel::Create());
        mModel->SetName("Target");
        mModel->BindCompiledModel();
        mObject.SetID(42);
        mObject.CreateAIController()->AddModel(mModel);
        AIGameLink::Set(this);
        Kernel::GetInstance()->SetCurrentGame(&mGame);
    }
    // The kernel and the link forget this world first. Then the controller that uses the model is
    // destroyed, the manager drops its models, and only after that is the reference from Create()
    // released. The game and object members outlive all of this, as members are destroyed after
    // the destructor body.
    ~World() override {
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        AIGameLink::Set(nullptr);
        mObject.DestroyAIController();
        mGame.GetAIModelManager()->UnregisterAllModels();
        mModel->Release();
    }
    AIMessageQueue* Queue() { return mGame.GetAIMessageQueue(); }
    const Object* GetObject() const { return &mObject; }

    // Any other pair of IDs gives null, so a message to it has no receiver.
    Object* FindObject(u32 objectId, u32 sceneId) override {
        return objectId == 42 && sceneId == 0 ? &mObject : nullptr;
    }
    u32 GetObjectID(const Object* object) override { return object->GetID(); }
    u32 GetObjectSceneID(const Object*) override { return 0; }
    bool IsObjectBeingDestroyed(const Object*) override { return false; }
    AIModelManager* GetModelManager(Game* game) override { return game->GetAIModelManager(); }
    AIMessageQueue* GetMessageQueue(Game* game) override { return game->GetAIMessageQueue(); }
    u32 GetObjectUpdateFlags(const Object* object) override { return object->GetUpdateFlags(); }
    u32 GetObjectControllerFlags(const Object* object) override { return object->GetControllerFlags(); }
    AIController* GetObjectAIController(const Object* object) override { return object->GetAIController(); }
    // Gives {0, 42}, with the scene first. It has to agree with FindObject, which accepts only
    // that pair; otherwise a posted message would not find its object again.
    ObjectIDs GetObjectIDs(const Object* object) override { return {0, object->GetID()}; }
    // The same three values as the single getters above, fetched in one call.
    ObjectReceiver GetObjectReceiver(const Object* object) override {
        return {object->GetUpdateFlags(), object->GetControllerFlags(), object->GetAIController()};
    }

private:
    Game mGame;
    Object mObject;
    ::AIModel* mModel = nullptr;
};

}  // namespace

static void Ours_PostAndFlush(benchmark::State& state) {
    World world;
    AIMessageQueue* queue = world.Queue();
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            // The handler's name goes first, then its three arguments, and PostMessage completes
            // the event with its receiver. An event must be pushed whole before it is posted, or
            // its arguments would mix with those of the next.
            queue->PushStringArgument("onHit");
            queue->PushNumberArgument(2.5f);
            queue->PushStringArgument("arrow");
            queue->PushBooleanArgument(1);
            queue->PostMessage(world.GetObject(), "Target", kAIMessageObjectEvent);
        }
        // Delivery is part of the measured time, and each iteration starts without the backlog of
        // the one before.
        queue->Flush();
    }
    benchmark::DoNotOptimize(gSink);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(Ours_PostAndFlush);

static void Peer_PostAndFlush(benchmark::State& state) {
    std::deque<std::function<void()>> queue;
    const char* handler = "onHit";
    const char* kind = "arrow";
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            // Two strings are more than the small buffer of std::function usually holds, so
            // posting normally costs a heap allocation for the closure as well.
            queue.emplace_back([name = std::string(handler), amount = 2.5f, what = std::string(kind), flag = true] {
                benchmark::DoNotOptimize(name.data());
                benchmark::DoNotOptimize(what.data());
                gSink += flag ? amount : 0.0f;
            });
        }
        while (!queue.empty()) {
            // Called in place and popped afterwards; popping first would destroy the closure that
            // is about to run.
            queue.front()();
            queue.pop_front();
        }
    }
    benchmark::DoNotOptimize(gSink);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(Peer_PostAndFlush);

// ---- GetVariable ----

namespace {

// Each variable is given the number 7 in both benchmarks, whatever the first letter of its name
// suggests. The name that is read, "nHealth", is the ninth of the sixteen.
const char* const kVariableNames[] = {"nEnergy", "nSpeed",  "bAlive",  "sName",    "nScore", "nLevel",
                                      "tItems",  "hTarget", "nHealth", "bShield",  "nAmmo",  "sState",
                                      "nTimer",  "htHits",  "xConfig", "nDistance"};
constexpr const char* kReadName = "nHealth";

}  // namespace

static void Ours_GetVariable(benchmark::State& state) {
    ::AIModel* model = static_cast<::AIModel*>(::AIModel::Create());
    model->SetName("Reader");
    for (const char* name : kVariableNames) {
        model->AddVariable(name);
        // The setters take an index, so the variable just added is looked up by name; that it was
        // just added is what makes the cast to unsigned valid.
        const u32 index = static_cast<u32>(model->FindVariable(name));
        model->SetVariableTypeAt(index, ::AIVariable::kTypeNumber);
        model->SetVariableNumberAt(index, 7.0f);
    }
    AIModelInstance instance;
    instance.SetModel(model);
    // self is given no instance, so GetVariable depends on the one on top of the running stack.
    // The push must come before the loop, and the pop before Destroy(), or the stack would keep a
    // pointer to a destroyed instance.
    AIModelInstance::PushRunning(&instance);
    OVXX::AIModel self;
    // Made once outside the loop, so that building the name is not measured; the peer does the
    // same with its std::string.
    const OVXX::AIVariable name = OVXX::AIVariable::MakeString(kReadName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(self.GetVariable(name));
    }
    AIModelInstance::PopRunning();
    instance.Destroy();
    model->Release();
}
BENCHMARK(Ours_GetVariable);

static void Peer_GetVariable(benchmark::State& state) {
    std::unordered_map<std::string, float> variables;
    for (const char* name : kVariableNames) {
        variables[name] = 7.0f;
    }
    const std::string name = kReadName;
    for (auto _ : state) {
        benchmark::DoNotOptimize(variables.find(name));
    }
}
BENCHMARK(Peer_GetVariable);

// ---- ForgetObject ----

namespace {

// Fills the queue with three-argument events up to 64 KiB.
void FillQueue(AIMessageQueue* queue) {
    // The bound is 65,536 - 64 = 65,472 bytes. Posting stops once the size reaches it, so a last
    // event of up to 64 bytes still ends below 64 KiB.
    while (queue->GetMainQueue().GetSize() < (64u << 10) - 64u) {
        queue->PushStringArgument("onHit");
        queue->PushNumberArgument(2.5f);
        queue->PushStringArgument("arrow");
        queue->PushBooleanArgument(1);
        // Addressed by numbers, so filling the queue needs neither an Object nor a World.
        queue->PostMessageToIds(kAIMessageObjectEvent, 1, 42, "CharacterAI");
    }
}

}  // namespace

static void Ours_ForgetObject(benchmark::State& state) {
    AIMessageQueue queue;
    FillQueue(&queue);
    // A registered object that no message names.
    Object* stranger = reinterpret_cast<Object*>(&queue);
    // Only the pointer's value matters: it is the address of the queue, not of an Object, so
    // nothing may read through it. It is unregistered after the loop, while the queue still
    // exists.
    AIObjectTokens::Register(stranger);
    for (auto _ : state) {
        queue.ForgetObject(stranger);
        benchmark::ClobberMemory();
    }
    AIObjectTokens::Unregister(stranger);
    // The size is read after the loop but holds for each iteration, because a pass that matches no
    // message leaves the queue as it was.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * queue.GetMainQueue().GetSize());
}
BENCHMARK(Ours_ForgetObject);

static void Peer_ForgetObject(benchmark::State& state) {
    AIMessageQueue queue;
    FillQueue(&queue);
    const u8* bytes = queue.GetMainQueue().GetData();
    const u32 size = queue.GetMainQueue().GetSize();
    for (auto _ : state) {
        // memchr stops at the first match, so the byte count reported below holds only as long as
        // 0xEE does not occur in the queued events.
        benchmark::DoNotOptimize(std::memchr(bytes, 0xEE, size));
        // Makes the compiler assume that memory has changed, so it cannot do the search once and
        // reuse the result.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(Peer_ForgetObject);
