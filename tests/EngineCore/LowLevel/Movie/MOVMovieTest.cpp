// The movie resource on clips made by TheoraClipWriter: opening, the
// texture, decoding and conversion, sound, the end, rewinds and the colour
// key. Nothing ticks the movies but the tests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/AudioProbe.h"
#include "support/LogRecorder.h"
#include "support/MovieTestLink.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"

namespace {

using theora_clip::Colour;
using theora_clip::Solid;

// Runs movies on small generated clips and checks their flags, clock, pixels, samples and log
// lines. Clip writes a file and gives its path, Open turns a path into a movie, and Run ticks that
// movie and asks for its texture after each tick. Playback tests ask for the texture once before
// Run, because a movie that was never asked stays paused and its clock stands still. The tests for
// sample conversion and for the colour key's byte layouts need no clip and call static functions
// on plain values.
class MovieFixture : public ::testing::Test {
protected:
    // Writes a clip and answers its "file://" path.
    std::string Clip(const std::string& name, const theora_clip::Options& options) {
        const std::vector<uint8_t> bytes = theora_clip::Write(options);
        const std::string path = mDir.File(name);
        EXPECT_TRUE(theora_clip::WriteFile(path, bytes));
        return "file://" + path;
    }
    // A movie opened from the path, or null (released by the fixture).
    MOVMovie* Open(const std::string& path) {
        auto* movie = static_cast<MOVMovie*>(MOVMovie::Create());
        if (!movie->OpenFromPath(String(path.c_str()))) {
            movie->Release();
            return nullptr;
        }
        // Only a movie that opened is kept for TearDown; a failed one has been released just
        // above, so no movie is released twice.
        mMovies.push_back(movie);
        return movie;
    }
    // TearDown runs before the fixture's members are destroyed, so the movies are released while
    // mDir and mScope still exist.
    void TearDown() override {
        for (MOVMovie* movie : mMovies) {
            movie->Release();
        }
    }
    // Ticks by dt up to count times, asking for the texture each time.
    static void Run(MOVMovie* movie, int count, float dt) {
        for (int i = 0; i < count; ++i) {
            // The tick comes first, so each texture request sees the clock already moved on by dt.
            movie->Tick(dt);
            movie->GetFrameTexture();
        }
    }
    // The RGBA pixel at column x of stored row y (row 0 is the bottom).
    static const u8* Pixel(const MOVMovie* movie, u32 x, u32 y) {
        // Rows are as long as the texture, not the frame. In a texture 512 wide, column 5 of row 2
        // starts at byte (2 * 512 + 5) * 4 = 4116.
        return movie->GetPixels() + (static_cast<size_t>(y) * movie->GetTextureWidth() + x) * 4;
    }
    static void ExpectColour(const MOVMovie* movie, u32 x, u32 y, const Colour& c, const char* what) {
        u8 rgb[3];
        theora_clip::ExpectedRGB(c, rgb);
        const u8* p = Pixel(movie, x, y);
        for (int k = 0; k < 3; ++k) {
            // A difference of one per channel leaves room for rounding in the colour conversion;
            // alpha has to match exactly.
            EXPECT_NEAR(p[k], rgb[k], 1) << what << " channel " << k << " at " << x << "," << y;
        }
        EXPECT_EQ(p[3], 255) << what;
    }
    static theora_clip::Options Frames(std::vector<theora_clip::Frame> frames, u32 width = 64, u32 height = 64) {
        theora_clip::Options o;
        o.frames = std::move(frames);
        o.width = width;
        o.height = height;
        return o;
    }

