#pragma once

// GameEngine: the root object of the framework while a game runs. The
// plug-in creates the game's engine when a game starts, updates it every
// frame, renders after the scene is drawn and finalises and destroys it
// when the game stops. Initialize brings the framework up in order (core
// services, game context, input layer and user input, one gesture manager
// per player, the social driver, the offer-wall advertisers); Update runs
// them and then delivers the queued social-network answers; Finalize takes
// it down in reverse, the advertisers last. One at a time: the newest
// is the instance.
//
//   class MyEngine : public GameEngine {
//       const u32* GetVersionNumbers(u32& count) const override;
//       std::unique_ptr<GameContext> CreateGameContext() override;
//   };

#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Core/Result.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {
class CoreServices;
}  // namespace pEngine
class AbstractSocialDriver;
class AdvertiserCollection;
class GameContext;
class NotificationService;
class StatisticsLogger;
class GestureManager;

class GameEngine {
public:
    // Every player's gesture manager starts on this input type (pad) and
    // keeps this many seconds of samples.
    static constexpr u32 kGestureInputType = 1;
    static constexpr u32 kGestureHistorySeconds = 4;
    // Engine option 54, the scripts' string pool size, and its value.
    static constexpr u32 kStringPoolOption = 54;
    static constexpr u32 kStringPoolSize = 1572864;

    // Makes the game run's social driver; null makes none.
    using SocialDriverFactory = std::unique_ptr<AbstractSocialDriver> (*)();
    // The social driver's achievement count, passed to its Initialize.
    static constexpr u32 kSocialAchievementCount = 12;

    GameEngine();
    virtual ~GameEngine();
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    virtual pEngine::Result Initialize();
    virtual pEngine::Result Update();
    // Always M_OK.
    virtual pEngine::Result Render();
    virtual pEngine::Result Finalize();
    // The game's version numbers: count of them, and the first.
    virtual const u32* GetVersionNumbers(u32& count) const = 0;
    // Makes the game's context; Initialize stores it.
    virtual std::unique_ptr<GameContext> CreateGameContext() = 0;

    // The running engine, or null outside a game run.
    static GameEngine* GetInstance() { return sInstance; }

    std::string GetGameName() const { return m_sGameName; }
    // The version numbers joined by "."; "" when there are none.
    std::string GetVersionString() const;
    // Null before Initialize has made it.
    GameContext* GetGameContext() const { return m_pGameContext.get(); }
    // Null for a player without a manager.
    GestureManager* GetGestureManager(u32 player) const;
    u32 GetGestureManagerCount() const { return static_cast<u32>(m_vGestureManagers.size()); }
    // Null outside Initialize..Finalize, or without a factory.
    AbstractSocialDriver* GetSocialDriver() const { return m_pSocialDriver.get(); }

    // Business services: the offer-wall advertisers (made last by Initialize,
    // destroyed last by Finalize), and the statistics logger and notification
    // service, which Initialize sets to none: this platform has neither. The
    // setters are for tests; what they set must outlive its use.
    AdvertiserCollection* GetAdvertiserCollection() const { return m_pAdvertiserCollection.get(); }
    StatisticsLogger* GetStatisticsLogger() const { return m_pStatisticsLogger; }
    NotificationService* GetNotificationService() const { return m_pNotificationService; }
    void SetStatisticsLogger(StatisticsLogger* logger) { m_pStatisticsLogger = logger; }
    void SetNotificationService(NotificationService* service) { m_pNotificationService = service; }

    // The factory later Initialize calls use; answers the one it replaces.
    static SocialDriverFactory SetSocialDriverFactory(SocialDriverFactory factory);
    static SocialDriverFactory GetSocialDriverFactory() { return sSocialDriverFactory; }

private:
    std::unique_ptr<pEngine::CoreServices> m_pCoreServices;
    std::vector<std::unique_ptr<GestureManager>> m_vGestureManagers;
    std::unique_ptr<GameContext> m_pGameContext;
    std::unique_ptr<AbstractSocialDriver> m_pSocialDriver;
    std::string m_sGameName;
    std::unique_ptr<AdvertiserCollection> m_pAdvertiserCollection;
    StatisticsLogger* m_pStatisticsLogger = nullptr;
    NotificationService* m_pNotificationService = nullptr;

    static inline GameEngine* sInstance = nullptr;
    static inline SocialDriverFactory sSocialDriverFactory = nullptr;
};
