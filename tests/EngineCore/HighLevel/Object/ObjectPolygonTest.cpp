/*
 * Checks polygon attributes, which hold a list of triangles and the box around them: bounds in
 * local and world space, the saved bytes, loading, malformed chunks and copying. Triangles builds
 * payloads whose coordinates count upwards, so a value in a result reveals which triangle and
 * corner it came from. Adding triangles by hand is followed by UpdateBounds before the bounds are
 * used, while loading brings them up to date itself. As the fixture releases the objects in its
 * list at the end, each object that a test creates has to be put there.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectPolygonAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

namespace {

// The expected values are the three minimum coordinates followed by the three maximum ones; the
// list must hold at least six.
void ExpectBox(const Box& box, const std::vector<float>& expected, const char* what) {
    const float got[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(got[i], expected[static_cast<size_t>(i)]) << what << " value " << i;
    }
}

// Writes count triangles but announces stored of them, so a test can make the two disagree. Each
// triangle takes nine floats or 36 bytes, and triangle 2 holds the values 20 to 28.
std::string Triangles(u32 count, u32 stored) {
    std::string out;
    AppendU32LE(out, stored);
    for (u32 i = 0; i < count; ++i) {
        for (int corner = 0; corner < 9; ++corner) {
            AppendFloatLE(out, static_cast<float>(i * 10 + static_cast<u32>(corner)));
        }
    }
    return out;
}

class ObjectPolygon : public ::testing::Test {
protected:
    void TearDown() override {
        for (Object* object : made) {
            object->Release();
        }
        // Checked after the releases, so an object that is still held fails the test.
        EXPECT_EQ(factory.GetPooledCount(), 0u);
    }
    ObjectPolygonAttributes* MakePolygon() {
        Object* object = factory.CreateObject(Object::kAttributePolygon, 0);
        made.push_back(object);
        return static_cast<ObjectPolygonAttributes*>(object->GetAttributes(Object::kAttributePolygon));
    }

    ObjectFactory factory;
    std::vector<Object*> made;
};

TEST_F(ObjectPolygon, BoundsFollowTheOwner) {
    ObjectPolygonAttributes* polygon = MakePolygon();
    // The nines show that the call clears the box even when it reports that there is none.
    Box box = {{9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f}};
    EXPECT_FALSE(polygon->GetBoundingBox(box)) << "no triangles";
    ExpectBox(box, {0, 0, 0, 0, 0, 0}, "empty");

    polygon->AddTriangle({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    polygon->UpdateBounds();
    ExpectBox(polygon->GetLocalBounds(), {0, 0, 0, 1, 0, 1}, "local");
    ASSERT_TRUE(polygon->GetBoundingBox(box));
    ExpectBox(box, {0, 0, 0, 1, 0, 1}, "identity");

    Object* owner = polygon->GetOwner();
    owner->GetTransform().SetTranslation(Vector3{5.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    // Refreshes the object's own box along with its transform; the check of that box below needs
    // no separate update.
    owner->UpdateTransformHierarchy(false);
    ASSERT_TRUE(polygon->GetBoundingBox(box));
    ExpectBox(box, {5, 0, 0, 6, 0, 1}, "moved");
    ExpectBox(owner->GetBoundingBox(), {5, 0, 0, 6, 0, 1}, "the object's box");

    // Every corner at the origin: six zeros, no box; the object falls back
    // to its unit cube.
    ObjectPolygonAttributes* flat = MakePolygon();
    flat->AddTriangle({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    flat->UpdateBounds();
    EXPECT_FALSE(flat->GetBoundingBox(box));
    // No transform update runs for this object, so its box has to be refreshed explicitly.
    flat->GetOwner()->UpdateBoundingBox();
    ExpectBox(flat->GetOwner()->GetBoundingBox(), {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}, "unit cube");
}

TEST_F(ObjectPolygon, SaveAndLoad) {
    ObjectPolygonAttributes* polygon = MakePolygon();
    for (u32 i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i * 10);
        polygon->AddTriangle({f, f + 1, f + 2}, {f + 3, f + 4, f + 5}, {f + 6, f + 7, f + 8});
    }
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    ASSERT_TRUE(polygon->Save(file));
    const std::string bytes = MemoryFileBytes(file);
    EXPECT_EQ(bytes, ChunkBytes(Triangles(3, 3)));
    // Four bytes of chunk length, then four for the count and 3 * 36 = 108 for the triangles.
    EXPECT_EQ(bytes.size(), 4u + 112u);

    // Loaded triangles follow those present; the bounds cover them all.
    ObjectPolygonAttributes* loaded = MakePolygon();
    // Its x of -1 lies outside the loaded triangles, so the bounds below reveal whether it was
    // counted.
    loaded->AddTriangle({-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, bytes + "next"));
    ASSERT_TRUE(loaded->Load(in, 50));
    // Reading must end with the chunk and leave "next" untouched.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    ASSERT_EQ(loaded->GetTriangleCount(), 4u);
    EXPECT_EQ(loaded->GetTriangleAt(0).corners[0].x, -1.0f);
    // Index 3 is the third loaded triangle, whose last value is 2 * 10 + 8 = 28.
    EXPECT_EQ(loaded->GetTriangleAt(3).corners[2].z, 28.0f);
    ExpectBox(loaded->GetLocalBounds(), {-1, 0, 0, 26, 27, 28}, "loaded");
}

TEST_F(ObjectPolygon, HostileChunks) {
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        u32 triangles;
    };
    std::string past = ChunkBytes(Triangles(1, 1));
    // Replaces the low byte of the length: the payload has 40 bytes, but the chunk now claims 100.
    past[0] = 100;
    // A count that is too large is not an error: the triangles that fit completely are loaded. The
    // second row announces two, but after the first just three bytes remain, so one is read.
    // Loading fails when the chunk overruns the file or is too short to hold a count.
    const Case cases[] = {
        {"count beyond the chunk's bytes", ChunkBytes(Triangles(2, 0xFFFFFFFFu)), true, 2},
        {"a partial triangle is not read", ChunkBytes(Triangles(1, 2) + "abc"), true, 1},
        {"chunk past the end", past, false, 0},
        {"chunk without a count", ChunkBytes("ab"), false, 0},
    };
    for (const Case& c : cases) {
        ObjectPolygonAttributes* polygon = MakePolygon();
        LogRecorder log;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes));
        EXPECT_EQ(polygon->Load(file, 50), c.loads) << c.what;
        EXPECT_EQ(polygon->GetTriangleCount(), c.triangles) << c.what;
        // One message for a failed load and none for a shortened one, so a reduced count is not
        // reported under this prefix.
        EXPECT_EQ(log.CountPrefix("Malformed polygon chunk"), c.loads ? 0 : 1) << c.what;
    }
}

TEST_F(ObjectPolygon, CopyFrom) {
    ObjectPolygonAttributes* from = MakePolygon();
    from->AddTriangle({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
    from->UpdateBounds();
    Object* copy = factory.CreateObjectCopy(from->GetOwner(), 0);
    made.push_back(copy);
    auto* to = static_cast<ObjectPolygonAttributes*>(copy->GetAttributes(Object::kAttributePolygon));
    ASSERT_NE(to, nullptr);
    ASSERT_EQ(to->GetTriangleCount(), 1u);
    EXPECT_EQ(to->GetTriangleAt(0).corners[2].y, 3.0f);
    ExpectBox(to->GetLocalBounds(), {0, 0, 0, 2, 3, 0}, "copied");

    // From an object without the kind: the list empties, the bounds stay.
    Object* bare = factory.CreateObject(0, 0);
    made.push_back(bare);
    // A source without polygon attributes still counts as success.
    EXPECT_TRUE(to->CopyFrom(*bare));
    EXPECT_EQ(to->GetTriangleCount(), 0u);
    // The bounds are now out of step with the empty list, so they alone do not tell whether there
    // are triangles.
    ExpectBox(to->GetLocalBounds(), {0, 0, 0, 2, 3, 0}, "kept");
}

}  // namespace
