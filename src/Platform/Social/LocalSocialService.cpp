/*
 * Answers the social kit's requests in-process from one record of login, friends, awards and score
 * boards. An asynchronous request checks its controller under mLock, takes any scripted failure,
 * and owes a completion under a serial number, which goes to the event channel or waits while
 * completions are held. HandleEvent later finds the debt by its serial, moves the results into the
 * controller and runs the callback with the lock released. Releasing a controller or cancelling a
 * load waits for a running callback, then forgets the debts. Changes made by requests are handed
 * to the storage, also outside the lock.
 */
#include "Platform/Social/LocalSocialService.h"

#include <algorithm>
#include <cmath>

// [SECTION] handles      what the kit's handles are here
// [SECTION] data         normalising
// [SECTION] scripting    latency, holds, failures, waits
// [SECTION] events       completions owed and delivered
// [SECTION] requests     the kit's operations

namespace Platform {

// [SECTION] handles

namespace {

// Starts at 1, so a controller's default kind of 0 matches none. The values also index kOperations
// in CreateController; change the two together.
enum ControllerKind : uint8_t {
    kKindUser = 1,
    kKindAchievements,
    kKindScore,
    kKindScores,
};

// The id of each client's session user, and of a score owner whose login is the stored one.
// UserIdOf gives other logins 2 and up.
constexpr uint32_t kSessionUserId = 1;
// A release waits this long at most for a completion running elsewhere.
constexpr std::chrono::seconds kDeliveryWait{5};

}  // namespace

// A session user leaves login empty: GetLogin reads the stored data for it, so a new login shows
// at once through each client.
struct SocialUser {
    uint32_t id = 0;
    bool session = false;
    std::string login;  // score owners
};

struct SocialClient {
    SocialUser session;
};

struct SocialAchievement {
    std::string identifier;
    bool achieved = false;
};

struct SocialAchievementList {
    std::vector<SocialAchievement> items;
};

// Used in two ways: made by NewScore for submitting, with rank 0 and no user, or as a row of a
// loaded list, where user points into that list's users.
struct SocialScore {
    double result = 0.0;
    int32_t mode = 0;
    uint32_t rank = 0;
    const SocialUser* user = nullptr;
};

// Owns the rows together with the users they point to, so both go when the list is replaced. The
// separate allocations keep their addresses while the vectors grow.
struct SocialScoreList {
    std::vector<std::unique_ptr<SocialScore>> scores;
    std::vector<std::unique_ptr<SocialUser>> users;
};

// The base of the four handle types. mLive stores the address of this base, so the public calls
// cast a handle to Controller before looking it up, and the virtual destructor lets the service
// delete through it.
struct LocalSocialService::Controller {
    virtual ~Controller() = default;
    uint8_t kind = 0;
    SocialCompletion completion = nullptr;
    void* context = nullptr;
    uint32_t mode = 0;
    bool friendsOnly = false;
    // The results delivered last. A load that fails leaves the earlier list in place.
    std::unique_ptr<SocialScoreList> scores;
    std::unique_ptr<SocialAchievementList> achievements;
};

struct SocialUserController : LocalSocialService::Controller {};
struct SocialAchievementsController : LocalSocialService::Controller {};
struct SocialScoreController : LocalSocialService::Controller {};
struct SocialScoresController : LocalSocialService::Controller {};

// A completion not yet delivered. It carries its own results, so the controller goes on showing
// the old ones until HandleEvent moves these in.
struct LocalSocialService::Owed {
    Controller* controller = nullptr;
    SocialStatus status = SocialStatus::OK;
    std::unique_ptr<SocialScoreList> scores;
    std::unique_ptr<SocialAchievementList> achievements;
};

// [SECTION] data

bool LocalSocialData::IsValidName(const std::string& name) {
    if (name.size() > kMaxNameBytes) {
        return false;
    }
    for (const char c : name) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative and count as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    // An empty name passes, which is why Normalize tests friends for it separately.
    return true;
}

// Brings data from outside into the form the service relies on: names valid, duplicates gone, caps
// kept, boards sorted best first. Of two equal entries the first one stays.
void LocalSocialData::Normalize() {
    // A text without its flag and a flag with a bad text both end as no login. A flag with an
    // empty text is kept.
    if (!hasLogin || !IsValidName(login)) {
        hasLogin = false;
        login.clear();
    }
    if (!hasEmail || !IsValidName(email)) {
        hasEmail = false;
        email.clear();
    }

    std::vector<std::string> keptFriends;
    for (const std::string& name : friends) {
        if (keptFriends.size() < kMaxFriends && !name.empty() && IsValidName(name) &&
            std::find(keptFriends.begin(), keptFriends.end(), name) == keptFriends.end()) {
            keptFriends.push_back(name);
        }
    }
    friends = std::move(keptFriends);

    std::vector<LocalSocialAward> keptAwards;
    for (const LocalSocialAward& award : awards) {
        // Only the identifier is compared, so when two entries differ in achieved, the state of
        // the first one stays.
        const bool seen = std::any_of(keptAwards.begin(), keptAwards.end(), [&](const LocalSocialAward& kept) {
            return kept.identifier == award.identifier;
        });
        if (keptAwards.size() < kMaxAwards && IsValidName(award.identifier) && !seen) {
            keptAwards.push_back(award);
        }
    }
    awards = std::move(keptAwards);

    std::vector<LocalSocialBoard> keptBoards;
    for (LocalSocialBoard& board : boards) {
        const bool seen = std::any_of(keptBoards.begin(), keptBoards.end(),
                                      [&](const LocalSocialBoard& kept) { return kept.mode == board.mode; });
        // A second board of the same mode is dropped whole; its scores are not merged into the
        // first.
        if (keptBoards.size() >= kMaxBoards || seen) {
            continue;
        }
        LocalSocialBoard kept;
        kept.mode = board.mode;
        for (const LocalSocialScore& score : board.scores) {
            // NaN has no place in an ordering and would break the sort below; infinities are
            // dropped with it.
            if (std::isfinite(score.result) && IsValidName(score.user)) {
                kept.scores.push_back(score);
            }
        }
        // Highest result first, with equal results in their given order. SubmitScore finds its
        // place by binary search and needs the board sorted this way.
        std::stable_sort(kept.scores.begin(), kept.scores.end(),
                         [](const LocalSocialScore& a, const LocalSocialScore& b) { return a.result > b.result; });
        // Cut after sorting, so the lowest results are the ones that go.
        if (kept.scores.size() > kMaxScoresPerBoard) {
            kept.scores.resize(kMaxScoresPerBoard);
        }
        keptBoards.push_back(std::move(kept));
    }
    boards = std::move(keptBoards);
}

LocalSocialService::LocalSocialService() = default;

// Built on first use, and only once even when several threads get here together.
LocalSocialService& LocalSocialService::GetProcessService() {
    static LocalSocialService service;
    return service;
}

// Deletes what callers never released. The pointers in mLive were stored as Controller addresses,
// so they must be cast back to that type. No lock is taken: no other call may still be running.
LocalSocialService::~LocalSocialService() {
    for (const void* handle : mLive) {
        delete static_cast<const Controller*>(handle);
    }
    for (const SocialScore* score : mScores) {
        delete score;
    }
    for (const SocialClient* client : mClients) {
        delete client;
    }
}

LocalSocialData LocalSocialService::GetData() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mData;
}

