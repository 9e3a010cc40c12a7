// Social-network answers queued from a driver's thread while the main
// thread delivers them each frame: every answer arrives once, in the order
// it was queued. Run under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/OVXFacebookListener.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;

namespace {

constexpr int kAnswers = 3000;

// The codes delivered, main thread only.
std::vector<int> gDelivered;

i32 CountSend(i32 count, const Value* arguments, Value*) {
    if (count >= 4) {
        gDelivered.push_back(static_cast<int>(arguments[3].GetNumber()));
    }
    return 0;
}

}  // namespace

TEST(FacebookEventsStress, AnswersQueuedFromAnotherThreadArriveOnceInOrder) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    engine.Override(ScriptAPI::Slot::user_sendEvent, &CountSend);
    OVXFacebookListener::DiscardForTests();
    gDelivered.clear();

    std::atomic<bool> done{false};
    std::thread driver([&] {
        OVXFacebookListener listener("MainAI", "onFacebook");
        for (int i = 0; i < kAnswers; ++i) {
            if (i % 2 == 0) {
                listener.onComplete("ok");
            } else {
                listener.onError(-i, "failed");
            }
        }
        done.store(true);
    });
    while (!done.load()) {
        OVXFacebookListener::FlushEvents();
    }
    driver.join();
    OVXFacebookListener::FlushEvents();

    ASSERT_EQ(gDelivered.size(), static_cast<size_t>(kAnswers));
    for (int i = 0; i < kAnswers; ++i) {
        ASSERT_EQ(gDelivered[static_cast<size_t>(i)], i % 2 == 0 ? 0 : -i) << i;
    }
    EXPECT_EQ(OVXFacebookListener::GetQueuedCountForTests(), 0u);
}
