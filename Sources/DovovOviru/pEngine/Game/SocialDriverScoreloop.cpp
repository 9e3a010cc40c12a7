/*
 * Runs achievements, leaderboards and user data against a SocialKit. A service thread creates the
 * client, waits on the kit's event channel and handles the text prompt; the driver's methods start
 * an operation and return, and callers poll its status, except for EditUserData, which blocks
 * until the prompt is over. Both sides meet in one record, gState: atomics carry the done and busy
 * flags, while a mutex and a condition variable cover start, stop and prompt. Initialize has to
 * run before the other operations, since it sets the kit and waits for the client they use.
 */
#include "DovovOviru/pEngine/Game/SocialDriverScoreloop.h"

#include <cstring>
#include <thread>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "Platform/PlatformConfiguration.h"
#include "Platform/Social/LocalSocialService.h"

// [SECTION] shared record   the record, the award table, log helpers
// [SECTION] service thread  client, event loop, prompt
// [SECTION] completions     what runs on the service thread
// [SECTION] driver          the interface's operations

using Platform::SocialStatus;
using Platform::SocialStatusName;

// [SECTION] shared record

namespace {

// The position in this table is the achievement id: it also indexes the unlocked flags. The
// strings are the keys registered with the service and passed to SetAchieved, so both order and
// spelling must stay in step with what the service and the callers use.
constexpr const char* kAwardIdentifiers[ScoreloopSharedState::kAchievementCount] = {
    "com.pelto.korvasiege.ironball",
    "com.pelto.korvasiege.meteors",
    "com.pelto.korvasiege.tsunami",
    "com.pelto.korvasiege.sandstorm",
    "com.pelto.korvasiege.lifetimeworkerkills",
    "com.pelto.korvasiege.combos",
    "com.pelto.korvasiege.gameworkerkills",
    "com.pelto.korvasiege.campaign",
    "com.pelto.korvasiege.poweratlevelmax",
    "com.pelto.korvasiege.allitemused",
    "com.pelto.korvasiege.cursedjars",
    "com.pelto.korvasiege.surviror",
};

// Given to callers in place of a login or e-mail that the kit can't supply. EditUserData also
// shows it as the prompt's starting text in that case.
constexpr const char* kNotConnected = "<not connected>";

// One record for the process.
ScoreloopSharedState gState;

#define SOCIAL_INFO(category, ...) pEngine::Log(pEngine::kLogInfo, category, __FILE__, "", __LINE__, __VA_ARGS__)
#define SOCIAL_WARNING(category, ...) pEngine::Log(pEngine::kLogWarning, category, __FILE__, "", __LINE__, __VA_ARGS__)
#define SOCIAL_ERROR(category, ...) pEngine::Log(pEngine::kLogError, category, __FILE__, "", __LINE__, __VA_ARGS__)

constexpr int kSocial = pEngine::kLogSocial;
constexpr int kGeneral = pEngine::kLogGeneral;

// Typed text and e-mail addresses are logged by their length only.
std::string Masked(const std::string& text) {
    std::string masked = "<";
    masked += std::to_string(text.size());
    masked += " characters>";
    return masked;
}

// Puts the record in its idle state before a new service thread exists. Pointers are dropped here
// without being released, so StopWorker has to come first. The kit and prompts pointers are left
// alone; Initialize sets them right after.
void ResetState(ScoreloopSharedState& state) {
    state.ready.store(false, std::memory_order_release);
    state.promptBusy.store(false, std::memory_order_release);
    state.promptRequested.store(false, std::memory_order_release);
    state.client = nullptr;
    state.scoresController.store(nullptr, std::memory_order_release);
    state.achievementsController = nullptr;
    state.userController = nullptr;
    state.userUpdateController = nullptr;
    state.promptDialog = 0;
    state.userDataText.clear();
    // A done flag is 1 when idle and 0 while a load runs. Starting at 1 lets the first
    // ReadAchievements through; at 0 it would be refused as already in progress.
    state.achievementsDone.store(1, std::memory_order_release);
    state.achievementsResult.store(1, std::memory_order_release);
    state.leaderboardDone.store(1, std::memory_order_release);
    state.leaderboardResult.store(1, std::memory_order_release);
    for (ScoreSubmitSlot& slot : state.scoreSlots) {
        // A submission's completion receives just its slot as context, and reaches the kit through
        // this pointer.
        slot.owner = &state;
        slot.busy.store(false, std::memory_order_release);
        slot.controller = nullptr;
        slot.score = nullptr;
    }
    for (AchievementSubmitSlot& slot : state.achievementSlots) {
        slot.owner = &state;
        slot.busy.store(false, std::memory_order_release);
        slot.controller = nullptr;
    }
    for (std::atomic<bool>& flag : state.unlocked) {
        flag.store(false, std::memory_order_release);
    }
    state.pendingUserUpdates = 0;
    state.workerEnded = false;
    state.clientAbandoned = false;
}

// Asks the kit each time instead of keeping the pointer. It reads the kit from the shared record,
// so it must not be called before Initialize has set that.
Platform::SocialUser* SessionUser() {
    return gState.kit->GetSessionUser(gState.client);
}

}  // namespace

// The thread whose body is the driver's RunWorker. It holds the driver by reference, so the driver
// has to outlive the run; Finalize, a repeated Initialize and the destructor all go through
// StopWorker for that.
class ScoreloopWorker : public Thread {
public:
    explicit ScoreloopWorker(SocialDriverScoreloop& driver) : mDriver(driver) { SetName("SocialService"); }
    i32 Run() override {
        mDriver.RunWorker();
        return 0;
    }

private:
    SocialDriverScoreloop& mDriver;
};

// Gives null for an id outside the table, so a caller must test the result before using it as
// text.
const char* SocialDriverScoreloop::GetAwardIdentifier(u32 achievementId) {
    return achievementId < kAchievementCount ? kAwardIdentifiers[achievementId] : nullptr;
}

