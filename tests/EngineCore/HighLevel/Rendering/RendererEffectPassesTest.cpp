// The effect passes on a recording device: curve levels, the trail and
// particle pass state, each particle draw's arguments in order, the far
// and near halves, and when particles get a copy of the frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/ShapeCurve.h"
#include "support/RendererFakeDevices.h"

namespace {

using renderer_fakes::EffectRecordingDevice;

// Here the device and renderer are plain members, and no kernel is started. The tests call the
// draw methods directly and compare the strings the device noted in calls.
class EffectPasses : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.device = &device;
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        // These two distances come back as near=0.5 far=300 in the text of the particle begin
        // call.
        lens->SetNearClipDistance(0.5f);
        lens->SetFarClipDistance(300.0f);
        system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        for (GFXParticleSystemInstance* e : emitters) {
            GFXParticleSystemInstance::Destroy(e);
        }
        for (GFXPolygonTrailInstance* t : trails) {
            MEM_DELETE(t);
        }
        for (Object* o : made) {
            o->Release();
        }
        camera->Release();
        system->Release();
        for (Array<DrawItem>* list : {&renderer.farParticleItems, &renderer.nearParticleItems, &renderer.farTrailItems,
                                      &renderer.nearTrailItems}) {
            list->Clear(true);
        }
        renderer.curveItems.Clear(true);
    }

    // An object at a global position. The hierarchy is updated at once so that its matrix already
    // holds the translation when a pass reads it; TearDown releases the object.
    Object* Thing(const Vector3& at) {
        Object* o = factory.CreateObject(0, 0);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        made.push_back(o);
        return o;
    }
    // An item for a new emitter of the shared system. The emitter is also kept in emitters, which
    // TearDown uses to destroy it, so a test can drop the item freely.
    DrawItem Particles(Object* object, float opacity) {
        auto* e = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
        e->SetParticleSystem(system);
        emitters.push_back(e);
        return {0, 0, 0, object, nullptr, e, 0, 0.0f, 0.0f, opacity};
    }
    // A trail item without an object; the trail itself is deleted through trails in TearDown.
    DrawItem Trail(float opacity) {
        auto* t = MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
        trails.push_back(t);
        return {0, 0, 0, nullptr, nullptr, t, 0, 0.0f, 0.0f, opacity};
    }

    EffectRecordingDevice device;
    // Declared after the device it points to, so it is destroyed first.
    Renderer renderer;
    ObjectFactory factory;
    Object* camera = nullptr;
    GFXParticleSystem* system = nullptr;
    // These three vectors own what the draw lists merely point to. Clearing a list between rounds
    // of a test therefore frees no emitter, trail or object.
    std::vector<GFXParticleSystemInstance*> emitters;
    std::vector<GFXPolygonTrailInstance*> trails;
    std::vector<Object*> made;
};

TEST_F(EffectPasses, CurveLevelIs32TimesSizeWithHalvesRoundedDown) {
    struct Case {
        float size;
        u32 level;
    };
    // The level is size times 32, rounded to the nearest whole number with halves going down:
    // 0.515625 gives 16.5 and so 16, while 0.53125 gives exactly 17. The sizes are exact in
    // binary, so the 16.5 case is a true half.
    const Case cases[] = {{0.5f, 16}, {1.0f, 32}, {0.515625f, 16}, {0.53125f, 17}, {0.0f, 0}};
    ShapeCurve curve;
    curve.SetStartColor(0x11223344);
    Object* o = Thing({1, 2, 3});
    for (const Case& c : cases) {
        // The list is emptied each round so that a single curve is drawn: begin, curve, end make
        // the three calls, and the curve is at index 1.
        renderer.curveItems.Clear(false);
        renderer.curveItems.Add(CurveItem{0, o, &curve, c.size, 0.75f});
        device.calls.clear();
        renderer.DrawCurves(camera, true);
        ASSERT_EQ(device.calls.size(), 3u);
        EXPECT_EQ(device.calls[1], "curve 11223344 level=" + std::to_string(c.level) + " switch=0 opacity=0.75")
            << "size " << c.size;
    }
    // The rounding helper on its own, with the value from the third case. Ordinary rounding away
    // from zero would give 17.
    EXPECT_EQ(Math::RoundHalfDown(16.5f), 16.0f);
}

TEST_F(EffectPasses, CurvesNeedAListAndASuccessfulBegin) {
    // With an empty list the pass is not even begun.
    renderer.DrawCurves(camera, true);
    EXPECT_TRUE(device.calls.empty());
    ShapeCurve curve;
    renderer.curveItems.Add(CurveItem{0, Thing({0, 0, 0}), &curve, 1.0f, 1.0f});
    // The device still notes the begin call but reports failure. The list then has to be left
    // undrawn, and no end call may follow a begin that failed.
    device.beginResult = false;
    renderer.DrawCurves(camera, true);
    EXPECT_EQ(device.calls, std::vector<std::string>{"begin curves"});
}

