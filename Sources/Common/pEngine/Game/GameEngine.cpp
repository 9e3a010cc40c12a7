/*
 * Brings the framework's layers up, drives them and takes them down, with the current engine held
 * in one static pointer. The constructor sets that pointer and installs an input link, which looks
 * the engine up at each event and passes the event to its game context or to a player's gesture
 * manager. Initialize has to come before Update, and Finalize before destruction, because the
 * destructor finalizes no layer. The game context outlives Finalize and goes in the destructor.
 * Gesture managers are built here but not updated here directly; GestureListener::Update does
 * that.
 */
#include "Common/pEngine/Game/GameEngine.h"

#include <chrono>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "Common/pEngine/Game/AdvertiserCollection.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Game/OVXFacebookListener.h"
#include "Common/pEngine/Input/InputLayer.h"
#include "Common/pEngine/Input/UserInput.h"

#define ENGINE_LOG(category, ...) pEngine::Log(pEngine::kLogInfo, category, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// A player's input type change reaches the running engine's context, then
// the player's gesture manager; device status and feedback the context.
class EngineInputLink : public UserInputLink {
public:
    void OnInputTypeChanging(u32 player, u32 inputType) override {
        if (GameContext* context = RunningContext()) {
            context->OnInputTypeChanged(player, inputType);
        }
    }
    // The manager copies its input type when a check starts, so a change made during a check takes
    // effect at the next one.
    void OnInputTypeChanged(u32 player, u32 inputType) override {
        GameEngine* engine = GameEngine::GetInstance();
        GestureManager* manager = engine != nullptr ? engine->GetGestureManager(player) : nullptr;
        if (manager != nullptr) {
            manager->SetInputType(inputType);
        }
    }
    void OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) override {
        if (GameContext* context = RunningContext()) {
            context->OnDeviceStatusChanged(inputType, slot, status, extra);
        }
    }
    void OnInputFeedback(u32 first, u32 second, u32 third) override {
        if (GameContext* context = RunningContext()) {
            context->OnInputFeedback(first, second, third);
        }
    }

private:
    // Looked up for each event, so the link never holds a pointer to a dead engine. Null also
    // while an engine exists but Initialize has not yet made its context; the event is then
    // dropped.
    static GameContext* RunningContext() {
        GameEngine* engine = GameEngine::GetInstance();
        return engine != nullptr ? engine->GetGameContext() : nullptr;
    }
};

// Has no state and static lifetime, so successive engines can share it.
EngineInputLink gInputLink;

// Whole seconds since the start.
long long SecondsSince(std::chrono::steady_clock::time_point start) {
    // The cast truncates: 1.9 s is logged as 1.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
}

// application.getName: a string as it is, a number "%g", else "".
std::string ReadGameName() {
    OVXX::AIVariable name;
    if (pEngine::CallEngine(ScriptAPI::Slot::application_getName, 0, nullptr, &name) < 1) {
        return "";
    }
    if (name.type != OVXX::AIVariable::kTypeString && name.type != OVXX::AIVariable::kTypeNumber) {
        return "";
    }
    const char* text = name.ToString();
    return text != nullptr ? text : "";
}

}  // namespace

// The instance is set before Initialize, so code running during start-up can already find the
// engine, though its parts are still null. A newer engine simply replaces an older one here.
GameEngine::GameEngine() {
    sInstance = this;
    UserInput::SetLink(&gInputLink);
}

// The driver and the context are destroyed while GetInstance still answers this engine, if it is
// the newest. When a newer engine has taken over, its instance pointer and input link are left
// alone.
GameEngine::~GameEngine() {
    m_pSocialDriver.reset();
    m_pGameContext.reset();
    if (sInstance == this) {
        sInstance = nullptr;
        UserInput::SetLink(nullptr);
    }
}

