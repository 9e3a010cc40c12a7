/*
 * Ties the framework's engine to the game's context and to one gesture wrapper per player.
 * Initialize lets the base class set up first, then makes a wrapper for each player with a gesture
 * manager and registers the touch gestures through it. Update and SetGamePhase later walk the same
 * list, by index, while RegisterPlayerGestures looks a wrapper up by player number. These paths
 * all pass through LiveWrapperAt, which withholds a wrapper whose manager is gone, so the list may
 * outlive the managers.
 */
#include "Common/KVRX/KorvaEngine.h"

#include <algorithm>
#include <iterator>

#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/KVRX/KorvaGestures.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Game/GestureManager.h"

// A macro rather than a function, so that __FILE__ and __LINE__ name the place of the log call.
#define KORVA_LOG(level, category, ...) pEngine::Log(level, category, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

constexpr u32 kVersionNumbers[] = {2, 0, 0, 9982};

// Touch n is button 20 + n.
constexpr u32 kTouch0 = 20;
constexpr u32 kTouch1 = 21;
constexpr u32 kTouch2 = 22;
constexpr u32 kTouch3 = 23;
constexpr float kCameraScaleX = 0.7f;
constexpr float kCameraScaleY = 0.5f;
constexpr float kTapTimeLimit = 0.6f;

}  // namespace

KorvaEngine::KorvaEngine() = default;

// The wrappers go first; they never touch their managers, which Finalize
// may have freed.
KorvaEngine::~KorvaEngine() {
    m_vKorvaGestureWrappers.clear();
}

KorvaEngine* KorvaEngine::GetInstance() {
    // The cast gives null both when no engine runs and when the running engine is of another type,
    // so callers need a single null check.
    return dynamic_cast<KorvaEngine*>(GameEngine::GetInstance());
}

const u32* KorvaEngine::GetVersionNumbers(u32& count) const {
    // Sets count to 4, the array's length. The array is static, so the pointer stays valid and the
    // caller must not free it.
    count = static_cast<u32>(std::size(kVersionNumbers));
    return kVersionNumbers;
}

std::unique_ptr<GameContext> KorvaEngine::CreateGameContext() {
    GameContextParameters parameters;
    parameters.m_pGameEngine = this;
    parameters.m_iMaxPlayerCount = kMaxPlayerCount;
    // No player is current at first, and Update runs no wrapper until the context's current count
    // rises.
    parameters.m_iCurrentPlayerCount = 0;
    auto context = std::make_unique<KorvaGameContext>(parameters);
    KORVA_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "KorvaEngine::CreateGameContext(). GetMaxPlayerCount=%d",
              static_cast<i32>(context->GetMaxPlayerCount()));
    return context;
}

KorvaGameContext* KorvaEngine::GetKorvaGameContext() const {
    return dynamic_cast<KorvaGameContext*>(GetGameContext());
}

pEngine::Result KorvaEngine::Initialize() {
    // Has to come first: the context read below is made in there, and without a context the player
    // count is 0 and no wrapper is made.
    M_TEST(GameEngine::Initialize());

    // A second Initialize starts from an empty list, so no player ends up with two wrappers.
    m_vKorvaGestureWrappers.clear();
    KorvaGameContext* context = GetKorvaGameContext();
    const u32 playerCount = context != nullptr ? context->GetMaxPlayerCount() : 0;
    KORVA_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "Creating korva engine for %u players", playerCount);
    for (u32 player = 0; player < playerCount; ++player) {
        KORVA_LOG(pEngine::kLogInfo, pEngine::kLogInput,
                  "KorvaEngine::Initialize(). Creating KorvaGestureWrapper for user %u", player);
        GestureManager* manager = GetGestureManager(player);
        if (manager == nullptr) {
            KORVA_LOG(pEngine::kLogError, pEngine::kLogInput, "Could not find GestureManager for user %u", player);
            // A player without a manager is skipped, not fatal, so an index in the list need not
            // equal the player number. If player 0 has no manager, player 1's wrapper sits at
            // index 0.
            continue;
        }
        // The wrapper must be in the list before the next call, since RegisterPlayerGestures finds
        // it there by player number.
        m_vKorvaGestureWrappers.push_back(std::make_unique<KorvaGestureWrapper>(player, context, manager));
        M_TEST(RegisterPlayerGestures(player));
    }
    KORVA_LOG(pEngine::kLogInfo, pEngine::kLogInput, "KorvaEngine::Initialize(). m_vKorvaGestureWrappers.size() = %d",
              static_cast<i32>(m_vKorvaGestureWrappers.size()));
    return pEngine::M_OK;
}

