/*
 * Runs AI models against a real Game while their callbacks are logged in a file-wide list. SetUp
 * clears the log, installs the links, creates the game and makes it current; TearDown undoes this
 * in roughly the reverse order. Models made by the fixture share the same callback tables under
 * different registry names, so their calls land in one log without the model's name. A test can
 * set a hook to act from inside a callback.
 */
#include "support/AIRuntimeFixture.h"

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

namespace ai_runtime {
namespace {

std::vector<std::string> gCalls;
Hook gHook;

// State callbacks pass no arguments, so the hook sees a count of 0 and a null pointer for them.
// The entry is added before the hook runs, so calls the hook triggers are logged after the one
// that caused them.
void Note(const char* call, int count = 0, const OVXX::AIVariable* arguments = nullptr) {
    gCalls.emplace_back(call);
    if (gHook) {
        Hook hook = gHook;  // the hook may replace itself
        hook(call, count, arguments);
    }
}

class Recorder : public OVXX::AIModel {
public:
    // Note returns nothing; the comma expression supplies the 0 that the callback has to return.
    int IdleEnter() { return Note("Idle.onEnter"), 0; }
    int IdleLoop() { return Note("Idle.onLoop"), 0; }
    int IdleLeave() { return Note("Idle.onLeave"), 0; }
    int RunEnter() { return Note("Run.onEnter"), 0; }
    int RunLoop() { return Note("Run.onLoop"), 0; }
    int RunLeave() { return Note("Run.onLeave"), 0; }
    int onInit(int n, const OVXX::AIVariable* a) { return Note("onInit", n, a), 0; }
    int onActivate(int n, const OVXX::AIVariable* a) { return Note("onActivate", n, a), 0; }
    int onDeactivate(int n, const OVXX::AIVariable* a) { return Note("onDeactivate", n, a), 0; }
    int onEnterFrame(int n, const OVXX::AIVariable* a) { return Note("onEnterFrame", n, a), 0; }
    int onPing(int n, const OVXX::AIVariable* a) { return Note("onPing", n, a), 0; }
};

const OVXX::StateDescriptor* States() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<Recorder, &Recorder::IdleEnter>, &OVXX::Thunk<Recorder, &Recorder::IdleLoop>,
         &OVXX::Thunk<Recorder, &Recorder::IdleLeave>},
        {"Run", &OVXX::Thunk<Recorder, &Recorder::RunEnter>, &OVXX::Thunk<Recorder, &Recorder::RunLoop>,
         &OVXX::Thunk<Recorder, &Recorder::RunLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* Handlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<Recorder, &Recorder::onInit>},
        {"onActivate", &OVXX::Thunk<Recorder, &Recorder::onActivate>},
        {"onDeactivate", &OVXX::Thunk<Recorder, &Recorder::onDeactivate>},
        {"onEnterFrame", &OVXX::Thunk<Recorder, &Recorder::onEnterFrame>},
        {"onPing", &OVXX::Thunk<Recorder, &Recorder::onPing>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* Variables() {
    // The model declares no variables, so the table holds just its closing entry.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

}  // namespace

std::vector<std::string>& Calls() {
    return gCalls;
}

void SetHook(Hook hook) {
    gHook = std::move(hook);
}

}  // namespace ai_runtime

void AIRuntimeFixture::SetUp() {
    AIModelFixture::SetUp();
    ai_runtime::Calls().clear();
    ai_runtime::SetHook(nullptr);
    // The links go in before the Game is built and come out after it is destroyed, so mLinks is in
    // place for the game's whole life.
    AIGameLink::Set(&mLinks);
    mGame = std::make_unique<Game>();
    Kernel::GetInstance()->SetCurrentGame(mGame.get());
    // The manager is borrowed from mGame and is valid only while that game lives.
    mManager = mGame->GetAIModelManager();
}

void AIRuntimeFixture::TearDown() {
    // The hook goes first: a callback fired while the game is torn down is then merely logged and
    // can't run a lambda whose captured locals have ended with the test body.
    ai_runtime::SetHook(nullptr);
    // EXPECT_EQ lets the function continue, so an instance still running fails this test and the
    // stack is cleared for the next one.
    EXPECT_EQ(AIModelInstance::GetRunning(), nullptr);
    AIModelInstance::ClearRunningStack();
    // The kernel lets go of the game before mGame is destroyed, so it never holds a pointer to a
    // dead game.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    mGame.reset();
    AIGameLink::Set(nullptr);
    AIModelFixture::TearDown();
}

AIModel* AIRuntimeFixture::NewRecorderModel(const std::string& name, const std::string& initialState) {
    const u32 count = OVXXModelRegistry::GetCount();
    bool known = false;
    for (u32 i = 0; i < count; ++i) {
        known = known || name == OVXXModelRegistry::GetName(i);
    }
    if (!known) {
        // Registry names are kept as pointers: keep the text alive.
        static std::vector<std::unique_ptr<std::string>> names;
        // Only the part after the last slash is registered: "a/Foo" gives "Foo". Without a slash,
        // rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name. Each string
        // sits in its own allocation because a growing vector would move short strings and change
        // their c_str().
        names.push_back(std::make_unique<std::string>(name.substr(name.rfind('/') + 1)));
        OVXXModelRegistry::Register(&OVXX::NewModel<ai_runtime::Recorder>, &ai_runtime::States, &ai_runtime::Handlers,
                                    &ai_runtime::Variables, names.back()->c_str());
    }
    AIModel* model = NewModel(name);
    model->BindCompiledModel();
    model->SetInitialState(String(initialState.c_str()));
    return model;
}

void AIRuntimeFixture::SetStateEmpty(AIModel* model, const std::string& state, u8 flags) {
    // The state must be in the model's bound table, here "Idle" or "Run", since the index found is
    // passed on without a check.
    model->SetStateEmptyFlagsAt(static_cast<u32>(model->FindStateIndex(String(state.c_str()))), flags);
}

// As with states, the handler must be one the bound table lists, such as "onPing".
void AIRuntimeFixture::SetHandlerFlags(AIModel* model, const std::string& handler, u8 flags) {
    model->SetHandlerFlagsAt(static_cast<u32>(model->FindHandlerIndex(String(handler.c_str()))), flags);
}
