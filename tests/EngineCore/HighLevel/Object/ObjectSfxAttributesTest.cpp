/*
 * Checks how an object's effects attributes keep emitters, trails and attractors, through saving,
 * loading, updating, bounds and copying. The fixture installs makers that produce live doubles, so
 * a test can set live counts and boxes by hand and read the pull an emitter received. Expected
 * files are assembled from bytes by the helpers at the top, then compared with what Save wrote or
 * handed to Load. Makers and resource classes are static state shared by the whole program, so
 * they are set before each test and undone after it. Reference counts show who owns what: the
 * fixture holds one on each of its three resources.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttractor.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "support/ByteHelpers.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

using namespace graphics_doubles;

namespace {

// Packs the values back to back with the low byte first, the layout that offsets, rotations and
// trail points have in a saved chunk.
std::string Floats(std::initializer_list<float> values) {
    std::string out;
    for (float f : values) {
        AppendFloatLE(out, f);
    }
    return out;
}

// An emitter's and a trail's saved chunks.
std::string EmitterBytes(const std::string& name, Vector3 p, Quaternion q) {
    // The body opens with a byte of 1 before the name. ChunkBytes puts a four-byte length in front
    // of it, so each emitter can be bounded and skipped on its own inside the outer chunk.
    std::string body(1, '\x01');
    AppendLengthAndText(body, name);
    return ChunkBytes(body + Floats({p.x, p.y, p.z, q.x, q.y, q.z, q.w}));
}

// Framed like an emitter, but six floats follow the name, two points, where an emitter has seven
// for its offset and rotation.
std::string TrailBytes(const std::string& name, Vector3 a, Vector3 b) {
    std::string body(1, '\x01');
    AppendLengthAndText(body, name);
    return ChunkBytes(body + Floats({a.x, a.y, a.z, b.x, b.y, b.z}));
}

// RegisterClass takes a plain function pointer, so creation is wrapped in a free function
// returning the base type; SetUp casts the result back.
Resource* NewSystem() {
    return MEM_NEW(kMemoryTagResources, GFXParticleSystem);
}

Resource* NewTrail() {
    return MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
}

class ObjectSfx : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &NewSystem);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, &NewTrail);
        // Each setter returns the maker it replaces, which TearDown puts back. This has to happen
        // before a test adds an emitter, because Live casts without checking.
        mEmitterMaker = ObjectSfxAttributes::SetEmitterMaker(&LiveEmitter::Make);
        mTrailMaker = ObjectSfxAttributes::SetTrailMaker(&LiveTrail::Make);
        // The fixture owns one reference to each resource from here on and gives it up in
        // TearDown. Tests that compare counts include it.
        fire = static_cast<GFXParticleSystem*>(resources.NewResource(GFXParticleSystem::kResourceType, String("fire")));
        smoke =
            static_cast<GFXParticleSystem*>(resources.NewResource(GFXParticleSystem::kResourceType, String("smoke")));
        ribbon = static_cast<GFXPolygonTrail*>(resources.NewResource(GFXPolygonTrail::kResourceType, String("ribbon")));
        ASSERT_TRUE(fire != nullptr && smoke != nullptr && ribbon != nullptr);
        object.CreateAttributes(Object::kAttributeSfx, false);
        sfx = Of(object);
        ASSERT_NE(sfx, nullptr);
    }
    void TearDown() override {
        // The effects go first, while the fixture's references still hold the resources and before
        // the makers and classes are undone.
        object.DestroyAttributes(Object::kAttributeAll, false);
        fire->Release();
        smoke->Release();
        ribbon->Release();
        ObjectSfxAttributes::SetEmitterMaker(mEmitterMaker);
        ObjectSfxAttributes::SetTrailMaker(mTrailMaker);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, nullptr);
    }
    static ObjectSfxAttributes* Of(const Object& o) {
        return static_cast<ObjectSfxAttributes*>(o.GetAttributes(Object::kAttributeSfx));
    }
    // Valid just for emitters made while LiveEmitter::Make is installed; the cast is static, so
    // another kind would go unnoticed.
    static LiveEmitter* Live(GFXParticleSystemInstance* emitter) { return static_cast<LiveEmitter*>(emitter); }
    // Runs Load on a file holding exactly these bytes. The optional position shows how far the
    // file was read, which tells whether a chunk's unread tail was skipped. It returns a value, so
    // it uses EXPECT: the ASSERT macros work only in functions returning void.
    bool LoadBytes(ObjectSfxAttributes* into, const std::string& bytes, u32 version, u32* position = nullptr) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        const bool ok = into->Load(file, version);
        if (position != nullptr) {
            *position = file.GetPosition();
        }
        return ok;
    }

    ResourceFactory resources;
    GFXParticleSystem* fire = nullptr;
    GFXParticleSystem* smoke = nullptr;
    GFXPolygonTrail* ribbon = nullptr;
    Object object;
    ObjectSfxAttributes* sfx = nullptr;
    ObjectSfxAttributes::EmitterMaker mEmitterMaker = nullptr;
    ObjectSfxAttributes::TrailMaker mTrailMaker = nullptr;
};

// Changes one property on each emitter, so the bytes show both a set value and the default beside
// it: a zero offset for one, an identity rotation for the other.
TEST_F(ObjectSfx, SavedCountsAndInstances) {
    GFXParticleSystemInstance* a = sfx->AddParticleSystem(fire);
    GFXParticleSystemInstance* b = sfx->AddParticleSystem(smoke);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->GetTransform(), &object.GetTransform());
    a->SetOffsetPosition({1.0f, 2.0f, 3.0f});
    b->SetOffsetRotation({0.0f, 0.0f, 0.6f, 0.8f});
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(sfx->Save(out));
    // Emitter count, emitters, then trail count. The zero count is built as a one-character string
    // because a literal "\0" appended as text would add nothing.
    const std::string expected =
        ChunkBytes("\x02" + EmitterBytes("fire", {1, 2, 3}, {0, 0, 0, 1}) +
                   EmitterBytes("smoke", {0, 0, 0}, {0, 0, 0.6f, 0.8f}) + std::string(1, '\0'));
    EXPECT_EQ(UpperHex(MemoryFileBytes(out)), UpperHex(expected));

    // Loaded after what is there already, linked to the owner.
    Object other;
    other.CreateAttributes(Object::kAttributeSfx, false);
    ObjectSfxAttributes* loaded = Of(other);
    // The emitter already present takes index 0, so the two loaded ones land at 1 and 2 and the
    // count becomes 3.
    ASSERT_NE(loaded->AddParticleSystem(smoke), nullptr);
    ASSERT_TRUE(LoadBytes(loaded, expected, 50));
    ASSERT_EQ(loaded->GetParticleSystemCount(), 3u);
    EXPECT_EQ(loaded->GetParticleSystemAt(1)->GetParticleSystem(), fire);
    EXPECT_TRUE(Vector3Near(loaded->GetParticleSystemAt(1)->GetOffsetPosition(), {1, 2, 3}, 0.0f));
    EXPECT_EQ(loaded->GetParticleSystemAt(2)->GetOffsetRotation().z, 0.6f);
    EXPECT_EQ(loaded->GetParticleSystemAt(2)->GetTransform(), &other.GetTransform());
    EXPECT_EQ(fire->GetRefCount(), 3) << "the test's and two emitters'";
}

TEST_F(ObjectSfx, LoadByVersionDropsMissingSystems) {
    LogRecorder log;
    // Three records, of which one can be resolved: "gone" names no resource, and "../fire" is
    // refused for its path although "fire" itself exists. Dropping a record must not stop the ones
    // after it from being read.
    const std::string emitters = "\x03" + EmitterBytes("fire", {1, 0, 0}, {0, 0, 0, 1}) +
                                 EmitterBytes("gone", {2, 0, 0}, {0, 0, 0, 1}) +
                                 EmitterBytes("../fire", {3, 0, 0}, {0, 0, 0, 1});
    const std::string trails = "\x01" + TrailBytes("ribbon", {0, 1, 0}, {0, 2, 0});

    // Version 24: no trail count is read; the rest of the chunk is skipped.
    u32 position = 0;
    ASSERT_TRUE(LoadBytes(sfx, ChunkBytes(emitters + trails) + "more", 24, &position));
    EXPECT_EQ(sfx->GetParticleSystemCount(), 1u) << "missing and unsafe names dropped";
    EXPECT_EQ(sfx->GetPolygonTrailCount(), 0u);
    // Four bytes of length plus the whole body, trail bytes included. The "more" behind the chunk
    // stays unread, so the next reader would start in the right place.
    EXPECT_EQ(position, 4 + emitters.size() + trails.size());
    EXPECT_EQ(log.Count("Bad resource file name"), 1);

    // The same bytes one version later: another "fire" joins the one loaded above, giving 2
    // emitters, and now the trail count is read as well.
    ASSERT_TRUE(LoadBytes(sfx, ChunkBytes(emitters + trails), 25));
    EXPECT_EQ(sfx->GetParticleSystemCount(), 2u);
    ASSERT_EQ(sfx->GetPolygonTrailCount(), 1u);
    EXPECT_EQ(sfx->GetPolygonTrailAt(0)->GetTrail(), ribbon);
    EXPECT_TRUE(Vector3Near(sfx->GetPolygonTrailAt(0)->GetSecondPoint(), {0, 2, 0}, 0.0f));

    // A trail chunk naming a particle system (found among the temporary
    // resources, whatever their type) is not a trail.
    Resource* flame = resources.CreateTemporaryResource(GFXParticleSystem::kResourceType);
    ASSERT_NE(flame, nullptr);
    flame->SetName(String("flame"));
    // Zero emitters, one trail. The length of 2 is passed explicitly because the first byte is
    // zero and would otherwise end the string.
    const std::string wrongType = std::string("\x00\x01", 2) + TrailBytes("flame", {}, {});
    ASSERT_TRUE(LoadBytes(sfx, ChunkBytes(wrongType), 25));
    EXPECT_EQ(sfx->GetPolygonTrailCount(), 1u);
    EXPECT_EQ(log.Count("Resource 'flame' is not of type 20"), 1);
    // The count is back to the test's own reference, so the refused trail kept none on the
    // resource it had found.
    EXPECT_EQ(flame->GetRefCount(), 1);
    flame->Release();

    // Counts beyond the bytes, inner chunks past the outer one, no count.
    log.Clear();
    // The count claims 255 emitters, but the chunk ends 20 bytes into the first, whose own length
    // therefore runs past the outer one.
    EXPECT_FALSE(LoadBytes(sfx, ChunkBytes("\xFF" + EmitterBytes("fire", {}, {0, 0, 0, 1}).substr(0, 20)), 50));
    EXPECT_FALSE(LoadBytes(sfx, ChunkBytes(""), 50));
    EXPECT_FALSE(LoadBytes(sfx, ChunkBytes("\x00"), 50)) << "no trail count";
    // The length says 9 bytes while a single one follows.
    EXPECT_FALSE(LoadBytes(sfx, LiteralBytes("\x09\x00\x00\x00\x00"), 50));
    // Still the two from the version loads: the failed loads neither added emitters nor removed
    // existing ones.
    EXPECT_EQ(sfx->GetParticleSystemCount(), 2u);
    EXPECT_GE(log.CountPrefix("Malformed effects chunk"), 4);
}

// An attractor is shared between the attributes' list and the emitters present when it is added.
// The test follows it through creation, update and removal, watching its reference count.
TEST_F(ObjectSfx, Attractors) {
    // AddAttractor returns the index of the new entry, here 0. This one stays in the list to the
    // end, so later additions get index 1.
    EXPECT_EQ(sfx->AddAttractor(0), 0);
    GFXParticleSystemInstance* a = sfx->AddParticleSystem(fire);
    GFXParticleSystemInstance* b = sfx->AddParticleSystem(smoke);
    EXPECT_EQ(a->GetAttractorCount(), 0u) << "added before the emitter: not on it";
    EXPECT_EQ(sfx->AddAttractor(0), 1);
    ObjectSfxAttractor* shared = sfx->GetAttractorAt(1);
    // One reference from the list and one from each of the two emitters.
    EXPECT_EQ(shared->GetRefCount(), 3);
    EXPECT_EQ(a->GetAttractorAt(0), shared);
    EXPECT_EQ(b->GetAttractorAt(0), shared);
    EXPECT_EQ(shared->pointCount, 1);
    EXPECT_EQ(shared->flags, GFXParticleAttractor::kFlagEnabled);
    EXPECT_EQ(shared->strength, 1.0f);
    EXPECT_TRUE(Vector3Near(shared->worldPoints[0], {0, 1, 0}, 0.0f));

    // Updates place the points and hand the pulls to the emitters.
    object.GetTransform().SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    // The transform is brought up to date before the effects, since their update places points
    // using the owner's world position.
    object.GetTransform().Update();
    sfx->SetAttractorStrength(1, 2.0f);
    sfx->SetAttractorPosition(1, {0.0f, 0.0f, 1.0f});
    sfx->SetAttractorSecondPoint(1, {0.0f, 5.0f, 0.0f});
    // No attractor has index 7, so the call is ignored and the strength of 2 at index 1 stands.
    sfx->SetAttractorStrength(7, 9.0f);
    sfx->Update(0.5f);
    EXPECT_TRUE(Vector3Near(shared->worldPoints[0], {10.0f, 0.0f, 1.0f}, 1e-6f));
    // With pointCount at 1 just the first point is placed. The second keeps its initial value
    // although SetAttractorSecondPoint gave it a new local one.
    EXPECT_TRUE(Vector3Near(shared->worldPoints[1], {0.0f, 1.0f, 0.0f}, 0.0f)) << "one point refreshed";
    // Strength times elapsed time: 2.0 x 0.5 = 1.0.
    EXPECT_FLOAT_EQ(Live(a)->pulled, 1.0f);
    sfx->SetAttractorKind(1, 1);
    sfx->Update(0.5f);
    EXPECT_FLOAT_EQ(Live(a)->pulled, 1.0f) << "other kinds do not pull";

    // Removal releases the three references; the last one frees it.
    shared->AddRef();
    sfx->RemoveAttractorAt(1);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(a->GetAttractorCount(), 0u);
    shared->Release();
    EXPECT_EQ(sfx->AddAttractor(0), 1);
    const u32 before = Memory::GetAllocatedBytes();
    sfx->RemoveAttractorAt(1);
    // Without the extra reference, removal must free the memory. At least the attractor's own size
    // has to come back; more is accepted, as other storage may shrink too.
    EXPECT_GE(before - Memory::GetAllocatedBytes(), sizeof(ObjectSfxAttractor));
    sfx->RemoveAttractorAt(5);
    EXPECT_EQ(sfx->GetAttractorCount(), 1u);

    // Copying from an object without effects keeps the attractors.
    Object bare;
    // Copying replaces the emitters, so a source without effects leaves none, and it still counts
    // as success.
    EXPECT_TRUE(sfx->CopyFrom(bare));
    EXPECT_EQ(sfx->GetParticleSystemCount(), 0u);
    EXPECT_EQ(sfx->GetAttractorCount(), 1u);
}

TEST_F(ObjectSfx, ContentAndBounds) {
    Box box = {{7, 7, 7}, {7, 7, 7}};
    // Failure leaves the caller's box as it was, which the sevens make visible.
    EXPECT_FALSE(sfx->GetBoundingBox(box)) << "no emitter, no trail";
    EXPECT_EQ(box.min.x, 7.0f);

    object.GetTransform().SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    object.GetTransform().Update();
    GFXParticleSystemInstance* emitter = sfx->AddParticleSystem(fire);
    emitter->SetOffsetPosition({1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(sfx->GetBoundingBox(box));
    // With no live particles an emitter counts as a point: owner at 10 plus offset 1 gives 11.
    EXPECT_TRUE(Vector3Near(box.min, {11.0f, 0.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(box.max, {11.0f, 0.0f, 0.0f}, 1e-6f));

    // Live particles: content, bounds out of date, and their box joins.
    object.SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    sfx->Update(0.1f);
    EXPECT_EQ(sfx->HasContent(), 0);
    EXPECT_EQ(object.GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    // The live box is already in world space: it is joined as given, without the owner's 10 added.
    // The emitter's point at 11 lies inside it.
    Live(emitter)->SetLive(5, {{9.0f, -1.0f, 0.0f}, {12.0f, 1.0f, 2.0f}});
    sfx->Update(0.1f);
    EXPECT_EQ(sfx->HasContent(), 1);
    EXPECT_NE(object.GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    ASSERT_TRUE(sfx->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {9.0f, -1.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(box.max, {12.0f, 1.0f, 2.0f}, 1e-6f));

    // After a reset nothing shows until an update finds live content (a
    // system without an initial fill).
    fire->SetInitialFill(0.0f);
    object.Reset();
    EXPECT_EQ(sfx->HasContent(), 0);
    EXPECT_EQ(emitter->GetLiveParticleCount(), 0);
    Live(emitter)->SetLive(0, {});
    sfx->Update(0.1f);
    EXPECT_EQ(sfx->HasContent(), 0);

    // Trails: both points, and their live segments.
    GFXPolygonTrailInstance* trail = sfx->AddPolygonTrail(ribbon);
    trail->SetFirstPoint({0.0f, -3.0f, 0.0f});
    trail->SetSecondPoint({0.0f, 3.0f, 0.0f});
    static_cast<LiveTrail*>(trail)->SetLive(2, {{10.0f, 0.0f, -4.0f}, {10.0f, 0.0f, 4.0f}});
    sfx->Update(0.1f);
    EXPECT_EQ(sfx->HasContent(), 1);
    ASSERT_TRUE(sfx->GetBoundingBox(box));
    // The trail's points become (10, -3, 0) and (10, 3, 0) in the world and give the y range. The
    // live segments give z from -4 to 4, and the idle emitter's point stretches x to 11.
    EXPECT_TRUE(Vector3Near(box.min, {10.0f, -3.0f, -4.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(box.max, {11.0f, 3.0f, 4.0f}, 1e-6f));
}

TEST_F(ObjectSfx, CopiesLimitsAndResources) {
    GFXParticleSystemInstance* emitter = sfx->AddParticleSystem(fire);
    emitter->SetOffsetPosition({0.0f, 4.0f, 0.0f});
    GFXPolygonTrailInstance* trail = sfx->AddPolygonTrail(ribbon);
    trail->SetFirstPoint({1.0f, 0.0f, 0.0f});
    trail->SetSecondPoint({2.0f, 0.0f, 0.0f});
    sfx->AddAttractor(0);

    Object copy;
    // The copy has no effects attributes beforehand; copying the object creates them, and the new
    // emitters must follow the copy's transform instead of the source's.
    copy.CopyFrom(object, false);
    ObjectSfxAttributes* copied = Of(copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetParticleSystemCount(), 1u);
    EXPECT_EQ(copied->GetParticleSystemAt(0)->GetParticleSystem(), fire);
    EXPECT_TRUE(Vector3Near(copied->GetParticleSystemAt(0)->GetOffsetPosition(), {0, 4, 0}, 0.0f));
    EXPECT_EQ(copied->GetParticleSystemAt(0)->GetTransform(), &copy.GetTransform());
    ASSERT_EQ(copied->GetPolygonTrailCount(), 1u);
    EXPECT_TRUE(Vector3Near(copied->GetPolygonTrailAt(0)->GetSecondPoint(), {2, 0, 0}, 0.0f));
    EXPECT_EQ(copied->GetAttractorCount(), 0u) << "attractors are not copied";

    ResourceReferenceList list;
    // The result tells whether anything was added to the list, not whether resources exist, so a
    // repeated call on the same list returns false.
    EXPECT_TRUE(sfx->CollectResources(Resource::kAllTypes, list, false, false));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].type, 14);
    EXPECT_STREQ(list[0].name.GetText(), "fire");
    EXPECT_EQ(list[1].type, 20);
    EXPECT_FALSE(sfx->CollectResources(Resource::kAllTypes, list, false, false)) << "listed already";
    ResourceReferenceList flagged;
    // With the third argument true, resources without the selected flag are passed over. Nothing
    // is flagged until the ribbon is, two lines on.
    EXPECT_FALSE(sfx->CollectResources(Resource::kAllTypes, flagged, true, false));
    ribbon->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(sfx->CollectResources(20, flagged, true, false));
    EXPECT_EQ(flagged.GetCount(), 1u);

    // The saved count is one byte: a 256th emitter or trail is refused.
    LogRecorder log;
    // The loops top up what is there already, one emitter and one trail, until each list is full.
    while (sfx->GetParticleSystemCount() < ObjectSfxAttributes::kMaxEmitters) {
        ASSERT_NE(sfx->AddParticleSystem(smoke), nullptr);
    }
    while (sfx->GetPolygonTrailCount() < ObjectSfxAttributes::kMaxTrails) {
        ASSERT_NE(sfx->AddPolygonTrail(ribbon), nullptr);
    }
    EXPECT_EQ(sfx->AddParticleSystem(smoke), nullptr);
    EXPECT_EQ(sfx->AddPolygonTrail(ribbon), nullptr);
    EXPECT_EQ(log.CountPrefix("An object holds at most 255"), 2);
    EXPECT_EQ(sfx->AddParticleSystem(nullptr), nullptr);
    sfx->RemoveAllParticleSystems();
    // Index 300 is past the last trail, so nothing is removed.
    sfx->RemovePolygonTrailAt(300);
    sfx->RemoveAllPolygonTrails();
    // Every emitter using smoke has let go of it, leaving the fixture's reference.
    EXPECT_EQ(smoke->GetRefCount(), 1);
}

}  // namespace