TEST_F(EffectPasses, ParticleDrawArgumentsInOrder) {
    // Settings that differ from one another, so that swapped arguments show up in the text:
    // columns and rows, for example, must come out as 4x2 and not 2x4.
    system->SetAdditive(true);
    system->SetHorizontal(true);
    system->SetStretchByVelocity(true);
    system->SetFrameColumns(4);
    system->SetFrameRows(2);
    system->SetSoftFadeDistance(3.0f);
    renderer.nearParticleItems.Add(Particles(Thing({0, 0, 0}), 0.5f));
    renderer.DrawNearEffects(camera, false);
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0], "begin particles frame=0 near=0.5 far=300 distortion=0");
    // The opacity of 0.5 comes from the draw item, while the soft distance of 3 and the 4x2 frames
    // come from the system.
    EXPECT_EQ(device.calls[1],
              "particles count=0 texture=0 flags=10 opacity=0.5 horizontal=1 option51=0 velocity=01 soft=3 "
              "frames=4x2");
    EXPECT_EQ(device.calls[2], "end particles");
    // Depth writes are expected to be off after the pass has ended.
    EXPECT_EQ(device.DepthWriteEnabled, 0);
}

TEST_F(EffectPasses, Option51SwitchOnlyForSystemsWithAnAmount) {
    struct Case {
        float amount;
        bool option;
        bool expected;
    };
    // Both conditions have to hold: a system with amount 0 stays off although the renderer's
    // switch is on, and an amount of 0.5 stays off when the switch is off.
    for (const Case& c : {Case{0.0f, true, false}, Case{0.5f, true, true}, Case{0.5f, false, false}}) {
        system->SetRotationSpeed(c.amount);
        renderer.SetParticleOption51(c.option);
        renderer.nearParticleItems.Clear(false);
        renderer.nearParticleItems.Add(Particles(Thing({0, 0, 0}), 1.0f));
        device.calls.clear();
        renderer.DrawNearEffects(camera, true);
        ASSERT_EQ(device.calls.size(), 3u);
        EXPECT_NE(device.calls[1].find(c.expected ? "option51=1" : "option51=0"), std::string::npos)
            << c.amount << " " << c.option;
    }
}

// The object sits at (5, 6, 7). A system in local space must be drawn with that translation in its
// world matrix, and one in global space with none, even though its item names the same object.
TEST_F(EffectPasses, ObjectMatricesOnlyForObjectSpaceSystems) {
    Object* o = Thing({5, 6, 7});
    for (bool local : {false, true}) {
        system->SetLocalSpace(local);
        renderer.farParticleItems.Clear(false);
        renderer.farParticleItems.Add(Particles(o, 1.0f));
        // Emptied for each round, so index 0 is the matrix of the draw that follows.
        device.worlds.clear();
        renderer.DrawFarEffects(camera, true);
        ASSERT_EQ(device.worlds.size(), 1u);
        // Elements 12 and 14 are the x and z translation.
        EXPECT_FLOAT_EQ(device.worlds[0].m[12], local ? 5.0f : 0.0f);
        EXPECT_FLOAT_EQ(device.worlds[0].m[14], local ? 7.0f : 0.0f);
    }
}

TEST_F(EffectPasses, TrailsThenParticlesPerHalfAndEmptyListsDrawNothing) {
    renderer.DrawFarEffects(camera, true);
    EXPECT_TRUE(device.calls.empty()) << "an empty far half draws nothing";

    // Both items are in near lists, so the far half must still draw nothing and leave them to
    // DrawNearEffects.
    renderer.nearTrailItems.Add(Trail(0.25f));
    renderer.nearParticleItems.Add(Particles(Thing({0, 0, 0}), 1.0f));
    renderer.DrawFarEffects(camera, true);
    EXPECT_TRUE(device.calls.empty());
    renderer.DrawNearEffects(camera, true);
    // Two passes of begin, draw and end, with the whole trail pass before the particle pass.
    ASSERT_EQ(device.calls.size(), 6u);
    EXPECT_EQ(device.calls[0], "begin trails depth=1/0");
    EXPECT_EQ(device.calls[1], "trail opacity=0.25");
    EXPECT_EQ(device.calls[2], "end trails");
    EXPECT_EQ(device.calls[3].rfind("begin particles", 0), 0u);
}

TEST_F(EffectPasses, FailedBeginSkipsTheList) {
    renderer.farTrailItems.Add(Trail(1.0f));
    renderer.farParticleItems.Add(Particles(Thing({0, 0, 0}), 1.0f));
    device.beginResult = false;
    renderer.DrawFarEffects(camera, true);
    // The two calls are the begin of the trails and the begin of the particles. A failed trail
    // pass does not stop the particle pass from being tried, and neither list is drawn or ended.
    EXPECT_EQ(device.calls.size(), 2u);
}

TEST_F(EffectPasses, NoFrameTextureWithoutOption34OrOutsideTheMainView) {
    // Without a render target there is never a copy; the switch is read
    // only in the main view.
    renderer.nearParticleItems.Add(Particles(Thing({0, 0, 0}), 1.0f));
    for (bool option : {false, true}) {
        for (bool mainView : {false, true}) {
            renderer.SetParticlesUseFrameTexture(option);
            device.calls.clear();
            renderer.DrawNearEffects(camera, mainView);
            ASSERT_FALSE(device.calls.empty());
            // "begin particles " is 16 characters long, so the flag must stand right behind it. On
            // failure the two printed digits are the switch and the view, in that order.
            EXPECT_EQ(device.calls[0].find("frame=0"), 16u) << option << mainView;
        }
    }
}

}  // namespace