    movie_test::Scope mScope;
    TempDir mDir;
    // These are raw pointers, so destroying the vector releases nothing and TearDown has to do it.
    std::vector<MOVMovie*> mMovies;
};

using MOVMovieOpen = MovieFixture;
using MOVMoviePlayback = MovieFixture;

// The three colours are given as Y, U, V in BT.601 video range, where 128 is neutral chroma.
const Colour kRed{81, 90, 240};
const Colour kGreen{145, 54, 34};
const Colour kBlue{41, 240, 110};

TEST_F(MOVMovieOpen, PathsExtensionsAndStreams) {
    const std::string good = Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(100, 128, 128)}, 5)));
    theora_clip::Options soundOnly;
    soundOnly.audioChannels = 1;
    soundOnly.audioSeconds = 0.5;
    const std::string noVideo = Clip("sound.ogg", soundOnly);
    // The file has a supported extension but no Ogg page, since a page starts with the letters
    // OggS and these bytes are all the same.
    std::vector<uint8_t> junk(5000, 0x5a);
    ASSERT_TRUE(theora_clip::WriteFile(mDir.File("junk.ogg"), junk));
    const std::string missing = mDir.File("missing.ogg");

    struct Case {
        std::string path;
        bool opens;
        std::string warning;  // "" : no line at all
    };
    // The first two names must fail without a log line, while "clip.avi" must have its extension
    // named as the reason. The last three have a supported extension and fail for other causes: no
    // file, no video stream, no Ogg data.
    const std::vector<Case> cases = {
        {"a.b", false, ""},
        {"x.og", false, ""},
        {good, true, ""},
        {"clip.avi", false, "Error while opening movie 'clip.avi' : unsupported file extension."},
        {"file://" + missing, false, "Error while opening movie 'file://" + missing + "'"},
        {noVideo, false, "Error while opening movie '" + noVideo + "'"},
        {"file://" + mDir.File("junk.ogg"), false, "Error while opening movie 'file://" + mDir.File("junk.ogg") + "'"},
    };
    for (const Case& c : cases) {
        // A new recorder for each path keeps the lines of one case from satisfying the next.
        LogRecorder log;
        MOVMovie* movie = Open(c.path);
        EXPECT_EQ(movie != nullptr, c.opens) << c.path;
        // A clip that opens may log other things, so only the opening error is ruled out for it; a
        // silent refusal must log nothing at all.
        if (c.warning.empty()) {
            EXPECT_EQ(log.Count("Error while opening movie '" + c.path + "'"), 0) << c.path;
            if (!c.opens) {
                EXPECT_TRUE(log.Lines().empty()) << c.path;
            }
        } else {
            EXPECT_TRUE(log.Contains(c.warning)) << c.path;
        }
    }
}

TEST_F(MOVMovieOpen, SoundStreamsAndPixelFormats) {
    theora_clip::Options silent = Frames({Solid(50, 128, 128), Solid(60, 128, 128)});
    theora_clip::Options tone = silent;
    tone.audioChannels = 1;
    theora_clip::Options three = silent;
    three.audioChannels = 3;
    three.audioRate = 22050;
    theora_clip::Options vorbisFirst = tone;
    // Same clip as the tone with the stream order swapped, so finding the sound cannot depend on
    // the video stream coming first.
    vorbisFirst.vorbisFirst = true;
    theora_clip::Options full = silent;
    // Chroma at full resolution is the one format in this table that must not open; the loop then
    // skips the checks that need a movie.
    full.chroma444 = true;

    struct Case {
        const char* name;
        const theora_clip::Options* options;
        bool opens;
        u32 channels;
        u32 rate;
    };
    const Case cases[] = {
        {"silent.ogg", &silent, true, 0, 0},   {"tone.ogg", &tone, true, 1, 44100},
        {"three.ogg", &three, true, 3, 22050}, {"vorbisfirst.ogg", &vorbisFirst, true, 1, 44100},
        {"full.ogg", &full, false, 0, 0},
    };
    for (const Case& c : cases) {
        MOVMovie* movie = Open(Clip(c.name, *c.options));
        ASSERT_EQ(movie != nullptr, c.opens) << c.name;
        if (movie == nullptr) {
            continue;
        }
        EXPECT_EQ(movie->GetAudioChannelCount(), c.channels) << c.name;
        EXPECT_EQ(movie->GetAudioSampleRate(), c.rate) << c.name;
        EXPECT_EQ(movie->HasVorbisStream(), c.channels != 0) << c.name;
        EXPECT_FLOAT_EQ(movie->GetFramesPerSecond(), 25.0f) << c.name;
    }
}

