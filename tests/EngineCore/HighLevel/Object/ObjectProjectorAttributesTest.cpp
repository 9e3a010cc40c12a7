/*
 * Checks a projector attached to an object: the projection, frustum and box derived from its lens
 * settings, the one map it may hold, and the chunk it is saved in. The fixture's Make gives an
 * object with a projector unless other kinds are asked for, and Map gives a resource on which the
 * test holds one reference, so a count of 2 means the projector holds it too. Setters rebuild the
 * projection and mark the owner, while moving the owner rebuilds just the frustum. The chunk tests
 * compare saved bytes with ones put together by map_chunks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MapAttributeChunks.h"
#include "support/MapAttributeFixture.h"
#include "support/MapResourceDoubles.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"

namespace {

namespace mc = map_chunks;

class ObjectProjector : public MapAttributeFixture<Object::kAttributeProjector> {
protected:
    // The cast is unchecked, so the slot must hold what the projector kind makes. An empty slot
    // stays null through static_cast, so a caller can still test the result.
    static ObjectProjectorAttributes* ProjectorOf(const Object* object) {
        return static_cast<ObjectProjectorAttributes*>(object->GetAttributes(Object::kAttributeProjector));
    }
};

TEST_F(ObjectProjector, DefaultsAndTheirBox) {
    Object* object = Make();
    ObjectProjectorAttributes* projector = ProjectorOf(object);
    ASSERT_NE(projector, nullptr) << "the projector kind is made";
    EXPECT_EQ(projector->GetFlags(), 0u);
    EXPECT_EQ(projector->GetLayerMask(), 0x0001);
    EXPECT_EQ(projector->GetProjectionOption(), 0);
    EXPECT_EQ(projector->GetMapKind(), 0);
    EXPECT_FLOAT_EQ(projector->GetNearDistance(), 0.1f);
    EXPECT_EQ(projector->GetFarDistance(), 50.0f);
    EXPECT_EQ(projector->GetAspectRatio(), 1.0f);
    // 0.5235988 is pi / 6, so the view reaches 30 degrees to each side of its axis and the matrix
    // element tested next is 1 / tan(30 degrees), about 1.732.
    EXPECT_FLOAT_EQ(projector->GetFieldOfView(), 0.5235988f);
    EXPECT_EQ(projector->GetOrthographicSize(), 2.0f);
    EXPECT_EQ(projector->GetColor(), 0x7F7F7FFFu);
    // Attached: the projection is computed; the angle is a half-angle.
    EXPECT_FLOAT_EQ(projector->GetProjection().m[5], 1.0f / std::tan(0.5235988f));

    Box box = {};
    ASSERT_TRUE(projector->GetBoundingBox(box));
    // With an aspect ratio of 1 the far face reaches 50 * 0.57735 = 28.8675 both sideways and
    // upwards. The view runs along negative z, so the far distance gives min.z = -50 and the near
    // distance max.z = -0.1.
    const float half = 50.0f * std::tan(0.5235988f);
    EXPECT_NEAR(half, 28.8675f, 1e-3f);
    EXPECT_TRUE(Vector3Near(box.min, Vector3{-half, -half, -50.0f}, 2e-2f));
    EXPECT_TRUE(Vector3Near(box.max, Vector3{half, half, -0.1f}, 2e-2f));

    // The box follows the owner: only the frustum is rebuilt.
    object->GetTransform().SetTranslation(Vector3{10, 0, 0}, Transform::kSpaceParent);
    // Copied by value before the update. The tolerance of 0 below then shows that moving the owner
    // changed no element of the matrix.
    const Matrix44 projection = projector->GetProjection();
    object->UpdateTransformHierarchy(false);
    EXPECT_TRUE(MatrixNear(projector->GetProjection(), projection, 0.0f));
    ASSERT_TRUE(projector->GetBoundingBox(box));
    // Moved by 10 along x, the box runs from 10 - 28.8675 = -18.8675 to 10 + 28.8675 = 38.8675.
    EXPECT_NEAR(box.min.x, 10.0f - half, 2e-2f);
    EXPECT_NEAR(box.max.x, 10.0f + half, 2e-2f);
    EXPECT_NEAR(object->GetBoundingBox().max.x, 10.0f + half, 2e-2f) << "the object's box is the projector's";
}

TEST_F(ObjectProjector, OrthographicBox) {
    ObjectProjectorAttributes* projector = ProjectorOf(Make());
    projector->SetAspectRatio(1.5f);
    projector->SetOrthographic(true);
    EXPECT_EQ(projector->GetFlags(), 0x1u);
    Box box = {};
    ASSERT_TRUE(projector->GetBoundingBox(box));
    // The orthographic size is the full height: 2 gives 1 up and 1 down, and the aspect ratio of
    // 1.5 widens that to 1.5 on each side. The z range is the same as in perspective.
    EXPECT_TRUE(Vector3Near(box.min, Vector3{-1.5f, -1.0f, -50.0f}, 1e-4f));
    EXPECT_TRUE(Vector3Near(box.max, Vector3{1.5f, 1.0f, -0.1f}, 1e-4f));
    // No width: left and right planes have no normal, so no corner can be
    // computed and the box is six zeros.
    projector->SetAspectRatio(0.0f);
    // Filled with other values first, so that the zeros below must have been written by the
    // failing call rather than left over.
    box = {{1, 1, 1}, {2, 2, 2}};
    EXPECT_FALSE(projector->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, Vector3{0, 0, 0}, 0.0f));
    EXPECT_TRUE(Vector3Near(box.max, Vector3{0, 0, 0}, 0.0f));
    projector->SetOrthographic(false);
    EXPECT_EQ(projector->GetFlags(), 0u);
}

TEST_F(ObjectProjector, SettersKeepTheirBounds) {
    ObjectProjectorAttributes* projector = ProjectorOf(Make());
    // Angles are kept within 0.001 and 6.2831855 (2 pi): 0 and -1 are raised to 0.001, 7 is
    // lowered to 2 pi, and 0.001 and 1 pass unchanged.
    const struct {
        float given;
        float fieldOfView;
    } angles[] = {{0.0f, 0.001f}, {-1.0f, 0.001f}, {0.001f, 0.001f}, {7.0f, 6.2831855f}, {1.0f, 1.0f}};
    for (const auto& a : angles) {
        projector->SetFieldOfView(a.given);
        EXPECT_EQ(projector->GetFieldOfView(), a.fieldOfView) << a.given;
    }
    // The near distance has a lower bound of 0.001 but is not held below the far one, and the far
    // distance is not raised to the near one either. Code that reads the pair must accept near 5
    // with far 2.
    projector->SetMinClipDistance(0.0f);
    EXPECT_EQ(projector->GetNearDistance(), 0.001f);
    projector->SetMinClipDistance(5.0f);
    projector->SetMaxClipDistance(2.0f);
    EXPECT_EQ(projector->GetFarDistance(), 2.0f) << "stored below the near distance";
    EXPECT_EQ(projector->GetNearDistance(), 5.0f);
    // The size has no lower bound, so even a negative value is stored as given.
    projector->SetOrthographicSize(-3.0f);
    EXPECT_EQ(projector->GetOrthographicSize(), -3.0f);
    // Degenerate and NaN settings give odd matrices, never a trap.
    projector->SetMaxClipDistance(5.0f);
    // Near and far are now both 5, so the depth range is zero as well. The results are left
    // unchecked here: the test passes when the calls return.
    projector->SetAspectRatio(std::nanf(""));
    projector->SetOrthographic(true);
    Box box = {{1, 1, 1}, {1, 1, 1}};
    projector->GetBoundingBox(box);
    projector->SetFieldOfView(std::nanf(""));
    projector->SetOrthographic(false);
    projector->GetBoundingBox(box);
}

TEST_F(ObjectProjector, SettersMarkTheOwnerAndItsAncestors) {
    Object* top = Make(Object::kAttributeGroup);
    Object* middle = Make(Object::kAttributeGroup);
    Object* object = Make();
    Object* child = Make(0);
    ASSERT_TRUE(top->GetGroupAttributes()->AddChild(middle, false, -1));
    ASSERT_TRUE(middle->GetGroupAttributes()->AddChild(object, false, -1));
    // The object already carries its projector; it needs a group beside it before it can take a
    // child.
    object->CreateGroupAttributes();
    ASSERT_TRUE(object->GetGroupAttributes()->AddChild(child, false, -1));
    ObjectProjectorAttributes* projector = ProjectorOf(object);
    using Setter = void (*)(ObjectProjectorAttributes*);
    // Each value differs from the one in force, so a rebuilt matrix must differ from the copy
    // taken before. The orthographic size comes after the switch to orthographic because a
    // perspective matrix does not depend on it.
    const Setter setters[] = {
        [](ObjectProjectorAttributes* p) { p->SetFieldOfView(0.2f); },
        [](ObjectProjectorAttributes* p) { p->SetAspectRatio(2.0f); },
        [](ObjectProjectorAttributes* p) { p->SetMaxClipDistance(9.0f); },
        [](ObjectProjectorAttributes* p) { p->SetMinClipDistance(0.5f); },
        [](ObjectProjectorAttributes* p) { p->SetOrthographic(true); },
        [](ObjectProjectorAttributes* p) { p->SetOrthographicSize(3.0f); },
    };
    for (const Setter set : setters) {
        // Cleared for all four before each setter, or a mark left by the previous setter would
        // count for this one.
        for (Object* o : {top, middle, object, child}) {
            o->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
        }
        const Matrix44 before = projector->GetProjection();
        set(projector);
        EXPECT_FALSE(MatrixNear(projector->GetProjection(), before, 0.0f)) << "projection rebuilt";
        for (Object* o : {top, middle, object}) {
            EXPECT_NE(o->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
        }
        // A child's bounds do not depend on its parent's lens, so marking stops at the owner and
        // goes upwards from there.
        EXPECT_EQ(child->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u) << "not downward";
    }
}

TEST_F(ObjectProjector, MapSetters) {
    ObjectProjectorAttributes* projector = ProjectorOf(Make());
    Resource* texture = Map(1, "tex");
    Resource* clip = Map(17, "clip");
    Resource* renderMap = Map(22, "rt");
    Resource* movie = Map(16, "film");
    auto* pixels = static_cast<GFXPixelMap*>(Map(24, "px"));
    // The numbers passed to Map are resource types, while `kind` is the projector's own numbering
    // from 1 to 5. The two do not match: the movie is type 16 but kind 4.
    const struct {
        void (*set)(ObjectProjectorAttributes*, Resource*);
        Resource* map;
        u8 kind;
    } cases[] = {
        {[](ObjectProjectorAttributes* p, Resource* r) { p->SetMapTexture(r); }, texture, 1},
        {[](ObjectProjectorAttributes* p, Resource* r) { p->SetMapTextureClip(r); }, clip, 2},
        {[](ObjectProjectorAttributes* p, Resource* r) { p->SetMapRenderMap(r); }, renderMap, 3},
        {[](ObjectProjectorAttributes* p, Resource* r) { p->SetMapMovie(r); }, movie, 4},
        {[](ObjectProjectorAttributes* p, Resource* r) { p->SetMapPixelMap(static_cast<GFXPixelMap*>(r)); },
         pixels, 5},
    };
    Resource* previous = nullptr;
    for (const auto& c : cases) {
        c.set(projector, c.map);
        EXPECT_EQ(projector->GetMap(), c.map);
        EXPECT_EQ(projector->GetMapKind(), c.kind);
        // One reference is the test's, the other the projector's. Each step of the loop replaces
        // the map of the step before, so that one must fall back to 1.
        EXPECT_EQ(c.map->GetRefCount(), 2);
        if (previous != nullptr) {
            EXPECT_EQ(previous->GetRefCount(), 1) << "the old map released";
        }
        previous = c.map;
    }
    // The held map through another kind's setter changes nothing.
    projector->SetMapTexture(pixels);
    // The pixel map went in as kind 5. Passing the same pointer to the texture setter neither
    // turns the kind into 1 nor takes a second reference.
    EXPECT_EQ(projector->GetMapKind(), 5);
    EXPECT_EQ(pixels->GetRefCount(), 2);
    // Null clears the map and the kind through a setter of another kind too: the map held here is
    // the pixel map, not a render map.
    projector->SetMapRenderMap(nullptr);
    EXPECT_EQ(projector->GetMap(), nullptr);
    EXPECT_EQ(projector->GetMapKind(), 0);
    EXPECT_EQ(pixels->GetRefCount(), 1);
    projector->SetMapMovie(movie);
    projector->ClearMap();
    EXPECT_EQ(movie->GetRefCount(), 1);
    projector->SetMapMovie(movie);
    // This destroys the attribute `projector` points to, so from here on only the movie may be
    // looked at.
    mMade[0]->DestroyAttributes(Object::kAttributeProjector, false);
    EXPECT_EQ(movie->GetRefCount(), 1) << "the destructor gives the map back";
}

TEST_F(ObjectProjector, ChunkRoundTripAndVersions) {
    ObjectProjectorAttributes* projector = ProjectorOf(Make());
    Resource* renderMap = Map(22, "rt");
    projector->SetMapRenderMap(renderMap);
    projector->SetColor(0x7F7F7FFF);
    projector->SetLayerMask(0x0300);
    projector->SetProjectionOption(9);
    projector->SetFieldOfView(0.75f);
    const std::string saved = Saved(projector);
    // Size, flags, five floats, then the colour bytes alpha first.
    EXPECT_EQ(UpperHex(saved.substr(28, 4)), "FF7F7F7F");
    mc::Projector expected;
    expected.flags = 0;
    // The lens values are stored in the order near, far, aspect ratio, field of view, orthographic
    // size. Only the fourth was changed above; the others are the defaults.
    expected.lens[0] = 0.1f;
    expected.lens[1] = 50.0f;
    expected.lens[2] = 1.0f;
    expected.lens[3] = 0.75f;
    expected.lens[4] = 2.0f;
    expected.color = 0x7F7F7FFF;
    expected.option = 9;
    expected.kind = 3;
    expected.map = "rt";
    expected.layerMask = 0x0300;
    EXPECT_EQ(saved, mc::ProjectorChunk(expected, 50));

    ObjectProjectorAttributes* loaded = ProjectorOf(Make());
    // The extra bytes stand for whatever follows in a larger stream. mEnd shows that loading
    // stopped right before them.
    ASSERT_TRUE(LoadChunk(loaded, saved + "next", 50));
    EXPECT_EQ(mEnd, saved.size());
    EXPECT_EQ(Saved(loaded), saved);
    EXPECT_EQ(loaded->GetMap(), renderMap);
    EXPECT_EQ(renderMap->GetRefCount(), 3) << "the test, the original and the copy";
    EXPECT_TRUE(MatrixNear(loaded->GetProjection(), projector->GetProjection(), 0.0f)) << "rebuilt on load";

    // By version: no chunk up to 37 (every default kept, nothing read);
    // no layer mask before 47.
    const mc::Projector stored;
    // The builder's values differ from the attribute's defaults, so a field that was read can be
    // told from one that was kept. Versions 40 and 46 read the rest but keep the mask at 1, and 47
    // reads the stored 6.
    const struct {
        u32 version;
        bool read;
        u16 mask;
    } cases[] = {{37, false, 0x0001}, {40, true, 0x0001}, {46, true, 0x0001}, {47, true, 0x0006}};
    for (const auto& c : cases) {
        ObjectProjectorAttributes* p = ProjectorOf(Make());
        const std::string bytes = mc::ProjectorChunk(stored, c.version) + "next";
        ASSERT_TRUE(LoadChunk(p, bytes, c.version)) << c.version;
        // The four bytes of "next" must stay unread. At version 37 that means that loading does
        // not move at all.
        EXPECT_EQ(mEnd, bytes.size() - 4) << c.version;
        EXPECT_EQ(p->GetLayerMask(), c.mask) << c.version;
        EXPECT_EQ(p->GetFlags(), c.read ? 0x1u : 0u) << c.version;
        EXPECT_EQ(p->GetColor(), c.read ? 0x10203040u : 0x7F7F7FFFu) << c.version;
        EXPECT_EQ(p->GetOrthographicSize(), c.read ? 4.0f : 2.0f) << c.version;
        EXPECT_EQ(p->GetProjectionOption(), c.read ? 3 : 0) << c.version;
    }
}

TEST_F(ObjectProjector, MapNamesOnLoad) {
    // With this folder pushed, the stored name "Decal" finds the resource called "Pack/Decal".
    // Saving writes that full name, as the comparison at the end of the loop expects.
    Kernel::GetInstance()->PushResourceFolder("Pack/");
    Resource* texture = Map(1, "Pack/Decal");
    const struct {
        u8 kind;
        const char* name;
        Resource* map;
        u8 loadedKind;
    } cases[] = {
        {1, "Decal", texture, 1},
        {2, "", nullptr, 2},        // the stored kind stays without a name
        {1, "Missing", nullptr, 0},  // no map, no kind
        {9, "Decal", nullptr, 0},    // a kind outside 1-5 loads no map
        {1, "../Decal", nullptr, 0},
    };
    for (const auto& c : cases) {
        mc::Projector stored;
        stored.kind = c.kind;
        stored.map = c.name;
        ObjectProjectorAttributes* p = ProjectorOf(Make());
        LogRecorder log;
        ASSERT_TRUE(LoadChunk(p, mc::ProjectorChunk(stored, 50), 50)) << c.name;
        EXPECT_EQ(p->GetMap(), c.map) << c.name;
        EXPECT_EQ(p->GetMapKind(), c.loadedKind) << c.name;
        // Saved back with the kind it has and no name without a map.
        mc::Projector expected = stored;
        // For example, kind 1 with "Missing" is written back as kind 0 with an empty name, while
        // kind 2 with an empty name keeps its 2.
        expected.kind = c.loadedKind;
        expected.map = c.map != nullptr ? "Pack/Decal" : "";
        EXPECT_EQ(Saved(p), mc::ProjectorChunk(expected, 50)) << c.name;
    }
    Kernel::GetInstance()->PopResourceFolder();
}

TEST_F(ObjectProjector, MalformedChunksChangeNothing) {
    const std::string whole = mc::ProjectorChunk(mc::Projector{}, 50);
    // The second case has a size word that promises more than the 8 bytes after it. The third has
    // a correct size but content that ends after the flags and four of the five floats.
    const std::string cases[] = {"", whole.substr(0, 12), mc::Chunk(whole.substr(4, 20))};
    for (const std::string& bytes : cases) {
        ObjectProjectorAttributes* p = ProjectorOf(Make());
        LogRecorder log;
        EXPECT_FALSE(LoadChunk(p, bytes, 50)) << bytes.size();
        EXPECT_EQ(log.CountPrefix("Malformed projector chunk"), 1);
        // Some fields of the longer cases could have been read, yet none may reach the attribute:
        // the colour and the far distance are still the defaults.
        EXPECT_EQ(p->GetColor(), 0x7F7F7FFFu);
        EXPECT_EQ(p->GetFarDistance(), 50.0f);
    }
}

TEST_F(ObjectProjector, CopiesShareTheMap) {
    Object* source = Make();
    ObjectProjectorAttributes* from = ProjectorOf(source);
    Resource* clip = Map(17, "clip");
    from->SetMapTextureClip(clip);
    from->SetColor(0x01020304);
    from->SetLayerMask(0x00F0);
    from->SetProjectionOption(2);
    // SetOrthographic adds its bit 0x1 to these flags, so the copy must show 0x8 | 0x1 = 0x9.
    from->SetFlags(0x8);
    from->SetOrthographic(true);
    from->SetMaxClipDistance(12.0f);
    // Moving the source up by 5 and updating it puts its top plane where a projector at the origin
    // would not have it. Equal distances on the copy then mean something.
    source->GetTransform().SetTranslation(Vector3{0, 5, 0}, Transform::kSpaceParent);
    source->UpdateTransformHierarchy(false);

    Object* copy = Make();
    copy->CopyFrom(*source, false);
    ObjectProjectorAttributes* to = ProjectorOf(copy);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->GetMap(), clip);
    EXPECT_EQ(to->GetMapKind(), 2);
    EXPECT_EQ(clip->GetRefCount(), 3) << "each holds its own reference";
    EXPECT_EQ(to->GetColor(), 0x01020304u);
    EXPECT_EQ(to->GetLayerMask(), 0x00F0);
    EXPECT_EQ(to->GetProjectionOption(), 2);
    EXPECT_EQ(to->GetFlags(), 0x9u);
    EXPECT_EQ(to->GetFarDistance(), 12.0f);
    EXPECT_TRUE(MatrixNear(to->GetProjection(), from->GetProjection(), 0.0f));
    EXPECT_EQ(to->GetFrustum().planes[Frustum::kTop].d, from->GetFrustum().planes[Frustum::kTop].d)
        << "the frustum copied as it was";

    // A source without a map clears the copy's.
    from->ClearMap();
    // Of the three references, ClearMap gave up the source's and this copy gives up the target's,
    // which leaves the test's own.
    ASSERT_TRUE(to->CopyFrom(*source));
    EXPECT_EQ(to->GetMap(), nullptr);
    EXPECT_EQ(clip->GetRefCount(), 1);
    // Without a projector on the other object nothing changes.
    to->SetMapTextureClip(clip);
    ASSERT_TRUE(to->CopyFrom(*Make(0)));
    EXPECT_EQ(to->GetMap(), clip);
}

TEST_F(ObjectProjector, CollectsTheMapAndItsDependencies) {
    ObjectProjectorAttributes* projector = ProjectorOf(Make());
    ResourceReferenceList list;
    EXPECT_FALSE(projector->CollectResources(Resource::kAllTypes, list, false, false)) << "no map";
    auto* movie = static_cast<map_doubles::MapResource*>(Map(16, "film"));
    projector->SetMapMovie(movie);
    // The rows share one list and must run in this order, since the count carries over: the map is
    // listed by the third row, found there by the fourth, and joined by its dependency in the
    // fifth. The result is true just when a row adds something.
    const struct {
        i32 filter;
        bool flaggedOnly;
        bool dependency;
        bool result;
        u32 count;
    } cases[] = {
        {1, false, false, false, 0},                    // another type: only the dependencies are asked
        {16, true, false, false, 0},                    // not flagged
        {16, false, false, true, 1},                    // listed
        {Resource::kAllTypes, false, false, false, 1},  // listed already
        {1, false, true, true, 2},                      // the map's dependency adds one
    };
    int calls = 0;
    for (const auto& c : cases) {
        movie->addsDependency = c.dependency;
        EXPECT_EQ(projector->CollectResources(c.filter, list, c.flaggedOnly, false), c.result) << c.filter;
        EXPECT_EQ(list.GetCount(), c.count) << c.filter;
        // The map is asked for its dependencies even when its own type is filtered out, it is not
        // flagged or it is listed already.
        EXPECT_EQ(movie->dependencyCalls, ++calls) << "asked every time";
    }
    EXPECT_EQ(list[0].type, 16);
    EXPECT_STREQ(list[0].name.GetText(), "film");
}

}  // namespace