pEngine::Result KorvaEngine::RegisterPlayerGestures(u32 player) {
    KorvaGestureWrapper* wrapper = GetGestureWrapper(player);
    if (wrapper == nullptr) {
        KORVA_LOG(pEngine::kLogError, pEngine::kLogInput, "Could not find KorvaGestureWrapper for user %u", player);
        return kNoGestureWrapper;
    }
    const u32 touch = kGestureInputTouch;
    wrapper->RegisterGesture(touch,
                             new GestureCameraDrag(player, kTouch0, pEngine::Vector2{kCameraScaleX, kCameraScaleY}));
    wrapper->RegisterGesture(touch, new GestureNoButton(player, kGestureCameraRelease));
    wrapper->RegisterGesture(touch, new GesturePowerPunctualLaunchTapped(player, kTouch2, kTapTimeLimit));
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGesturePowerMiniGame, kTouch2));
    // Begin and launch share the press of touch 1. The wrapper's PowerStateChanged allows begin
    // only in the trail's default state and launch only in its locked state, so the two are not
    // allowed together there.
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGesturePowerTrailBegin, kTouch1));
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGesturePowerTrailLaunch, kTouch1));
    wrapper->RegisterGesture(touch, new GestureButtonReleased(player, kGesturePowerTrailEnd, kTouch1));
    // One id is registered for two touches, so either touch 0 or touch 2 can skip the cut-scene.
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGestureSkipCutscene, kTouch0));
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGestureSkipCutscene, kTouch2));
    // Touch 3 works as a hold: pressing it begins the directional power and letting go launches
    // it.
    wrapper->RegisterGesture(touch, new GestureButtonPressed(player, kGesturePowerDirBegin, kTouch3));
    wrapper->RegisterGesture(touch, new GestureButtonReleased(player, kGesturePowerDirLaunch, kTouch3));
    wrapper->RegisterGesture(touch, new GestureNoButton(player, kGesturePowerCooldown));
    return pEngine::M_OK;
}

pEngine::Result KorvaEngine::Update() {
    M_TEST(GameEngine::Update());
    const GameContext* context = GetGameContext();
    // Takes the smaller of the two counts, because the context may count a player who got no
    // wrapper. With 2 current players and 1 wrapper, the loop runs once; without a context it does
    // not run.
    const size_t count =
        context != nullptr ? std::min<size_t>(context->GetCurrentPlayerCount(), m_vKorvaGestureWrappers.size()) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (KorvaGestureWrapper* wrapper = LiveWrapperAt(i)) {
            wrapper->Update();
        }
    }
    return pEngine::M_OK;
}

pEngine::Result KorvaEngine::Finalize() {
    M_TEST(GameEngine::Finalize());
    // Framework singletons that the game's packages make on first use: each
    // one that exists is destroyed here, in this order, and the next game
    // makes it again.
    QueueManager::DestroyInstance();
    pEngine::UserSettings::DestroyInstance();
    pEngine::GraphNavigation::DestroyInstance();
    pEngine::OrvexResourceNameManager::DestroyInstance();
    return pEngine::M_OK;
}

void KorvaEngine::SetGamePhase(i32 phase) {
    KorvaGameContext* context = GetKorvaGameContext();
    if (context == nullptr) {
        return;
    }
    // Read before the store below overwrites it. The store in turn must precede the loop, because
    // each wrapper reads its new phase from the context and gets only the previous one as an
    // argument.
    const i32 previous = context->GetGamePhase();
    context->SetGamePhase(phase);
    // Goes by the maximum player count, not the current one as Update does, so a player who is not
    // yet counted also gets the gesture rules of the phase.
    const size_t count = std::min<size_t>(context->GetMaxPlayerCount(), m_vKorvaGestureWrappers.size());
    for (size_t i = 0; i < count; ++i) {
        if (KorvaGestureWrapper* wrapper = LiveWrapperAt(i)) {
            wrapper->GamePhaseChanged(static_cast<u32>(previous));
        }
    }
}

KorvaGestureWrapper* KorvaEngine::GetGestureWrapper(u32 player) const {
    for (size_t i = 0; i < m_vKorvaGestureWrappers.size(); ++i) {
        // Compares player numbers instead of indexing, since skipped players shift the list.
        if (m_vKorvaGestureWrappers[i]->GetPlayer() == player) {
            return LiveWrapperAt(i);
        }
    }
    return nullptr;
}

KorvaGestureWrapper* KorvaEngine::LiveWrapperAt(size_t index) const {
    if (index >= m_vKorvaGestureWrappers.size()) {
        return nullptr;
    }
    KorvaGestureWrapper* wrapper = m_vKorvaGestureWrappers[index].get();
    const GestureManager* manager = GetGestureManager(wrapper->GetPlayer());
    // The two pointers are only compared, not followed, so the test holds even when the wrapper's
    // manager has been freed. A manager replaced by another one also makes the wrapper count as
    // gone.
    return manager != nullptr && manager == wrapper->GetGestureManager() ? wrapper : nullptr;
}