TEST_F(MOVMovieOpen, HostileSizesAndSoundAreRefused) {
    // Frames wider than the largest texture do not open.
    theora_clip::Options wide = Frames({Solid(90, 128, 128)}, 4112, 16);
    // Theora codes frames in blocks of 16 pixels, so 4096 + 16 = 4112 is the next coded width
    // after the largest one that fits.
    theora_clip::Options widest = Frames({Solid(90, 128, 128)}, 4096, 16);
    EXPECT_EQ(Open(Clip("wide.ogg", wide)), nullptr);
    MOVMovie* fits = Open(Clip("widest.ogg", widest));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->GetTextureWidth(), 4096);

    // Nine channels: the movie plays silent, with a warning.
    theora_clip::Options nine = Frames({Solid(90, 128, 128), Solid(91, 128, 128)});
    nine.audioChannels = 9;
    nine.audioRate = 8000;
    LogRecorder log;
    MOVMovie* silent = Open(Clip("nine.ogg", nine));
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->HasVorbisStream());
    EXPECT_EQ(silent->GetAudioChannelCount(), 0u);
    EXPECT_EQ(log.CountPrefix("Movie sound with 9 channels"), 1);

    // A clip cut short plays what it holds, then ends.
    theora_clip::Options whole = Frames(theora_clip::Repeat({Solid(90, 128, 128)}, 20));
    std::vector<uint8_t> bytes = theora_clip::Write(whole);
    // Drops the last eighth of the file, so 8000 bytes would become 7000, and the stream stops
    // without its proper end.
    bytes.resize(bytes.size() - bytes.size() / 8);
    ASSERT_TRUE(theora_clip::WriteFile(mDir.File("cut.ogg"), bytes));
    MOVMovie* cut = Open("file://" + mDir.File("cut.ogg"));
    ASSERT_NE(cut, nullptr);
    cut->GetFrameTexture();
    // 60 ticks of 0.04 seconds make 2.4 seconds, three times the 0.8 seconds that 20 frames last,
    // so the movie has ample time to reach its end.
    Run(cut, 60, 0.04f);
    EXPECT_TRUE(cut->IsPaused());
    EXPECT_EQ(cut->GetPlaybackProgress(), 1.0f);
}

TEST_F(MOVMovieOpen, TextureSizesArePowersOfTwo) {
    struct Case {
        u32 width, height;
        u16 frameWidth, frameHeight, textureWidth, textureHeight;
    };
    // Frame sides round up to a multiple of 16, then texture sides to a power of two: 100 becomes
    // 112, then 128. A side that is already a power of two, such as 64 or 256, must stay as it is.
    const Case cases[] = {
        {320, 240, 320, 240, 512, 256},
        {100, 100, 112, 112, 128, 128},
        {256, 256, 256, 256, 256, 256},
        {64, 64, 64, 64, 64, 64},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".ogg";
        MOVMovie* movie = Open(Clip(name, Frames({Solid(90, 128, 128)}, c.width, c.height)));
        ASSERT_NE(movie, nullptr) << name;
        EXPECT_EQ(movie->GetFrameWidth(), c.frameWidth) << name;
        EXPECT_EQ(movie->GetFrameHeight(), c.frameHeight) << name;
        EXPECT_EQ(movie->GetTextureWidth(), c.textureWidth) << name;
        EXPECT_EQ(movie->GetTextureHeight(), c.textureHeight) << name;
        GFXTexture* texture = movie->GetFrameTexture();
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->GetWidth(), c.textureWidth) << name;
        EXPECT_EQ(texture->GetHeight(), c.textureHeight) << name;
    }
}

TEST_F(MOVMovieOpen, ARefusingAllocatorMakesNoMovie) {
    LogRecorder log;
    // Only allocations with the movie tag are refused, others still succeed. The hook is global,
    // so it is removed right after the one call it is meant for.
    Memory::SetAllocHook([](u32, u32 tag) { return tag != kMemoryTagMovies; });
    Resource* made = MOVMovie::Create();
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(log.Contains("Not enough memory to allocate movie"));
}

