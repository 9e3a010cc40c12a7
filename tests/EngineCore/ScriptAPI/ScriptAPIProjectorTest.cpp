/*
 * Calls the projector script functions through a script host and compares their results with the
 * state of the object's projector attributes. The tests share a fixture with two objects: `lamp`
 * carries projector attributes, while `plain` has none and shows what the getters answer in that
 * case. Maps load by name, and only names a test has passed to `maps.Allow` load as movies. Each
 * test opens a host scope before its first script call.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/MapResourceDoubles.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A movie that loads when its name is present and keeps a frame number:
// playing advances it, a requested rewind takes it back to 0 first.
class Movie : public MOVMovie {
public:
    bool Load() override { return map_doubles::MapResourceScope::present.count(GetName().GetText()) > 0; }
    // One frame of playback.
    void Advance() {
        if ((GetMovieFlags() & kFlagNotStarted) != 0) {
            Play();
        }
        // The rewind is handled before the frame is counted, so a restarted movie shows 1 after
        // one step. While the movie is paused the request stays pending and `frame` keeps its old
        // value.
        if (IsRewindRequested() && !IsPaused()) {
            frame = 0;
            ClearMovieFlags(kFlagRewind);
        }
        if (!IsPaused()) {
            ++frame;
        }
    }
    int frame = 0;
};

// Registered in SetUp for the movie type, so that a movie map is really a `Movie` and the cast in
// the movie test is valid.
Resource* MakeMovie() {
    return MEM_NEW(kMemoryTagResources, Movie);
}

class ScriptAPIProjector : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(MOVMovie::kType, &MakeMovie);
        lamp = factory.CreateObject(Object::kAttributeProjector, 0);
        plain = factory.CreateObject(0, 0);
    }
    // Runs before the fixture's members are destroyed, so both objects are released while the
    // factory still exists.
    void TearDown() override {
        lamp->Release();
        plain->Release();
    }
    ObjectProjectorAttributes* Attr() const {
        return static_cast<ObjectProjectorAttributes*>(lamp->GetAttributes(Object::kAttributeProjector));
    }
    // Puts the object's handle in front of the arguments: `{"spot", 1}` reaches the script
    // function as handle, "spot", 1. The vector is taken by value, so the insertion changes only
    // this copy.
    Host::CallResult Call(Slot slot, ::Object* o, std::vector<Value> arguments = {}) {
        arguments.insert(arguments.begin(), host.H(AIModelManager::kHandleObject, o));
        return host.Call(slot, arguments);
    }
    float Number(Slot slot, ::Object* o) { return Call(slot, o).results[0].GetNumber(); }
    void SetMap(const Value& name, float type) { Call(Slot::projector_setMap, lamp, {name, Host::N(type)}); }

    Host host;
    map_doubles::MapResourceScope maps;
    ObjectFactory factory;
    ::Object* lamp = nullptr;
    ::Object* plain = nullptr;
};

}  // namespace

TEST_F(ScriptAPIProjector, FrustumSettingsClampAndRebuildTheProjection) {
    Host::Scope scope(host);
    struct Case {
        Slot setter;
        Slot getter;
        float in;
        float stored;
    };
    // The rows run in order on one object. NaN falls to the lower limit for the field of view and
    // the near distance, but leaves the far distance at the -5 stored by the row before it. Angles
    // are passed in degrees and limited in radians: 720 degrees is about 12.57, is cut to
    // 6.2831855 and reads back as 360.
    const Case cases[] = {
        {Slot::projector_setFieldOfView, Slot::projector_getFieldOfView, 0, 0.001f * 57.29578f},
        {Slot::projector_setFieldOfView, Slot::projector_getFieldOfView, kNaN, 0.001f * 57.29578f},
        {Slot::projector_setFieldOfView, Slot::projector_getFieldOfView, 720, 6.2831855f * 57.29578f},
        {Slot::projector_setMinClipDistance, Slot::projector_getMinClipDistance, 0, 0.001f},
        {Slot::projector_setMinClipDistance, Slot::projector_getMinClipDistance, -5, 0.001f},
        {Slot::projector_setMinClipDistance, Slot::projector_getMinClipDistance, kNaN, 0.001f},
        {Slot::projector_setMinClipDistance, Slot::projector_getMinClipDistance, 2, 2},
        {Slot::projector_setMaxClipDistance, Slot::projector_getMaxClipDistance, -5, -5},
        {Slot::projector_setMaxClipDistance, Slot::projector_getMaxClipDistance, kNaN, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Call(c.setter, lamp, {Host::N(c.in)});
        EXPECT_FLOAT_EQ(Number(c.getter, lamp), c.stored);
    }
    EXPECT_EQ(Attr()->GetFieldOfView(), 6.2831855f);
    // The table left the far distance at -5, so it is set beyond the near distance of 2 before
    // projections are compared.
    Call(Slot::projector_setMaxClipDistance, lamp, {Host::N(40)});
    Call(Slot::projector_setFieldOfView, lamp, {Host::N(90)});
    // A copy, so the matrix for 90 degrees is still there to compare after the change to 45.
    const Matrix44 projection = Attr()->GetProjection();
    Call(Slot::projector_setFieldOfView, lamp, {Host::N(45)});
    EXPECT_NE(Attr()->GetProjection().m[0], projection.m[0]);
    EXPECT_EQ(Number(Slot::projector_getFieldOfView, plain), 0.0f);
}

TEST_F(ScriptAPIProjector, ColourAndOpacityKeepEachOther) {
    Host::Scope scope(host);
    EXPECT_EQ(Attr()->GetColor(), 0x7F7F7FFFu);
    // Opacity is the lowest byte of the colour: 0.5 * 255 is 127.5, stored as 0x7F. The white set
    // next fills the three upper bytes and must leave that one alone.
    Call(Slot::projector_setOpacity, lamp, {Host::N(0.5f)});
    Call(Slot::projector_setColor, lamp, {Host::N(1), Host::N(1), Host::N(1)});
    EXPECT_EQ(Attr()->GetColor(), 0xFFFFFF7Fu);
    // Channels are limited to 0..1 and NaN counts as 0, which gives the bytes 00, FF and 00. An
    // opacity of 12 becomes 1, the final FF.
    Call(Slot::projector_setColor, lamp, {Host::N(-3), Host::N(1e30f), Host::N(kNaN)});
    Call(Slot::projector_setOpacity, lamp, {Host::N(12)});
    EXPECT_EQ(Attr()->GetColor(), 0x00FF00FFu);
    EXPECT_EQ(Number(Slot::projector_getOpacity, lamp), 1.0f);
    const Host::CallResult none = Call(Slot::projector_getColor, plain);
    ASSERT_EQ(none.count, 3);
    EXPECT_EQ(none.results[1].GetNumber(), 0.0f);
}

TEST_F(ScriptAPIProjector, MapsLoadByNameKeepOneReferenceAndSurviveFailures) {
    maps.Allow("spot");
    maps.Allow("mask");
    Host::Scope scope(host);
    SetMap(host.S("spot"), 1);
    Resource* spot = Attr()->GetMap();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(Attr()->GetMapKind(), ObjectProjectorAttributes::kMapTexture);
    EXPECT_EQ(spot->GetRefCount(), 1);
    // The test's own reference keeps `spot` valid once the projector drops it. From here a count
    // of 2 means projector and test, and 1 means the test alone.
    spot->AddRef();

    // The same again, types 0 and 6, a name that does not load and an
    // unsafe one keep the map and its count.
    SetMap(host.S("spot"), 1);
    // "mask" is a name that loads, so only the type can be the reason for refusing these two
    // calls.
    SetMap(host.S("mask"), 0);
    SetMap(host.S("mask"), 6);
    SetMap(host.S("absent"), 1);
    SetMap(host.S("../mask"), 5);
    EXPECT_EQ(Attr()->GetMap(), spot);
    EXPECT_EQ(spot->GetRefCount(), 2);

    // A pixel map replaces it (261 is type 5); "" and nil clear whatever
    // the type.
    SetMap(host.S("mask"), 261);
    // Only the low byte of the type counts: 261 - 256 = 5.
    EXPECT_EQ(Attr()->GetMapKind(), ObjectProjectorAttributes::kMapPixelMap);
    EXPECT_EQ(spot->GetRefCount(), 1);
    EXPECT_EQ(Attr()->GetMap()->GetRefCount(), 1);
    SetMap(host.S(""), 9);
    EXPECT_EQ(Attr()->GetMap(), nullptr);
    EXPECT_EQ(Attr()->GetMapKind(), ObjectProjectorAttributes::kMapNone);
    // A map is set again so that nil has something to clear.
    SetMap(host.S("spot"), 1);
    SetMap(Host::Nil(), 1);
    EXPECT_EQ(Attr()->GetMap(), nullptr);
    spot->Release();
}

TEST_F(ScriptAPIProjector, MovieControlsPauseContinueAndStopRestart) {
    maps.Allow("film");
    Host::Scope scope(host);
    // Not a movie: the controls do nothing.
    Call(Slot::projector_playMapMovie, lamp);
    SetMap(host.S("film"), 4);
    ASSERT_EQ(Attr()->GetMapKind(), ObjectProjectorAttributes::kMapMovie);
    Movie* movie = static_cast<Movie*>(Attr()->GetMap());
    for (int i = 0; i < 3; ++i) {
        movie->Advance();
    }
    Call(Slot::projector_pauseMapMovie, lamp);
    movie->Advance();
    EXPECT_EQ(movie->frame, 3);
    Call(Slot::projector_playMapMovie, lamp);
    movie->Advance();
    EXPECT_EQ(movie->frame, 4);
    // Stopping also pauses, so the next step leaves `frame` at 4. Playing then lets the rewind
    // through: back to 0, then counted to 1. After a mere pause the count went on from 3 to 4.
    Call(Slot::projector_stopMapMovie, lamp);
    movie->Advance();
    EXPECT_EQ(movie->frame, 4);
    Call(Slot::projector_playMapMovie, lamp);
    movie->Advance();
    EXPECT_EQ(movie->frame, 1);
}

TEST_F(ScriptAPIProjector, LayersAddressSixteenBits) {
    Host::Scope scope(host);
    const auto affected = [&](float layer) {
        const Host::CallResult r = Call(Slot::projector_isLayerAffected, lamp, {Host::N(layer)});
        EXPECT_EQ(r.results[0].type, Value::kTypeBoolean);
        return r.results[0].GetBoolean();
    };
    EXPECT_TRUE(affected(0));
    EXPECT_FALSE(affected(1));
    // A string counts as true here. Layer 15 is the top bit, 0x8000; layer 16 lies outside the
    // mask and changes nothing. Clearing layer 0, which was set from the start, leaves 0x8000
    // alone.
    Call(Slot::projector_setAffectedLayer, lamp, {Host::N(15), host.S("yes")});
    Call(Slot::projector_setAffectedLayer, lamp, {Host::N(16), Host::B(true)});
    Call(Slot::projector_setAffectedLayer, lamp, {Host::N(0), Host::B(false)});
    EXPECT_EQ(Attr()->GetLayerMask(), 0x8000);
    EXPECT_FALSE(affected(16));
    EXPECT_FALSE(Call(Slot::projector_isLayerAffected, plain, {Host::N(0)}).results[0].GetBoolean());
}
