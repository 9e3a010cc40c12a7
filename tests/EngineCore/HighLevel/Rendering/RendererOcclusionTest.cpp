// Occlusion queries on a fake query device: hidden counts against the
// threshold, deferred results, the size limit, the shuffled order, a device
// that runs out of queries; on the real driver nothing is ever hidden. And
// the screen overlay's settings.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Rendering/RendererScreenOverlay.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "support/GraphicsDoubles.h"
#include "support/RendererFakeDevices.h"

namespace {

using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;
using renderer_fakes::FakeQueryDevice;

// Runs the occlusion code without a kernel. Frame plays one frame and Answer fills in the results
// of its queries, which the next Frame reads, so a change in visibility shows one frame after its
// answer.
class Occlusion : public ::testing::Test {
protected:
    // Connects by hand what the queries need: the fake device behind the renderer, and a material
    // and mesh for the box. A single triangle will do, since the fake device supplies the sample
    // counts.
    void SetUp() override {
        renderer.device = &device;
        occlusion.SetRenderer(&renderer);
        ASSERT_TRUE(GFXMaterial::Create(&occlusion.boxMaterial));
        occlusion.boxMesh = TriangleMesh::Make({{{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}}}});
    }
    // Objects are released before the meshes their shapes were given.
    void TearDown() override {
        for (Object* o : made) {
            o->Release();
        }
        for (GFXMesh* m : meshes) {
            m->Release();
        }
    }

    // An object whose bounding sphere has the radius (a segment along x).
    Object* Thing(float radius = 1.0f) {
        // The three points lie on the x axis, from -radius to radius, so the bounds are centred on
        // the origin and have no height or depth.
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        GFXMesh* mesh = TriangleMesh::Make({{{{-radius, 0, 0}, {radius, 0, 0}, {0, 0, 0}}}});
        meshes.push_back(mesh);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(shape->SetMesh(mesh));
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        made.push_back(o);
        return o;
    }
    // One frame: results, offers (with occluders drawn), the queries.
    void Frame(const std::vector<Object*>& offered) {
        // Comes first because results still outstanding make the offers below wait.
        occlusion.CollectResults(&camera);
        // Without this call IssueQueries empties the hidden list, as
        // NoOccludersDrawnEmptiesTheHiddenList shows.
        occlusion.FlagOccluders(&camera);
        for (Object* o : offered) {
            occlusion.Offer(&camera, o);
        }
        // Last, because it sends the candidates gathered by the offers as one batch.
        occlusion.IssueQueries(&camera);
    }
    // Every query of the last batch answers with the sample count.
    void Answer(u32 samples) {
        // back() on an empty vector is undefined, so a frame that issued nothing must stop here.
        ASSERT_FALSE(device.batches.empty());
        for (u32 q : device.batches.back().queries) {
            device.SetResult(q, samples);
        }
    }

    // Declared before the renderer that points to it, so it is destroyed after it.
    FakeQueryDevice device;
    Renderer renderer;
    RendererOcclusion occlusion;
    ObjectCameraAttributes camera;
    ObjectFactory factory;
    std::vector<Object*> made;
    std::vector<GFXMesh*> meshes;
};

// An object is skipped once its hidden count exceeds 1: the first zero result gives 1 and it is
// still drawn, the second gives 2 and it is hidden. A hidden object goes on being queried, which
// is how the 12 samples can bring it back; they remove its entry altogether instead of lowering
// the count.
TEST_F(Occlusion, HiddenTwiceIsSkippedAndOneVisibleResultClearsIt) {
    Object* t = Thing();
    Frame({t});
    Answer(0);
    Frame({t});  // first hidden result read: count 1
    EXPECT_FALSE(occlusion.IsOccluded(&camera, t));
    Answer(0);
    Frame({t});  // count 2 > threshold 1
    EXPECT_TRUE(occlusion.IsOccluded(&camera, t));
    Answer(12);
    Frame({t});
    EXPECT_FALSE(occlusion.IsOccluded(&camera, t));
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCount(), 0u);
}