// Finds the first identifier that begins with the reported text, so a shortened name still
// resolves. "com.pelto.korvasiege.c" gives 5 (combos), because that entry comes before campaign at
// 7. A reported text longer than an identifier doesn't match it, and no match gives -1.
i32 SocialDriverScoreloop::FindAchievement(const std::string& reported) {
    for (u32 k = 0; k < kAchievementCount; ++k) {
        if (std::strncmp(kAwardIdentifiers[k], reported.c_str(), reported.size()) == 0 &&
            std::strlen(kAwardIdentifiers[k]) >= reported.size()) {
            return static_cast<i32>(k);
        }
    }
    return -1;
}

std::unique_ptr<AbstractSocialDriver> SocialDriverScoreloop::CreateOnProcessService() {
    // The player's text comes from the platform's text input.
    static Platform::TextInputPromptProvider prompts;
    // The provider above is static because the driver goes on using it after this function
    // returns. The awards are registered before the driver is made, so the service knows the
    // identifiers by the time an unlock names one.
    Platform::LocalSocialService& service = Platform::LocalSocialService::GetProcessService();
    for (const char* identifier : kAwardIdentifiers) {
        service.RegisterAward(identifier);
    }
    return std::make_unique<SocialDriverScoreloop>(service, prompts);
}

namespace {

// Before main: game runs make this platform's driver over the local service.
const bool gRegistered = [] {
    GameEngine::SetSocialDriverFactory(&SocialDriverScoreloop::CreateOnProcessService);
    return true;
}();

}  // namespace

// [SECTION] service thread

void SocialDriverScoreloop::RunWorker() {
    // Body of the service thread, in three phases: create the client and announce it, serve events
    // until a stop arrives, then remove an open prompt and announce the end. Initialize waits for
    // the first announcement, StopWorker for the last.
    Platform::SocialClientParameters parameters;
    parameters.gameId = Platform::PlatformConfiguration::GetValue("SocialGameId");
    parameters.gameSecret = Platform::PlatformConfiguration::GetValue("SocialGameSecret");
    parameters.gameVersion = "1.0";
    parameters.currency = "EHE";
    parameters.language = "en";
    Platform::SocialClient* client = nullptr;
    const SocialStatus status = mKit.CreateClient(parameters, &client);
    if (status == SocialStatus::OK) {
        SOCIAL_INFO(kGeneral, "CreateClient succeeded");
    } else {
        SOCIAL_ERROR(kGeneral, "CreateClient failed with error %s", SocialStatusName(status));
        client = nullptr;
    }
    {
        // Publishing the client and giving up on it are decided under the same lock, so a late
        // client is either stored for the driver or released here, not both. The ready flag is set
        // after a failure too; without it Initialize would sit out its full wait for a client that
        // isn't coming.
        std::lock_guard<std::mutex> guard(gState.lock);
        if (gState.clientAbandoned) {
            // Initialize went on without a client.
            if (client != nullptr) {
                mKit.ReleaseClient(client);
            }
        } else {
            gState.client = client;
        }
        gState.ready.store(true, std::memory_order_release);
    }
    gState.changed.notify_all();

    Platform::SocialEventChannel& channel = mKit.GetEventChannel();
    for (;;) {
        // EditUserData raises this flag first and then posts a kPromptRequest event. That event
        // has no branch of its own below: its use is to end Wait, so that the next pass finds the
        // flag. The exchange reads and clears in one step, so one request opens one dialog.
        if (gState.promptRequested.exchange(false, std::memory_order_acq_rel)) {
            OpenPrompt();
        }
        const Platform::SocialEvent event = channel.Wait();
        // The kit sees each event first. What it claims ends the pass here, and just the remaining
        // events are compared with the stop and prompt kinds.
        if (mKit.HandleEvent(event)) {
            continue;
        }
        if (event.kind == Platform::SocialEventKind::kStop) {
            break;
        }
        if (event.kind == Platform::SocialEventKind::kPromptResult) {
            ClosePrompt(event);
        }
    }

    // A stop can arrive while the player is still typing; the dialog is then removed here, since
    // no later pass of the loop would handle its result.
    if (gState.promptDialog != 0) {
        mPrompts.Destroy(gState.promptDialog);
        gState.promptDialog = 0;
    }
    {
        // Two waits depend on these fields: EditUserData waits for the prompt to be over or the
        // thread to end, StopWorker for the thread to end. Changing both fields under one lock
        // keeps a waiter from seeing one without the other, or from missing the wake-up between
        // its test and its sleep.
        std::lock_guard<std::mutex> guard(gState.lock);
        gState.promptBusy.store(false, std::memory_order_release);
        gState.workerEnded = true;
    }
    gState.changed.notify_all();
}

void SocialDriverScoreloop::OpenPrompt() {
    // At most one dialog is tracked. A newer request destroys the older dialog first, and from
    // then on promptDialog names the new one, which is how ClosePrompt recognises a late result of
    // the old.
    if (gState.promptDialog != 0) {
        mPrompts.Destroy(gState.promptDialog);
        gState.promptDialog = 0;
    }
    Platform::PromptRequest request;
    // EditUserData writes this text before its release store of promptRequested, and the loop's
    // exchange acquires that flag, so the read here sees the finished text.
    request.inputText = gState.userDataText;
    request.buttons = {{"OK", "OK"}, {"CANCEL", "CANCEL"}};
    request.defaultButton = 0;
    gState.promptDialog = mPrompts.Show(request, mKit.GetEventChannel());
    // An id of 0 means that no dialog opened and no result event will follow. The busy flag must
    // therefore fall here, or EditUserData would go on waiting.
    if (gState.promptDialog == 0) {
        SOCIAL_ERROR(kGeneral, "The prompt could not be opened.");
        {
            std::lock_guard<std::mutex> guard(gState.lock);
            gState.promptBusy.store(false, std::memory_order_release);
        }
        gState.changed.notify_all();
    }
}

