/*
 * Checks the small helpers that script functions build on, from reading argument types and numeric
 * text to string views, colour packing and resource names, and then the rotation side of
 * Transform. The helper tests feed in a table of inputs with expected results, and only the
 * resource name test needs real models from its fixture. The rotation tests share three quarter
 * turns and compare against products worked out by hand. Their outcome depends on which nodes are
 * dirty, so the place of each Update() among the SetRotation() calls is part of the test.
 */
#include "EngineCore/HighLevel/AI/ScriptAPIHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/AIModelFixture.h"

namespace {

using Value = OVXX::AIVariable;

TEST(ScriptAPIHelpers, ArgumentTypesAreScriptTypes) {
    const Value arguments[] = {Value::MakeNil(),       Value::MakeBoolean(true), Value::MakeNumber(3.0f),
                               Value::MakeString("s"), Value::MakeHandle(7),     Value::Make(0x40, 0, nullptr)};
    const i32 expected[] = {0, 1, 2, 3, 4, -1};
    for (u32 i = 0; i < 6; ++i) {
        // Argument numbers are one-based: arguments[i] is asked for as i + 1. Number 0, a null
        // array and an unknown type tag such as 0x40 all give -1, while nil is a proper type with
        // the value 0.
        EXPECT_EQ(OVXX::GetArgumentType(arguments, i + 1), expected[i]) << "argument " << i + 1;
    }
    EXPECT_EQ(OVXX::GetArgumentType(arguments, 0), -1);
    EXPECT_EQ(OVXX::GetArgumentType(nullptr, 1), -1);
}

// Text counts as numeric when one number fills it, with white space allowed on either side:
// "12\t\n" passes and "12a" does not. Empty or null text fails, and so does a boolean, which is
// not converted.
TEST(ScriptAPIHelpers, IsNumeric) {
    const struct {
        Value value;
        bool numeric;
    } cases[] = {
        {Value::MakeNumber(1.5f), true},   {Value::MakeString("12"), true},     {Value::MakeString("12 "), true},
        {Value::MakeString(" 1e3"), true}, {Value::MakeString("12\t\n"), true}, {Value::MakeString("12a"), false},
        {Value::MakeString(""), false},    {Value::MakeString("abc"), false},   {Value::MakeString(nullptr), false},
        {Value::MakeNil(), false},         {Value::MakeBoolean(true), false},   {Value::MakeHandle(1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.IsNumeric(), c.numeric) << (c.value.text != nullptr ? c.value.text : "(no text)");
    }
}

TEST(ScriptAPIHelpers, WrapMakesAViewWithoutAllocating) {
    const char* text = "onInit";
    // Taken before the views exist and compared after they are destroyed, so both making and
    // ending a view must leave the number of blocks alone.
    const i32 blocks = Memory::GetAllocationCount();
    {
        WrappedString wrapped(text);
        // The length includes the terminating zero: "onInit" has 6 characters and reports 7. That
        // keeps null text (0) apart from empty text (1).
        EXPECT_EQ(wrapped.Get().GetLength(), 7u);
        EXPECT_EQ(wrapped.Get().GetBuffer(), text);
        EXPECT_FALSE(AIModel::IsUserHandlerName(wrapped.Get()));
        WrappedString none(nullptr);
        EXPECT_EQ(none.Get().GetLength(), 0u);
        EXPECT_EQ(none.Get().GetBuffer(), nullptr);
        WrappedString empty("");
        EXPECT_EQ(empty.Get().GetLength(), 1u);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    String target;
    EXPECT_EQ(&String::Wrap(target, text), &target);
    EXPECT_STREQ(target.GetText(), "onInit");
    // target still refers to the literal, which it does not own, so it is detached before its
    // destructor runs.
    target.Unwrap();
}

// Components are limited to 0..1, scaled by 255 and truncated, not rounded: 0.5 gives 127.5 and so
// 0x7F, 0.999 gives 254.7 and so 0xFE, 0.25 gives 63.75 and so 0x3F. NaN ends up as 0, like a
// negative value.
TEST(ScriptAPIHelpers, PackColorClampsEachComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float r, g, b, a;
        u8 bytes[4];  // memory order: a, b, g, r
    } cases[] = {
        {1.0f, 0.5f, 0.0f, -1.0f, {0x00, 0x00, 0x7F, 0xFF}},
        {1.2f, 200.0f, -200.0f, nan, {0x00, 0x00, 0xFF, 0xFF}},
        {0.25f, 0.0f, 1.0f, 0.999f, {0xFE, 0xFF, 0x00, 0x3F}},
    };
    for (const auto& c : cases) {
        // None of these starting values is an expected byte, so a byte left unwritten shows up as
        // a failure.
        u8 out[4] = {1, 2, 3, 4};
        EXPECT_EQ(PackColorRGBA(out, c.r, c.g, c.b, c.a), out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i], c.bytes[i]) << "byte " << i << " of " << c.r << "," << c.g << "," << c.b << "," << c.a;
        }
    }
}

