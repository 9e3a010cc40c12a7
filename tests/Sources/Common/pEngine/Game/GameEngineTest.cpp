// The framework's game engine through a two-player test game, its game
// context and the configuration flags.

#include <gtest/gtest.h>


#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Game/AdvertiserCollection.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Game/OVXFacebookListener.h"
#include "Common/pEngine/Input/UserInput.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/RecordingSocialDriver.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

class TestContext : public GameContext {
public:
    // The last value is the current player count, which starts at 0 whatever the maximum is.
    TestContext(GameEngine* engine, u32 maxPlayers) : GameContext({engine, maxPlayers, 0}) {}
    bool IsInGame() override { return true; }
    bool IsInMenu() override { return false; }
    void OnInputTypeChanged(u32 player, u32 inputType) override {
        inputChanges.push_back({player, inputType, UserInput::GetInstance()->GetInput(static_cast<i32>(player)).type});
    }
    void OnInputFeedback(u32, u32, u32) override {}
    void OnDeviceStatusChanged(u32, i32, u32, u32) override {}
    void OnUserSignInStatusChanged(u32, i32) override {}

    struct InputChange {
        u32 player;
        u32 type;
        i32 storedTypeThen;
    };
    std::vector<InputChange> inputChanges;
};

class TestEngine : public GameEngine {
public:
    // Reports the length through count and returns null for an empty list. The pointer refers to
    // the vector's own storage, so version must not be changed while it is in use.
    const u32* GetVersionNumbers(u32& count) const override {
        count = static_cast<u32>(version.size());
        return version.empty() ? nullptr : version.data();
    }
    // Returning null is a valid answer that the engine has to cope with. Otherwise the context is
    // made for two players, which also decides how many gesture managers there are.
    std::unique_ptr<GameContext> CreateGameContext() override {
        if (!makeContext) {
            return nullptr;
        }
        return std::make_unique<TestContext>(this, 2);
    }
    TestContext* Context() const { return static_cast<TestContext*>(GetGameContext()); }

    std::vector<u32> version;
    // Has to be set before Initialize, since the context is created there.
    bool makeContext = true;
};

// Static because the script functions below are plain function pointers and have no object to
// write to. It therefore outlives a test and is cleared by each new EngineTestBed.
std::vector<std::vector<float>>& OptionCalls() {
    static std::vector<std::vector<float>> calls;
    return calls;
}

// Stands in for a script function: the arguments are stored as numbers, one inner list per call,
// and the returned 0 says that there are no results.
i32 RecordOption(i32 count, const Value* arguments, Value*) {
    std::vector<float> call;
    for (i32 i = 0; i < count; ++i) {
        call.push_back(arguments[i].ToNumber());
    }
    OptionCalls().push_back(call);
    return 0;
}

// Read by AnswerName at the time of the call, so a test can change the answer after the bed is
// made, as long as it does so before Initialize.
Value gName = Value::MakeString("Korva");

// Writes the first result slot and returns 1, the number of results.
i32 AnswerName(i32, const Value*, Value* results) {
    results[0] = gName;
    return 1;
}

// The test bed with application.setOption recorded (and kept from the
// engine) and application.getName answering gName.
class EngineTestBed : public FrameworkTestBed {
public:
    // Being a member, it is in place before the constructor body runs and goes before the base bed
    // is taken down, so an engine made in a test finds the recording factory.
    ScopedSocialDriverFactory social{ScopedSocialDriverFactory::kRecording};

    // Puts both globals back to known values, since a previous test may have changed them. A test
    // that wants another name must set gName after making the bed.
    EngineTestBed() {
        OptionCalls().clear();
        gName = Value::MakeString("Korva");
        Engine().Override(Slot::application_setOption, &RecordOption);
        Engine().Override(Slot::application_getName, &AnswerName);
    }
};

}  // namespace