void SocialDriverScoreloop::ClosePrompt(const Platform::SocialEvent& event) {
    // A result of a dialog that a newer request replaced.
    if (event.dialog == 0 || event.dialog != gState.promptDialog) {
        return;
    }
    std::string typed;
    // Compares just the first two characters with the context given to the OK button in
    // OpenPrompt. "CANCEL" and an empty context both compare unequal and count as a cancel.
    const bool ok = event.selectedContext.compare(0, 2, "OK") == 0;
    if (ok) {
        typed = event.inputText;
        SOCIAL_INFO(kGeneral, "User has typed: '%s'", Masked(typed).c_str());
    } else {
        SOCIAL_INFO(kGeneral, "User has cancelled UserData change.");
    }
    mPrompts.Destroy(event.dialog);
    gState.promptDialog = 0;
    {
        // The typed text and the end of the prompt become visible together, so EditUserData wakes
        // to the text that belongs to its request. After a cancel the record keeps the text it had
        // before.
        std::lock_guard<std::mutex> guard(gState.lock);
        if (ok) {
            gState.userDataText = typed;
        }
        gState.promptBusy.store(false, std::memory_order_release);
    }
    gState.changed.notify_all();
}

// [SECTION] completions

namespace {

// On success the controller stays in the record and StopWorker releases it later. On failure it is
// released here and the pointer cleared, so StopWorker doesn't release it a second time.
void RequestUserCompletion(void* context, SocialStatus status) {
    auto* state = static_cast<ScoreloopSharedState*>(context);
    SOCIAL_INFO(kSocial, "Done requesting User");
    if (status != SocialStatus::OK && state->userController != nullptr) {
        state->kit->ReleaseUserController(state->userController);
        state->userController = nullptr;
    }
}

// Declared ahead because the two functions need each other: BeginUserUpdate hands this one to the
// kit, and its body calls BeginUserUpdate for the next waiting edit.
void UpdateUserCompletion(void* context, SocialStatus status);

// Makes the update controller and starts an update; false when either
// failed (nothing is left running). Under userUpdateLock.
bool BeginUserUpdate(ScoreloopSharedState& state) {
    Platform::SocialUserController* controller = nullptr;
    SocialStatus status = state.kit->CreateUserController(state.client, &controller, &UpdateUserCompletion, &state);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "CreateUserController failed with error %d", static_cast<int>(status));
        return false;
    }
    // Stored before the update starts, so the completion finds the controller it has to release.
    // If the start fails, the pointer is taken back below, and a null pointer again means that no
    // update is running.
    state.userUpdateController = controller;
    status = state.kit->UpdateUser(controller);
    if (status != SocialStatus::OK) {
        state.kit->ReleaseUserController(controller);
        state.userUpdateController = nullptr;
        SOCIAL_ERROR(kSocial, "UpdateUser failed with error %d", static_cast<int>(status));
        return false;
    }
    SOCIAL_INFO(kSocial, "UpdateUser succeeded. Started to update user...");
    return true;
}

// Each accepted edit reaches the service once: an edit made while an
// update runs is counted and sent when that update completes.
void StartUserUpdate(ScoreloopSharedState& state) {
    // The count covers the running update and the edits waiting behind it. Three quick edits raise
    // it to 3; the completions then bring it to 2, 1 and 0, and the first two start another
    // update, which makes three in all. A first update that can't start leaves the count at 0.
    std::lock_guard<std::mutex> guard(state.userUpdateLock);
    if (state.userUpdateController != nullptr) {
        ++state.pendingUserUpdates;
        return;
    }
    if (BeginUserUpdate(state)) {
        ++state.pendingUserUpdates;
    }
}

void UpdateUserCompletion(void* context, SocialStatus) {
    auto* state = static_cast<ScoreloopSharedState*>(context);
    SOCIAL_INFO(kSocial, "Done updating User");
    // The status parameter is unnamed: a failed update is counted off like a successful one and
    // isn't repeated. The old controller has to go before BeginUserUpdate stores a new one in the
    // same field.
    std::lock_guard<std::mutex> guard(state->userUpdateLock);
    --state->pendingUserUpdates;
    if (state->userUpdateController != nullptr) {
        state->kit->ReleaseUserController(state->userUpdateController);
        state->userUpdateController = nullptr;
    }
    // If the next update can't start, no completion will come to count down the rest. Zeroing the
    // count drops the waiting edits and lets a later edit begin from a clean state.
    if (state->pendingUserUpdates > 0 && !BeginUserUpdate(*state)) {
        state->pendingUserUpdates = 0;
    }
}

// Copies the service's achievement list into the unlocked flags. A failed load releases the
// controller and leaves the flags as they were. After a successful one the controller stays in the
// record until the next ReadAchievements or StopWorker releases it.
void LoadAchievementsCompletion(void* context, SocialStatus status) {
    auto* state = static_cast<ScoreloopSharedState*>(context);
    Platform::SocialKit& kit = *state->kit;
    SOCIAL_INFO(kSocial, "Done loading achievements. completionStatus = %s", SocialStatusName(status));
    if (status != SocialStatus::OK) {
        if (state->achievementsController != nullptr) {
            kit.ReleaseAchievementsController(state->achievementsController);
            state->achievementsController = nullptr;
        }
        SOCIAL_ERROR(kSocial, "LoadAchievementsCompletionCallback. An error has occurred");
        state->achievementsResult.store(SocialResult::kUnknownError, std::memory_order_release);
    } else {
        state->achievementsResult.store(SocialResult::kSuccess, std::memory_order_release);
        const Platform::SocialAchievementList* list = kit.GetAchievements(state->achievementsController);
        if (list != nullptr) {
            const u32 count = kit.GetAchievementCount(list);
            for (u32 i = 0; i < count; ++i) {
                const Platform::SocialAchievement* item = kit.GetAchievement(list, i);
                const std::string identifier = kit.GetAwardIdentifier(item);
                SOCIAL_INFO(kSocial, "Looking for achievement '%s' (%d).", identifier.c_str(), static_cast<int>(i));
                // The matching itself is done by FindAchievement; walking k adds a log line for
                // each entry tried. For the tsunami award three lines appear, for k = 0, 1 and 2,
                // before the break. An unknown identifier gives -1, equals no k and changes no
                // flag.
                for (u32 k = 0; k < ScoreloopSharedState::kAchievementCount; ++k) {
                    SOCIAL_INFO(kSocial, "  Comparing with '%s' (%d).", kAwardIdentifiers[k], static_cast<int>(k));
                    if (SocialDriverScoreloop::FindAchievement(identifier) == static_cast<i32>(k)) {
                        const bool achieved = kit.IsAchieved(item);
                        // The service's answer replaces the flag in both directions: one that
                        // UnlockAchievementDirect had set goes back to false if the service
                        // doesn't report the award as achieved.
                        state->unlocked[k].store(achieved, std::memory_order_release);
                        SOCIAL_INFO(kSocial, "    Achievement '%s' (%d): %s.", identifier.c_str(), static_cast<int>(k),
                                    achieved ? "TRUE" : "FALSE");
                        break;
                    }
                }
            }
        } else {
            SOCIAL_ERROR(kSocial, "LoadAchievementsCompletionCallback. achievementList not init.");
        }
    }
    // Stored last and with release order, so a reader that sees 1 through an acquire load also
    // sees the result and the flags written above. It is set after a failure as well, since a 0
    // left behind would block later reads.
    state->achievementsDone.store(1, std::memory_order_release);
}