class ResolveResourceName : public AIModelFixture {};

// A bare name takes the folder part of the model's own name: "Menu/Icons/ShopAI" turns "Back" into
// "Menu/Icons/Back". A name that already has a slash is kept whole, and a model without a folder
// adds nothing.
TEST_F(ResolveResourceName, NamesWithoutSlashGoUnderThePackage) {
    AIModel* packaged = NewModel("Menu/Icons/ShopAI");
    AIModel* plain = NewModel("ShopAI");
    const struct {
        const AIModel* model;
        const char* name;
        const char* expected;
    } cases[] = {
        {packaged, "Back", "Menu/Icons/Back"},
        {packaged, "Shared/Back", "Shared/Back"},
        {plain, "Back", "Back"},
    };
    for (const auto& c : cases) {
        // Starts with text in it to show that the result replaces the old content and is not
        // appended.
        String target("old");
        EXPECT_STREQ(AIModel::ResolveResourceName(target, String(c.name), c.model).GetText(), c.expected);
    }
    packaged->Release();
    plain->Release();
}

// Rotation helpers against products worked out by hand.
class TransformRotations : public ::testing::Test {
protected:
    static constexpr float s = 0.70710678f;  // sqrt(1/2)
    // Components are in the order x, y, z, w. A quarter turn stores the sine and cosine of half
    // its angle, 45 degrees, and both equal s.
    static constexpr Quaternion kX90 = {s, 0.0f, 0.0f, s};
    static constexpr Quaternion kY90 = {0.0f, s, 0.0f, s};
    static constexpr Quaternion kZ90 = {0.0f, 0.0f, s, s};

    // Compares component by component, so q and -q count as different although they describe the
    // same rotation.
    static void ExpectQuat(const Quaternion& q, float x, float y, float z, float w) {
        EXPECT_NEAR(q.x, x, 1e-5f);
        EXPECT_NEAR(q.y, y, 1e-5f);
        EXPECT_NEAR(q.z, z, 1e-5f);
        EXPECT_NEAR(q.w, w, 1e-5f);
    }
    static void ExpectVec(const Vector3& v, float x, float y, float z) {
        EXPECT_NEAR(v.x, x, 1e-5f);
        EXPECT_NEAR(v.y, y, 1e-5f);
        EXPECT_NEAR(v.z, z, 1e-5f);
    }
};

TEST_F(TransformRotations, OneNode) {
    Transform node;
    Quaternion p = Quaternion::Identity();
    node.ParentToLocalRotation(p);
    ExpectQuat(p, 0, 0, 0, 1);
    node.SetRotation(kZ90, Transform::kSpaceParent);
    node.ParentToLocalRotation(p);
    ExpectQuat(p, 0, 0, s, s);
    // The inverse is formed by negating w instead of x, y and z. Undoing a rotation therefore ends
    // at w = -1, which is still the identity rotation.
    node.ApplyInverseRotation(p);
    // (0,0,s,s) (x) (0,0,s,-s) = (0, 0, -s*s + s*s, -s*s - s*s)
    ExpectQuat(p, 0, 0, 0, -1);
}