// Normalises a copy before taking the lock, which keeps that work outside it. The new data is not
// written to the storage.
void LocalSocialService::SetData(const LocalSocialData& data) {
    LocalSocialData normal = data;
    normal.Normalize();
    std::lock_guard<std::mutex> guard(mLock);
    mData = std::move(normal);
}

// Adds an award as not yet achieved; a known one keeps its state. A full list or an invalid name
// changes nothing, and nothing is saved.
void LocalSocialService::RegisterAward(const std::string& identifier) {
    std::lock_guard<std::mutex> guard(mLock);
    const bool known = std::any_of(mData.awards.begin(), mData.awards.end(),
                                   [&](const LocalSocialAward& award) { return award.identifier == identifier; });
    if (!known && mData.awards.size() < LocalSocialData::kMaxAwards && LocalSocialData::IsValidName(identifier)) {
        mData.awards.push_back({identifier, false});
    }
}

// The storage is not owned. Null turns saving off.
void LocalSocialService::SetStorage(LocalSocialStorage* storage) {
    std::lock_guard<std::mutex> guard(mLock);
    mStorage = storage;
}

// Call with mLock held. It is held again on return but was free in between, so references into
// mData and handles checked earlier may be stale by then; the callers here just return afterwards.
void LocalSocialService::SaveData(Lock& lock) {
    LocalSocialStorage* storage = mStorage;
    if (storage == nullptr) {
        return;
    }
    // Copied while mLock is still held, because other calls may change mData during the save.
    const LocalSocialData data = mData;
    lock.unlock();
    {
        // Lets one save run at a time. The inner scope frees mSaveLock before mLock is taken
        // again, so this function never holds both.
        std::lock_guard<std::mutex> guard(mSaveLock);
        storage->Save(data);
    }
    lock.lock();
}

// Call with mLock held. Ids follow the order in which logins are first seen: with one login in the
// map, the next gets 1 + 1 + 1 = 3. Asking again for the same login finds the same entry.
uint32_t LocalSocialService::UserIdOf(const std::string& login) {
    if (mData.hasLogin && login == mData.login) {
        return kSessionUserId;
    }
    const auto found = mUserIds.find(login);
    if (found != mUserIds.end()) {
        return found->second;
    }
    const uint32_t id = static_cast<uint32_t>(mUserIds.size()) + kSessionUserId + 1;
    mUserIds[login] = id;
    return id;
}

// [SECTION] scripting

