#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "VDBINTestGame.h"

namespace {

using vdbin_test::PutU32;
using Bytes_t = std::vector<u8>;

TEST(VDBINVoice, GainsFollowDistanceAndSide) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 source;
        float rolloff;
        float reference;
        i32 first;
        i32 second;
    };
    const Case cases[] = {
        {"at the listener, B 1", {0, 0, 0}, 1.0f, 1.0f, 65536, 65536},
        {"on the right at distance B", {2, 0, 0}, 1.0f, 2.0f, 13107, 65536},
        {"on the left at distance B", {-2, 0, 0}, 1.0f, 2.0f, 65536, 13107},
        {"in front at twice B, roll-off 1", {0, 0, 4}, 1.0f, 2.0f, 32768, 32768},
        {"far beyond the cap", {0, 0, 5000}, 1.0f, 1.0f, 13107, 13107},
        {"B 0 at the listener", {0, 0, 0}, 1.0f, 0.0f, 65536, 65536},
        {"a negative denominator", {0, 0, 10}, -1.0f, 1.0f, 65536, 65536},
        {"a roll-off that is not a number", {0, 0, 3}, nan, 1.0f, 65536, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        i32 first = 0;
        i32 second = 0;
        VDBINRequest::ComputeVoiceGains(c.source, {0, 0, 0}, {1, 0, 0}, c.rolloff, c.reference, &first, &second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// A hosting server: remote sender 9 speaks to remote 12 (stream route),
// remote 13 (message route only), local 1, and 14 (no route).
class VDBINVoiceRelay : public ::testing::Test {
protected:
    void SetUp() override {
        side.SetUsers({1}, {9, 12, 13, 14});
        for (u32 id : {12u, 1u, 13u, 14u, 0xFFFFFFFFu}) {
            side.game->GetPlayer(9)->AddStreamRecipient(id);
        }
        incoming = side.vdbin.AdoptSocket(-1);
        streams = side.vdbin.AdoptSocket(-1);
        messages = side.vdbin.AdoptSocket(-1);
        side.vdbin.SetStreamRoute(streams, 12);
        side.vdbin.SetMessageRoute(messages, 13);
        side.vdbin.SetHosting(true);
    }
    void TearDown() override { side.vdbin.SetHosting(false); }

    static Bytes_t Voice(u32 sender, u32 rate, u32 channels, const Bytes_t& data) {
        Bytes_t payload;
        PutU32(&payload, static_cast<u32>(data.size()));
        PutU32(&payload, rate | (channels << 16));
        payload.insert(payload.end(), data.begin(), data.end());
        return vdbin_test::Frame("QRN7", 'N', sender, 0, payload);
    }
    void Deliver(const Bytes_t& bytes) {
        incoming->GetReadyStreams().Append(static_cast<u32>(bytes.size()), bytes.data());
        incoming->ProcessStreams();
    }

    vdbin_test::Side side;
    VDBINRequest* incoming = nullptr;
    VDBINRequest* streams = nullptr;
    VDBINRequest* messages = nullptr;
};

TEST_F(VDBINVoiceRelay, RelaysToEachRecipientAndPlaysForTheLocalOne) {
    const Bytes_t frame = Voice(9, 11025, 1, {1, 2, 3, 4});
    Deliver(frame);
    EXPECT_EQ(vdbin_test::Bytes(streams->GetOutStreams()), frame);
    EXPECT_EQ(vdbin_test::Bytes(messages->GetOutStreams()), frame);
    EXPECT_EQ(incoming->GetOutStreams().GetSize(), 0u);
    EXPECT_EQ(incoming->GetReadyStreams().GetSize(), 0u);
    // Played: a decoding stream of the frame's format with the data.
    SNDStream* voice = incoming->GetVoiceStream();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetSampleRate(), 11025);
    EXPECT_EQ(voice->GetChannels(), 1);
    EXPECT_EQ(voice->GetMode(), 6u);
    EXPECT_EQ(voice->GetInput().GetSize(), 4u);
    // The sender's streams come from this connection now.
    EXPECT_EQ(side.vdbin.GetStreamConnection(9), incoming);
    EXPECT_EQ(incoming->GetFlags(), 4);

    // The same format appends; another one takes the new format.
    Deliver(Voice(9, 11025, 1, {5, 6}));
    EXPECT_EQ(voice->GetInput().GetSize(), 6u);
    Deliver(Voice(9, 22050, 2, {7}));
    EXPECT_EQ(incoming->GetVoiceStream(), voice);
    EXPECT_EQ(voice->GetSampleRate(), 22050);
    EXPECT_EQ(voice->GetChannels(), 2);
}

TEST_F(VDBINVoiceRelay, IncompleteAndUnknownFramesAreNeverPlayed) {
    // The data length runs past the frame: it waits.
    Bytes_t cut = Voice(9, 11025, 1, {1, 2, 3, 4});
    WriteU32LE(cut.data() + 17, 10);
    Deliver(cut);
    EXPECT_EQ(incoming->GetReadyStreams().GetSize(), cut.size());
    EXPECT_EQ(incoming->GetVoiceStream(), nullptr);
    incoming->GetReadyStreams().SetSize(0);
    // An unknown sender is neither relayed nor played.
    Deliver(Voice(55, 11025, 1, {1}));
    EXPECT_EQ(incoming->GetVoiceStream(), nullptr);
    EXPECT_EQ(streams->GetOutStreams().GetSize(), 0u);
    // Not hosting: a known remote sender plays, nothing is relayed.
    side.vdbin.SetHosting(false);
    Deliver(Voice(13, 11025, 1, {1}));
    EXPECT_NE(incoming->GetVoiceStream(), nullptr);
    EXPECT_EQ(messages->GetOutStreams().GetSize(), 0u);
}

}  // namespace
