/*
 * Checks the script functions for particle emitters and polygon trails against the live effect
 * instances behind them. Effects builds an object with two emitters and a trail, and its Run
 * advances them in fixed steps of a sixtieth of a second, so expected counts follow from a number
 * of frames. Script calls change an instance's settings or state; some results show at once and
 * others only after the next Run, and the tests rely on that difference. Where a test changes one
 * emitter alone, the other serves as the unchanged reference.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Six frames make the trail's section period of 0.1 s, and Run(60) is one second.
constexpr float kFrame = 1.0f / 60.0f;

// An object of the host with an sfx attribute holding two emitters of a
// small particle system that updates on the calling thread, and a trail.
class Effects {
public:
    // The host must outlive this object, because the host provides the Object whose attribute is
    // set up here.
    explicit Effects(Host& host) {
        system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
        // With updates on the calling thread, particle counts can be read as soon as Run returns.
        system->SetSynchronousUpdate(true);
        system->SetAutoStart(true);
        ribbon = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
        ribbon->SetAutoStart(true);
        ribbon->SetMaxSections(16);
        ribbon->SetSectionPeriod(0.1f);
        // With a section every 0.1 s and a life of 0.35 s only a few are alive together, far below
        // the limit of 16.
        ribbon->SetSectionLifeTime(0.35f);
        object = host.AddObject(5);
        object->CreateAttributes(Object::kAttributeSfx, false);
        sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
        first = sfx->AddParticleSystem(system);
        // The same system again, so both emitters behave alike as long as they are treated alike.
        second = sfx->AddParticleSystem(system);
        trail = sfx->AddPolygonTrail(ribbon);
    }
    // The attribute goes first, and the instances with it, while the system and the trail resource
    // they were made from are still held.
    ~Effects() {
        object->DestroyAttributes(Object::kAttributeSfx, false);
        system->Release();
        ribbon->Release();
    }
    // A copy would destroy the attribute and release both resources a second time.
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    // The transform is brought up to date before the effects in each step, so emitters and trail
    // work with the object's current place.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            object->GetTransform().Update();
            sfx->Update(kFrame);
        }
    }

    GFXParticleSystem* system = nullptr;
    GFXPolygonTrail* ribbon = nullptr;
    Object* object = nullptr;
    ObjectSfxAttributes* sfx = nullptr;
    // The three instances belong to the attribute; they are not released here and must not be used
    // once it is destroyed.
    GFXParticleSystemInstance* first = nullptr;
    GFXParticleSystemInstance* second = nullptr;
    GFXPolygonTrailInstance* trail = nullptr;
};

}  // namespace

TEST(ScriptAPISfx, FactorsAreClampedAsTheyAreStored) {
    struct Case {
        Slot set;
        Slot get;
        float given;
        float reads;
    };
    // The rate is held between 0 and 1. Life time has a floor of 0.0001 and speed and size a floor
    // of 0, while 3, 2 and 40 pass unchanged. NaN ends at the lower bound of its factor.
    const Case cases[] = {
        {Slot::sfx_setParticleEmitterRateFactorAt, Slot::sfx_getParticleEmitterRateFactorAt, 1.5f, 1.0f},
        {Slot::sfx_setParticleEmitterRateFactorAt, Slot::sfx_getParticleEmitterRateFactorAt, 0.25f, 0.25f},
        {Slot::sfx_setParticleEmitterRateFactorAt, Slot::sfx_getParticleEmitterRateFactorAt, -2.0f, 0.0f},
        {Slot::sfx_setParticleEmitterRateFactorAt, Slot::sfx_getParticleEmitterRateFactorAt, kNaN, 0.0f},
        {Slot::sfx_setParticleEmitterLifeTimeFactorAt, Slot::sfx_getParticleEmitterLifeTimeFactorAt, 0.0f, 0.0001f},
        {Slot::sfx_setParticleEmitterLifeTimeFactorAt, Slot::sfx_getParticleEmitterLifeTimeFactorAt, 3.0f, 3.0f},
        {Slot::sfx_setParticleEmitterLifeTimeFactorAt, Slot::sfx_getParticleEmitterLifeTimeFactorAt, kNaN, 0.0001f},
        {Slot::sfx_setParticleEmitterSpeedFactorAt, Slot::sfx_getParticleEmitterSpeedFactorAt, 2.0f, 2.0f},
        {Slot::sfx_setParticleEmitterSpeedFactorAt, Slot::sfx_getParticleEmitterSpeedFactorAt, -1.0f, 0.0f},
        {Slot::sfx_setParticleEmitterSizeFactorAt, Slot::sfx_getParticleEmitterSizeFactorAt, -1.0f, 0.0f},
        {Slot::sfx_setParticleEmitterSizeFactorAt, Slot::sfx_getParticleEmitterSizeFactorAt, 40.0f, 40.0f},
    };
    Host host;
    Effects fx(host);
    Host::Scope scope(host);
    const Value h = host.H(kObject, fx.object);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const auto set = host.Call(c.set, {h, Host::N(1), Host::N(c.given)});
        // A value out of range is clamped silently. NaN is logged and still stored as the lower
        // bound, unlike a non-finite translation, which changes nothing.
        EXPECT_EQ(set.log.size(), std::isnan(c.given) ? 1u : 0u) << "NaN is reported";
        EXPECT_FLOAT_EQ(Num(host.Call(c.get, {h, Host::N(1)})), c.reads);
    }
    // The last speed row gave -1, so the stored setting itself must be 0, not just the value the
    // getter reports.
    EXPECT_FLOAT_EQ(fx.second->GetSettings().speedFactor, 0.0f);
    EXPECT_FLOAT_EQ(fx.first->GetSettings().rateFactor, 1.0f) << "emitter 0 untouched";
}

// Getters answer their defaults for a missing handle, an object without
// effects and an index past the count.
TEST(ScriptAPISfx, InvalidEmittersReadDefaults) {
    Host host;
    Effects fx(host);
    Object* bare = host.AddObject(6);
    Host::Scope scope(host);
    // In order: an index past the two emitters, an object without effects, a null handle, and a
    // handle of another kind.
    const Value targets[][2] = {
        {host.H(kObject, fx.object), Host::N(2)},
        {host.H(kObject, bare), Host::N(0)},
        {Value::MakeHandle(0), Host::N(0)},
        {host.AnyOfKind(AIModelManager::kHandleUser), Host::N(0)},
    };
    for (const auto& t : targets) {
        for (Slot get : {Slot::sfx_getParticleEmitterSizeFactorAt, Slot::sfx_getParticleEmitterRateFactorAt,
                         Slot::sfx_getParticleEmitterLifeTimeFactorAt, Slot::sfx_getParticleEmitterSpeedFactorAt}) {
            // The default factor of 1 is neutral, not a sign of failure.
            EXPECT_EQ(Num(host.Call(get, {t[0], t[1]})), 1.0f);
        }
        const auto box = host.Call(Slot::sfx_getParticleEmitterBoundingBoxAt, {t[0], t[1]});
        ASSERT_EQ(box.count, 6);
        for (int i = 0; i < 6; ++i) {
            // The first three results are the lower corner and the last three the upper one.
            EXPECT_EQ(Num(box, i), i < 3 ? -9999.0f : 9999.0f);
        }
        EXPECT_EQ(Num(host.Call(Slot::sfx_getParticleEmitterAliveParticleCountAt, {t[0], t[1]})), 0.0f);
        EXPECT_FALSE(host.Call(Slot::sfx_isParticleEmitterBoundingBoxEnabledAt, {t[0], t[1]}).results[0].GetBoolean());
        // Has no result to check; it only has to return for each of these targets.
        host.Call(Slot::sfx_stopParticleEmitterAt, {t[0], t[1]});
    }
    EXPECT_EQ(Num(host.Call(Slot::sfx_getParticleEmitterCount, {host.H(kObject, fx.object)})), 2.0f);
    EXPECT_EQ(Num(host.Call(Slot::sfx_getPolygonTrailCount, {host.H(kObject, fx.object)})), 1.0f);
    EXPECT_EQ(Num(host.Call(Slot::sfx_getParticleEmitterCount, {host.H(kObject, bare)})), 0.0f);
}

TEST(ScriptAPISfx, StopStartAndPause) {
    Host host;
    Effects fx(host);
    Host::Scope scope(host);
    const Value h = host.H(kObject, fx.object);
    const auto live = [&](float index) {
        return Num(host.Call(Slot::sfx_getParticleEmitterAliveParticleCountAt, {h, Host::N(index)}));
    };
    // One frame is enough for the automatic start and its burst.
    fx.Run(1);
    const float burst = live(0);
    ASSERT_GT(burst, 8.0f) << "the system starts with a burst";

    host.Call(Slot::sfx_stopParticleEmitterAt, {h, Host::N(0)});
    EXPECT_EQ(live(0), 0.0f) << "at once";
    // Stopping emitter 0 must not touch emitter 1, which still has its full burst.
    EXPECT_EQ(live(1), burst);
    // Stop and start before the next update: a fresh start with the burst.
    host.Call(Slot::sfx_startParticleEmitterAt, {h, Host::N(0)});
    fx.Run(1);
    EXPECT_EQ(live(0), burst);

    // Stop, an update, start: emission resumes without a burst.
    host.Call(Slot::sfx_stopAllParticleEmitters, {h});
    fx.Run(1);
    EXPECT_EQ(live(0), 0.0f);
    host.Call(Slot::sfx_startAllParticleEmitters, {h});
    fx.Run(1);
    // One frame of normal emission yields fewer particles than the burst, so a smaller count shows
    // that there was none.
    EXPECT_LT(live(0), burst);
    EXPECT_LT(live(1), burst);

    // Paused: the particles die out and none come back.
    fx.Run(30);
    host.Call(Slot::sfx_pauseAllParticleEmitters, {h});
    float last = live(0);
    ASSERT_GT(last, 0.0f);
    // Gives the particles up to 20 seconds and stops early once none are left. The count may stay
    // level within a second but must not rise.
    for (int second = 0; second < 20 && last > 0.0f; ++second) {
        fx.Run(60);
        EXPECT_LE(live(0), last);
        last = live(0);
    }
    EXPECT_EQ(last, 0.0f);
    // One more second, to show that the emitter stays empty.
    fx.Run(60);
    EXPECT_EQ(live(0), 0.0f);
}

TEST(ScriptAPISfx, ParticlesAndKillBox) {
    Host host;
    Effects fx(host);
    Host::Scope scope(host);
    const Value h = host.H(kObject, fx.object);
    // Enabled before the first update, so that update already applies the default box.
    host.Call(Slot::sfx_setParticleEmitterBoundingBoxEnabledAt, {h, Host::N(0), Host::B(true)});
    EXPECT_TRUE(host.Call(Slot::sfx_isParticleEmitterBoundingBoxEnabledAt, {h, Host::N(0)}).results[0].GetBoolean());
    fx.Run(1);
    const u16 count = fx.first->GetParticleCount();
    // Emitter 1 ran the same frame without its box being touched, so equal counts mean that no
    // particle was lost to it.
    EXPECT_EQ(count, fx.second->GetParticleCount()) << "the default kill box removes nothing";
    ASSERT_GT(count, 0);

    // Refers into the instance's particle array and is read before the next Run changes it. Since
    // count is above 0, count - 1 is the last live particle.
    const ParticleRecord& p = fx.first->GetParticles()[count - 1];
    const auto position = host.Call(Slot::sfx_getParticlePositionAt, {h, Host::N(0), Host::N(count - 1)});
    ASSERT_EQ(position.count, 3);
    // Compared exactly: the position is handed over as stored, with no conversion in between.
    EXPECT_EQ(Num(position, 0), p.position.x);
    EXPECT_EQ(Num(position, 2), p.position.z);
    EXPECT_EQ(Num(host.Call(Slot::sfx_getParticleSizeAt, {h, Host::N(0), Host::N(count - 1)})), p.size);
    // Past the live count: nil, reported once.
    const auto past = host.Call(Slot::sfx_getParticlePositionAt, {h, Host::N(0), Host::N(count)});
    ASSERT_EQ(past.count, 3);
    EXPECT_EQ(past.results[0].type, Value::kTypeNil);
    EXPECT_EQ(past.log.size(), 1u);
    // 70000 does not fit into the 16 bits of the particle count, and such an index must still give
    // nil.
    EXPECT_EQ(host.Call(Slot::sfx_getParticleSizeAt, {h, Host::N(0), Host::N(70000)}).results[0].type, Value::kTypeNil);

    // A box the particles lie outside of empties the emitter.
    host.Call(Slot::sfx_setParticleEmitterBoundingBoxAt,
              {h, Host::N(0), Host::N(100), Host::N(100), Host::N(100), Host::N(101), Host::N(101), Host::N(101)});
    const auto box = host.Call(Slot::sfx_getParticleEmitterBoundingBoxAt, {h, Host::N(0)});
    // Result 0 is the lowest x and result 5 the highest z, the two ends of the six values.
    EXPECT_EQ(Num(box, 0), 100.0f);
    EXPECT_EQ(Num(box, 5), 101.0f);
    // Setting the box removes nothing by itself; the particles are dropped in the next update.
    fx.Run(1);
    EXPECT_EQ(fx.first->GetParticleCount(), 0);
    EXPECT_GT(fx.second->GetParticleCount(), 0);
}

TEST(ScriptAPISfx, EmitterPlacementGoesIntoTheObjectsSpace) {
    Host host;
    Effects fx(host);
    Object* parent = host.AddObject(4);
    Host::Scope scope(host);
    const Value h = host.H(kObject, fx.object);
    host.Call(Slot::object_setParent, {h, host.H(kObject, parent), Host::B(false)});
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, {0.0f, 1.0f, 0.0f}, 0.9f);
    parent->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    parent->GetTransform().SetTranslation({0.0f, 0.0f, 4.0f}, Transform::kSpaceParent);
    Quaternion own;
    // Turned about x while the parent turns about y. Such rotations do not commute, so undoing
    // them in the wrong order would fail the check.
    Quaternion::SetFromAxisAngle(own, {1.0f, 0.0f, 0.0f}, 0.4f);
    fx.object->GetTransform().SetRotation(own, Transform::kSpaceParent);
    fx.object->GetTransform().SetTranslation({1.0f, 0.0f, 0.0f}, Transform::kSpaceParent);

    // The world rotation given lands below both turns: turned back by the
    // object's own and its parent's rotation it is what was asked.
    host.Call(Slot::sfx_setParticleEmitterRotationAt,
              {h, Host::N(0), Host::N(10), Host::N(90), Host::N(-30), Host::N(0)});
    Quaternion asked;
    // Radians per degree: the script gives degrees, the quaternion takes radians.
    const float k = 0.017453292f;
    // The script's angles have the opposite sign to those of SetFromEulerAngles, hence 10, 90, -30
    // becomes -10, -90, 30.
    Quaternion::SetFromEulerAngles(asked, -10 * k, -90 * k, 30 * k);
    // A copy, because the multiplications below write into it.
    Quaternion back = fx.first->GetOffsetRotation();
    Quaternion::Multiply(back, back, own);
    Quaternion::Multiply(back, back, turn);
    // A quaternion and its negative are the same rotation, so the dot product of two unit
    // quaternions may be 1 or -1; only its size counts.
    const float dot = back.x * asked.x + back.y * asked.y + back.z * asked.z + back.w * asked.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
    // Local space: as given.
    host.Call(Slot::sfx_setParticleEmitterRotationAt,
              {h, Host::N(0), Host::N(10), Host::N(90), Host::N(-30), Host::N(2)});
    const Quaternion& local = fx.first->GetOffsetRotation();
    EXPECT_NEAR(std::fabs(local.x * asked.x + local.y * asked.y + local.z * asked.z + local.w * asked.w), 1.0f, 1e-5f);

    // A world point comes back to itself through the object's transform.
    fx.object->GetTransform().Update();
    host.Call(Slot::sfx_setParticleEmitterTranslationAt,
              {h, Host::N(1), Host::N(2), Host::N(3), Host::N(4), Host::N(0)});
    // Copied because LocalToGlobal converts the vector in place.
    Vector3 world = fx.second->GetOffsetPosition();
    fx.object->GetTransform().LocalToGlobal(world, true, true, true, true);
    EXPECT_NEAR(world.x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    EXPECT_NEAR(world.z, 4.0f, 1e-4f);
    // Non-finite values change nothing.
    const Vector3 kept = fx.second->GetOffsetPosition();
    host.Call(Slot::sfx_setParticleEmitterTranslationAt, {h, Host::N(1), Host::N(kNaN), Host::N(0), Host::N(0)});
    EXPECT_EQ(fx.second->GetOffsetPosition().x, kept.x);
}

TEST(ScriptAPISfx, TrailsStopPauseAndFollowTheObject) {
    Host host;
    Effects fx(host);
    Host::Scope scope(host);
    const Value h = host.H(kObject, fx.object);
    GFXPolygonTrailInstance* trail = fx.trail;

    // Pause without segments only sets paused.
    fx.Run(1);
    ASSERT_EQ(trail->GetLiveSectionCount(), 0);
    host.Call(Slot::sfx_pausePolygonTrailAt, {h, Host::N(0)});
    EXPECT_EQ(trail->GetFlags() & GFXPolygonTrailInstance::kFlagPaused, GFXPolygonTrailInstance::kFlagPaused);
    host.Call(Slot::sfx_startAllPolygonTrails, {h});
    EXPECT_EQ(trail->GetFlags() & GFXPolygonTrailInstance::kFlagPaused, 0u);

    // A point given in world space is stored in the object's and follows it.
    fx.object->GetTransform().SetTranslation({1.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    fx.object->GetTransform().Update();
    host.Call(Slot::sfx_setPolygonTrailFirstPointAt, {h, Host::N(0), Host::N(0), Host::N(0), Host::N(5), Host::N(0)});
    // The object stands at x = 1, so the world point (0, 0, 5) is stored as (-1, 0, 5).
    EXPECT_NEAR(trail->GetFirstPoint().x, -1.0f, 1e-5f);
    EXPECT_NEAR(trail->GetFirstPoint().z, 5.0f, 1e-5f);
    fx.object->GetTransform().SetTranslation({3.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    // A third of a second, long enough for several sections to be recorded at the new place.
    fx.Run(20);
    ASSERT_GT(trail->GetLiveSectionCount(), 1);
    // Sections lie in a ring, so the newest index wraps around: with a capacity of 16, first 14
    // and 4 live sections it is 17 % 16 = 1. The lambda returns a copy and looks the section up
    // anew on each call.
    const auto newest = [&] {
        return trail
            ->GetSections()[(trail->GetFirstSection() + trail->GetLiveSectionCount() - 1) % trail->GetCapacity()];
    };
    // The stored x of -1 plus the object's new x of 3 gives 2: the point has moved with the
    // object.
    EXPECT_NEAR(newest().pointA.x, 2.0f, 1e-4f);
    EXPECT_NEAR(newest().pointA.z, 5.0f, 1e-4f);

    // Pause closes the newest segment: it stays where it was and the
    // segments age out.
    host.Call(Slot::sfx_pauseAllPolygonTrails, {h});
    EXPECT_EQ(newest().closed, 1);
    const Vector3 head = newest().pointA;
    // A section that still followed the object would now move to x = 7.
    fx.object->GetTransform().SetTranslation({8.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    // 0.05 s is well within the 0.35 s life, so the closed section is still there to compare.
    fx.Run(3);
    EXPECT_EQ(newest().pointA.x, head.x);
    // Together with the 3 frames before, this makes 0.55 s, longer than any section lives, and the
    // pause records no new ones.
    fx.Run(30);
    EXPECT_EQ(trail->GetLiveSectionCount(), 0);

    // Stop removes the ribbon at once; a start grows a new one after one
    // recording interval.
    host.Call(Slot::sfx_startPolygonTrailAt, {h, Host::N(0)});
    // 0.2 s, two section periods, so there is a ribbon to remove.
    fx.Run(12);
    ASSERT_GT(trail->GetLiveSectionCount(), 0);
    host.Call(Slot::sfx_stopAllPolygonTrails, {h});
    // Read without a Run in between: the stop itself clears the sections.
    EXPECT_EQ(trail->GetLiveSectionCount(), 0);
    host.Call(Slot::sfx_startPolygonTrailAt, {h, Host::N(0)});
    fx.Run(1);
    EXPECT_EQ(trail->GetLiveSectionCount(), 0) << "the reset frame";
    // 5 / 60 s is about 0.083 s, still under the period of 0.1 s.
    fx.Run(5);
    EXPECT_EQ(trail->GetLiveSectionCount(), 0) << "within one interval";
    // Now 7 / 60 s, about 0.117 s, have passed since the reset frame: one period is complete and
    // the second is not, so there is exactly one section.
    fx.Run(2);
    EXPECT_EQ(trail->GetLiveSectionCount(), 1);
}
