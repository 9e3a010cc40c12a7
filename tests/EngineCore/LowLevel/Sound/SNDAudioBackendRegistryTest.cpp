/*
 * Pins down how a sound device keeps its audio backends: how many fit, which one is open, and what
 * selecting or unregistering does to it. The fake backends write their opens and closes into one
 * list owned by the fixture, so a test can compare the exact order of calls across several
 * backends. Tests clear that list after their setup to see just the calls of the step at hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDAudioBackend.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "support/LogRecorder.h"

namespace {

// Writes its opens and closes into a shared list.
class FakeBackend : public SNDAudioBackend {
public:
    // With opens false the attempt is still logged, marked as failing, so a test can see that the
    // backend was tried.
    FakeBackend(std::string name, std::vector<std::string>* calls, bool opens = true)
        : mName(std::move(name)), mCalls(calls), mOpens(opens) {}
    const char* GetName() const override { return mName.c_str(); }
    bool Open() override {
        mCalls->push_back("open " + mName + (mOpens ? "" : " (fails)"));
        return mOpens;
    }
    void Close() override { mCalls->push_back("close " + mName); }

private:
    std::string mName;
    std::vector<std::string>* mCalls;
    bool mOpens;
};

class SNDAudioBackendRegistry : public ::testing::Test {
protected:
    SNDDevice mDevice;
    std::vector<std::string> mCalls;
};

TEST_F(SNDAudioBackendRegistry, NineBackendsFillEightEntries) {
    // Filled completely before the first registration: the device keeps pointers to the elements,
    // and a growing vector would move them.
    std::vector<FakeBackend> offered;
    for (int i = 0; i < 9; ++i) {
        offered.emplace_back("b" + std::to_string(i), &mCalls);
    }
    LogRecorder log;
    for (FakeBackend& backend : offered) {
        mDevice.RegisterAudioBackend(&backend);
    }
    EXPECT_EQ(log.CountPrefix("Registered audio backend: "), 8);
    EXPECT_EQ(log.Count("Failed to register audio backend: b8"), 1);
    // Eight registrations and one refusal give nine lines, and the refusal, coming last, is the
    // one logged as a warning.
    ASSERT_EQ(log.Lines().size(), 9u);
    EXPECT_EQ(log.Lines().back().level, LogRecorder::kWarning);
    EXPECT_EQ(log.Lines().back().category, 0u);
    EXPECT_EQ(mCalls, std::vector<std::string>{"open b0"}) << "the first opens at once";
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), &offered[0]);
    EXPECT_EQ(mDevice.GetAudioBackendCount(), 8u);
    EXPECT_STREQ(mDevice.GetAudioBackendName(7), "b7");
    EXPECT_STREQ(mDevice.GetAudioBackendName(8), "");

    mDevice.UnregisterAudioBackends();
    EXPECT_EQ(mDevice.GetAudioBackendCount(), 0u);
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), nullptr);
    EXPECT_EQ(mCalls.back(), "close b0");
}

TEST_F(SNDAudioBackendRegistry, SelectionByName) {
    FakeBackend first("same", &mCalls, false);
    FakeBackend second("same", &mCalls);
    FakeBackend other("other", &mCalls);
    // Registered first, so it opens at once and is the current backend when the selection below
    // starts.
    mDevice.RegisterAudioBackend(&other);
    mDevice.RegisterAudioBackend(&first);
    mDevice.RegisterAudioBackend(&second);
    mCalls.clear();

    EXPECT_TRUE(mDevice.SelectAudioBackend("same"));
    EXPECT_EQ(mCalls, (std::vector<std::string>{"close other", "open same (fails)", "open same"}))
        << "a match that does not open goes on to the next";
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), &second);

    mCalls.clear();
    // An unknown name closes nothing, unlike the null name below, which closes the current backend
    // and still counts as success.
    EXPECT_FALSE(mDevice.SelectAudioBackend("none"));
    EXPECT_TRUE(mCalls.empty()) << "no match: the current one stays";
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), &second);

    EXPECT_TRUE(mDevice.SelectAudioBackend(nullptr));
    EXPECT_EQ(mCalls, std::vector<std::string>{"close same"});
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), nullptr);
    EXPECT_TRUE(mDevice.SelectAudioBackend(""));

    // A failed open leaves none selected.
    mCalls.clear();
    // Now just the backend that refuses to open still matches "same", so the selection runs out of
    // candidates.
    mDevice.UnregisterAudioBackendOf(&second);
    EXPECT_FALSE(mDevice.SelectAudioBackend("same"));
    EXPECT_EQ(mDevice.GetCurrentAudioBackend(), nullptr);

    ASSERT_TRUE(mDevice.SelectAudioBackend("other"));
    mCalls.clear();
    mDevice.UnregisterAudioBackendOf(&other);
    EXPECT_EQ(mCalls, std::vector<std::string>{"close other"});
    // The count falls to the one backend left, but nothing moves up into the freed entry 0. An
    // index below the count may therefore have no backend.
    EXPECT_EQ(mDevice.GetAudioBackendCount(), 1u);
    EXPECT_STREQ(mDevice.GetAudioBackendName(0), "") << "its entry was cleared";
}

TEST_F(SNDAudioBackendRegistry, TheSameObjectTwiceTakesTwoEntries) {
    FakeBackend backend("twice", &mCalls);
    EXPECT_TRUE(mDevice.RegisterAudioBackend(&backend));
    EXPECT_TRUE(mDevice.RegisterAudioBackend(&backend));
    EXPECT_EQ(mDevice.GetAudioBackendCount(), 2u);
    // One call clears both entries of the object, taking the count from 2 to 0.
    mDevice.UnregisterAudioBackendOf(&backend);
    EXPECT_EQ(mDevice.GetAudioBackendCount(), 0u);
}

}  // namespace