void LocalSocialService::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard<std::mutex> guard(mLock);
    mLatency = latency < std::chrono::milliseconds(0) ? std::chrono::milliseconds(0) : latency;
}

// Concerns completions owed from now on. Turning the hold off does not post those already held;
// ReleaseHeldCompletions does.
void LocalSocialService::HoldCompletions(bool hold) {
    std::lock_guard<std::mutex> guard(mLock);
    mHold = hold;
}

// Posts up to count held completions, oldest first, and returns how many went out. The latency
// runs from this release, not from the request.
size_t LocalSocialService::ReleaseHeldCompletions(size_t count) {
    std::lock_guard<std::mutex> guard(mLock);
    size_t posted = 0;
    while (posted < count && !mHeld.empty()) {
        const uint64_t serial = mHeld.front();
        mHeld.pop_front();
        // A debt forgotten by a release or a cancelled load leaves its serial in mHeld; it is
        // skipped here and not counted as posted.
        if (mOwed.count(serial) == 0) {
            continue;
        }
        mPosted.insert(serial);
        SocialEvent event;
        event.kind = SocialEventKind::kCompletion;
        event.serial = serial;
        mChannel.PostAt(event, SocialEventChannel::Clock::now() + mLatency);
        ++posted;
    }
    return posted;
}

// Counts only serials that are still owed: with three held and one of them forgotten since, the
// result is 2.
size_t LocalSocialService::GetHeldCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    size_t held = 0;
    for (const uint64_t serial : mHeld) {
        held += mOwed.count(serial);
    }
    return held;
}

// Scripted failures queue up. Each is used by one call of its operation, in the order given, and
// the call then returns the status without owing a completion.
void LocalSocialService::FailNextCall(SocialOperation operation, SocialStatus status) {
    std::lock_guard<std::mutex> guard(mLock);
    mCallFailures.push_back({operation, status});
}

// Here the request itself still returns OK, and the status reaches the caller through its
// completion callback.
void LocalSocialService::FailNextCompletion(SocialOperation operation, SocialStatus status) {
    std::lock_guard<std::mutex> guard(mLock);
    mCompletionFailures.push_back({operation, status});
}

void LocalSocialService::SetNeedsSynchronisation(bool needs) {
    std::lock_guard<std::mutex> guard(mLock);
    mNeedsSynchronisation = needs;
}

// Idle means that no posted completion is waiting and no callback is running. Held completions do
// not count, so this can return true while some are held. It only waits and delivers nothing
// itself; false means the time ran out.
bool LocalSocialService::WaitUntilIdle(std::chrono::milliseconds timeout) {
    Lock lock(mLock);
    return mChanged.wait_for(lock, timeout, [this] { return mPosted.empty() && mDelivering == nullptr; });
}

// Counts are raised in Owe and in SetAchieved, after the scripted call failure is taken, so a call
// failed by FailNextCall is not counted. kCount and values above it give 0.
uint32_t LocalSocialService::GetRequestCount(SocialOperation operation) const {
    std::lock_guard<std::mutex> guard(mLock);
    return operation < SocialOperation::kCount ? mRequests[static_cast<size_t>(operation)] : 0;
}

uint32_t LocalSocialService::GetLiveControllerCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<uint32_t>(mLive.size());
}

uint32_t LocalSocialService::GetReleasedWhileOwedCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mReleasedWhileOwed;
}

// Call with mLock held. Takes out the oldest entry for this operation and passes over the others.
// A scripted OK is used up as well, so OK followed by a failure lets one call through first.
SocialStatus LocalSocialService::TakeCallFailure(SocialOperation operation) {
    for (auto it = mCallFailures.begin(); it != mCallFailures.end(); ++it) {
        if (it->first == operation) {
            const SocialStatus status = it->second;
            mCallFailures.erase(it);
            return status;
        }
    }
    return SocialStatus::OK;
}

// Call with mLock held. Taken when the request is made and not at delivery, so a load that is
// going to fail builds no list.
SocialStatus LocalSocialService::TakeCompletionStatus(SocialOperation operation) {
    for (auto it = mCompletionFailures.begin(); it != mCompletionFailures.end(); ++it) {
        if (it->first == operation) {
            const SocialStatus status = it->second;
            mCompletionFailures.erase(it);
            return status;
        }
    }
    return SocialStatus::OK;
}

// [SECTION] events

LocalSocialService::Controller* LocalSocialService::Live(const void* handle, uint8_t kind) const {
    // The address is looked up before the pointer is followed, so a handle no longer in mLive is
    // turned away without reading its memory. The kind then turns away a live controller of
    // another type.
    if (handle == nullptr || mLive.count(handle) == 0) {
        return nullptr;
    }
    Controller* controller = const_cast<Controller*>(static_cast<const Controller*>(handle));
    return controller->kind == kind ? controller : nullptr;
}