TEST_F(MOVMoviePlayback, FirstFrameRequestStartsTheMovie) {
    MOVMovie* movie = Open(Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(100, 128, 128)}, 10))));
    ASSERT_NE(movie, nullptr);
    // Compared as a whole, so an opened movie may have no flag set besides these two.
    EXPECT_EQ(movie->GetMovieFlags(), MOVMovie::kFlagPaused | MOVMovie::kFlagNotStarted);
    for (int i = 0; i < 5; ++i) {
        movie->Tick(0.04f);
    }
    EXPECT_EQ(movie->GetClock(), 0.0) << "a movie never asked stays paused";
    movie->GetFrameTexture();
    EXPECT_EQ(movie->GetMovieFlags() & (MOVMovie::kFlagPaused | MOVMovie::kFlagNotStarted), 0u);
    movie->Tick(0.04f);
    EXPECT_GT(movie->GetClock(), 0.0);
}

TEST_F(MOVMoviePlayback, PixelsFollowEachFrameBottomRowFirst) {
    theora_clip::Frame split;
    split.top = kRed;
    split.bottom = kBlue;
    const auto frames = theora_clip::Repeat({split, Solid(kGreen.y, kGreen.u, kGreen.v)}, 5);
    MOVMovie* movie = Open(Clip("bands.ogg", Frames(frames)));
    ASSERT_NE(movie, nullptr);
    // A fresh texture is opaque black.
    ExpectColour(movie, 10, 10, Colour{0, 128, 128}, "cleared");
    movie->GetFrameTexture();
    Run(movie, 3, 0.04f);
    // Rows 2 and 61 of 64 lie far from the border between the bands, where neighbouring colours
    // could mix in the shared chroma samples.
    ExpectColour(movie, 5, 2, kBlue, "bottom rows first");
    ExpectColour(movie, 60, 61, kRed, "top rows last");
    // Six more ticks bring the clock to about 0.36 seconds, by which time green must have replaced
    // both bands.
    Run(movie, 6, 0.04f);
    ExpectColour(movie, 5, 2, kGreen, "second colour");
    ExpectColour(movie, 60, 61, kGreen, "second colour");
    // Past the picture the texture keeps its cleared pixels.
    EXPECT_EQ(movie->GetTextureWidth(), 64);
}

TEST_F(MOVMoviePlayback, TheEndPausesWithProgressOneOnTheLastFrame) {
    auto frames = theora_clip::Repeat({Solid(kRed.y, kRed.u, kRed.v)}, 9);
    // A single blue frame closes the clip, so the check of the final picture cannot pass on an
    // earlier frame.
    frames.push_back(Solid(kBlue.y, kBlue.u, kBlue.v));
    MOVMovie* movie = Open(Clip("end.ogg", Frames(frames)));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    int ticks = 0;
    // The limit of 200 ends the loop if the movie never pauses; the check after it is stricter and
    // wants the end of these 10 frames within 40 ticks.
    while (!movie->IsPaused() && ticks < 200) {
        Run(movie, 1, 0.04f);
        ++ticks;
        if (!movie->IsPaused()) {
            EXPECT_LT(movie->GetPlaybackProgress(), 1.0f);
        }
    }
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_LT(ticks, 40);
    EXPECT_EQ(movie->GetPlaybackProgress(), 1.0f);
    movie->GetFrameTexture();
    ExpectColour(movie, 30, 30, kBlue, "the final frame");
    // Frame k (k >= 1) is shown at k frame durations.
    EXPECT_NEAR(movie->GetPlaybackCursor(), 0.36f, 0.001f);

    // Stop then play starts again at the next frame request.
    movie->Stop();
    movie->Play();
    // The rewind is only pending at this point and is carried out by the next GetFrameTexture,
    // hence the check on both sides of that call.
    EXPECT_TRUE(movie->IsRewindRequested());
    movie->GetFrameTexture();
    EXPECT_FALSE(movie->IsRewindRequested());
    EXPECT_EQ(movie->GetClock(), 0.0);
    EXPECT_LT(movie->GetPlaybackProgress(), 1.0f);
    Run(movie, 3, 0.04f);
    ExpectColour(movie, 30, 30, kRed, "replayed from the start");
}