TEST(PEngineGameEngine, InitializeBringsTheFrameworkUpInOrder) {
    EngineTestBed bed;
    ASSERT_EQ(GameEngine::GetInstance(), nullptr);
    {
        TestEngine engine;
        // The engine registers itself when it is constructed; Initialize is not needed for that.
        EXPECT_EQ(GameEngine::GetInstance(), &engine);
        // Gives player 0 an index of 2 and a type of 4, so the values 0 and -1 checked below show
        // that Initialize really resets the input.
        UserInput::GetInstance()->SetInput(0, 2, 4);
        bed.ClearLines();

        ASSERT_EQ(engine.Initialize(), pEngine::M_OK);
        // Comparing the whole list also proves that the option was set exactly once.
        EXPECT_EQ(OptionCalls(), (std::vector<std::vector<float>>{{54.0f, 1572864.0f}}));
        EXPECT_EQ(engine.GetGameName(), "Korva");
        // Two managers, one for each of the context's maximum of two players, although the current
        // player count is 0.
        ASSERT_EQ(engine.GetGestureManagerCount(), 2u);
        for (u32 player = 0; player < 2; ++player) {
            const GestureManager* manager = engine.GetGestureManager(player);
            EXPECT_EQ(manager->GetPlayer(), player);
            EXPECT_EQ(manager->GetInputType(), 1u);
            EXPECT_EQ(manager->GetHistoryDuration(), 4u);
            EXPECT_EQ(UserInput::GetInstance()->GetInput(static_cast<i32>(player)).type, 0);
            EXPECT_EQ(UserInput::GetInstance()->GetInput(static_cast<i32>(player)).index, -1);
        }
        // Asking for the first index past the end gives null.
        EXPECT_EQ(engine.GetGestureManager(2), nullptr);
        // The addresses appear in the log and differ between runs, so they are taken from the
        // managers here, while those still exist.
        const std::string first = PointerText(engine.GetGestureManager(0));
        const std::string second = PointerText(engine.GetGestureManager(1));
        // The order is the point of this list: core services, context, input layer, one gesture
        // manager after the other, then the social layer. Later parts depend on the player count
        // the context supplies.
        const std::vector<std::string> expected = {
            "----- Log started",
            "info: [CORE] Starting plugin initialization.",
            "info: [PROFILER] GameEngine::Initialize(). CoreServices initialized. Time=# \n",
            "info: [GAME] Creating GameContext. m_pGameEngine=" + PointerText(&engine) +
                ", m_iMaxPlayerCount=2, m_iCurrentPlayerCount=0",
            "info: [GENERAL]  GameEngine::Initialize(). GetMaxPlayerCount=2",
            "info: [PROFILER] GameEngine::Initialize(). InputLayer initialized. Time=# \n",
            "warning: [INPUT] No input driver has been defined on this platform. Ignoring input listener.",
            "info: [INPUT] Created gesture manager for player 0. pGestureManager=" + first,
            "info: [INPUT] Checking gesture manager for player 0. pGestureManager=" + first,
            "info: [INPUT] Created gesture manager for player 1. pGestureManager=" + second,
            "info: [INPUT] Checking gesture manager for player 1. pGestureManager=" + second,
            "info: [PROFILER] GameEngine::Initialize(). GameLayer initialized. Time=# \n",
            "info: [PROFILER] GameEngine::Initialize(). SocialLayer initialized. Time=# \n",
        };
        // Measured times are replaced by "#" so that the rest can be compared exactly.
        EXPECT_EQ(WithoutTimes(bed.Lines()), expected);
        EXPECT_EQ(engine.Finalize(), pEngine::M_OK);
    }
    // Checked after the engine has left its scope, so the instance pointer must not outlive the
    // object.
    EXPECT_EQ(GameEngine::GetInstance(), nullptr);
}

TEST(PEngineGameEngine, TheGameNameIsAStringOrANumberOfTheEngine) {
    struct Case {
        Value name;
        const char* expected;
    };
    // Strings are taken as they are and numbers are turned into text, so 2.5 becomes "2.5". A null
    // string, nil and a boolean all give an empty name.
    const Case cases[] = {
        {Value::MakeString("KVRX"), "KVRX"},
        {Value::MakeString(nullptr), ""},
        {Value::MakeNumber(2.5f), "2.5"},
        {Value::MakeNil(), ""},
        {Value::MakeBoolean(true), ""},
    };
    for (const Case& c : cases) {
        EngineTestBed bed;
        // Set after the bed, whose constructor has just put the default name back.
        gName = c.name;
        TestEngine engine;
        // Still empty, because the name is asked for during Initialize and not in the constructor.
        EXPECT_EQ(engine.GetGameName(), "");
        engine.Initialize();
        EXPECT_EQ(engine.GetGameName(), c.expected);
        engine.Finalize();
    }
}