// Call with mLock held. Callers put only results into owed; the controller and status are filled
// in here. The debt is recorded first, and its serial is then either held or posted.
void LocalSocialService::Owe(Controller* controller, SocialOperation operation, SocialStatus status, Owed&& owed) {
    ++mRequests[static_cast<size_t>(operation)];
    const uint64_t serial = mNextSerial++;
    auto entry = std::make_unique<Owed>(std::move(owed));
    entry->controller = controller;
    entry->status = status;
    mOwed[serial] = std::move(entry);
    if (mHold) {
        mHeld.push_back(serial);
        return;
    }
    // mPosted lists the serials given to the channel and not yet taken by HandleEvent, which is
    // what WaitUntilIdle watches.
    mPosted.insert(serial);
    SocialEvent event;
    event.kind = SocialEventKind::kCompletion;
    event.serial = serial;
    mChannel.PostAt(event, SocialEventChannel::Clock::now() + mLatency);
}

// Call with mLock held. Events already in the channel are not recalled: HandleEvent finds no debt
// for their serial and runs no callback. Their serials leave mPosted here so that WaitUntilIdle
// does not wait for them.
void LocalSocialService::ForgetOwed(Controller* controller) {
    for (auto it = mOwed.begin(); it != mOwed.end();) {
        if (it->second->controller == controller) {
            mPosted.erase(it->first);
            it = mOwed.erase(it);
        } else {
            ++it;
        }
    }
    mChanged.notify_all();
}

// Lets go of mLock while it waits and gives up after kDeliveryWait. The thread that runs the
// callback passes straight through; a callback releasing its own controller would otherwise wait
// for itself.
void LocalSocialService::WaitNotDelivering(Lock& lock, const Controller* controller) {
    mChanged.wait_for(lock, kDeliveryWait,
                      [&] { return mDelivering != controller || mDeliveringThread == std::this_thread::get_id(); });
}

// Returns false only for events of another kind. A completion whose debt was forgotten still
// counts as handled.
bool LocalSocialService::HandleEvent(const SocialEvent& event) {
    if (event.kind != SocialEventKind::kCompletion) {
        return false;
    }
    Lock lock(mLock);
    const auto found = mOwed.find(event.serial);
    if (found == mOwed.end()) {
        return true;
    }
    // Taken out before the callback runs, so a release or cancel made inside the callback neither
    // counts nor forgets this completion again.
    std::unique_ptr<Owed> owed = std::move(found->second);
    mOwed.erase(found);
    mPosted.erase(event.serial);
    Controller* controller = owed->controller;
    if (controller == nullptr || mLive.count(controller) == 0) {
        mChanged.notify_all();
        return true;
    }
    // A null list means a failed request or one without results. Moving a new list in frees the
    // old one, so pointers got from GetScores or GetAchievements last only until the next
    // successful load is delivered.
    if (owed->scores != nullptr) {
        controller->scores = std::move(owed->scores);
    }
    if (owed->achievements != nullptr) {
        controller->achievements = std::move(owed->achievements);
    }
    // Read while the lock is held: once it is free the callback may release the controller, and
    // its fields must not be touched after that.
    const SocialCompletion completion = controller->completion;
    void* const context = controller->context;
    mDelivering = controller;
    mDeliveringThread = std::this_thread::get_id();
    // The callback runs without mLock, so it can make further requests; with the lock held, its
    // first call into the service would deadlock.
    lock.unlock();
    if (completion != nullptr) {
        completion(context, owed->status);
    }
    lock.lock();
    mDelivering = nullptr;
    mDeliveringThread = std::thread::id();
    mChanged.notify_all();
    return true;
}

// [SECTION] requests

SocialStatus LocalSocialService::CreateClient(const SocialClientParameters&, SocialClient** client) {
    if (client == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    *client = nullptr;
    std::lock_guard<std::mutex> guard(mLock);
    const SocialStatus failure = TakeCallFailure(SocialOperation::kCreateClient);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    auto* made = new SocialClient;
    made->session.id = kSessionUserId;
    made->session.session = true;
    mClients.insert(made);
    *client = made;
    return SocialStatus::OK;
}

// Controllers made through the client stay live, as they keep no pointer to it, and must be
// released on their own. The session user lies inside the client and goes with it.
void LocalSocialService::ReleaseClient(SocialClient* client) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mClients.erase(client) != 0) {
        delete client;
    }
}

// The result points into the client and lasts until ReleaseClient. An unknown client gives null.
SocialUser* LocalSocialService::GetSessionUser(SocialClient* client) {
    std::lock_guard<std::mutex> guard(mLock);
    return mClients.count(client) != 0 ? &client->session : nullptr;
}