TEST_F(MOVMoviePlayback, APausedRewindShowsOpaqueBlack) {
    MOVMovie* movie = Open(Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(kRed.y, kRed.u, kRed.v)}, 10))));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    Run(movie, 3, 0.04f);
    ExpectColour(movie, 1, 1, kRed, "playing");
    movie->Stop();
    // With no Play after Stop, this request rewinds but leaves the movie paused, so the red
    // picture has to give way to the cleared pixels.
    movie->GetFrameTexture();
    EXPECT_TRUE(movie->IsPaused());
    ExpectColour(movie, 1, 1, Colour{0, 128, 128}, "rewound while paused");
}

TEST_F(MOVMoviePlayback, OneUploadPerFrameDuration) {
    MOVMovie* movie = Open(Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(90, 128, 128)}, 50))));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    // Read after the first request, so that whatever it uploaded is not counted.
    const u32 before = movie->GetUploadCount();
    // One second in 5 ms steps: 25 frames, asked for 200 times.
    Run(movie, 200, 0.005f);
    const u32 uploads = movie->GetUploadCount() - before;
    // The bounds allow for frames that fall just outside either end of the second; an upload at
    // each request would give 200 and fail.
    EXPECT_GE(uploads, 20u);
    EXPECT_LE(uploads, 26u);
}

TEST_F(MOVMoviePlayback, LateFramesAreDecodedButNotShown) {
    MOVMovie* movie = Open(Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(90, 128, 128)}, 50))));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    Run(movie, 1, 0.04f);
    const u32 before = movie->GetUploadCount();
    // Half a second at once: the frames between are late.
    Run(movie, 1, 0.5f);
    // Half a second spans about 12 frames, yet at most one of them may reach the texture.
    EXPECT_LE(movie->GetUploadCount() - before, 1u);
    // The allowed gap of 0.05 seconds is little more than one frame, so playback must have caught
    // up with the clock, not just moved one frame on.
    EXPECT_NEAR(movie->GetPlaybackCursor(), movie->GetClock(), 0.05);
}

TEST_F(MOVMoviePlayback, SoundIsTheClipsTone) {
    theora_clip::Options o = Frames(theora_clip::Repeat({Solid(90, 128, 128)}, 50));
    o.audioChannels = 1;
    MOVMovie* movie = Open(Clip("tone.ogg", o));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    audio_probe::Signal heard;
    heard.channels = 1;
    heard.rate = 44100;
    for (int i = 0; i < 50; ++i) {
        Run(movie, 1, 0.04f);
        // The samples are copied and cleared under one lock. Unlocking in between would let new
        // samples arrive after the copy and be cleared unheard.
        movie->LockAudio();
        u32 count = 0;
        const i16* samples = movie->GetAudioSamples(&count);
        if (samples != nullptr) {
            heard.samples.insert(heard.samples.end(), samples, samples + count);
        }
        movie->ClearAudio();
        movie->UnlockAudio();
    }
    // 50 ticks cover 2 seconds, or 88200 samples at this rate; a quarter of that is asked for, so
    // that the frequency is measured on a real stretch of sound.
    EXPECT_GT(heard.samples.size(), 44100u / 2);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), 440.0, 2.0);
}

TEST(MOVMovieSamples, FloatSamplesBecomeSixteenBits) {
    // The scale is 32767 with rounding, so 0.5 gives 16383.5 and becomes 16384. Values beyond 1 in
    // either direction are clamped, which makes -32767 the lowest result here, not -32768.
    const struct {
        float in;
        i16 out;
    } cases[] = {{1.0f, 32767}, {1.5f, 32767}, {-1.5f, -32767}, {-1.0f, -32767}, {0.5f, 16384}, {0.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MOVMovie::SampleToInt16(c.in), c.out) << c.in;
    }
}

