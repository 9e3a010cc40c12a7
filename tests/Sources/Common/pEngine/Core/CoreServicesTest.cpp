// Core services: the log they install and close, the clock they refresh
// and the platform services this platform lacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Sources/support/FrameworkLogFixture.h"

using Lines = std::vector<std::string>;

// The global time and the graphic configuration are static and outlive a test, so a value set in
// one test would still be there in the next and upset its checks for 0.0f and -1.
class PEngineCoreServices : public FrameworkLogFixture {
protected:
    void TearDown() override {
        pEngine::TimeCounter::SetGlobalTimeForTests(0.0f);
        pEngine::CoreServices::SetGraphicConfiguration(-1);
        FrameworkLogFixture::TearDown();
    }
};

TEST_F(PEngineCoreServices, PlatformServicesAnswerNothingUntilSet) {
    pEngine::CoreServices services;
    EXPECT_EQ(services.GetFileStorage(), nullptr);
    EXPECT_EQ(pEngine::CoreServices::GetGraphicConfiguration(), -1);
    pEngine::CoreServices::SetGraphicConfiguration(2);
    EXPECT_EQ(pEngine::CoreServices::GetGraphicConfiguration(), 2);
}

// Moving the engine's clock does not touch TimeCounter; the new time shows only after Update has
// run, which is why 0.0f is still read after the first SetFrameClock.
TEST_F(PEngineCoreServices, UpdateRefreshesTheClock) {
    pEngine::CoreServices services;
    Engine().SetFrameClock(12.5f, 0.02f);
    EXPECT_EQ(pEngine::TimeCounter::GetGlobalTime(), 0.0f);
    EXPECT_EQ(services.Update(), pEngine::M_OK);
    EXPECT_EQ(pEngine::TimeCounter::GetGlobalTime(), 12.5f);
    Engine().SetFrameClock(13.0f, 0.5f);
    EXPECT_EQ(services.Update(), pEngine::M_OK);
    EXPECT_EQ(pEngine::TimeCounter::GetGlobalTime(), 13.0f);
}

TEST_F(PEngineCoreServices, FinalizeClosesTheLog) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    ClearLines();
    EXPECT_EQ(services.Finalize(), pEngine::M_OK);
    // An error passes the filter at its starting levels, so its absence from the lines below comes
    // from the closed log and not from its level.
    pEngine::Log(pEngine::kLogError, pEngine::kLogCore, __FILE__, "", __LINE__, "after");
    // A second Finalize also answers M_OK and adds no second closing line.
    EXPECT_EQ(services.Finalize(), pEngine::M_OK);
    EXPECT_EQ(EngineLines(), Lines{"M5 ----- Log ended"});
}

TEST_F(PEngineCoreServices, ServicesDestroyedUnfinalisedCloseTheirLog) {
    {
        pEngine::CoreServices services;
        ASSERT_EQ(services.Initialize(), pEngine::M_OK);
        ClearLines();
    }
    // Leaving the block destroyed the services without Finalize; the closing line can therefore
    // only come from their destructor.
    pEngine::Log(pEngine::kLogError, pEngine::kLogCore, __FILE__, "", __LINE__, "after");
    EXPECT_EQ(EngineLines(), Lines{"M5 ----- Log ended"});
}