// Call with mLock held. Does the common work of the four public creators. The result travels as a
// void pointer to Controller, so a creator must cast it back to Controller before going on to its
// own type.
SocialStatus LocalSocialService::CreateController(SocialClient* client, uint8_t kind, SocialCompletion completion,
                                                  void* context, void** out) {
    *out = nullptr;
    if (mClients.count(client) == 0) {
        return SocialStatus::NOT_CONNECTED;
    }
    // Indexed by kind; kCount only fills place 0, which no kind uses.
    static constexpr SocialOperation kOperations[] = {
        SocialOperation::kCount, SocialOperation::kCreateUserController, SocialOperation::kCreateAchievementsController,
        SocialOperation::kCreateScoreController, SocialOperation::kCreateScoresController};
    const SocialStatus failure = TakeCallFailure(kOperations[kind]);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    Controller* made = nullptr;
    switch (kind) {
        case kKindUser:
            made = new SocialUserController;
            break;
        case kKindAchievements:
            made = new SocialAchievementsController;
            break;
        case kKindScore:
            made = new SocialScoreController;
            break;
        default:
            made = new SocialScoresController;
            break;
    }
    made->kind = kind;
    made->completion = completion;
    made->context = context;
    mLive.insert(made);
    *out = made;
    return SocialStatus::OK;
}

// The order matters: wait for a callback on another thread, forget the debts, and delete only
// then, so that no later event finds a debt naming this controller. A null, unknown or wrong-kind
// handle does nothing.
void LocalSocialService::Release(const void* handle, uint8_t kind) {
    Lock lock(mLock);
    Controller* controller = Live(handle, kind);
    if (controller == nullptr) {
        return;
    }
    WaitNotDelivering(lock, controller);
    for (const auto& [serial, owed] : mOwed) {
        if (owed->controller == controller) {
            ++mReleasedWhileOwed;
            // One release counts once, however many completions the controller still owes. Held
            // ones count as owed too.
            break;
        }
    }
    ForgetOwed(controller);
    mLive.erase(controller);
    delete controller;
}

SocialStatus LocalSocialService::CreateUserController(SocialClient* client, SocialUserController** controller,
                                                      SocialCompletion completion, void* context) {
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    std::lock_guard<std::mutex> guard(mLock);
    void* made = nullptr;
    // On failure made stays null, so the caller's handle is set to null as well.
    const SocialStatus status = CreateController(client, kKindUser, completion, context, &made);
    *controller = static_cast<SocialUserController*>(static_cast<Controller*>(made));
    return status;
}

// The completion carries only a status: GetLogin and GetEmail read the stored data directly, with
// or without a request before them.
SocialStatus LocalSocialService::RequestUser(SocialUserController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindUser);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kRequestUser);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    Owe(controller, SocialOperation::kRequestUser, TakeCompletionStatus(SocialOperation::kRequestUser), Owed{});
    return SocialStatus::OK;
}

// Stores nothing itself. SetLogin and SetEmail have already changed the data, and a scripted
// failure here does not undo that.
SocialStatus LocalSocialService::UpdateUser(SocialUserController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindUser);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kUpdateUser);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    Owe(controller, SocialOperation::kUpdateUser, TakeCompletionStatus(SocialOperation::kUpdateUser), Owed{});
    return SocialStatus::OK;
}

void LocalSocialService::ReleaseUserController(SocialUserController* controller) {
    Release(static_cast<Controller*>(controller), kKindUser);
}

bool LocalSocialService::GetLogin(const SocialUser* user, std::string& login) {
    if (user == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(mLock);
    if (user->session) {
        if (!mData.hasLogin) {
            return false;
        }
        login = mData.login;
        return true;
    }
    // For a score owner an empty login counts as none, while a session login can be present and
    // empty.
    if (user->login.empty()) {
        return false;
    }
    login = user->login;
    return true;
}

bool LocalSocialService::GetEmail(const SocialUser* user, std::string& email) {
    if (user == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(mLock);
    // Only the session user has an email here; score owners carry just a login.
    if (!user->session || !mData.hasEmail) {
        return false;
    }
    email = mData.email;
    return true;
}

SocialStatus LocalSocialService::SetLogin(SocialUser* user, const std::string& login) {
    Lock lock(mLock);
    if (user == nullptr || !user->session) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    // The scripted failure is taken before the name is checked, so a call with an invalid name
    // uses it up too.
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSetLogin);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    if (!LocalSocialData::IsValidName(login)) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    mData.hasLogin = true;
    // Rows already on the boards keep the login they were stored with, so after a change they no
    // longer count as the session user's.
    mData.login = login;
    SaveData(lock);
    return SocialStatus::OK;
}

SocialStatus LocalSocialService::SetEmail(SocialUser* user, const std::string& email) {
    Lock lock(mLock);
    if (user == nullptr || !user->session) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSetEmail);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    if (!LocalSocialData::IsValidName(email)) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    mData.hasEmail = true;
    mData.email = email;
    SaveData(lock);
    return SocialStatus::OK;
}

// Compares ids and not pointers, so the session user equals the owner of a loaded row with the
// stored login. Id 0 means no id was given and equals nothing, not even itself.
bool LocalSocialService::UserEquals(const SocialUser* first, const SocialUser* second) {
    return first != nullptr && second != nullptr && first->id != 0 && first->id == second->id;
}

uint32_t LocalSocialService::GetUserId(const SocialUser* user) {
    return user != nullptr ? user->id : 0;
}