TEST(MOVMovieColourKey, ToleranceLayoutsAndOpaqueAgain) {
    // Two pixels per layout: (10, 20, 30) and (11, 20, 30).
    const auto make = [](MOVPixelLayout layout, u32 bytes) {
        // The fill value 77 is neither 0 nor 255, so an alpha byte that is never written fails the
        // checks below.
        std::vector<u8> pixels(2 * bytes, 77);
        // Byte offsets of red, green and blue within a pixel. The layout names give the order in
        // memory, so kARGB has red at 1; the last branch serves kABGR.
        const struct {
            int r, g, b;
        } pos = layout == MOVPixelLayout::kRGB    ? decltype(pos){0, 1, 2}
                : layout == MOVPixelLayout::kRGBA ? decltype(pos){0, 1, 2}
                : layout == MOVPixelLayout::kBGRA ? decltype(pos){2, 1, 0}
                : layout == MOVPixelLayout::kARGB ? decltype(pos){1, 2, 3}
                                                  : decltype(pos){3, 2, 1};
        for (u32 i = 0; i < 2; ++i) {
            pixels[i * bytes + pos.r] = static_cast<u8>(10 + i);
            pixels[i * bytes + pos.g] = 20;
            pixels[i * bytes + pos.b] = 30;
        }
        return pixels;
    };
    // Red, green and blue fill the key from the top byte down, giving 0x0A141E00. The low byte is
    // the tolerance: 0 matches red 10 only, while 1 also takes in the second pixel's 11.
    const u32 key = 10u << 24 | 20u << 16 | 30u << 8;
    struct Case {
        MOVPixelLayout layout;
        u32 bytes;
        int alpha;  // -1: none
    };
    const Case cases[] = {{MOVPixelLayout::kRGBA, 4, 3},
                          {MOVPixelLayout::kBGRA, 4, 3},
                          {MOVPixelLayout::kARGB, 4, 0},
                          {MOVPixelLayout::kABGR, 4, 0},
                          {MOVPixelLayout::kRGB, 3, -1}};
    for (const Case& c : cases) {
        std::vector<u8> exact = make(c.layout, c.bytes);
        // The two pixels form a single row: 2 * bytes is its length in bytes, followed by width 2
        // and height 1.
        MOVMovie::ApplyColorKey(exact.data(), 2 * c.bytes, 2, 1, c.layout, key);
        std::vector<u8> loose = make(c.layout, c.bytes);
        MOVMovie::ApplyColorKey(loose.data(), 2 * c.bytes, 2, 1, c.layout, key | 1u);
        if (c.alpha < 0) {
            EXPECT_EQ(exact, make(c.layout, c.bytes)) << "RGB ignores the key";
            continue;
        }
        EXPECT_EQ(exact[c.alpha], 0);
        EXPECT_EQ(exact[c.bytes + c.alpha], 255) << "tolerance 0: exact matches only";
        EXPECT_EQ(loose[c.alpha], 0);
        EXPECT_EQ(loose[c.bytes + c.alpha], 0) << "tolerance 1";
        // Both alpha bytes are 0 by now, so the 255 expected next can only come from this call.
        MOVMovie::MakeOpaque(loose.data(), static_cast<u32>(loose.size()), c.layout);
        EXPECT_EQ(loose[c.alpha], 255);
        EXPECT_EQ(loose[c.bytes + c.alpha], 255);
    }
}

TEST_F(MOVMoviePlayback, KeyedFramesAndClearTransparency) {
    MOVMovie* movie = Open(Clip("clip.ogg", Frames(theora_clip::Repeat({Solid(kGreen.y, kGreen.u, kGreen.v)}, 10))));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();
    Run(movie, 2, 0.04f);
    // The key is built from the converted pixel, not from kGreen, so rounding in the conversion
    // cannot make it miss; its low byte adds a tolerance of 2.
    const u8* p = Pixel(movie, 8, 8);
    movie->SetTransparentColor(static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 |
                               static_cast<u32>(p[2]) << 8 | 2u);
    Run(movie, 3, 0.04f);
    EXPECT_EQ(Pixel(movie, 8, 8)[3], 0);
    // No tick or texture request follows, so the pixels already in the buffer must turn opaque
    // within this call.
    movie->ClearTransparency();
    EXPECT_FALSE(movie->HasTransparentColor());
    EXPECT_EQ(Pixel(movie, 8, 8)[3], 255);
}

}  // namespace