// Ends a submission begun by UnlockAchievementDirect. Success and failure both give back the
// controller; a failure is logged and the submission isn't tried again.
void SynchronizeAchievementsCompletion(void* context, SocialStatus status) {
    auto* slot = static_cast<AchievementSubmitSlot*>(context);
    SOCIAL_INFO(kSocial, "Done synchronizing Achievements. completionStatus = %s", SocialStatusName(status));
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "An error has occured while synchronizing Achievements");
    }
    if (slot->controller != nullptr) {
        slot->owner->kit->ReleaseAchievementsController(slot->controller);
        slot->controller = nullptr;
    }
    // Clearing busy hands the slot back to UnlockAchievementDirect, which may fill it at once. The
    // controller must be released and its pointer cleared before this point.
    slot->busy.store(false, std::memory_order_release);
}

void SubmitScoreCompletion(void* context, SocialStatus status) {
    auto* slot = static_cast<ScoreSubmitSlot*>(context);
    Platform::SocialKit& kit = *slot->owner->kit;
    if (status == SocialStatus::OK) {
        SOCIAL_INFO(kSocial, "Done submitting Score.");
    }
    if (slot->controller != nullptr) {
        kit.ReleaseScoreController(slot->controller);
        slot->controller = nullptr;
    }
    if (slot->score != nullptr) {
        kit.ReleaseScore(slot->score);
        slot->score = nullptr;
    }
    // From here on WriteHighScore may reuse the slot, so the lines after this use the status alone
    // and don't touch the slot.
    slot->busy.store(false, std::memory_order_release);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kGeneral, "Leaderboards write failed with error %s", SocialStatusName(status));
    }
}

// On success the controller stays in the record, because GetHighScoreAt and GetHighScorePageSize
// read their rows through it. A load that ends well but has no list counts as kNoResults and keeps
// the controller too.
void LoadLeaderboardCompletion(void* context, SocialStatus status) {
    auto* state = static_cast<ScoreloopSharedState*>(context);
    Platform::SocialKit& kit = *state->kit;
    SOCIAL_INFO(kSocial, "Done loading Leaderboard. completionStatus = %s", SocialStatusName(status));
    if (status != SocialStatus::OK) {
        state->leaderboardResult.store(SocialResult::kUnknownError, std::memory_order_release);
        // The exchange settles who releases the controller: whichever side swaps out the non-null
        // pointer owns it, and the other gets null and does nothing.
        Platform::SocialScoresController* controller = state->scoresController.exchange(nullptr);
        if (controller != nullptr) {
            kit.ReleaseScoresController(controller);
        }
        SOCIAL_ERROR(kGeneral, "Leadeboards read failed with error %s", SocialStatusName(status));
    } else {
        const Platform::SocialScoreList* list = kit.GetScores(state->scoresController.load());
        if (list != nullptr) {
            SOCIAL_INFO(kSocial, "LoadLeaderboardCompletionCallback. Found %d entries.",
                        static_cast<int>(kit.GetScoreCount(list)));
            state->leaderboardResult.store(SocialResult::kSuccess, std::memory_order_release);
        } else {
            SOCIAL_INFO(kSocial, "LoadLeaderboardCompletionCallback. scoreList is nil.");
            state->leaderboardResult.store(SocialResult::kNoResults, std::memory_order_release);
        }
    }
    state->leaderboardDone.store(1, std::memory_order_release);
}

}  // namespace

// [SECTION] driver

SocialDriverScoreloop::SocialDriverScoreloop(Platform::SocialKit& kit, Platform::PromptProvider& prompts)
    : mKit(kit), mPrompts(prompts) {}

SocialDriverScoreloop::~SocialDriverScoreloop() {
    StopWorker();
}

bool SocialDriverScoreloop::IsWorkerRunning() const {
    return mWorker != nullptr && mWorker->IsRunning();
}

// The order matters. StopWorker needs the pointers that ResetState drops, and the channel is
// cleared before the thread starts, because a stop event left from an earlier run would end the
// new thread at once. Once the client is there, or the wait is over, the first achievements load
// and a request for the user are started.
void SocialDriverScoreloop::Initialize(u32) {
    StopWorker();
    ResetState(gState);
    gState.kit = &mKit;
    gState.prompts = &mPrompts;
    mKit.GetEventChannel().Clear();

    mWorker = std::make_unique<ScoreloopWorker>(*this);
    if (!mWorker->Start()) {
        SOCIAL_ERROR(kSocial, "Initialize. The service thread could not be started.");
        mWorker.reset();
        std::lock_guard<std::mutex> guard(gState.lock);
        gState.clientAbandoned = true;
        gState.workerEnded = true;
    } else {
        std::unique_lock<std::mutex> guard(gState.lock);
        // wait_for tests the condition once more when the time is up, so a client that arrives at
        // the last moment still counts. After a real timeout clientAbandoned is set under the lock
        // that wait_for has taken again, and RunWorker then releases the late client itself.
        if (!gState.changed.wait_for(guard, kWorkerWait, [] { return gState.ready.load(std::memory_order_acquire); })) {
            gState.clientAbandoned = true;
            SOCIAL_ERROR(kSocial, "Initialize. No client after %d seconds: going on without one.",
                         static_cast<int>(kWorkerWait.count()));
        }
    }

    ReadAchievements(0);

    Platform::SocialUserController* controller = nullptr;
    SocialStatus status = mKit.CreateUserController(gState.client, &controller, &RequestUserCompletion, &gState);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "CreateUserController failed with error %d", static_cast<int>(status));
        return;
    }
    // Stored before the request starts, so that RequestUserCompletion can find and release the
    // controller if the request fails later.
    gState.userController = controller;
    status = mKit.RequestUser(controller);
    if (status != SocialStatus::OK) {
        mKit.ReleaseUserController(controller);
        gState.userController = nullptr;
        SOCIAL_ERROR(kSocial, "RequestUser failed with error %d", static_cast<int>(status));
    }
}