SocialStatus LocalSocialService::CreateAchievementsController(SocialClient* client,
                                                              SocialAchievementsController** controller,
                                                              SocialCompletion completion, void* context) {
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    std::lock_guard<std::mutex> guard(mLock);
    void* made = nullptr;
    const SocialStatus status = CreateController(client, kKindAchievements, completion, context, &made);
    *controller = static_cast<SocialAchievementsController*>(static_cast<Controller*>(made));
    return status;
}

SocialStatus LocalSocialService::LoadAchievements(SocialAchievementsController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindAchievements);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kLoadAchievements);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    Owed owed;
    const SocialStatus status = TakeCompletionStatus(SocialOperation::kLoadAchievements);
    if (status == SocialStatus::OK) {
        owed.achievements = std::make_unique<SocialAchievementList>();
        // A snapshot taken at the request: an award achieved between now and the delivery shows
        // only after another load.
        for (const LocalSocialAward& award : mData.awards) {
            owed.achievements->items.push_back({award.identifier, award.achieved});
        }
    }
    Owe(controller, SocialOperation::kLoadAchievements, status, std::move(owed));
    return SocialStatus::OK;
}

// Null until a first successful load is delivered. The list belongs to the controller.
const SocialAchievementList* LocalSocialService::GetAchievements(SocialAchievementsController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindAchievements);
    return controller != nullptr ? controller->achievements.get() : nullptr;
}

uint32_t LocalSocialService::GetAchievementCount(const SocialAchievementList* list) {
    return list != nullptr ? static_cast<uint32_t>(list->items.size()) : 0;
}

const SocialAchievement* LocalSocialService::GetAchievement(const SocialAchievementList* list, uint32_t index) {
    return list != nullptr && index < list->items.size() ? &list->items[index] : nullptr;
}

std::string LocalSocialService::GetAwardIdentifier(const SocialAchievement* achievement) {
    return achievement != nullptr ? achievement->identifier : "";
}

bool LocalSocialService::IsAchieved(const SocialAchievement* achievement) {
    return achievement != nullptr && achievement->achieved;
}

// Takes effect at once and owes no completion; the result is the return value alone.
SocialStatus LocalSocialService::SetAchieved(SocialAchievementsController* handle, const std::string& awardIdentifier) {
    Lock lock(mLock);
    if (Live(static_cast<Controller*>(handle), kKindAchievements) == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSetAchieved);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    ++mRequests[static_cast<size_t>(SocialOperation::kSetAchieved)];
    for (LocalSocialAward& award : mData.awards) {
        if (award.identifier == awardIdentifier) {
            // An award already achieved returns OK without another save.
            if (!award.achieved) {
                award.achieved = true;
                SaveData(lock);
            }
            return SocialStatus::OK;
        }
    }
    // Reached only for an identifier not in the list. The cap is tested first, so with a full list
    // an invalid name also gets LIMIT_REACHED.
    if (mData.awards.size() >= LocalSocialData::kMaxAwards) {
        return SocialStatus::LIMIT_REACHED;
    }
    if (!LocalSocialData::IsValidName(awardIdentifier)) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    // An award never registered is added as achieved, so RegisterAward is not needed first.
    mData.awards.push_back({awardIdentifier, true});
    SaveData(lock);
    return SocialStatus::OK;
}

bool LocalSocialService::ShouldSynchronize(SocialAchievementsController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    return Live(static_cast<Controller*>(handle), kKindAchievements) != nullptr && mNeedsSynchronisation;
}

// Only owes a completion. It leaves mNeedsSynchronisation alone, so ShouldSynchronize answers as
// before until SetNeedsSynchronisation changes it.
SocialStatus LocalSocialService::Synchronize(SocialAchievementsController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindAchievements);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSynchronize);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    Owe(controller, SocialOperation::kSynchronize, TakeCompletionStatus(SocialOperation::kSynchronize), Owed{});
    return SocialStatus::OK;
}

void LocalSocialService::ReleaseAchievementsController(SocialAchievementsController* controller) {
    Release(static_cast<Controller*>(controller), kKindAchievements);
}

SocialStatus LocalSocialService::CreateScoreController(SocialClient* client, SocialScoreController** controller,
                                                       SocialCompletion completion, void* context) {
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    std::lock_guard<std::mutex> guard(mLock);
    void* made = nullptr;
    const SocialStatus status = CreateController(client, kKindScore, completion, context, &made);
    *controller = static_cast<SocialScoreController*>(static_cast<Controller*>(made));
    return status;
}

