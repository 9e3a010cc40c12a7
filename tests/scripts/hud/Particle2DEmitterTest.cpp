// Particle2DEmitter: the sprite pool that follows the live particles of
// the first emitter, the rebirth test that replays a sprite's animation,
// the start of the emitters and the end-of-frame flush.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "hud/Particle2DEmitter.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Drives the Particle2DEmitter model in a FlowModelHost whose particle slots are replaced by
// lambdas that read a vector the test fills. A test builds an EmitterHost, calls Start once to
// send onCreate and onStart, sets the particles and then calls Frame, which clears the trace and
// ticks once. The checks read the messages and slot calls of that last frame, and the sprites
// vector, which gains an entry whenever the model asks for a runtime object.
constexpr const char* kParticle2DEmitter = "Particle2DEmitter";

// An emitter object at (500, 300, 50) with three particle emitters whose
// first one's live particles (positions and sizes) the test sets; runtime
// objects are host objects made on request. A tile manager object stands
// by (it holds no tiles).
class EmitterHost {
public:
    // The replacement slots capture this, so an EmitterHost must stay where it was built: a copy's
    // slots would still read the first one's particles and sprites.
    EmitterHost() {
        // The ids 0x20 and 0x21 are 32 and 33 in decimal, so the traces show the emitter as o32
        // and the manager as o33.
        emitter = flow.AddSceneObject(0x20);
        manager = flow.AddSceneObject(0x21);
        flow.PlaceObject(emitter, 500, 300, 50);
        flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(3.0f);
            return 1;
        });
        flow.OverrideSlot(
            Slot::sfx_getParticleEmitterAliveParticleCountAt, [this](i32 count, const Value* a, Value* r) {
                // Only emitter 0 answers with the vector's size. The other two claim 99 live
                // particles, so a model that read or summed them would make too many sprites and
                // fail the size checks.
                r[0] = OVXX::N(count > 1 && a[1].ToNumber() == 0.0f ? static_cast<float>(particles.size()) : 99.0f);
                return 1;
            });
        flow.OverrideSlot(Slot::sfx_getParticlePositionAt, [this](i32 count, const Value* a, Value* r) {
            // The third argument is the particle's index in the vector; an index past its end, or
            // a missing one on an empty vector, gives zeros instead of reading out of bounds.
            const size_t i = count > 2 ? static_cast<size_t>(a[2].ToNumber()) : 0;
            for (int k = 0; k < 3; ++k) {
                r[k] = OVXX::N(i < particles.size() ? particles[i][k] : 0.0f);
            }
            return 3;
        });
        flow.OverrideSlot(Slot::sfx_getParticleSizeAt, [this](i32 count, const Value* a, Value* r) {
            const size_t i = count > 2 ? static_cast<size_t>(a[2].ToNumber()) : 0;
            r[0] = OVXX::N(i < particles.size() ? particles[i][3] : 0.0f);
            return 1;
        });
        flow.TraceSlots({Slot::sfx_setParticleEmitterSpeedFactorAt, Slot::sfx_startAllParticleEmitters,
                         Slot::application_flushEvents, Slot::scene_createRuntimeObject});
        flow.OverrideSlot(Slot::sfx_setParticleEmitterSpeedFactorAt, [](i32, const Value*, Value*) { return 0; });
        flow.OverrideSlot(Slot::sfx_startAllParticleEmitters, [](i32, const Value*, Value*) { return 0; });
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32, const Value*, Value* r) {
            // The id comes from the number of sprites made so far, so it must be worked out before
            // the push_back: the first sprite is 0x1000, the second 0x1001. Nothing is taken out
            // of sprites, so no id comes twice.
            Object* made = flow.AddSceneObject(0x1000 + static_cast<u32>(sprites.size()));
            sprites.push_back(made);
            r[0] = flow.Host().H(AIModelManager::kHandleObject, made);
            return 1;
        });
        // The host's objects take compiled models through the host.
        flow.OverrideSlot(Slot::object_addAIModel, [this](i32 count, const Value* a, Value* r) {
            // The first argument is a handle that must be resolved to the object. A missing
            // argument, an unknown handle or a failed attach all end in a false result, and no
            // null pointer is followed.
            const HandleEntry* entry = count > 1 ? flow.Host().GetManager()->ResolveHandle(a[0]) : nullptr;
            Object* object = entry != nullptr ? static_cast<Object*>(entry->object) : nullptr;
            const char* model = count > 1 ? a[1].ToString() : nullptr;
            r[0] = OVXX::B(object != nullptr && model != nullptr && flow.Attach(model, object) != nullptr);
            return 1;
        });
        // The model is attached after the replacements are set, so whatever it calls from its
        // first tick on meets them.
        flow.Attach(kParticle2DEmitter, emitter);
        flow.Tick();
    }

    // onCreate (factor 1) and onStart; the state is entered.
    void Start() {
        flow.SendTo(emitter, kParticle2DEmitter, "onCreate",
                    {Arg::ObjectRef(manager), Arg::Text("Spark"), Arg::Number(1)});
        flow.SendTo(emitter, kParticle2DEmitter, "onStart", {Arg::Text("Burst")});
        flow.Flush();
        flow.Flush();
    }
    // One frame of dt; the trace holds that frame only.
    void Frame(float dt) {
        flow.ClearTrace();
        flow.Tick(dt);
    }
    // Matches by substring and keeps trace order, so a handler name that starts another one's name
    // would collect both.
    Texts Sent(const std::string& handler) {
        Texts sent;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find("SpriteAI." + handler) != std::string::npos) {
                sent.push_back(line);
            }
        }
        return sent;
    }
    // Particles spread along x at y 300 (by the emitter on y), z 0.
    void Spread(size_t count) {
        particles.clear();
        for (size_t i = 0; i < count; ++i) {
            // Particle i stands at x = 100 * i, so the third is at 200; its size 4 is what the
            // scale check in the pool test builds on.
            particles.push_back({100.0f * static_cast<float>(i), 300.0f, 0.0f, 4.0f});
        }
    }
    std::string O(size_t sprite) const { return "o" + std::to_string(sprites.at(sprite)->GetID()); }
    size_t Logged(const std::string& part) {
        size_t count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    Object* emitter = nullptr;
    Object* manager = nullptr;
    std::vector<Object*> sprites;
    // The index in this vector is the particle index that the slots receive.
    std::vector<std::array<float, 4>> particles;  // x, y, z, size
};

}  // namespace

