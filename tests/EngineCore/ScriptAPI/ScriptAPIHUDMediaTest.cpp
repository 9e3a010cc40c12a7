// The hud functions of movie, render map and pixel map components, against
// a movie player double.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/AIProbeModel.h"
#include "support/KernelDoubles.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A movie whose frame requests rewind and advance a frame counter as the
// flags say; its progress values are set by the test.
class CountingMovie : public MOVMovie {
public:
    // Works through the flags in a fixed order: start, rewind, advance. The rewind comes before
    // the increment, so a rewound movie that is playing stands at frame 1 after one request, not
    // at 0. A pending rewind is used up even while the movie is paused. The null texture is
    // enough, as the tests read only the counter.
    GFXTexture* GetFrameTexture() override {
        if ((GetMovieFlags() & kFlagNotStarted) != 0) {
            Play();
        }
        if (IsRewindRequested()) {
            ClearMovieFlags(kFlagRewind);
            frame = 0;
        }
        if (!IsPaused()) {
            ++frame;
        }
        return nullptr;
    }
    float GetPlaybackProgress() const override { return progress; }
    float GetBufferingProgress() const override { return buffering; }
    float GetPlaybackCursor() const override { return cursor; }

    int frame = 0;
    float progress = 0.0f;
    float buffering = 0.0f;
    float cursor = 0.0f;
};

// Movies for names ending in "clip" and for every path but "bad"; the
// names it was asked for.
class MoviePlayerDouble : public MOVPlayer {
public:
    MOVMovie* LoadMovie(const String& path) override {
        // Recorded before the name is judged, so refused names show up in the list too.
        asked.push_back(std::string("load ") + path.GetText());
        const std::string name = path.GetText();
        // The length check has to come first: size() - 4 is unsigned and would wrap around for a
        // shorter name. "intro_clip" gives a movie, while "nothing" ends in "hing" and gives null.
        return name.size() >= 4 && name.compare(name.size() - 4, 4, "clip") == 0 ? Make() : nullptr;
    }
    MOVMovie* OpenMovie(const String& path) override {
        asked.push_back(std::string("open ") + path.GetText());
        return std::string(path.GetText()) == "bad" ? nullptr : Make();
    }
    CountingMovie* Make() {
        // last is a plain pointer that adds no reference, so it does not disturb the count of 1
        // that the tests expect.
        last = MEM_NEW(kMemoryTagResources, CountingMovie);
        return last;
    }

    std::vector<std::string> asked;
    CountingMovie* last = nullptr;  // the caller's reference
};

class MoviePlayerMaker : public KernelServiceMaker {
public:
    MOVPlayer* MakeMoviePlayer() override {
        // Remembered so that the fixture can reach the same player that the kernel was given.
        player = MEM_NEW(kMemoryTagResources, MoviePlayerDouble);
        return player;
    }
    MoviePlayerDouble* player = nullptr;
};

// A movie component and a label of the current user's tree.
class ScriptAPIHUDMedia : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        // The player already exists here: the kernel member was built, and asked the maker for its
        // services, before SetUp runs.
        player = maker.player;
        ASSERT_NE(player, nullptr);
        // The current user, with its tree.
        host.AnyOfKind(AIModelManager::kHandleUser);
        user = Game::GetCurrentPlayer(host.GetGame());
        ASSERT_TRUE(user != nullptr && user->hudTree != nullptr);
        tree = user->hudTree;
        movieView = tree->CreateComponent(HUDElement::kTypeMovie, nullptr);
        label = tree->CreateComponent(HUDElement::kTypeLabel, nullptr);
        // Script functions take components as handles, so the tests pass m and l to the calls and
        // check the results on movieView and label.
        m = host.H(kComponent, movieView);
        l = host.H(kComponent, label);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the kernel is still up when
        // the resources are let go, newest first.
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    Value One(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = host.Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0];
    }
    // Null both when the component has no movie and when its movie is of another class.
    CountingMovie* AttachedMovie(const HUDElement* component) const {
        return dynamic_cast<CountingMovie*>(component->GetMovie());
    }
    // Makes a resource that the script functions can then find by its name. The reference from the
    // factory stays in held until TearDown, so a test that counts references must include this
    // one.
    Resource* New(i32 type, const char* name) {
        Resource* r = ResourceFactory::GetInstance()->NewResource(type, String(name));
        EXPECT_NE(r, nullptr) << name;
        if (r != nullptr) {
            held.push_back(r);
        }
        return r;
    }

    // Members are built from top to bottom and destroyed in reverse, and the order matters: the
    // maker must be installed before KernelScope brings the kernel up, or player would stay null.
    // The host and its scope come later and so live within the kernel's lifetime.
    MoviePlayerMaker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    KernelScope kernel;
    MoviePlayerDouble* player = nullptr;
    Host host;
    Host::Scope scope{host};
    GamePlayer* user = nullptr;
    HUDTree* tree = nullptr;
    HUDElement* movieView = nullptr;
    HUDElement* label = nullptr;
    Value m;
    Value l;
    std::vector<Resource*> held;
};

}  // namespace