pEngine::Result GameEngine::Initialize() {
    const auto start = std::chrono::steady_clock::now();

    // Sent before any service is built, and the outcome is not looked at. Both values survive the
    // conversion to float exactly: 1572864 is 1.5 * 2^20.
    const OVXX::AIVariable option[] = {OVXX::AIVariable::MakeNumber(static_cast<float>(kStringPoolOption)),
                                       OVXX::AIVariable::MakeNumber(static_cast<float>(kStringPoolSize))};
    pEngine::CallEngine(ScriptAPI::Slot::application_setOption, 2, option, nullptr);

    m_pCoreServices = std::make_unique<pEngine::CoreServices>();
    M_TEST(m_pCoreServices->Initialize());
    ENGINE_LOG(pEngine::kLogProfiler, "GameEngine::Initialize(). CoreServices initialized. Time=%lld \n",
               SecondsSince(start));

    m_sGameName = ReadGameName();

    // Without a context the player count is 0, so no gesture managers are made, but the remaining
    // layers still start.
    m_pGameContext = CreateGameContext();
    const u32 playerCount = m_pGameContext != nullptr ? m_pGameContext->GetMaxPlayerCount() : 0;
    ENGINE_LOG(pEngine::kLogGeneral, " GameEngine::Initialize(). GetMaxPlayerCount=%u", playerCount);

    InputLayer::Initialize();
    ENGINE_LOG(pEngine::kLogProfiler, "GameEngine::Initialize(). InputLayer initialized. Time=%lld \n",
               SecondsSince(start));

    // Reset comes before the input layer is given its listener, so nothing delivered through it
    // can be wiped by the reset.
    UserInput* userInput = UserInput::GetInstance();
    userInput->Reset();
    InputLayer::SetInputListener(userInput);

    // A manager's index is its player number, which GetGestureManager relies on. The vector must
    // therefore be empty here, as Finalize leaves it; two players then get slots 0 and 1.
    for (u32 player = 0; player < playerCount; ++player) {
        auto manager = std::make_unique<GestureManager>(player, kGestureInputType, kGestureHistorySeconds);
        ENGINE_LOG(pEngine::kLogInput, "Created gesture manager for player %u. pGestureManager=%p", player,
                   static_cast<void*>(manager.get()));
        m_vGestureManagers.push_back(std::move(manager));
        ENGINE_LOG(pEngine::kLogInput, "Checking gesture manager for player %u. pGestureManager=%p", player,
                   static_cast<void*>(m_vGestureManagers[player].get()));
    }
    ENGINE_LOG(pEngine::kLogProfiler, "GameEngine::Initialize(). GameLayer initialized. Time=%lld \n",
               SecondsSince(start));

    // The factory is read at this point only, so replacing it later leaves the current driver in
    // place. No factory, or one that answers null, means a run without a social driver, which
    // Update and Finalize allow for.
    m_pSocialDriver = sSocialDriverFactory != nullptr ? sSocialDriverFactory() : nullptr;
    if (m_pSocialDriver != nullptr) {
        m_pSocialDriver->Initialize(kSocialAchievementCount);
        ENGINE_LOG(pEngine::kLogProfiler, "GameEngine::Initialize(). SocialLayer initialized. Time=%lld \n",
                   SecondsSince(start));
    }

    m_pNotificationService = nullptr;
    m_pStatisticsLogger = nullptr;
    m_pAdvertiserCollection = std::make_unique<AdvertiserCollection>();
    m_pAdvertiserCollection->Initialize();
    return pEngine::M_OK;
}

pEngine::Result GameEngine::Update() {
    if (m_pCoreServices != nullptr) {
        M_TEST(m_pCoreServices->Update());
    }
    InputLayer::Update();
    if (m_pSocialDriver != nullptr) {
        m_pSocialDriver->Update();
    }
    // Flushed last, so answers queued earlier in this update go out in the same frame.
    OVXFacebookListener::FlushEvents();
    return pEngine::M_OK;
}

pEngine::Result GameEngine::Render() {
    InputLayer::Render();
    return pEngine::M_OK;
}

pEngine::Result GameEngine::Finalize() {
    ENGINE_LOG(pEngine::kLogGeneral, "[PLUGIN] Destroying plugin engine.");

    if (m_pSocialDriver != nullptr) {
        m_pSocialDriver->Finalize();
        m_pSocialDriver.reset();
        ENGINE_LOG(pEngine::kLogGeneral, "[Plugin] Exiting SocialDriver::Finalized");
    }

    if (EventManager::HasInstance()) {
        EventManager::DestroyInstance();
    }
    ENGINE_LOG(pEngine::kLogGeneral, "[Plugin] Exiting EventManager::Finalized");

    // Each manager deletes the gestures it owns. GetGestureManager answers null for a slot already
    // reset and for every player after the clear, so an input type change arriving while the input
    // layer shuts down finds no manager and is ignored.
    for (std::unique_ptr<GestureManager>& manager : m_vGestureManagers) {
        manager.reset();
    }
    m_vGestureManagers.clear();
    ENGINE_LOG(pEngine::kLogGeneral, "[Plugin] Exiting GestureManager::Finalized");

    InputLayer::Finalize();
    ENGINE_LOG(pEngine::kLogGeneral, "[Plugin] Exiting InputLayer::Finalized");

    if (m_pCoreServices != nullptr) {
        M_TEST(m_pCoreServices->Finalize());
        ENGINE_LOG(pEngine::kLogGeneral, "[Plugin] Exiting CoreServices::Finalized");
        m_pCoreServices.reset();
    }
    m_pAdvertiserCollection.reset();
    return pEngine::M_OK;
}

GameEngine::SocialDriverFactory GameEngine::SetSocialDriverFactory(SocialDriverFactory factory) {
    const SocialDriverFactory previous = sSocialDriverFactory;
    sSocialDriverFactory = factory;
    return previous;
}

// Numbers 1, 2, 0 with a count of 3 give "1.2.0". The count starts at 0, so an override that
// leaves it unset yields "".
std::string GameEngine::GetVersionString() const {
    u32 count = 0;
    const u32* numbers = GetVersionNumbers(count);
    std::string text;
    if (numbers == nullptr) {
        return text;
    }
    for (u32 i = 0; i < count; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

GestureManager* GameEngine::GetGestureManager(u32 player) const {
    return player < m_vGestureManagers.size() ? m_vGestureManagers[player].get() : nullptr;
}
