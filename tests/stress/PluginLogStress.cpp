// The framework log written from a second thread (as the social driver's
// worker does) while the main thread logs through the engine's log family
// and changes category levels. Run under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "support/LogRecorder.h"
#include "support/PluginEngineFixture.h"

namespace {

constexpr int kMessages = 4000;

int CountPrefix(const LogRecorder& log, const std::string& prefix, u32 category) {
    int count = 0;
    for (const LogRecorder::Line& line : log.Lines()) {
        count += line.category == category && line.text.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(PluginLogStress, AWorkerLogsWhileTheMainThreadLogs) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    const int before = pEngine::Logger::GetMessageNumber();

    std::atomic<bool> go{false};
    std::thread worker([&] {
        while (!go.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kMessages; ++i) {
            pEngine::Log(pEngine::kLogInfo, pEngine::kLogSocial, __FILE__, "", __LINE__, "worker %d", i);
            pEngine::Log(pEngine::kLogDebug, pEngine::kLogSocial, __FILE__, "", __LINE__, "dropped %d", i);
        }
    });
    go.store(true);
    pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    for (int i = 0; i < kMessages; ++i) {
        pEngine::Log(pEngine::kLogWarning, pEngine::kLogGame, __FILE__, "", __LINE__, "main %d", i);
        // INPUT flips between silent and open; SOCIAL is never touched.
        if (i % 100 == 0) {
            filter.SetLogLevel(pEngine::kLogInput, (i / 100) % 2 == 0 ? 4 : 1);
        }
        (void)filter.GetLevel(pEngine::kLogSocial);
    }
    worker.join();
    EXPECT_EQ(services.Finalize(), pEngine::M_OK);

    const LogRecorder& log = engine.Host().GetLog();
    EXPECT_EQ(CountPrefix(log, "info: [SOCIAL] worker ", 5), kMessages);
    EXPECT_EQ(CountPrefix(log, "warning: [GAME] main ", 5), kMessages);
    EXPECT_EQ(CountPrefix(log, "debug: ", 5), 0);
    // Every passing message had its own number: both threads' messages and
    // the level changes that were announced.
    const int announced = CountPrefix(log, "info: [CORE] Setting Log Level", 5);
    EXPECT_EQ(pEngine::Logger::GetMessageNumber() - before, 2 * kMessages + announced);
}