TEST_F(ScriptAPIHUDMedia, MoviesByNameAndByPath) {
    // The expected path is this text followed directly by the name, so any separator must already
    // be part of the folder.
    const std::string folder = Kernel::GetInstance()->GetCurrentResourceFolder().GetText();
    EXPECT_TRUE(One(Slot::hud_setMovieClip, {m, host.S("intro_clip")}).GetBoolean());
    ASSERT_NE(AttachedMovie(movieView), nullptr);
    EXPECT_EQ(AttachedMovie(movieView)->GetRefCount(), 1) << "the component's reference only";
    EXPECT_EQ(player->asked, (std::vector<std::string>{"load " + folder + "intro_clip"}));

    // An unknown movie removes the current one; "" removes it and succeeds.
    EXPECT_FALSE(One(Slot::hud_setMovieClip, {m, host.S("nothing")}).GetBoolean());
    // A failed load clears the component, unlike hud_setPixelMap, which keeps the old map when a
    // name does not load.
    EXPECT_EQ(movieView->GetMovie(), nullptr);
    EXPECT_TRUE(One(Slot::hud_setMovieClip, {m, host.S("intro_clip")}).GetBoolean());
    EXPECT_TRUE(One(Slot::hud_setMovieClip, {m, host.S("")}).GetBoolean());
    EXPECT_EQ(movieView->GetMovie(), nullptr);
    // An unsafe name never reaches the player.
    player->asked.clear();
    // The name ends in "clip", so the double would have made a movie for it. Only a check ahead of
    // the player can give false and leave the list empty.
    EXPECT_FALSE(One(Slot::hud_setMovieClip, {m, host.S("../x_clip")}).GetBoolean());
    EXPECT_TRUE(player->asked.empty());

    // External clips open the path as given; "" and a refused path fail.
    EXPECT_TRUE(One(Slot::hud_setMovieExternalClip, {m, host.S("/data/movie.ogv")}).GetBoolean());
    EXPECT_NE(AttachedMovie(movieView), nullptr);
    // No resource folder is put in front here, in contrast to the loads by name.
    EXPECT_EQ(player->asked.back(), "open /data/movie.ogv");
    EXPECT_FALSE(One(Slot::hud_setMovieExternalClip, {m, host.S("bad")}).GetBoolean());
    // The movie opened just before is gone, so a failed open clears the component as well.
    EXPECT_EQ(movieView->GetMovie(), nullptr);
    EXPECT_FALSE(One(Slot::hud_setMovieExternalClip, {m, host.S("")}).GetBoolean());

    // Any kind takes a movie; an unresolved component gets false.
    EXPECT_TRUE(One(Slot::hud_setMovieClip, {l, host.S("b_clip")}).GetBoolean());
    EXPECT_NE(label->GetMovie(), nullptr);
    // "b_clip" has just loaded for the label, so this false comes from the nil component and not
    // from the name.
    EXPECT_FALSE(One(Slot::hud_setMovieClip, {Host::Nil(), host.S("b_clip")}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_setMovieExternalClip, {Host::Nil(), host.S("x")}).GetBoolean());
}