TEST(Particle2DStart, HidesTheObjectSetsEverySpeedFactorAndStartsAll) {
    EmitterHost host;
    // Adds to the slots traced by the constructor. It comes before Start, because the object is
    // hidden during start-up.
    host.flow.TraceSlots({Slot::object_setVisible});
    host.Start();
    EXPECT_EQ(host.flow.StateOf(host.emitter, kParticle2DEmitter), "running");
    EXPECT_EQ(host.flow.TraceTexts("call object.setVisible"), Texts{"call object.setVisible(o32, b:0)"});
    // Factor 1 from onCreate goes to each of the three emitters by index, and the start comes
    // after the last of them.
    EXPECT_EQ(host.flow.TraceTexts("call sfx."), (Texts{"call sfx.setParticleEmitterSpeedFactorAt(o32, n:0, n:1)",
                                                        "call sfx.setParticleEmitterSpeedFactorAt(o32, n:1, n:1)",
                                                        "call sfx.setParticleEmitterSpeedFactorAt(o32, n:2, n:1)",
                                                        "call sfx.startAllParticleEmitters(o32)"}));
    // No live particle: no sprite, and a flush ends the frame.
    host.Frame(0.1f);
    EXPECT_TRUE(host.sprites.empty());
    const Texts trace = host.flow.TraceTexts();
    // Stops here on an empty trace, since back() on an empty vector is undefined.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "call application.flushEvents()");
}