void SocialDriverScoreloop::Finalize() {
    StopWorker();
}

// Ends the service thread and then releases what its operations left behind. A second call finds
// mWorker null and returns, so Finalize followed by the destructor does the work once.
void SocialDriverScoreloop::StopWorker() {
    if (mWorker == nullptr) {
        return;
    }
    // The stop goes through the same channel as other events, so the thread ends between two
    // events and not in the middle of one. The waits that follow are each limited to kWorkerWait:
    // first for the end of RunWorker, then for the thread's running mark.
    mKit.GetEventChannel().Post({Platform::SocialEventKind::kStop, 0, 0, "", ""});
    {
        std::unique_lock<std::mutex> guard(gState.lock);
        gState.changed.wait_for(guard, kWorkerWait, [] { return gState.workerEnded; });
    }
    // The body has returned; the thread clears its running mark right after.
    const auto deadline = std::chrono::steady_clock::now() + kWorkerWait;
    while (mWorker->IsRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    // A thread that is still running goes on using its object, so ownership is given up instead of
    // deleting it. The return also skips the releases below, which rely on no completion running
    // at the same time.
    if (mWorker->IsRunning()) {
        SOCIAL_ERROR(kSocial, "Finalize. The service thread did not end.");
        (void)mWorker.release();
        return;
    }
    mWorker.reset();

    // No completion runs any more: what is left goes.
    if (Platform::SocialScoresController* scores = gState.scoresController.exchange(nullptr)) {
        mKit.ReleaseScoresController(scores);
    }
    if (gState.achievementsController != nullptr) {
        mKit.ReleaseAchievementsController(gState.achievementsController);
        gState.achievementsController = nullptr;
    }
    if (gState.userController != nullptr) {
        mKit.ReleaseUserController(gState.userController);
        gState.userController = nullptr;
    }
    if (gState.userUpdateController != nullptr) {
        mKit.ReleaseUserController(gState.userUpdateController);
        gState.userUpdateController = nullptr;
    }
    // A submission cut off by the stop still has its controller and perhaps its score in the slot,
    // as its completion won't run any more. The null tests skip what an earlier completion has
    // already released.
    for (ScoreSubmitSlot& slot : gState.scoreSlots) {
        if (slot.controller != nullptr) {
            mKit.ReleaseScoreController(slot.controller);
        }
        if (slot.score != nullptr) {
            mKit.ReleaseScore(slot.score);
        }
        slot.controller = nullptr;
        slot.score = nullptr;
        slot.busy.store(false, std::memory_order_release);
    }
    for (AchievementSubmitSlot& slot : gState.achievementSlots) {
        if (slot.controller != nullptr) {
            mKit.ReleaseAchievementsController(slot.controller);
        }
        slot.controller = nullptr;
        slot.busy.store(false, std::memory_order_release);
    }
    // The client goes last, because the controllers and scores released above were created from
    // it.
    if (gState.client != nullptr) {
        mKit.ReleaseClient(gState.client);
        gState.client = nullptr;
    }
    mKit.GetEventChannel().Clear();
}

// Starts a load and returns; kSuccess means that it has started, and the outcome comes through
// GetAchievementsStatus. While a load runs a second call is refused, unlike ReadHighScorePage,
// which cancels the running one. The player index goes into the log line and nowhere else.
i32 SocialDriverScoreloop::ReadAchievements(i32 player) {
    SOCIAL_INFO(kSocial, "ReadAchievements. iPlayerIndex=%d", player);
    if (gState.achievementsDone.load(std::memory_order_acquire) == 0) {
        SOCIAL_ERROR(kSocial, "ReadAchievement. Aborting: another operation in progress.");
        return SocialResult::kOtherOperationInProgress;
    }
    // The controller of the previous successful load is still held at this point and has to be
    // released before its pointer is replaced.
    if (gState.achievementsController != nullptr) {
        mKit.ReleaseAchievementsController(gState.achievementsController);
        gState.achievementsController = nullptr;
    }
    Platform::SocialAchievementsController* controller = nullptr;
    SocialStatus status =
        mKit.CreateAchievementsController(gState.client, &controller, &LoadAchievementsCompletion, &gState);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "ReadAchievement. CreateAchievementsController failed. rc = %s",
                     SocialStatusName(status));
        return SocialResult::kUnknownError;
    }
    // Stored before the load starts, because the completion takes the controller from the record
    // to read its list or to release it.
    gState.achievementsController = controller;
    // Busy before the load starts: its completion may come at once.
    gState.achievementsDone.store(0, std::memory_order_release);
    status = mKit.LoadAchievements(controller);
    if (status != SocialStatus::OK) {
        mKit.ReleaseAchievementsController(controller);
        gState.achievementsController = nullptr;
        // No completion follows a refused load, so the idle mark is restored here; otherwise each
        // later call would be turned away as still in progress.
        gState.achievementsDone.store(1, std::memory_order_release);
        SOCIAL_ERROR(kSocial, "ReadAchievement. LoadAchievements failed. rc = %s", SocialStatusName(status));
        return SocialResult::kUnknownError;
    }
    return SocialResult::kSuccess;
}