TEST_F(ScriptAPIHUDMedia, PlayPauseStopAndProgress) {
    ASSERT_TRUE(One(Slot::hud_setMovieClip, {m, host.S("clip")}).GetBoolean());
    CountingMovie* movie = AttachedMovie(movieView);
    // The first request also starts the movie and counts as a frame, so two requests give 2.
    movie->GetFrameTexture();
    movie->GetFrameTexture();
    ASSERT_EQ(movie->frame, 2);

    // Pause then play continues where it stood.
    host.Call(Slot::hud_pauseMovie, {m});
    movie->GetFrameTexture();
    EXPECT_EQ(movie->frame, 2);
    host.Call(Slot::hud_playMovie, {m});
    movie->GetFrameTexture();
    EXPECT_EQ(movie->frame, 3);

    // Stop then play restarts at the next frame request.
    movie->progress = 1.0f;
    host.Call(Slot::hud_stopMovie, {m});
    // Stopping only leaves these two states behind; the counter itself still stands at 3 until the
    // movie acts on the rewind.
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_TRUE(movie->IsRewindRequested());
    host.Call(Slot::hud_playMovie, {m});
    EXPECT_EQ(movie->frame, 3) << "nothing until a frame is asked for";
    movie->GetFrameTexture();
    // The request clears the rewind flag, sets the counter from 3 to 0 and then counts one frame.
    EXPECT_EQ(movie->frame, 1);

    movie->progress = 0.5f;
    movie->buffering = 0.25f;
    movie->cursor = 1.5f;
    // Both progress values are scaled from 0..1 to 0..255: 0.5 * 255 = 127.5 and 0.25 * 255 =
    // 63.75. The cursor is multiplied by 1000, so 1.5 reads as 1500. These numbers are exact in a
    // float, so plain equality will do.
    EXPECT_EQ(One(Slot::hud_getMoviePlaybackProgress, {m}).GetNumber(), 127.5f);
    EXPECT_EQ(One(Slot::hud_getMovieBufferingProgress, {m}).GetNumber(), 63.75f);
    EXPECT_EQ(One(Slot::hud_getMoviePlaybackCursor, {m}).GetNumber(), 1500.0f);

    // On other kinds the movie functions do nothing and read 0.
    ASSERT_TRUE(One(Slot::hud_setMovieClip, {l, host.S("clip")}).GetBoolean());
    CountingMovie* other = AttachedMovie(label);
    // Not 0, so that the 0 read at the end comes from the component's kind and not from the movie.
    other->progress = 0.5f;
    other->GetFrameTexture();  // started
    host.Call(Slot::hud_pauseMovie, {l});
    // An alpha of 4 would turn the key on for a movie component, so its absence below shows that
    // the call was ignored.
    host.Call(Slot::hud_setMovieTransparentColor, {l, N(1), N(2), N(3), N(4)});
    EXPECT_FALSE(other->IsPaused());
    EXPECT_FALSE(other->HasTransparentColor());
    EXPECT_EQ(One(Slot::hud_getMoviePlaybackProgress, {l}).GetNumber(), 0.0f);
}

TEST_F(ScriptAPIHUDMedia, ColourKeyByTheSignOfAlpha) {
    ASSERT_TRUE(One(Slot::hud_setMovieClip, {m, host.S("clip")}).GetBoolean());
    CountingMovie* movie = AttachedMovie(movieView);
    // The key packs red, green, blue and alpha from the high byte down: 10, 20 and 30 are 0A, 14
    // and 1E. The alpha is cut to a whole number and its low 16 bits are read as signed; a
    // negative result means no key. So 200.9 becomes 200 (C8), 40000 becomes -25536 and turns the
    // key off, and 65543 becomes 7.
    const struct {
        float alpha;
        bool keyed;
        u32 key;  // when keyed
    } cases[] = {
        {0, true, 0x0A141E00u},        // alpha byte 0
        {-1, false, 0},                // negative as 16 bits
        {200.9f, true, 0x0A141EC8u},   //
        {40000, false, 0},             // 0x9C40: negative as 16 bits
        {65536 + 7, true, 0x0A141E07}, // the low 16 bits are 7
    };
    for (const auto& c : cases) {
        // Keyed and unkeyed cases alternate on one movie, so a negative alpha must also remove the
        // key that the case before it set.
        host.Call(Slot::hud_setMovieTransparentColor, {m, N(10), N(20), N(30), N(c.alpha)});
        EXPECT_EQ(movie->HasTransparentColor(), c.keyed) << c.alpha;
        if (c.keyed) {
            EXPECT_EQ(movie->GetTransparentColor(), c.key) << c.alpha;
        }
    }
}

