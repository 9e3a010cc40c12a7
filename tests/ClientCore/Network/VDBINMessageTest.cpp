#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBINMessage.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/RemoteMessageWriter.h"

namespace {

using remote_message::Call;
using remote_message::Message;

std::string U32LowerHex(u32 value) {
    std::vector<u8> bytes;
    AppendU32LE(bytes, value);
    return LowerHex(bytes.data(), bytes.size());
}

void Fill(VDBINMessage& message, const std::vector<u8>& bytes, u32 cursor = 0) {
    message.bytes.Reset(false);
    message.bytes.Append(static_cast<u32>(bytes.size()), bytes.data());
    message.cursor = cursor;
}

std::vector<u8> Concat(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(VDBINConnectionManager, StreamFrameIsByteExact) {
    const std::string expected =
        "51524c37"
        "4e"
        "0b000000"
        "07000000"
        "00000000"
        "03000000"
        "34001200"
        "616263";
    VDBINConnectionManager manager;
    Buffer payload;
    payload.Append(3, "abc");
    Buffer output;
    output.Append(5, "stale");
    EXPECT_EQ(manager.BuildStreamMessage(&payload, 7, 0, 0x00120034u, &output), 1);
    EXPECT_EQ(LowerHex(output), expected);
    EXPECT_EQ(LowerHex(payload), "616263");

    // Framed in place.
    EXPECT_EQ(manager.BuildStreamMessage(&payload, 7, 0, 0x00120034u, &payload), 1);
    EXPECT_EQ(LowerHex(payload), expected);

    // An empty payload still gets its header.
    Buffer empty;
    EXPECT_EQ(manager.BuildStreamMessage(&empty, 1, 2, 3, &output), 1);
    EXPECT_EQ(LowerHex(output),
              "51524c37"
              "4e"
              "08000000"
              "01000000"
              "02000000"
              "00000000"
              "03000000");

    output.Reset(false);
    output.Append(2, "xy");
    EXPECT_EQ(manager.BuildStreamMessage(nullptr, 7, 0, 0, &output), 1);
    EXPECT_EQ(LowerHex(output), "7879");
}

TEST(VDBINConnectionManager, RelaysByKind) {
    struct Case {
        std::vector<u8> message;
        const char* frameKind;
        i32 result;
        bool skipped;
    };
    const Case cases[] = {
        {Call(5, "Player", "onHit", 0, {}), "4d", 1, true},
        {Message(34, 0, {1, 2, 3}), "42", 0, false},
        {Message(9, 5, {}), "00", 1, true},
    };
    for (const Case& c : cases) {
        VDBINConnectionManager manager;
        VDBINMessage message;
        const std::vector<u8> next = Message(34, 1, {});
        Fill(message, Concat(Concat({0xEE}, c.message), next), 1);
        Buffer output;
        output.Append(1, "Z");
        EXPECT_EQ(manager.BuildRelayMessage(&message, 0x11223344u, 0x55667788u, &output), c.result);
        const std::string expected =
            "5a"
            "51524c37" +
            std::string(c.frameKind) + U32LowerHex(u32(c.message.size())) +
            "44332211"
            "88776655" +
            LowerHex(c.message.data(), c.message.size());
        EXPECT_EQ(LowerHex(output), expected);
        EXPECT_EQ(message.cursor, c.skipped ? 1 + c.message.size() : 1u);

        // Without an output only the cursor moves.
        message.cursor = 1;
        EXPECT_EQ(manager.BuildRelayMessage(&message, 1, 2, nullptr), c.result);
        EXPECT_EQ(message.cursor, c.skipped ? 1 + c.message.size() : 1u);
    }
    VDBINConnectionManager manager;
    EXPECT_EQ(manager.BuildRelayMessage(nullptr, 1, 2, nullptr), 1);
}

TEST(VDBINConnectionManager, CutMessagesAreDropped) {
    const std::vector<u8> whole = Concat(Message(34, 3, {}), Call(5, "Game", "onStart", 1, {1, 0, 0, 0}));
    const u32 second = static_cast<u32>(Message(34, 3, {}).size());
    LogRecorder log;
    for (u32 size = second + 1; size < whole.size(); ++size) {
        VDBINConnectionManager manager;
        VDBINMessage message;
        Fill(message, std::vector<u8>(whole.begin(), whole.begin() + size), second);
        Buffer output;
        log.Clear();
        EXPECT_EQ(manager.BuildRelayMessage(&message, 1, 2, &output), 1) << size;
        EXPECT_EQ(output.GetSize(), 0u) << size;
        EXPECT_EQ(message.cursor, size) << size;
        EXPECT_EQ(log.CountPrefix("Dropping a cut network message"), 1) << size;
    }
    // A cursor at or past the end is no message at all.
    VDBINConnectionManager manager;
    VDBINMessage message;
    Fill(message, whole, static_cast<u32>(whole.size()) + 9);
    log.Clear();
    EXPECT_EQ(manager.BuildRelayMessage(&message, 1, 2, nullptr), 1);
    EXPECT_EQ(message.cursor, whole.size());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(VDBINMessage, PeekTargetNeedsSevenBytes) {
    struct Case {
        std::vector<u8> bytes;
        i32 result;
        u32 user;
        u32 all;
    };
    const std::vector<u8> user = Message(17, 0xA1B2C3D4u, {});
    const Case cases[] = {
        {Message(17, 0xA1B2C3D4u, {}), 1, 0xA1B2C3D4u, 0},
        {Message(34, 42, {9}), 1, 0, 42},
        {Message(18, 42, {}), 0, 0, 0},
        {std::vector<u8>(user.begin(), user.begin() + 6), 0, 0, 0},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VDBINMessage message;
        Fill(message, Concat({1, 2, 3}, c.bytes), 3);
        u32 userTarget = 0;
        u32 allTarget = 0;
        EXPECT_EQ(VDBINMessage::PeekTarget(&message, &userTarget, &allTarget), c.result);
        EXPECT_EQ(userTarget, c.user);
        EXPECT_EQ(allTarget, c.all);
        EXPECT_EQ(message.cursor, 3u);
    }
    EXPECT_EQ(VDBINMessage::PeekTarget(nullptr, nullptr, nullptr), 0);
}

TEST(VDBINMessage, ReadCallNameJoinsBothParts) {
    const std::vector<u8> call = Call(5, "PlayerAI", "onScore", 3, {1, 2, 3, 4});
    VDBINMessage message;
    Fill(message, Concat({7, 7}, call), 2);
    String name("old");
    u8 count = 0;
    const u32 valuesAt = 2 + 7 + 4 + 9 + 2 + 4 + 8;
    EXPECT_EQ(VDBINMessage::ReadCallName(&message, &name, &count), valuesAt);
    EXPECT_STREQ(name.GetText(), "PlayerAIonScore");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(message.cursor, 2u);
    EXPECT_EQ(message.bytes.GetData()[valuesAt], 1);

    // Every cut before the end of the second part gives 0.
    for (size_t size = 0; size < call.size() - 4; ++size) {
        Fill(message, std::vector<u8>(call.begin(), call.begin() + size));
        EXPECT_EQ(VDBINMessage::ReadCallName(&message, &name, &count), 0u) << size;
    }
    Fill(message, std::vector<u8>(call.begin(), call.end() - 4));
    EXPECT_EQ(VDBINMessage::ReadCallName(&message, &name, &count), call.size() - 4);

    // Kind 34, hostile lengths and a missing reader give 0.
    Fill(message, Message(34, 5, std::vector<u8>(20, 1)));
    EXPECT_EQ(VDBINMessage::ReadCallName(&message, &name, &count), 0u);
    std::vector<u8> huge = call;
    huge[7] = 0xFF;
    huge[8] = 0xFF;
    huge[9] = 0xFF;
    huge[10] = 0xFF;
    Fill(message, huge);
    EXPECT_EQ(VDBINMessage::ReadCallName(&message, &name, &count), 0u);
    EXPECT_EQ(VDBINMessage::ReadCallName(nullptr, &name, &count), 0u);
}

TEST(VDBINMessage, CopyRemainderAppendsFromTheCursor) {
    VDBINMessage message;
    Fill(message, {1, 2, 3, 4, 5}, 2);
    Buffer output;
    output.Append(1, "\x09");
    EXPECT_EQ(VDBINMessage::CopyRemainder(&message, &output), 1);
    EXPECT_EQ(LowerHex(output), "09030405");
    EXPECT_EQ(message.cursor, 2u);

    // Into the received bytes themselves.
    EXPECT_EQ(VDBINMessage::CopyRemainder(&message, &message.bytes), 1);
    EXPECT_EQ(LowerHex(message.bytes), "0102030405030405");

    message.cursor = 99;
    EXPECT_EQ(VDBINMessage::CopyRemainder(&message, &output), 1);
    EXPECT_EQ(LowerHex(output), "09030405");
    EXPECT_EQ(VDBINMessage::CopyRemainder(nullptr, &output), 0);
}

}  // namespace