i32 SocialDriverScoreloop::GetAchievementsStatus() {
    // The result belongs to a finished load only once the done flag reads 1, so it isn't looked at
    // before that.
    if (gState.achievementsDone.load(std::memory_order_acquire) != 1) {
        return SocialStatusValue::kBusy;
    }
    return gState.achievementsResult.load(std::memory_order_acquire);
}

// The flag is read after three tests: no load is running, the last load succeeded and the id is in
// the table. False can thus mean either locked or not known, and just the log tells them apart.
bool SocialDriverScoreloop::IsAchievementUnlocked(i32, i32 achievementId) {
    if (gState.achievementsDone.load(std::memory_order_acquire) != 1) {
        SOCIAL_ERROR(kSocial,
                     "Invalid call to peltoSocial.IsAchievementUnlocked(). Have you called "
                     "peltoSocial.ReadHighAchievements()?");
        return false;
    }
    const i32 result = gState.achievementsResult.load(std::memory_order_acquire);
    if (result != SocialResult::kSuccess) {
        SOCIAL_ERROR(kSocial, "IsAchievementUnlocked. Last call to ReadAchievement has failed with error %d", result);
        return false;
    }
    if (achievementId >= 0 && achievementId < static_cast<i32>(kAchievementCount)) {
        const bool unlocked = gState.unlocked[achievementId].load(std::memory_order_acquire);
        SOCIAL_INFO(kSocial, "IsAchievementUnlocked. iAchievementId=%d, bUnlocked=%s", achievementId,
                    unlocked ? "TRUE" : "FALSE");
        return unlocked;
    }
    SOCIAL_ERROR(kSocial, "IsAchievementUnlocked. Invalid achievement id: %d", achievementId);
    return false;
}

void SocialDriverScoreloop::UnlockAchievementDirect(i32, i32 achievementId) {
    // A negative id becomes a large unsigned number, so the single comparison below refuses it
    // too.
    const u32 id = static_cast<u32>(achievementId);
    if (id >= kAchievementCount) {
        SOCIAL_ERROR(kSocial, "UnlockAchievementDirect. Invalid achievement id: %u. Achievement count: %u.", id,
                     kAchievementCount);
        return;
    }
    // Set before anything is sent and not taken back if the submission fails, so the game sees the
    // unlock early. The next successful load replaces it with the service's answer.
    gState.unlocked[id].store(true, std::memory_order_release);
    SOCIAL_INFO(kSocial, "UnlockAchievementDirect. iAchievementId = '%s' (%u)", kAwardIdentifiers[id], id);

    AchievementSubmitSlot* slot = nullptr;
    // Takes the first idle slot. Testing busy here and setting it below are two separate steps, so
    // submissions must come from one thread at a time; the completion on the service thread does
    // no more than clear the flag.
    for (AchievementSubmitSlot& candidate : gState.achievementSlots) {
        if (!candidate.busy.load(std::memory_order_acquire)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        SOCIAL_ERROR(kSocial,
                     "UnlockAchievementDirect. Unlock abandoned: other achievement submissions are in progress.");
        return;
    }
    slot->busy.store(true, std::memory_order_release);
    Platform::SocialAchievementsController* controller = nullptr;
    SocialStatus status =
        mKit.CreateAchievementsController(gState.client, &controller, &SynchronizeAchievementsCompletion, slot);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "An error has occurred while trying to unlock achievement %d. rc=%s", achievementId,
                     SocialStatusName(status));
        slot->busy.store(false, std::memory_order_release);
        return;
    }
    slot->controller = controller;
    // For exits after the controller exists but before a synchronization runs. No completion will
    // free the slot in these cases, so this does the same work: release the controller, clear the
    // pointer, then clear busy.
    auto endEarly = [&] {
        mKit.ReleaseAchievementsController(controller);
        slot->controller = nullptr;
        slot->busy.store(false, std::memory_order_release);
    };
    status = mKit.SetAchieved(controller, kAwardIdentifiers[id]);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "An error has occurred while trying to unlock achievement %d. rc=%s", achievementId,
                     SocialStatusName(status));
        endEarly();
        return;
    }
    // With nothing to synchronize no request is sent, so the slot is freed at once. This is a
    // normal end and logs no error.
    if (!mKit.ShouldSynchronize(controller)) {
        endEarly();
        return;
    }
    status = mKit.Synchronize(controller);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "An error has occurred while trying to synchronize achievements. rc=%s",
                     SocialStatusName(status));
        endEarly();
        return;
    }
    // The slot stays busy on this path and belongs to SynchronizeAchievementsCompletion, which
    // releases the controller and frees it.
    SOCIAL_INFO(kSocial, "Synchronizing Achievements...");
}

// Holds nothing back: the unlock takes the direct path at once.
void SocialDriverScoreloop::UnlockAchievementQueue(i32 player, i32 achievementId) {
    UnlockAchievementDirect(player, achievementId);
}