TEST_F(ScriptAPIHUDMedia, MapsByNameUnderThePackageFolders) {
    // Two maps share the last part of their name, so the pointer found on the label tells whether
    // the package folder was put in front.
    GFXPixelMap* packaged = static_cast<GFXPixelMap*>(New(GFXPixelMap::kResourceType, "A/B/pm"));
    GFXPixelMap* plain = static_cast<GFXPixelMap*>(New(GFXPixelMap::kResourceType, "pm"));
    Resource* renderMap = New(GFXRenderMap::kResourceType, "A/B/rm");
    // Without a running model the name is used as given.
    host.Call(Slot::hud_setPixelMap, {l, host.S("pm")});
    EXPECT_EQ(label->GetPixelMap(), plain);
    // One reference is the fixture's, kept in held, and the other is the label's.
    EXPECT_EQ(plain->GetRefCount(), 2) << "the factory's reference is given back";
    ASSERT_NE(dynamic_cast<GFXPixelMap*>(label->GetPixelMap()), nullptr);

    // Each call gives a new handle to the same map.
    const Value first = One(Slot::hud_getPixelMap, {l});
    const Value second = One(Slot::hud_getPixelMap, {l});
    ASSERT_EQ(first.type, Value::kTypeHandle);
    // Different words for one map: comparing handles does not tell whether two of them stand for
    // the same object, only resolving them does.
    EXPECT_NE(first.word, second.word);
    EXPECT_EQ(host.GetManager()->ResolveHandle(first)->object, plain);
    EXPECT_EQ(host.GetManager()->ResolveHandle(second)->object, plain);

    ai_probe::Reset();
    // The folder part of the model's name, "A/B/", is what goes in front of map names while this
    // model runs.
    AIModelInstance* running = host.Attach(user, "A/B/Probe");
    ASSERT_NE(running, nullptr);
    host.RunAs(running, [&] {
        Host::Scope inner(host);
        const Value c = host.H(kComponent, label);
        host.Call(Slot::hud_setPixelMap, {c, host.S("pm")});
        EXPECT_EQ(label->GetPixelMap(), packaged) << "under the package folder";
        // Neither "A/B/x/pm" nor "x/pm" was created, so this name fails with or without the
        // folder.
        host.Call(Slot::hud_setPixelMap, {c, host.S("x/pm")});
        EXPECT_EQ(label->GetPixelMap(), packaged) << "a name that does not load keeps the map";
        host.Call(Slot::hud_setPixelMap, {c, host.S("A/B/pm")});
        EXPECT_EQ(label->GetPixelMap(), packaged);
        host.Call(Slot::hud_setRenderMap, {c, host.S("rm")});
        EXPECT_EQ(label->GetRenderMap(), renderMap);
        // The getters return the full resource name with its folder, although the script set the
        // map as "rm".
        EXPECT_STREQ(One(Slot::hud_getRenderMapName, {c}).ToString(), "A/B/rm");
        EXPECT_STREQ(One(Slot::hud_getPixelMapName, {c}).ToString(), "A/B/pm");
    });

    // No name removes the map. Handles made before the handler ran ended
    // with it: a new one.
    const Value again = host.H(kComponent, label);
    // A boolean is not text and counts as no name, just like the empty string in the next call.
    host.Call(Slot::hud_setPixelMap, {again, Host::B(true)});
    host.Call(Slot::hud_setRenderMap, {again, host.S("")});
    EXPECT_EQ(label->GetPixelMap(), nullptr);
    EXPECT_EQ(label->GetRenderMap(), nullptr);
    // Without a map the getter gives nil instead of a handle, while the name getter gives empty
    // text.
    EXPECT_EQ(One(Slot::hud_getPixelMap, {again}).type, Value::kTypeNil);
    EXPECT_STREQ(One(Slot::hud_getPixelMapName, {again}).ToString(), "");
}