TEST(PEngineGameEngine, UpdateRefreshesTheClockAndRenderSucceeds) {
    EngineTestBed bed;
    TestEngine engine;
    // Before Initialize there is nothing to update, and no context.
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    EXPECT_EQ(engine.GetGameContext(), nullptr);
    engine.Initialize();
    // The clock is moved after Initialize, so the 7.5 read below must have been fetched by Update.
    bed.Engine().SetFrameClock(7.5f, 0.02f);
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    EXPECT_EQ(pEngine::TimeCounter::GetGlobalTime(), 7.5f);
    EXPECT_EQ(engine.Render(), pEngine::M_OK);
    engine.Finalize();
}

TEST(PEngineGameEngine, FinalizeTakesTheFrameworkDownInReverse) {
    // The teardown is run without and with an existing event manager. The log must be the same in
    // both runs, so the step is reported even when there was nothing to destroy.
    for (const bool withEvents : {false, true}) {
        EngineTestBed bed;
        TestEngine engine;
        engine.Initialize();
        if (withEvents) {
            // Called for its side effect: the first call creates the instance.
            EventManager::GetInstance();
        }
        // Drops the startup lines, so the list below holds the teardown alone.
        bed.ClearLines();
        EXPECT_EQ(engine.Finalize(), pEngine::M_OK);
        // HasInstance is used because GetInstance would create a new manager and spoil the check.
        EXPECT_FALSE(EventManager::HasInstance());
        EXPECT_EQ(engine.GetGestureManagerCount(), 0u);
        // The core services' own line comes after the log has closed.
        EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                                   "info: [GENERAL] [PLUGIN] Destroying plugin engine.",
                                   "info: [GENERAL] [Plugin] Exiting SocialDriver::Finalized",
                                   "info: [GENERAL] [Plugin] Exiting EventManager::Finalized",
                                   "info: [GENERAL] [Plugin] Exiting GestureManager::Finalized",
                                   "info: [GENERAL] [Plugin] Exiting InputLayer::Finalized",
                                   "----- Log ended",
                               }))
            << withEvents;
        // Update and Render still run.
        EXPECT_EQ(engine.Update(), pEngine::M_OK);
        EXPECT_EQ(engine.Render(), pEngine::M_OK);
    }
}

// The driver is made after the gesture managers, updated after the input
// layer and taken down first; without a factory there is none.
TEST(PEngineGameEngine, TheSocialDriverLivesFromInitializeToFinalize) {
    EngineTestBed bed;
    TestEngine engine;
    // The driver is not made in the constructor, so callers have to expect null before Initialize.
    EXPECT_EQ(engine.GetSocialDriver(), nullptr);
    engine.Initialize();
    ASSERT_NE(engine.GetSocialDriver(), nullptr);
    // The call list is static, like the other recordings, so it is cleared before each phase below
    // to keep the phases apart.
    EXPECT_EQ(RecordingSocialDriver::Calls(), (std::vector<std::string>{"constructed", "Initialize(12)"}));
    EXPECT_TRUE(MissingInOrder(WithoutTimes(bed.Lines()),
                               {"info: [PROFILER] GameEngine::Initialize(). GameLayer initialized. Time=# \n",
                                "info: [PROFILER] GameEngine::Initialize(). SocialLayer initialized. Time=# \n"})
                    .empty());

    RecordingSocialDriver::Calls().clear();
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    // One driver update for each engine update.
    EXPECT_EQ(RecordingSocialDriver::Calls(), (std::vector<std::string>{"Update", "Update"}));

    RecordingSocialDriver::Calls().clear();
    EventManager::GetInstance();
    bed.ClearLines();
    EXPECT_EQ(engine.Finalize(), pEngine::M_OK);
    // The driver gets its Finalize call before it is destroyed, not just a destructor.
    EXPECT_EQ(RecordingSocialDriver::Calls(), (std::vector<std::string>{"Finalize", "destroyed"}));
    EXPECT_EQ(engine.GetSocialDriver(), nullptr);
    const std::vector<std::string> lines = bed.Lines();
    // Stops the test if the log is too short, since the next lines index into it. Position 0 is
    // the line about destroying the plugin engine.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "info: [GENERAL] [Plugin] Exiting SocialDriver::Finalized");
    EXPECT_EQ(lines[2], "info: [GENERAL] [Plugin] Exiting EventManager::Finalized");
    // Later frames have no driver to update.
    RecordingSocialDriver::Calls().clear();
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    EXPECT_TRUE(RecordingSocialDriver::Calls().empty());

    // Takes over from the bed's recording factory for the rest of the test, so the second engine
    // finds no driver to make.
    ScopedSocialDriverFactory none(ScopedSocialDriverFactory::kNone);
    TestEngine second;
    bed.ClearLines();
    second.Initialize();
    EXPECT_EQ(second.GetSocialDriver(), nullptr);
    EXPECT_FALSE(
        bed.Recorder().Contains("info: [PROFILER] GameEngine::Initialize(). SocialLayer initialized. Time=0 \n"));
    second.Finalize();
    EXPECT_FALSE(bed.Recorder().Contains("info: [GENERAL] [Plugin] Exiting SocialDriver::Finalized"));
}