// With radius 3 and a move to x = 10 the box runs from 7 to 13, so m[0] is 6 and m[12] is 10. The
// expected values are read from the object's box, which has to be updated after the move.
TEST_F(Occlusion, BoxMatrixScalesAndPlacesTheUnitBox) {
    Object* t = Thing(3.0f);
    t->GetTransform().SetTranslation({10, 0, 0}, Transform::kSpaceGlobal);
    t->UpdateTransformHierarchy(true);
    t->UpdateBoundingBox();
    Frame({t});
    ASSERT_EQ(device.batches.size(), 1u);
    const Matrix44& m = device.batches[0].matrices[0];
    const Box& box = t->GetBoundingBox();
    EXPECT_FLOAT_EQ(m.m[0], box.max.x - box.min.x);
    EXPECT_FLOAT_EQ(m.m[5], box.max.y - box.min.y);
    EXPECT_FLOAT_EQ(m.m[12], box.Center().x);
    EXPECT_FLOAT_EQ(m.m[15], 1.0f);
}

TEST_F(Occlusion, UnavailableResultDefersTheRestFromResumeIndex) {
    Object* a = Thing();
    Object* b = Thing();
    Object* c = Thing();
    Frame({a, b, c});
    ASSERT_EQ(device.batches.size(), 1u);
    // Queried list is in serial order; answer only the first one.
    const auto& queried = camera.GetOcclusion().queried;
    ASSERT_EQ(queried.GetCount(), 3u);
    // Only entry 0 has an answer, so the next frame reads it, stops at entry 1 and keeps that
    // index to resume from.
    device.SetResult(queried[0].value, 0);
    Frame({a, b, c});
    EXPECT_EQ(camera.GetOcclusion().resultsPending, 1);
    EXPECT_EQ(camera.GetOcclusion().resumeIndex, 1u);
    EXPECT_EQ(device.batches.size(), 1u) << "no new batch while results are pending";
    EXPECT_EQ(camera.GetOcclusion().candidates.GetCount(), 0u) << "offers wait while pending";
    // The resumed read starts at entry 1: zero samples make the second object hidden, 5 leave the
    // third visible, so two are hidden in all. With nothing pending any more, the same frame takes
    // offers again and issues the second batch.
    device.SetResult(queried[1].value, 0);
    device.SetResult(queried[2].value, 5);
    Frame({a, b, c});
    EXPECT_EQ(camera.GetOcclusion().resultsPending, 0);
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCount(), 2u);
    EXPECT_EQ(device.batches.size(), 2u);
}

TEST_F(Occlusion, SizeLimitIsHalfTheSceneLimit) {
    struct Case {
        float radius;
        size_t queried;
    };
    // The limit itself is already too large: 5000 gets no query, 4999 gets one.
    for (const Case& c : {Case{5000.0f, 0}, Case{4999.0f, 1}}) {
        // Batches and camera caches are emptied so that the second case sees nothing of the first.
        device.batches.clear();
        camera.ClearRenderCaches();
        Object* t = Thing(c.radius);
        Frame({t});
        // When the only object is turned down there may be no batch at all, which counts as zero
        // queries.
        const size_t n = device.batches.empty() ? 0 : device.batches[0].queries.size();
        EXPECT_EQ(n, c.queried) << "radius " << c.radius;
    }
}