// Sends one score through an idle slot. kSuccess means that the service accepted the submission,
// not that the score was stored; a later failure appears just in the log of SubmitScoreCompletion.
i32 SocialDriverScoreloop::WriteHighScore(u32 leaderboardId, u32, const HighScoreValue& value) {
    ScoreSubmitSlot* slot = nullptr;
    for (ScoreSubmitSlot& candidate : gState.scoreSlots) {
        if (!candidate.busy.load(std::memory_order_acquire)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        SOCIAL_ERROR(kSocial,
                     "WriteHighScore. Operation aborted because other leaderboard writing operations are in progress!");
        return SocialResult::kOtherOperationInProgress;
    }
    slot->busy.store(true, std::memory_order_release);
    Platform::SocialScoreController* controller = nullptr;
    SocialStatus status = mKit.CreateScoreController(gState.client, &controller, &SubmitScoreCompletion, slot);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "CreateScoreController failed with error %s", SocialStatusName(status));
    } else {
        slot->controller = controller;
        Platform::SocialScore* score = nullptr;
        status = mKit.NewScore(gState.client, &score);
        if (status != SocialStatus::OK) {
            SOCIAL_ERROR(kSocial, "NewScore failed with error %s", SocialStatusName(status));
            mKit.ReleaseScoreController(controller);
            slot->controller = nullptr;
        } else {
            slot->score = score;
            // The lowest bit of the board id chooses the value: odd boards take the time, even
            // ones the score. With score 5000 and time 90, board 2 submits 5000 under mode 2 and
            // board 3 submits 90 under mode 3.
            const bool timeBoard = (leaderboardId & 1u) != 0;
            const double result = timeBoard ? static_cast<double>(value.time) : static_cast<double>(value.score);
            mKit.SetScoreResult(score, result);
            mKit.SetScoreMode(score, static_cast<i32>(leaderboardId));
            status = mKit.SubmitScore(controller, score);
            if (status == SocialStatus::OK) {
                SOCIAL_INFO(kSocial, "Submitting score. Waiting for completion...");
                // From here the completion owns the controller, the score and the slot, so nothing
                // is released on this path.
                return SocialResult::kSuccess;
            }
            SOCIAL_ERROR(kSocial, "SubmitScore failed with error %s", SocialStatusName(status));
            mKit.ReleaseScoreController(controller);
            mKit.ReleaseScore(score);
            slot->controller = nullptr;
            slot->score = nullptr;
        }
    }
    SOCIAL_ERROR(kSocial, "An error has occurred while trying to submit highscore. rc=%s", SocialStatusName(status));
    // The failing paths meet here with their own controller and score already released. Busy is
    // cleared last, for the slot may be taken again as soon as it reads false.
    slot->busy.store(false, std::memory_order_release);
    return SocialResult::kUnknownError;
}

i32 SocialDriverScoreloop::ReadHighScorePage(u32 leaderboardId, i32 userType, u32 rowCount, u32 rankStart) {
    SOCIAL_INFO(kSocial, "ReadHighScorePage. iLeaderboardId=%d, iUserType=%d, iNumRows=%d, iRankStart=%d",
                static_cast<int>(leaderboardId), userType, static_cast<int>(rowCount), static_cast<int>(rankStart));
    // A new page request replaces a running one: the old load is cancelled, and its controller is
    // then released by the exchange below.
    if (gState.leaderboardDone.load(std::memory_order_acquire) == 0) {
        mKit.CancelLoad(gState.scoresController.load());
        SOCIAL_WARNING(kGeneral, "ReadHighScorePage. The previous read operation has been cancelled.");
    }
    gState.leaderboardDone.store(0, std::memory_order_release);
    if (Platform::SocialScoresController* previous = gState.scoresController.exchange(nullptr)) {
        mKit.ReleaseScoresController(previous);
    }

    // Shared end of the failing paths. The done flag was lowered at the start and no completion
    // will raise it, so without this store GetHighScoreStatus would stay busy. Each caller
    // releases its controller before coming here.
    auto fail = [] {
        gState.leaderboardDone.store(1, std::memory_order_release);
        SOCIAL_ERROR(kSocial, "ReadHighScorePage. An unexpected error has occurred while trying to read leaderboards.");
        return SocialResult::kUnknownError;
    };
    Platform::SocialScoresController* controller = nullptr;
    SocialStatus status = mKit.CreateScoresController(gState.client, &controller, &LoadLeaderboardCompletion, &gState);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kGeneral, "ReadHighScorePage. CreateScoresController failed with error %s",
                     SocialStatusName(status));
        return fail();
    }
    status = mKit.SetScoresMode(controller, leaderboardId);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kGeneral, "ReadHighScorePage. SetScoresMode failed with error %s", SocialStatusName(status));
        mKit.ReleaseScoresController(controller);
        return fail();
    }
    status = mKit.SetSearchList(controller, 0);
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kGeneral, "ReadHighScorePage. SetSearchList failed with error %s", SocialStatusName(status));
        mKit.ReleaseScoresController(controller);
        return fail();
    }
    // Published before the load: its completion may run at once.
    gState.scoresController.store(controller);

    Platform::SocialUser* user = SessionUser();
    if (userType == kSocialUserFriend) {
        SOCIAL_INFO(kSocial, "ReadHighScorePage. Restrict to friends: YES.");
        mKit.RestrictToFriendsOf(controller, user);
        // Ranks count from 1 and the kit's ranges from 0: rankStart 11 with 10 rows loads from
        // offset 10, which is ranks 11 to 20.
        const u32 start = rankStart - 1;
        status = mKit.LoadRange(controller, start, rowCount);
        SOCIAL_INFO(kSocial, "ReadHighScorePage. LoadRange: iRangeStart=%d, iNumRows=%d", static_cast<int>(start),
                    static_cast<int>(rowCount));
    } else {
        SOCIAL_INFO(kSocial, "ReadHighScorePage. Restrict to friends: NO.");
        mKit.RestrictToFriendsOf(controller, nullptr);
        // kSocialUserOther with rankStart 0 names no rank, so it takes the same path as
        // kSocialUserMe, and the subtraction in the other branch isn't reached with 0 for that
        // type.
        if (userType == kSocialUserMe || (userType == kSocialUserOther && rankStart == 0)) {
            status = mKit.LoadRangeForUser(controller, user, rowCount);
            SOCIAL_INFO(kSocial, "ReadHighScorePage. LoadRangeForUser: oUser=%d, iNumRows=%d",
                        static_cast<int>(mKit.GetUserId(user)), static_cast<int>(rowCount));
        } else {
            const u32 start = rankStart - 1;
            status = mKit.LoadRange(controller, start, rowCount);
            SOCIAL_INFO(kSocial, "ReadHighScorePage. LoadRange: iRangeStart=%d, iNumRows=%d", static_cast<int>(start),
                        static_cast<int>(rowCount));
        }
    }
    if (status == SocialStatus::OK) {
        SOCIAL_INFO(kSocial, "ReadHighScorePage. Loading Leaderboard...");
        return SocialResult::kSuccess;
    }
    // The pointer was published before the load, so it is taken back with an exchange: if the
    // completion has already swapped it out and released it, this gets null and skips a second
    // release.
    if (Platform::SocialScoresController* refused = gState.scoresController.exchange(nullptr)) {
        mKit.ReleaseScoresController(refused);
    }
    SOCIAL_ERROR(kGeneral, "ReadHighScorePage. LoadRange failed with error %s", SocialStatusName(status));
    return fail();
}