// The caller hands the score back through ReleaseScore; submitting does not use it up. Those left
// over go with the service.
SocialStatus LocalSocialService::NewScore(SocialClient* client, SocialScore** score) {
    if (score == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    *score = nullptr;
    std::lock_guard<std::mutex> guard(mLock);
    if (mClients.count(client) == 0) {
        return SocialStatus::NOT_CONNECTED;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kNewScore);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    *score = new SocialScore;
    mScores.insert(*score);
    return SocialStatus::OK;
}

void LocalSocialService::SetScoreResult(SocialScore* score, double result) {
    std::lock_guard<std::mutex> guard(mLock);
    // mScores holds only scores made by NewScore, so a released score is ignored.
    if (score != nullptr && mScores.count(score) != 0) {
        score->result = result;
    }
}

void LocalSocialService::SetScoreMode(SocialScore* score, int32_t mode) {
    std::lock_guard<std::mutex> guard(mLock);
    if (score != nullptr && mScores.count(score) != 0) {
        score->mode = mode;
    }
}

SocialStatus LocalSocialService::SubmitScore(SocialScoreController* handle, SocialScore* score) {
    Lock lock(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScore);
    if (controller == nullptr || score == nullptr || mScores.count(score) == 0) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSubmitScore);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    const SocialStatus status = TakeCompletionStatus(SocialOperation::kSubmitScore);
    Owe(controller, SocialOperation::kSubmitScore, status, Owed{});
    // The completion is already owed by now, so the call is accepted either way. A failing status
    // leaves the board unchanged, and so does a result that is not finite, which keeps NaN out of
    // the ordering.
    if (status != SocialStatus::OK || !std::isfinite(score->result)) {
        return SocialStatus::OK;
    }
    LocalSocialBoard* board = nullptr;
    for (LocalSocialBoard& candidate : mData.boards) {
        if (candidate.mode == score->mode) {
            board = &candidate;
        }
    }
    if (board == nullptr) {
        if (mData.boards.size() >= LocalSocialData::kMaxBoards) {
            return SocialStatus::OK;
        }
        mData.boards.push_back({score->mode, {}});
        // Taken after push_back, which may move the boards to new memory.
        board = &mData.boards.back();
    }
    const LocalSocialScore entry{mData.hasLogin ? mData.login : "", score->result};
    // Finds the place behind equal results: 50 going into 90, 50, 50, 20 lands just before 20, so
    // the earlier score keeps the better rank.
    const auto at =
        std::upper_bound(board->scores.begin(), board->scores.end(), entry,
                         [](const LocalSocialScore& a, const LocalSocialScore& b) { return a.result > b.result; });
    board->scores.insert(at, entry);
    // The board was within its cap before the insert, so dropping one row is enough. It is the
    // lowest, which may be the new entry itself.
    if (board->scores.size() > LocalSocialData::kMaxScoresPerBoard) {
        board->scores.pop_back();
    }
    SaveData(lock);
    return SocialStatus::OK;
}

void LocalSocialService::ReleaseScoreController(SocialScoreController* controller) {
    Release(static_cast<Controller*>(controller), kKindScore);
}

void LocalSocialService::ReleaseScore(SocialScore* score) {
    std::lock_guard<std::mutex> guard(mLock);
    if (score != nullptr && mScores.erase(score) != 0) {
        delete score;
    }
}

SocialStatus LocalSocialService::CreateScoresController(SocialClient* client, SocialScoresController** controller,
                                                        SocialCompletion completion, void* context) {
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    std::lock_guard<std::mutex> guard(mLock);
    void* made = nullptr;
    const SocialStatus status = CreateController(client, kKindScores, completion, context, &made);
    *controller = static_cast<SocialScoresController*>(static_cast<Controller*>(made));
    return status;
}

// Used by later loads. One already owed was made up with the mode set at its request.
SocialStatus LocalSocialService::SetScoresMode(SocialScoresController* handle, uint32_t mode) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScores);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialStatus failure = TakeCallFailure(SocialOperation::kSetScoresMode);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    controller->mode = mode;
    return SocialStatus::OK;
}

// The search list number is ignored; only the handle check and a scripted failure decide the
// result.
SocialStatus LocalSocialService::SetSearchList(SocialScoresController* handle, uint32_t) {
    std::lock_guard<std::mutex> guard(mLock);
    if (Live(static_cast<Controller*>(handle), kKindScores) == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    return TakeCallFailure(SocialOperation::kSetSearchList);
}

// Which user is passed makes no difference: a non-null one restricts later loads to the stored
// friends, and null lifts the restriction.
void LocalSocialService::RestrictToFriendsOf(SocialScoresController* handle, const SocialUser* user) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScores);
    if (controller != nullptr) {
        controller->friendsOnly = user != nullptr;
    }
}