TEST_F(Occlusion, RandomOrderShufflesWithTheInjectedSequence) {
    std::vector<Object*> things;
    for (int i = 0; i < 6; ++i) {
        things.push_back(Thing());
    }
    device.RandomQueryOrder = 1;
    // Seeded after the objects are made, so that their creation cannot use up any draws.
    Random::SetSeed(1234);
    // The expected order from the same draws.
    std::vector<Object*> expected = things;
    for (u32 i = 0; i < expected.size(); ++i) {
        // Subtracting 1e-6 keeps the index in range even for a draw of 1.0: with six objects that
        // gives 5.999999, cut to 5. A draw of 0.5 gives 2.9999995, cut to 2. This has to match the
        // shuffle under test, with one draw per object and a partner from the whole list.
        const u32 j = static_cast<u32>((static_cast<float>(expected.size()) - 1e-6f) * Random::GetFloat());
        std::swap(expected[i], expected[j]);
    }
    // The same seed again, so the shuffle in Frame gets the draws used for the expected order.
    Random::SetSeed(1234);
    Frame(things);
    ASSERT_EQ(device.batches.size(), 1u);
    ASSERT_EQ(device.batches[0].matrices.size(), expected.size());
    // Boxes are drawn in the shuffled order; the same size everywhere, so
    // compare the order of query slots: query k serves the k-th drawn box.
    std::vector<u32> serials;
    for (Object* o : expected) {
        serials.push_back(o->GetCreationSerial());
    }
    const auto& queried = camera.GetOcclusion().queried;
    for (u32 k = 0; k < device.batches[0].queries.size(); ++k) {
        // Find the serial of the k-th query.
        u32 serial = 0;
        // The queried list is in serial order, not draw order, so the object behind query k is
        // found by looking up the query's value.
        for (u32 i = 0; i < queried.GetCount(); ++i) {
            if (queried[i].value == device.batches[0].queries[k]) {
                serial = queried[i].serial;
            }
        }
        EXPECT_EQ(serial, serials[k]) << "draw " << k;
    }
}

TEST_F(Occlusion, DeviceOutOfQueriesEndsTheBatchButReadsWhatItHas) {
    // The third object gets no query; the two already made must still be sent as a batch and read.
    device.queryLimit = 2;
    Object* a = Thing();
    Object* b = Thing();
    Object* c = Thing();
    Frame({a, b, c});
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].queries.size(), 2u);
    Answer(0);
    Frame({a, b, c});
    // The list also holds objects seen hidden just once, so both count here although neither is
    // skipped yet.
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCount(), 2u);
    // The pool is reused: no more queries are created.
    EXPECT_EQ(device.created, 2u);
}

TEST_F(Occlusion, DisabledHidesNothingAndFreesTheHiddenList) {
    Object* t = Thing();
    Frame({t});
    Answer(0);
    Frame({t});
    Answer(0);
    Frame({t});
    ASSERT_TRUE(occlusion.IsOccluded(&camera, t));
    occlusion.enabled = 0;
    // Takes effect at once, while the entry is still in the list; only the next frame empties the
    // list and frees its memory.
    EXPECT_FALSE(occlusion.IsOccluded(&camera, t));
    Answer(0);
    Frame({t});
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCount(), 0u);
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCapacity(), 0u);
}

TEST_F(Occlusion, WithoutQuerySupportEveryListStaysEmpty) {
    GFXDevice plain;
    renderer.device = &plain;
    Object* t = Thing();
    // Three frames are enough to hide an object on a device with queries, so staying visible here
    // means something.
    for (int i = 0; i < 3; ++i) {
        Frame({t});
        EXPECT_FALSE(occlusion.IsOccluded(&camera, t));
    }
    const ObjectCameraOcclusion& c = camera.GetOcclusion();
    EXPECT_EQ(c.hidden.GetCount(), 0u);
    EXPECT_EQ(c.queried.GetCount(), 0u);
    EXPECT_EQ(c.candidates.GetCount(), 0u);
    EXPECT_EQ(c.queryPool.GetCount(), 0u);
}

TEST_F(Occlusion, NoOccludersDrawnEmptiesTheHiddenList) {
    Object* t = Thing();
    Frame({t});
    Answer(0);
    Frame({t});
    ASSERT_EQ(camera.GetOcclusion().hidden.GetCount(), 1u);
    // Answers hidden once more, so only the absence of occluders can explain the emptied list. The
    // steps are called one by one because Frame would flag them.
    Answer(0);
    occlusion.CollectResults(&camera);
    occlusion.Offer(&camera, t);  // no occluders flagged
    occlusion.IssueQueries(&camera);
    EXPECT_EQ(camera.GetOcclusion().hidden.GetCount(), 0u);
}

TEST(ScreenOverlay, ModeDecidesWhetherTheViewIsDrawn) {
    RendererScreenOverlay overlay;
    struct Case {
        u32 mode;
        bool hides;
    };
    // The change lies between 1 and 2; 7 checks that a larger mode hides the view too.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, true}}) {
        overlay.SetMode(c.mode);
        EXPECT_EQ(overlay.HidesView(), c.hides) << "mode " << c.mode;
    }
}

}  // namespace
