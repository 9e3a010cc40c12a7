// Skeleton files (versions 0-3, bad counts and chunks) and the bind pose.

#include <cmath>
#include <string>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "GFXMaterialFixture.h"
#include "support/ByteHelpers.h"
#include "support/MathExpect.h"

namespace {

using material_test::MaterialFixture;

// Hashes the name's bytes without a terminator and with seed 0, which gives the key that joints
// are stored and looked up under. An empty name hashes to 0, the value the tests for versions 0
// and 1 expect as the parent key of "hips".
u32 Key(const std::string& name) {
    return CRC32::Compute(static_cast<u32>(name.size()), name.data(), 0);
}

// Writes the values back to back with no count, so the order in the caller's list is the order in
// the file.
void AppendVector(std::string& bytes, std::initializer_list<float> values) {
    for (float v : values) {
        AppendFloatLE(bytes, v);
    }
}

// The size covers the content only, not its own four bytes. Each chunk therefore adds 4 bytes to
// the file besides its content.
void AppendChunk(std::string& bytes, const std::string& content) {
    AppendU32LE(bytes, static_cast<u32>(content.size()));
    bytes += content;
}

// Joint chunk of versions 2 and 3.
std::string JointV3(u32 key, const Vector3& p, const Quaternion& r, const Quaternion& o, float scale, u32 parent,
                    const std::string* name) {
    std::string c;
    AppendU32LE(c, key);
    // Fourteen floats: translation, rotation, orientation, then one scale repeated for three axes.
    // With the key before and the parent after them, a chunk without a name takes 4 + 56 + 4 = 64
    // bytes.
    AppendVector(c, {p.x, p.y, p.z, r.x, r.y, r.z, r.w, o.x, o.y, o.z, o.w, scale, scale, scale});
    AppendU32LE(c, parent);
    // A null name leaves the field out entirely, as version 2 requires. An empty string is
    // different, because it still appends a length.
    if (name != nullptr) {
        AppendLengthAndText(c, *name);
    }
    return c;
}

// Joint chunk of versions 0 and 1.
std::string JointV1(const std::string& name, const Vector3& p, const std::string& parent) {
    std::string c;
    AppendLengthAndText(c, name);
    // Only the position varies here. Both quaternions are the identity and the scale is 1, so
    // expected bind positions are plain sums of translations.
    AppendVector(c, {p.x, p.y, p.z, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    AppendLengthAndText(c, parent);
    return c;
}

// Writes skeleton files by hand into the temporary resource folder and loads them back through the
// resource factory, so the tests exercise the real lookup by name as well as the parser.
class SkeletonFixture : public MaterialFixture {
protected:
    void SetUp() override {
        MaterialFixture::SetUp();
        // An output stream doesn't create missing folders, so without this WriteFile would
        // silently write nothing.
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Skeletons");
    }
    std::filesystem::path SkePath(const std::string& name) const {
        return mDir.Path() / "Resources" / "Skeletons" / (name + ".ske");
    }
    // The resource header: tag "NcX" after its length, then the version.
    static std::string Header() { return LiteralBytes("\x03\0\0\0NcX\x03"); }
    // Lays out the 8-byte header, the header value, the joint count and the chunks. The count is
    // written as given and never compared with the chunks, which lets a test claim more joints
    // than it supplies.
    void WriteFile(const std::string& name, u8 version, u32 count, const std::string& chunks) {
        std::string bytes = Header();
        // The version follows four length bytes and the three letters of the tag, so it sits at
        // index 4 + 3 = 7.
        bytes[7] = static_cast<char>(version);
        AppendU32LE(bytes, 0xA1B2C3D4u);
        AppendU32LE(bytes, count);
        bytes += chunks;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test loads the file.
        std::ofstream(SkePath(name), std::ios::binary) << bytes;
    }
    // A failed load shows up as null, which the tests check before use. On success the caller owns
    // a reference and has to release it.
    GFXSkeleton* Load(const std::string& name) {
        return static_cast<GFXSkeleton*>(Factory()->GetResource(GFXSkeleton::kResourceType, String(name.c_str())));
    }
};

const Quaternion kIdentity = Quaternion::Identity();

TEST_F(SkeletonFixture, Version3RoundTripsToGoldenBytes) {
    const std::string root = "root";
    const std::string arm = "arm";
    std::string chunks;
    // Ascending keys, the order the skeleton keeps.
    const bool rootFirst = Key(root) < Key(arm);
    // The parent key 0xFFFFFFFF marks a joint without a parent. The rotation and orientation
    // values differ between the two joints, so swapped fields would show in the saved bytes.
    const std::string a = JointV3(Key(root), {0, 1, 0}, kIdentity, {0, 0, 0.6f, 0.8f}, 1, 0xFFFFFFFFu, &root);
    const std::string b = JointV3(Key(arm), {1, 0, 0}, {0.6f, 0, 0, 0.8f}, kIdentity, 1, Key(root), &arm);
    AppendChunk(chunks, rootFirst ? a : b);
    AppendChunk(chunks, rootFirst ? b : a);
    WriteFile("two", 3, 2, chunks);
    // Read before loading, because Save writes to the same path and would replace the bytes to
    // compare with.
    const std::string original = TempDir::Read(SkePath("two").string());
    // Header, then header value and count, then a 4-byte size for each of the two chunks, then
    // their contents.
    ASSERT_EQ(original.size(), 8u + 8u + 2u * 4u + a.size() + b.size());

    GFXSkeleton* s = Load("two");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetJointCount(), 2u);
    EXPECT_EQ(s->GetHeaderValue(), 0xA1B2C3D4u);
    // Looked up by key, since the index depends on which of the two CRCs is smaller.
    EXPECT_STREQ(s->GetJoint(s->FindJoint(Key(arm))).name.GetText(), "arm");
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(UpperHex(TempDir::Read(SkePath("two").string())), UpperHex(original));
    s->Release();
}

TEST_F(SkeletonFixture, OlderVersionsLoad) {
    // Version 2: no names; saved again as version 3 with empty names.
    std::string v2;
    // The stored scale of 2 is there to be ignored: the loaded joint must report 1 on each axis.
    AppendChunk(v2, JointV3(7, {1, 2, 3}, kIdentity, kIdentity, 2, 0xFFFFFFFFu, nullptr));
    WriteFile("v2", 2, 1, v2);
    GFXSkeleton* s = Load("v2");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetJointCount(), 1u);
    EXPECT_TRUE(s->GetJoint(0).name.IsEmpty());
    EXPECT_TRUE(Vector3Near(s->GetJoint(0).scale, {1, 1, 1}, 0.0f)) << "a stored scale is replaced";
    ASSERT_TRUE(s->Save());
    const std::string saved = TempDir::Read(SkePath("v2").string());
    EXPECT_EQ(saved[7], 3);
    // The explicit length of 4 copies exactly the four 0xFF bytes, and the remaining four zero
    // bytes are the length of the empty name.
    EXPECT_EQ(saved.substr(saved.size() - 8), std::string(8, '\0').replace(0, 4, "\xFF\xFF\xFF\xFF", 4))
        << "parent -1, then an empty name";
    s->Release();

    // Versions 0 and 1: names, parents by name; an empty parent name and an
    // unknown one make roots.
    for (u8 version : {0, 1}) {
        std::string v1;
        AppendChunk(v1, JointV1("hips", {0, 1, 0}, ""));
        // The parent is given by name, so the loader has to hash "hips" to link the two joints.
        AppendChunk(v1, JointV1("leg", {1, 0, 0}, "hips"));
        AppendChunk(v1, JointV1("lost", {0, 0, 5}, "nobody"));
        const std::string name = "old" + std::to_string(version);
        WriteFile(name, version, 3, v1);
        GFXSkeleton* old = Load(name);
        ASSERT_NE(old, nullptr);
        ASSERT_EQ(old->GetJointCount(), 3u);
        const GFXSkeleton::Joint& hips = old->GetJoint(old->FindJoint(Key("hips")));
        const GFXSkeleton::Joint& leg = old->GetJoint(old->FindJoint(Key("leg")));
        const GFXSkeleton::Joint& lost = old->GetJoint(old->FindJoint(Key("lost")));
        EXPECT_EQ(hips.parentKey, 0u) << "CRC-32 of nothing";
        EXPECT_EQ(leg.parentKey, Key("hips"));
        // The root at (0, 1, 0) plus the child's (1, 0, 0) gives (1, 1, 0). The test never calls
        // ComputeBindPose here, so loading itself must have filled in the bind pose.
        EXPECT_TRUE(Vector3Near(leg.bindPosition, {1, 1, 0}, 1e-6f));
        EXPECT_TRUE(Vector3Near(lost.bindPosition, {0, 0, 5}, 0.0f));
        old->Release();
    }
}

TEST_F(SkeletonFixture, BadCountsAndChunks) {
    // A duplicate key keeps the first joint; a count beyond the data is cut.
    std::string dup;
    AppendChunk(dup, JointV3(9, {1, 0, 0}, kIdentity, kIdentity, 1, 0xFFFFFFFFu, nullptr));
    AppendChunk(dup, JointV3(9, {2, 0, 0}, kIdentity, kIdentity, 1, 0xFFFFFFFFu, nullptr));
    // The count claims 0x7FFFFFFF joints while only two chunks follow, so the loader can't rely on
    // it for the number of joints to read.
    WriteFile("dup", 2, 0x7FFFFFFF, dup);
    GFXSkeleton* s = Load("dup");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetJointCount(), 1u);
    // An x of 1 identifies the first of the two joints with key 9; the second would have given 2.
    EXPECT_EQ(s->GetJoint(0).translation.x, 1.0f);
    s->Release();