TEST(Particle2DPool, GrowsToTheLiveCountAndHidesTheRest) {
    EmitterHost host;
    host.Start();
    host.Spread(3);
    host.Frame(0.1f);
    ASSERT_EQ(host.sprites.size(), 3u) << "exactly the live count";
    EXPECT_EQ(host.Sent("onCreate"), (Texts{"send " + host.O(0) + " SpriteAI.onCreate(o33, s:Spark)",
                                            "send " + host.O(1) + " SpriteAI.onCreate(o33, s:Spark)",
                                            "send " + host.O(2) + " SpriteAI.onCreate(o33, s:Spark)"}));
    // Only y matches: x is 0, 100 and 200 against the emitter's 500, so being near on a single
    // axis is enough for a new sprite to play.
    EXPECT_EQ(host.Sent("onPlayAnimation").size(), 3u) << "every first particle lies by the emitter on y";
    EXPECT_EQ(host.flow.StateOf(host.sprites[0], "SpriteAI"), "Idle") << "the sprites carry SpriteAI";
    const std::array<float, 3> at = host.flow.PositionOf(host.sprites[2]);
    EXPECT_FLOAT_EQ(at[0], 200.0f);
    EXPECT_FLOAT_EQ(at[1], 300.0f);
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        const std::vector<float> scale =
            host.flow.Host()
                .Call(Slot::object_getScale, {host.flow.Host().H(AIModelManager::kHandleObject, host.sprites[2])})
                .Numbers();
        // Particle size 4 gives scale 8 on all three axes, twice the size.
        EXPECT_EQ(scale, (std::vector<float>{8, 8, 8}));
    }
    // 10, then 4: sprites 4-9 are hidden every frame; back to 10 makes none.
    host.Spread(10);
    // The three sprites at hand are kept and only the seven missing ones are made.
    host.Frame(0.1f);
    ASSERT_EQ(host.sprites.size(), 10u);
    host.Spread(4);
    for (int frame = 0; frame < 2; ++frame) {
        host.Frame(0.1f);
        Texts hidden;
        for (size_t i = 4; i < 10; ++i) {
            hidden.push_back("send " + host.O(i) + " SpriteAI.onSetVisible(b:0)");
        }
        EXPECT_EQ(host.Sent("onSetVisible"), hidden) << frame;
    }
    host.Spread(10);
    host.Frame(0.1f);
    EXPECT_EQ(host.sprites.size(), 10u);
    // Sprites taken back into use get no onSetVisible at all, not even one with true.
    EXPECT_EQ(host.Sent("onSetVisible"), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("call scene.createRuntimeObject"), Texts{});
    // No live particle hides the whole pool, every frame.
    host.Spread(0);
    host.Frame(0.1f);
    EXPECT_EQ(host.Sent("onSetVisible").size(), 10u);
    host.Frame(0.1f);
    EXPECT_EQ(host.Sent("onSetVisible").size(), 10u);
}

TEST(Particle2DRebirth, OnlyAJumpByTheEmitterReplaysTheAnimation) {
    // Threshold at factor 1 and dt 0.1: 3.2 units.
    struct Row {
        const char* what;
        std::array<float, 4> from, to;
        float dt;
        bool replays;
    };
    // The first row moves 3 on x and 2 on y. Each is under 3.2, but the straight distance is about
    // 3.6, so the row also tells a test per axis from one by distance. In the fourth row only y,
    // 301 against 300, is by the emitter. The last row repeats the jump of the third with dt 0.
    const std::vector<Row> rows = {
        {"slow move by the emitter", {500, 300, 0, 1}, {503, 302, 0, 1}, 0.1f, false},
        {"jump far from the emitter", {500, 300, 0, 1}, {100, 100, 0, 1}, 0.1f, false},
        {"jump back by the emitter, all axes", {100, 100, 400, 1}, {500, 300, 50, 1}, 0.1f, true},
        {"jump back, one axis by the emitter", {100, 100, 400, 1}, {900, 301, 900, 1}, 0.1f, true},
        {"paused frame", {100, 100, 400, 1}, {500, 300, 50, 1}, 0.0f, false},
    };
    for (const Row& row : rows) {
        // A new host for each row, so that no sprite keeps a position from the row before.
        EmitterHost host;
        host.Start();
        host.particles = {row.from};
        // This frame makes the sprite and may itself play the animation, as from can lie by the
        // emitter. The next Frame clears the trace, so that play is not counted.
        host.Frame(0.1f);
        ASSERT_EQ(host.sprites.size(), 1u) << row.what;
        host.particles = {row.to};
        host.Frame(row.dt);
        EXPECT_EQ(host.Sent("onPlayAnimation"),
                  row.replays ? Texts{"send " + host.O(0) + " SpriteAI.onPlayAnimation(s:Burst, n:2)"} : Texts{})
            << row.what;
    }
}

TEST(Particle2DPool, AtMost256SpritesWithOneWarning) {
    EmitterHost host;
    host.Start();
    // 300 particles are 44 more than the pool may hold, and the two frames over the limit show
    // that the warning is not repeated.
    host.Spread(300);
    host.Frame(0.1f);
    host.Frame(0.1f);
    EXPECT_EQ(host.sprites.size(), static_cast<size_t>(Particle2DEmitter::kMaxSprites));
    EXPECT_EQ(host.Logged("More live particles than sprites allowed"), 1u);
    host.flow.SweepHandlers(kParticle2DEmitter, Particle2DEmitter::GetHandlers(), host.emitter);
}

TEST(Particle2DStart, TablesAreComplete) {
    ExpectModelTables<Particle2DEmitter>({2, 2, 6});
}
