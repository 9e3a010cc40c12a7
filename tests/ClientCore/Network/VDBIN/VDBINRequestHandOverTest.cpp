// A worker parses frames into a connection's staging sets while the main
// thread takes them; also built as the "tsan" stress program.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "VDBINTestGame.h"

namespace {

using vdbin_test::Call;
using vdbin_test::Frame;

constexpr u32 kFrames = 100000;

// Reads the user field of each frame in ready, checks it counts up from
// *next, then empties ready.
bool CheckSequence(Buffer& ready, u32 frameSize, u32 userOffset, u32* next) {
    bool ordered = ready.GetSize() % frameSize == 0;
    for (u32 at = 0; ordered && at + frameSize <= ready.GetSize(); at += frameSize) {
        ordered = ReadU32LE(ready.GetData() + at + userOffset) == *next;
        ++*next;
    }
    ready.SetSize(0);
    return ordered;
}

TEST(VDBINRequestHandOver, WorkerAndMainThreadKeepTheOrder) {
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    VDBINRequest* connection = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(connection, nullptr);

    std::atomic<bool> failed{false};
    std::thread worker([&] {
        u32 sent = 0;
        while (sent < kFrames) {
            Buffer& received = connection->GetReceived();
            // A batch, the last frame cut in two across the parses.
            for (u32 i = 0; i < 64 && sent < kFrames; ++i, ++sent) {
                const std::vector<u8> system = Frame("QRN7", 'S', sent, 256, {});
                const std::vector<u8> call = Frame("QRN7", 'M', 1, 1, Call(34, sent, "x"));
                const std::vector<u8> stream = Frame("QRN7", 'N', sent, 0, {0, 0, 0, 0, 0, 0, 0, 0});
                if (!received.Append(static_cast<u32>(system.size()), system.data()) ||
                    !received.Append(static_cast<u32>(call.size()), call.data()) ||
                    !received.Append(static_cast<u32>(stream.size()), stream.data())) {
                    failed = true;
                    return;
                }
            }
            connection->ParseIntoStaging();
        }
    });

    u32 nextSystem = 0;
    u32 nextCall = 0;
    u32 nextStream = 0;
    bool ordered = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((nextSystem < kFrames || nextCall < kFrames || nextStream < kFrames) &&
           std::chrono::steady_clock::now() < deadline && !failed) {
        if (connection->TakeSystemMessages()) {
            ordered = CheckSequence(connection->GetReadySystem(), 17, 9, &nextSystem) && ordered;
        }
        if (connection->TakeCalls()) {
            // The call's target word carries the count.
            ordered = CheckSequence(connection->GetReadyCalls(), 8, 3, &nextCall) && ordered;
        }
        if (connection->TakeStreams()) {
            ordered = CheckSequence(connection->GetReadyStreams(), 25, 9, &nextStream) && ordered;
        }
    }
    worker.join();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(nextSystem, kFrames);
    EXPECT_EQ(nextCall, kFrames);
    EXPECT_EQ(nextStream, kFrames);
}

TEST(VDBINRequestHandOver, SelectorFlipsOnlyWhenTheReadSetIsEmpty) {
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    VDBINRequest* connection = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(connection, nullptr);
    const std::vector<u8> system = Frame("QRN7", 'S', 1, 256, {});
    const std::vector<u8> call = Frame("QRN7", 'M', 1, 1, Call(34, 1, "x"));
    auto feed = [&](const std::vector<u8>& bytes) {
        connection->GetReceived().Append(static_cast<u32>(bytes.size()), bytes.data());
        connection->ParseIntoStaging();
    };
    // The worker writes set A (selector 1); the main thread's set B is
    // empty, so taking flips and drains A.
    EXPECT_EQ(connection->GetSelector(), 1);
    feed(system);
    feed(call);
    EXPECT_TRUE(connection->TakeSystemMessages());
    EXPECT_EQ(connection->GetSelector(), 0);
    EXPECT_EQ(connection->GetReadySystem().GetSize(), 17u);
    // A still holds the call: the next system frame goes to B, and taking
    // system frames does not flip while A holds data.
    feed(system);
    EXPECT_TRUE(connection->TakeSystemMessages());
    EXPECT_EQ(connection->GetSelector(), 0);
    EXPECT_EQ(connection->GetReadySystem().GetSize(), 17u);
    // Taking the call empties A; B's system frame is then reached.
    EXPECT_TRUE(connection->TakeCalls());
    EXPECT_TRUE(connection->TakeSystemMessages());
    EXPECT_EQ(connection->GetSelector(), 1);
    EXPECT_EQ(connection->GetReadySystem().GetSize(), 34u);
}

}  // namespace