TEST(PEngineGameEngine, RunsWithoutAContext) {
    EngineTestBed bed;
    TestEngine engine;
    engine.makeContext = false;
    EXPECT_EQ(engine.Initialize(), pEngine::M_OK);
    // Without a context the maximum player count is taken as 0, so no gesture manager is made.
    EXPECT_EQ(engine.GetGestureManagerCount(), 0u);
    EXPECT_TRUE(bed.Recorder().Contains("info: [GENERAL]  GameEngine::Initialize(). GetMaxPlayerCount=0"));
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    EXPECT_EQ(engine.Finalize(), pEngine::M_OK);
    // With no context and no managers, an input change reaches no one.
    UserInput::GetInstance()->SetInput(0, 0, 5);
    // The input is stored even though there is nobody to notify.
    EXPECT_EQ(UserInput::GetInstance()->GetInput(0).type, 5);
}

TEST(PEngineGameEngine, VersionStringJoinsTheNumbers) {
    struct Case {
        std::vector<u32> numbers;
        const char* expected;
    };
    // The numbers are joined with dots and without padding. The empty list, for which the engine
    // returns a null pointer, gives an empty string, and 4294967295 must not be printed as a
    // negative number.
    const Case cases[] = {
        {{2, 0, 0, 9982}, "2.0.0.9982"}, {{7}, "7"}, {{}, ""}, {{4294967295u, 0}, "4294967295.0"}};
    for (const Case& c : cases) {
        // The version can be read without Initialize, because it comes straight from the
        // overridden method.
        TestEngine engine;
        engine.version = c.numbers;
        EXPECT_EQ(engine.GetVersionString(), c.expected);
    }
}

TEST(PEngineGameContext, LogsItsCreationAndStoresThePlayerCountUnchecked) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    TestEngine engine;
    // Made directly, outside the engine's own startup, so the log holds only the context's line.
    TestContext context(&engine, 2);
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"info: [GAME] Creating GameContext. m_pGameEngine=" +
                                                    PointerText(&engine) +
                                                    ", m_iMaxPlayerCount=2, m_iCurrentPlayerCount=0"});
    EXPECT_EQ(context.GetGameEngine(), &engine);
    EXPECT_EQ(context.GetMaxPlayerCount(), 2u);
    // Seven is above the maximum of 2 and is still stored as given, so code that relies on the
    // limit has to check it itself.
    context.SetCurrentPlayerCount(7);
    EXPECT_EQ(context.GetCurrentPlayerCount(), 7u);
    EXPECT_EQ(context.GetMaxPlayerCount(), 2u);

    // Default parameters leave the engine null, so a context built from them has no engine to
    // refer to.
    const GameContextParameters defaults;
    EXPECT_EQ(defaults.m_pGameEngine, nullptr);
    EXPECT_EQ(defaults.m_iMaxPlayerCount, 2u);
    EXPECT_EQ(defaults.m_iCurrentPlayerCount, 0u);
}