    // A chunk whose size runs past the file ends the joints.
    std::string past;
    AppendChunk(past, JointV3(3, {1, 0, 0}, kIdentity, kIdentity, 1, 0xFFFFFFFFu, nullptr));
    // Announces 1000 bytes, of which only four follow. The valid joint before it must survive.
    AppendU32LE(past, 1000);
    past += "abcd";
    WriteFile("past", 2, 2, past);
    s = Load("past");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetJointCount(), 1u);
    s->Release();

    // 300 joints: only 255 can be indexed by a byte.
    std::string many;
    for (u32 i = 0; i < 300; ++i) {
        // Keys run from 1 to 300 without repeats, so the drop to 255 comes from the limit and not
        // from the rule on duplicates.
        AppendChunk(many, JointV3(i + 1, {0, 0, 0}, kIdentity, kIdentity, 1, 0xFFFFFFFFu, nullptr));
    }
    WriteFile("many", 2, 300, many);
    s = Load("many");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetJointCount(), 255u);
    s->Release();
}

// Builds skeletons in memory instead of from files, so ComputeBindPose has to be called explicitly
// after the joints are added.
TEST_F(SkeletonFixture, BindPose) {
    // The sine and cosine of 45 degrees, the half angle a quaternion needs for a turn of 90
    // degrees.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Quaternion rootRotation;
        Vector3 childAt;
    };
    const Case cases[] = {
        {"translated root", kIdentity, {1, 1, 0}},
        {"root turned 90 degrees about z", {0, 0, h, h}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GFXSkeleton* s = Make<GFXSkeleton>("");
        GFXSkeleton::Joint root;
        root.nameCrc = 1;
        root.rotation = c.rootRotation;
        // The identity is recognised by its exact w of 1. Only that case moves the root, so the
        // other one shows the effect of rotation alone.
        root.translation = c.rootRotation.w == 1.0f ? Vector3{0, 1, 0} : Vector3{0, 0, 0};
        GFXSkeleton::Joint child;
        child.nameCrc = 2;
        child.parentKey = 1;
        child.translation = {1, 0, 0};
        ASSERT_TRUE(s->AddJoint(root));
        ASSERT_TRUE(s->AddJoint(child));
        s->ComputeBindPose();
        if (c.rootRotation.w == 1.0f) {
            EXPECT_TRUE(Vector3Near(s->GetJoint(1).bindPosition, c.childAt, 1e-6f)) << c.what;
        } else {
            // conj(q)·v·q: (1, 0, 0) turns to (0, -1, 0).
            EXPECT_TRUE(Vector3Near(s->GetJoint(1).bindPosition, {0, -1, 0}, 1e-6f)) << c.what;
            // The child sets no rotation of its own, so the root's must reach it unchanged.
            EXPECT_TRUE(SameRotation(s->GetJoint(1).bindRotation, c.rootRotation, 1e-6f)) << c.what;
        }
        s->Release();
    }

    // A root's bind rotation is rotation·orientation, normalised.
    GFXSkeleton* s = Make<GFXSkeleton>("");
    GFXSkeleton::Joint root;
    root.nameCrc = 5;
    // Both quaternions are deliberately of length 2: (2h)² + (2h)² = 4. Their raw product has
    // length 4, so the unit length checked below can only come from normalising.
    root.rotation = {0, 0, 2 * h, 2 * h};
    root.orientation = {2 * h, 0, 0, 2 * h};
    ASSERT_TRUE(s->AddJoint(root));
    s->ComputeBindPose();
    Quaternion expected;
    Quaternion::Multiply(expected, Quaternion{0, 0, h, h}, Quaternion{h, 0, 0, h});
    EXPECT_TRUE(SameRotation(s->GetJoint(0).bindRotation, expected, 1e-6f));
    // The dot product with itself is the squared length. It is checked separately from the
    // direction.
    EXPECT_NEAR(Quaternion::Dot(s->GetJoint(0).bindRotation, s->GetJoint(0).bindRotation), 1.0f, 1e-6f);
    s->Release();
}

// Joints 1 and 2 name each other as parents, and joint 3 hangs from joint 1. ComputeBindPose must
// still finish, with both members of the cycle at their own translation: (1, 0, 0) and (2, 0, 0),
// with nothing added from the other.
TEST_F(SkeletonFixture, ParentCycleIsCut) {
    GFXSkeleton* s = Make<GFXSkeleton>("");
    for (u32 i = 1; i <= 3; ++i) {
        GFXSkeleton::Joint j;
        j.nameCrc = i;
        j.parentKey = i == 1 ? 2 : (i == 2 ? 1 : 1);
        j.translation = {static_cast<float>(i), 0, 0};
        ASSERT_TRUE(s->AddJoint(j));
    }
    s->ComputeBindPose();
    EXPECT_TRUE(Vector3Near(s->GetJoint(0).bindPosition, {1, 0, 0}, 0.0f));
    EXPECT_TRUE(Vector3Near(s->GetJoint(1).bindPosition, {2, 0, 0}, 0.0f));
    s->Release();
}

}  // namespace