// Does the work of both range calls. The rows are chosen and copied at the time of the request
// under mLock, which keeps the pointers in rows good, and delivered later. A mode without a board
// gives an empty list, not an error.
SocialStatus LocalSocialService::Load(SocialScoresController* handle, const SocialUser* user, bool aroundUser,
                                      uint32_t start, uint32_t count) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScores);
    if (controller == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    const SocialOperation operation = aroundUser ? SocialOperation::kLoadRangeForUser : SocialOperation::kLoadRange;
    const SocialStatus failure = TakeCallFailure(operation);
    if (failure != SocialStatus::OK) {
        return failure;
    }
    if (aroundUser && user == nullptr) {
        return SocialStatus::INVALID_ARGUMENT;
    }
    // The board's rows, restricted to the friends when asked.
    std::vector<const LocalSocialScore*> rows;
    for (const LocalSocialBoard& board : mData.boards) {
        // Board modes are signed and the controller's is unsigned, so mode -1 is found as
        // 4294967295.
        if (static_cast<uint32_t>(board.mode) != controller->mode) {
            continue;
        }
        for (const LocalSocialScore& score : board.scores) {
            // The user's own rows are left out too, unless the stored login is itself among the
            // friends.
            if (!controller->friendsOnly ||
                std::find(mData.friends.begin(), mData.friends.end(), score.user) != mData.friends.end()) {
                rows.push_back(&score);
            }
        }
    }
    if (aroundUser) {
        start = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            // The window is placed around the best row of the stored login, whichever user was
            // passed. Without such a row, start stays 0 and the list begins at the top.
            if (mData.hasLogin && !mData.login.empty() && rows[i]->user == mData.login) {
                const size_t half = count / 2;
                const size_t last = rows.size() > count ? rows.size() - count : 0;
                // Centres the window and keeps it full at the ends. With 20 rows and a count of 5,
                // half is 2 and last is 15: row 10 gives start 8, row 1 gives 0, and row 19 gives
                // 15 instead of 17.
                start = static_cast<uint32_t>(std::min(i > half ? i - half : 0, last));
                break;
            }
        }
    }
    Owed owed;
    const SocialStatus status = TakeCompletionStatus(operation);
    if (status == SocialStatus::OK) {
        owed.scores = std::make_unique<SocialScoreList>();
        // Compares the distance from start, because start + count could wrap around in 32 bits. A
        // start past the last row gives an empty list.
        for (size_t i = start; i < rows.size() && i - start < count; ++i) {
            auto score = std::make_unique<SocialScore>();
            score->result = rows[i]->result;
            score->mode = static_cast<int32_t>(controller->mode);
            // Counted from 1 among the chosen rows, so with friends only it is the rank among
            // friends: a row ninth on the board but second among them gets 2.
            score->rank = static_cast<uint32_t>(i + 1);
            // A row stored without a login gets no owner, and GetScoreUser then returns null for
            // it.
            if (!rows[i]->user.empty()) {
                auto owner = std::make_unique<SocialUser>();
                owner->id = UserIdOf(rows[i]->user);
                owner->login = rows[i]->user;
                // The owner has its own allocation, so this pointer stays good when the unique_ptr
                // is moved into users.
                score->user = owner.get();
                owed.scores->users.push_back(std::move(owner));
            }
            owed.scores->scores.push_back(std::move(score));
        }
    }
    Owe(controller, operation, status, std::move(owed));
    return SocialStatus::OK;
}

SocialStatus LocalSocialService::LoadRange(SocialScoresController* controller, uint32_t start, uint32_t count) {
    return Load(controller, nullptr, false, start, count);
}

SocialStatus LocalSocialService::LoadRangeForUser(SocialScoresController* controller, const SocialUser* user,
                                                  uint32_t count) {
    return Load(controller, user, true, 0, count);
}

// Forgets the loads still owed, held ones included, so their callbacks never run. A list delivered
// earlier stays with the controller.
void LocalSocialService::CancelLoad(SocialScoresController* handle) {
    Lock lock(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScores);
    if (controller == nullptr) {
        return;
    }
    WaitNotDelivering(lock, controller);
    ForgetOwed(controller);
}

const SocialScoreList* LocalSocialService::GetScores(SocialScoresController* handle) {
    std::lock_guard<std::mutex> guard(mLock);
    Controller* controller = Live(static_cast<Controller*>(handle), kKindScores);
    return controller != nullptr ? controller->scores.get() : nullptr;
}

uint32_t LocalSocialService::GetScoreCount(const SocialScoreList* list) {
    return list != nullptr ? static_cast<uint32_t>(list->scores.size()) : 0;
}

const SocialScore* LocalSocialService::GetScore(const SocialScoreList* list, uint32_t index) {
    return list != nullptr && index < list->scores.size() ? list->scores[index].get() : nullptr;
}

const SocialUser* LocalSocialService::GetScoreUser(const SocialScore* score) {
    return score != nullptr ? score->user : nullptr;
}

double LocalSocialService::GetScoreResult(const SocialScore* score) {
    return score != nullptr ? score->result : 0.0;
}

// Loaded rows start at rank 1, so 0 marks a null score or one made by NewScore.
uint32_t LocalSocialService::GetScoreRank(const SocialScore* score) {
    return score != nullptr ? score->rank : 0;
}

// The loaded list goes with the controller, so scores and users read from it must not be used
// afterwards.
void LocalSocialService::ReleaseScoresController(SocialScoresController* controller) {
    Release(static_cast<Controller*>(controller), kKindScores);
}

}  // namespace Platform