TEST(PEngineConfigurationFlags, OnlyTheExactValueTrueEnablesAFlag) {
    // Flags are shared by the whole process and others may already be set, so the test compares
    // with this count and not with zero.
    const size_t before = ConfigurationFlags::GetCountForTests();
    EXPECT_FALSE(ConfigurationFlags::IsEnabled("bDisableOfferWall"));
    EXPECT_STREQ(ConfigurationFlags::GetValue("bDisableOfferWall"), "");
    EXPECT_STREQ(ConfigurationFlags::GetValue(nullptr), "");
    EXPECT_FALSE(ConfigurationFlags::IsEnabled(nullptr));
    // Reading an unknown or null name must not add an entry.
    EXPECT_EQ(ConfigurationFlags::GetCountForTests(), before);

    struct Case {
        const char* value;
        bool enabled;
    };
    // The comparison is case-sensitive and does not trim, so "True" and "true " leave the flag
    // off. "1" comes last on purpose, as the null checks below expect to find it.
    for (const Case c : {Case{"true", true}, Case{"True", false}, Case{"true ", false}, Case{"", false},
                         Case{"1", false}}) {
        ConfigurationFlags::SetValue("bDisableOfferWall", c.value);
        EXPECT_EQ(ConfigurationFlags::IsEnabled("bDisableOfferWall"), c.enabled) << '"' << c.value << '"';
        EXPECT_STREQ(ConfigurationFlags::GetValue("bDisableOfferWall"), c.value);
    }
    // A null value does not clear the flag: the earlier "1" is still there. A null name is ignored
    // as well.
    ConfigurationFlags::SetValue("bDisableOfferWall", nullptr);
    ConfigurationFlags::SetValue(nullptr, "true");
    EXPECT_STREQ(ConfigurationFlags::GetValue("bDisableOfferWall"), "1");
    // Only one entry was added although the value was set five times, so setting an existing name
    // replaces its value.
    EXPECT_EQ(ConfigurationFlags::GetCountForTests(), before + 1);
    // Removed so that the flag does not stay set for tests that run later in the same process.
    ConfigurationFlags::RemoveForTests("bDisableOfferWall");
    EXPECT_EQ(ConfigurationFlags::GetCountForTests(), before);
}

// The offer-wall advertisers come last and go last; the statistics logger
// and notification service are none.
TEST(PEngineGameEngine, TheAdvertiserCollectionLivesFromInitializeToFinalize) {
    EngineTestBed bed;
    TestEngine engine;
    EXPECT_EQ(engine.GetAdvertiserCollection(), nullptr);
    engine.Initialize();
    ASSERT_NE(engine.GetAdvertiserCollection(), nullptr);
    // The collection exists even when it has no advertiser, so callers can use it after Initialize
    // without a null check and should look at the count.
    EXPECT_EQ(engine.GetAdvertiserCollection()->getNbAvailableAdvertiser(), 0u);
    EXPECT_EQ(engine.GetStatisticsLogger(), nullptr);
    EXPECT_EQ(engine.GetNotificationService(), nullptr);
    EXPECT_EQ(engine.Finalize(), pEngine::M_OK);
    EXPECT_EQ(engine.GetAdvertiserCollection(), nullptr);
}

// Each frame ends by delivering the queued social-network answers.
TEST(PEngineGameEngine, UpdateDeliversTheQueuedSocialNetworkAnswers) {
    EngineTestBed bed;
    TestEngine engine;
    engine.Initialize();
    // Puts an event straight into the static queue without going through a listener. The count of
    // 1 that follows relies on earlier tests having left the queue empty.
    OVXFacebookListener::QueueEvent("MainAI", "onLiked", 0, "");
    EXPECT_EQ(OVXFacebookListener::GetQueuedCountForTests(), 1u);
    EXPECT_EQ(engine.Update(), pEngine::M_OK);
    // An empty queue alone could mean the event was dropped, so the log line is checked too, to
    // show that it was sent.
    EXPECT_EQ(OVXFacebookListener::GetQueuedCountForTests(), 0u);
    EXPECT_TRUE(bed.Recorder().Contains("info: [GENERAL] Send event MainAI.onLiked"));
    engine.Finalize();
}