u32 SocialDriverScoreloop::GetHighScorePageSize() {
    Platform::SocialScoresController* controller = gState.scoresController.load();
    if (controller == nullptr) {
        return 0;
    }
    return mKit.GetScoreCount(mKit.GetScores(controller));
}

// No separate total is kept, so this is the number of rows in the loaded page: with 10 rows loaded
// it gives 10, however long the board is.
u32 SocialDriverScoreloop::GetHighScoreTotalSize() {
    return GetHighScorePageSize();
}

// Reads one row of the page that the last ReadHighScorePage loaded. It returns kNone both for a
// filled entry and for a row past the end; in the second case the entry is left unchanged.
i32 SocialDriverScoreloop::GetHighScoreAt(u32 row, HighScoreEntry& entry) {
    if (gState.leaderboardDone.load(std::memory_order_acquire) != 1) {
        return SocialResult::kOtherOperationInProgress;
    }
    Platform::SocialScoresController* controller = gState.scoresController.load();
    if (controller == nullptr) {
        SOCIAL_ERROR(kSocial,
                     "Invalid call to peltoSocial.GetHighScoreAt(). Have you called peltoSocial.ReadHighScores()?");
        return SocialResult::kNoResults;
    }
    const Platform::SocialScoreList* list = mKit.GetScores(controller);
    if (list == nullptr) {
        SOCIAL_INFO(kSocial, "Last leaderboard read provided no results.");
        return SocialResult::kNoResults;
    }
    if (row >= mKit.GetScoreCount(list)) {
        return SocialResult::kNone;
    }
    const Platform::SocialScore* score = mKit.GetScore(list, row);
    const double result = mKit.GetScoreResult(score);
    // The kit stores one number per score, and nothing here says whether the board is a time
    // board, so both fields are filled from it: a result of 90 gives score 90 and time 90, and the
    // caller picks the one its board uses.
    entry.score = SaturateCast<i64>(result);
    entry.time = SaturateCast<i32>(result);
    entry.rank = mKit.GetScoreRank(score);
    const Platform::SocialUser* owner = mKit.GetScoreUser(score);
    std::string login;
    // A score without an owner, or one whose login isn't available, gets an empty name.
    entry.userName = owner != nullptr && mKit.GetLogin(owner, login) ? login : "";
    entry.userType = mKit.UserEquals(owner, SessionUser()) ? kSocialUserMe : kSocialUserOther;
    return SocialResult::kNone;
}

i32 SocialDriverScoreloop::GetHighScoreStatus() {
    if (gState.leaderboardDone.load(std::memory_order_acquire) != 1) {
        return SocialStatusValue::kBusy;
    }
    return gState.leaderboardResult.load(std::memory_order_acquire);
}

// The result is true even when no login is known; the caller can tell from the name, which is then
// the kNotConnected text.
bool SocialDriverScoreloop::GetUserName(std::string& name, i32 player) {
    GetUserData(name, player, kUserDataTypeUserName);
    return true;
}

// The player index is ignored, as there is one session user. Any data type other than e-mail gives
// the login.
void SocialDriverScoreloop::GetUserData(std::string& data, i32, i32 dataType) {
    Platform::SocialUser* user = SessionUser();
    std::string value;
    if (dataType == kUserDataTypeEmail) {
        const bool known = mKit.GetEmail(user, value);
        data = known ? value : kNotConnected;
        SOCIAL_INFO(kSocial, "User's email: %s", known ? Masked(value).c_str() : kNotConnected);
    } else {
        data = mKit.GetLogin(user, value) ? value : kNotConnected;
        SOCIAL_INFO(kSocial, "User's login: %s", data.c_str());
    }
}

// Shows the current value in a prompt, waits for the player and stores the text. It must not be
// called on the service thread, which opens and closes the prompt and would then be waiting for
// itself.
void SocialDriverScoreloop::EditUserData(i32 player, i32 dataType) {
    std::string current;
    GetUserData(current, player, dataType);
    {
        std::lock_guard<std::mutex> guard(gState.lock);
        // The test and the two flags share one hold of the lock that RunWorker takes to mark its
        // end. A thread that has already ended is therefore noticed here, before a wait that
        // nobody would finish.
        if (gState.workerEnded || mWorker == nullptr) {
            SOCIAL_ERROR(kSocial, "EditUserData. The service thread has ended: nothing is edited.");
            return;
        }
        gState.userDataText = current;
        gState.promptRequested.store(true, std::memory_order_release);
        gState.promptBusy.store(true, std::memory_order_release);
    }
    // Posted after the flags are set, so the service thread finds the request when this event
    // wakes it.
    mKit.GetEventChannel().Post({Platform::SocialEventKind::kPromptRequest, 0, 0, "", ""});
    std::string text;
    {
        std::unique_lock<std::mutex> guard(gState.lock);
        // This wait has no time limit, since the player may type for as long as they like. A
        // finished prompt, one that couldn't open or the end of the service thread lets it go on.
        gState.changed.wait(guard,
                            [] { return !gState.promptBusy.load(std::memory_order_acquire) || gState.workerEnded; });
        if (gState.promptBusy.load(std::memory_order_acquire)) {
            gState.promptBusy.store(false, std::memory_order_release);
            return;
        }
        text = gState.userDataText;
    }

    Platform::SocialUser* user = SessionUser();
    SocialStatus status = SocialStatus::OK;
    if (dataType == kUserDataTypeUserName) {
        status = mKit.SetLogin(user, text);
    } else if (dataType == kUserDataTypeEmail) {
        status = mKit.SetEmail(user, text);
    }
    if (status != SocialStatus::OK) {
        SOCIAL_ERROR(kSocial, "Error when trying to set UserData set to '%s'", Masked(text).c_str());
        return;
    }
    SOCIAL_INFO(kSocial, "UserData set to '%s'", Masked(text).c_str());
    // The setters above change the session user's data; this starts the update that sends it. If
    // one is already running, the edit is counted and goes out after it.
    StartUserUpdate(gState);
}
