// A movie whose file is still arriving: the file layer's open hook hands
// out an empty partial file and the test appends its bytes in steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/MovieTestLink.h"
#include "support/TheoraClipWriter.h"

namespace {

// Opens every file as a partial one holding nothing yet, of that total
// size; keeps its buffer so that the test can add bytes.
struct Arrivals {
    static bool Open(String*, Buffer* contents, float* progress, u32*, u32* totalSize, void* user) {
        auto* self = static_cast<Arrivals*>(user);
        self->buffer = contents;
        contents->SetSize(0);
        *totalSize = self->total;
        *progress = 0.0f;
        return true;
    }
    void Add(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(buffer->Append(static_cast<u32>(to - from), bytes.data() + from));
    }
    Buffer* buffer = nullptr;
    u32 total = 0;
};

// The hook for the scope, also when an assertion ends the test early.
struct HookScope {
    explicit HookScope(Arrivals* arrivals) { File::SetOpenHook(&Arrivals::Open, arrivals); }
    ~HookScope() { File::SetOpenHook(nullptr, nullptr); }
};

TEST(MOVMovieOpenStreaming, WaitsForBytesThenBuffersUntilEnoughArrived) {
    movie_test::Scope scope;
    theora_clip::Options o;
    o.width = 320;
    o.height = 240;
    o.lumaNoise = 40;
    o.frames = theora_clip::Repeat({theora_clip::Solid(120, 128, 128)}, 30);
    const std::vector<uint8_t> bytes = theora_clip::Write(o);
    ASSERT_GT(bytes.size(), File::kPartialPieceSize / 2 + 65536);

    Arrivals arrivals;
    arrivals.total = static_cast<u32>(bytes.size());
    HookScope hook(&arrivals);
    auto* movie = static_cast<MOVMovie*>(MOVMovie::Create());
    movie->SetName(String("stream"));
    ASSERT_TRUE(movie->Load()) << "a file still arriving never fails";
    EXPECT_NE(movie->GetMovieFlags() & MOVMovie::kFlagSourceUnavailable, 0u);
    EXPECT_EQ(movie->GetFrameTexture(), nullptr);
    EXPECT_NE(movie->GetMovieFlags() & MOVMovie::kFlagSourceUnavailable, 0u) << "no bytes yet";

    // A fifth of the file: the open is retried and succeeds.
    const size_t fifth = bytes.size() / 5;
    arrivals.Add(bytes, 0, fifth);
    EXPECT_NE(movie->GetFrameTexture(), nullptr);
    EXPECT_EQ(movie->GetMovieFlags() & MOVMovie::kFlagSourceUnavailable, 0u);
    EXPECT_EQ(movie->GetTextureWidth(), 512);

    // Played past what arrived: buffering, the clock stands.
    for (int i = 0; i < 200 && (movie->GetMovieFlags() & MOVMovie::kFlagBuffering) == 0; ++i) {
        movie->Tick(0.04f);
        movie->GetFrameTexture();
    }
    ASSERT_NE(movie->GetMovieFlags() & MOVMovie::kFlagBuffering, 0u);
    const double stood = movie->GetClock();
    movie->Tick(0.04f);
    EXPECT_EQ(movie->GetClock(), stood);
    EXPECT_LT(movie->GetPlaybackProgress(), 1.0f);

    // The rest arrives: buffering ends.
    arrivals.Add(bytes, fifth, bytes.size());
    for (int i = 0; i < 100 && (movie->GetMovieFlags() & MOVMovie::kFlagBuffering) != 0; ++i) {
        movie->Tick(0.04f);
    }
    EXPECT_EQ(movie->GetMovieFlags() & MOVMovie::kFlagBuffering, 0u);
    // Bytes handed to the Ogg layer past half a partial piece are dropped.
    EXPECT_LT(arrivals.buffer->GetSize(), bytes.size() - File::kPartialPieceSize / 2);
    movie->Tick(0.04f);
    EXPECT_GT(movie->GetClock(), stood);
    movie->Release();
}

}  // namespace