TEST_F(TransformRotations, GlobalToLocalStopsAtTheFirstCleanNode) {
    Transform a, b, c;
    b.SetParent(&a, false);
    c.SetParent(&b, false);
    a.SetRotation(kZ90, Transform::kSpaceParent);
    // The order matters: this caches a's global rotation, and the two calls below then make only b
    // and c dirty. The walk from c multiplies in c and b and finishes with a's cached value.
    c.Update();  // all clean; a's cached global rotation is kZ90
    b.SetRotation(kX90, Transform::kSpaceParent);
    c.SetRotation(kY90, Transform::kSpaceParent);

    Quaternion p = Quaternion::Identity();
    c.GlobalToLocalRotation(p);
    // kY90 (x) kX90 = (s*s, s*s, -s*s, s*s) = (.5, .5, -.5, .5); then (x) kZ90:
    // x = .5s + .5s = s; y = .5s - .5s = 0; z = .5s - .5s = 0; w = .5s + .5s = s.
    ExpectQuat(p, s, 0, 0, s);

    // A dirty node that does not inherit its parent's rotation ends the walk.
    c.SetOptions(Transform::kFollowPosition);
    // The walk multiplies into p in place, so p must be reset before each run.
    p = Quaternion::Identity();
    c.GlobalToLocalRotation(p);
    ExpectQuat(p, 0, s, 0, s);

    // A clean start uses its own cached global rotation.
    Transform lone;
    lone.SetRotation(kX90, Transform::kSpaceParent);
    lone.Update();
    p = Quaternion::Identity();
    lone.GlobalToLocalRotation(p);
    ExpectQuat(p, s, 0, 0, s);
}

TEST_F(TransformRotations, Axes) {
    Transform node;
    Vector3 v;
    // Space 0 is global, 1 is the parent's and 2 is the node's own, where the axis stays the plain
    // unit axis however the node is turned.
    for (i32 space : {0, 1, 2}) {
        node.GetYAxis(v, space);
        ExpectVec(v, 0, 1, 0);
        node.GetZAxis(v, space);
        ExpectVec(v, 0, 0, 1);
    }
    node.SetRotation(Quaternion::Identity(), Transform::kSpaceParent);
    node.GetYAxis(v, 1);
    ExpectVec(v, 0, 1, 0);

    node.SetRotation(kZ90, Transform::kSpaceParent);
    // With x = y = 0 and z = w = s, 2wz is 1 and w2 - z2 is 0, so the node's Y axis points along
    // the parent's X.
    node.GetYAxis(v, 1);
    ExpectVec(v, 1, 0, 0);  // (2(xy + wz), w2 - x2 + y2 - z2, 2(yz - wx))
    node.GetYAxis(v, 0);
    ExpectVec(v, 1, 0, 0);  // dirty and unparented: as space 1
    node.GetYAxis(v, 2);
    ExpectVec(v, 0, 1, 0);
    node.SetRotation(kX90, Transform::kSpaceParent);
    node.GetZAxis(v, 1);
    ExpectVec(v, 0, 1, 0);  // (2(xz - wy), 2(yz + wx), w2 - x2 - y2 + z2)

    // Stored rotations are used without normalising.
    node.SetRotation({0.0f, 0.0f, 1.0f, 1.0f}, Transform::kSpaceParent);
    // Here 2wz = 2, so the axis comes back with length 2, the squared length of the stored
    // quaternion. Callers that need unit axes must store unit rotations.
    node.GetYAxis(v, 1);
    ExpectVec(v, 2, 0, 0);

    // Clean: the cached global axes; dirty with a parent: through the chain.
    Transform parent, child;
    child.SetParent(&parent, false);
    parent.SetRotation(kZ90, Transform::kSpaceParent);
    child.SetRotation(kX90, Transform::kSpaceParent);
    Vector3 global;
    // Read while the child is dirty and compared again after Update(), so the walk up the chain
    // and the cached rotation must agree.
    child.GetGlobalZAxis(global);
    child.GetZAxis(v, 0);
    ExpectVec(v, global.x, global.y, global.z);
    child.Update();
    child.GetZAxis(v, 0);
    ExpectVec(v, global.x, global.y, global.z);
    child.GetYAxis(v, 0);
    child.GetGlobalYAxis(global);
    ExpectVec(v, global.x, global.y, global.z);
}

}  // namespace
