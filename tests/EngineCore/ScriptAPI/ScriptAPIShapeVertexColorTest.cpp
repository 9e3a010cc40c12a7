/*
 * Exercises the script calls for a mesh instance's per-subset vertex colours, from creating a
 * buffer to what ends up in the drawn vertices. Each test goes through the fixture's Call, which
 * puts the shape object in front of the arguments, and then checks script results, the log or the
 * instance itself. The order matters: a subset needs vertices before a colour buffer can be
 * created, and the buffer must be locked before colours can be read, written or copied. Unlocking
 * ends that access and passes the colours on for drawing.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A native buffer value: its address and byte length.
Value Native(const void* data, u32 bytes) {
    // The byte length travels with the address, so the copy can be refused when the source is too
    // short, as the 19-byte case below expects.
    return Value::Make(Value::kTypeHandle, bytes, static_cast<const char*>(data));
}

// An object whose mesh has subsets of 5 and 3 vertices and one without a
// vertex buffer.
class ScriptAPIShapeVertexColor : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(GFXMesh::kResourceType, String("m")));
        ASSERT_NE(mesh, nullptr);
        // Subset 0 gets 5 vertices and subset 1 gets 3; the expected counts and the "past the 5"
        // messages depend on this order.
        for (u32 count : {5u, 3u}) {
            GFXVertexBuffer* vertices = nullptr;
            ASSERT_TRUE(GFXVertexBuffer::Create(1, 0, 0, count, &vertices));
            mesh->AddSubset()->SetVertexBuffer(vertices);
            // The subset holds its own reference, so the one from Create is given up here.
            vertices->Release();
        }
        // Subset 2 stays without vertices, to test an index that is in range but has nothing to
        // colour.
        mesh->AddSubset();
        object = host.AddObject(5);
        object->CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        ASSERT_TRUE(shape->SetMesh(mesh));
        // Borrowed from the shape attributes, so TearDown does not release it.
        instance = shape->GetMeshInstance();
    }
    void TearDown() override {
        // The attributes go first, while the mesh they use is still held by the fixture.
        object->DestroyAttributes(Object::kAttributeShape, false);
        mesh->Release();
    }
    Host::CallResult Call(Slot slot, std::vector<Value> arguments) {
        // The object takes position 1, so argument numbers in logged reports are one higher than
        // positions in the list passed here.
        arguments.insert(arguments.begin(), host.H(kObject, object));
        return host.Call(slot, arguments);
    }
    bool Truth(Slot slot, std::vector<Value> arguments) { return Call(slot, arguments).results[0].GetBoolean(); }
    // Reads one colour as floats, with -1 in place of nil. Stored channels read back from 0 to
    // 255, so -1 cannot be mistaken for a colour. The length follows the result count, so a wrong
    // number of results also fails the comparison.
    std::vector<float> ColorAt(u32 subset, u32 vertex) {
        const auto r = Call(Slot::shape_getMeshSubsetVertexColor, {Host::N(subset), Host::N(vertex)});
        std::vector<float> out;
        for (i32 i = 0; i < r.count; ++i) {
            out.push_back(r.results[i].type == Value::kTypeNil ? -1.0f : r.results[i].GetNumber());
        }
        return out;
    }
    // Channels are passed on unconverted, so a test can send values outside 0 to 255. The result
    // is dropped; callers find out what happened by reading the colour back.
    void SetColor(u32 subset, u32 vertex, std::vector<float> rgba) {
        std::vector<Value> call = {Host::N(subset), Host::N(vertex)};
        for (float c : rgba) {
            call.push_back(Host::N(c));
        }
        Call(Slot::shape_setMeshSubsetVertexColor, call);
    }

    // Declared before the host, so it is built first and destroyed last.
    KernelScope kernel;
    Host host;
    GFXMesh* mesh = nullptr;
    Object* object = nullptr;
    GFXMeshInstance* instance = nullptr;
};

// What ColorAt returns when the script gets four nils.
const std::vector<float> kNils = {-1, -1, -1, -1};

}  // namespace

TEST_F(ScriptAPIShapeVertexColor, CreateLockWriteAndDestroy) {
    Host::Scope scope(host);
    const Slot create = Slot::shape_createMeshSubsetVertexColors;
    const Slot count = Slot::shape_getMeshSubsetVertexColorCount;
    const Slot lock = Slot::shape_lockMeshSubsetVertexColors;

    // No buffer for a subset at the count, past it, or without vertices.
    for (float subset : {3.0f, 4294967296.0f, 2.0f}) {
        // 4294967296 is 2^32: cut to 32 bits it would become 0, a valid subset, and the call would
        // wrongly succeed.
        EXPECT_FALSE(Truth(create, {Host::N(subset)})) << subset;
    }
    // A refused create must leave no trace on the instance, neither the flag nor an array entry.
    EXPECT_EQ(instance->GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
    EXPECT_EQ(instance->GetSubsetVertexColorsCount(), 0u);

    ASSERT_TRUE(Truth(create, {Host::N(0)}));
    EXPECT_NE(instance->GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
    EXPECT_EQ(Call(count, {Host::N(0)}).results[0].GetNumber(), 5.0f);
    // Buffers belong to single subsets: creating one for subset 0 gives subset 1 nothing to count
    // or lock.
    EXPECT_EQ(Call(count, {Host::N(1)}).results[0].GetNumber(), 0.0f);
    EXPECT_FALSE(Truth(lock, {Host::N(1), Host::N(2)}));

    // Unlocked: nothing is read or written.
    EXPECT_EQ(ColorAt(0, 1), kNils);
    // The zeros read after the lock below show that these nines were dropped, not kept for later.
    SetColor(0, 1, {9, 9, 9, 9});
    ASSERT_TRUE(Truth(lock, {Host::N(0), Host::N(2)}));
    for (u32 v = 0; v < 5; ++v) {
        EXPECT_EQ(ColorAt(0, v), (std::vector<float>{0, 0, 0, 0})) << v;
    }
    struct Case {
        std::vector<float> written;
        std::vector<float> read;
    };
    // Each channel is cut to a whole number and keeps its low 8 bits, except that negatives become
    // 0: 256 gives 0, 300 gives 300 - 256 = 44, -5 gives 0 rather than 251, and 1.9 gives 1.
    const Case cases[] = {
        {{255, 128, 0, 255}, {255, 128, 0, 255}},
        {{256, 300, -5, 1.9f}, {0, 44, 0, 1}},
    };
    for (const Case& c : cases) {
        SetColor(0, 4, c.written);
        EXPECT_EQ(ColorAt(0, 4), c.read) << testing::PrintToString(c.written);
    }
    // Past the buffer: refused and reported.
    ScriptAPI::ClearBadArgumentReports();
    // Vertex 5 is the first index past the 5 vertices; the loop above wrote to 4, the last valid
    // one.
    const auto past = Call(Slot::shape_setMeshSubsetVertexColor,
                           {Host::N(0), Host::N(5), Host::N(1), Host::N(1), Host::N(1), Host::N(1)});
    EXPECT_EQ(past.log.size(), 1u);
    EXPECT_EQ(ColorAt(0, 5), kNils);
    Call(Slot::shape_unlockMeshSubsetVertexColors, {Host::N(0)});
    // The colour written above still exists, but without the lock it reads as nil.
    EXPECT_EQ(ColorAt(0, 4), kNils);

    // A second buffer, then destroying both: the flag goes with the last.
    ASSERT_TRUE(Truth(create, {Host::N(1)}));
    Call(Slot::shape_destroyMeshSubsetVertexColors, {Host::N(0)});
    EXPECT_NE(instance->GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
    Call(Slot::shape_destroyMeshSubsetVertexColors, {Host::N(1)});
    EXPECT_EQ(instance->GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
    EXPECT_EQ(Call(count, {Host::N(1)}).results[0].GetNumber(), 0.0f);
    EXPECT_FALSE(Truth(lock, {Host::N(1), Host::N(2)}));

    // Creating again gives a new zero-filled buffer.
    ASSERT_TRUE(Truth(create, {Host::N(0)}));
    ASSERT_TRUE(Truth(lock, {Host::N(0), Host::N(1)}));
    // Vertex 4 held {0, 44, 0, 1} before the destroy, so zeros here rule out the old contents
    // coming back.
    EXPECT_EQ(ColorAt(0, 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ScriptAPIShapeVertexColor, CopiesFromNativeBuffers) {
    Host::Scope scope(host);
    ASSERT_TRUE(Truth(Slot::shape_createMeshSubsetVertexColors, {Host::N(0)}));
    // Words 0xRRGGBBAA in memory order, with a stride of 6 stepping 4.
    const u32 words[5] = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u, 0x01020304u};
    const Slot copy = Slot::shape_setMeshSubsetVertexColorsFromBuffer;
    // Always targets subset 0; the numbers are the first vertex, the vertex count and the source
    // stride in bytes.
    auto copyCall = [&](float first, float n, float stride, const Value& data) {
        return Call(copy, {Host::N(0), Host::N(first), Host::N(n), Host::N(stride), data});
    };

    copyCall(0, 2, 4, Native(words, sizeof(words)));
    // Looks at the buffer directly, since ColorAt gives nil while unlocked. One byte is enough,
    // because no byte of the first word is 0.
    EXPECT_EQ(instance->GetSubsetVertexColors(0)->GetData()[0], 0) << "nothing without a lock";

    ASSERT_TRUE(Truth(Slot::shape_lockMeshSubsetVertexColors, {Host::N(0), Host::N(2)}));
    // Stride 6 is rounded down to 4, so vertices 1, 2 and 3 read the words at byte offsets 0, 4
    // and 8. Red comes from the high byte of each word.
    copyCall(1, 3, 6, Native(words, sizeof(words)));
    EXPECT_EQ(ColorAt(0, 0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(ColorAt(0, 1), (std::vector<float>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(ColorAt(0, 2), (std::vector<float>{0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(ColorAt(0, 3), (std::vector<float>{0x99, 0xAA, 0xBB, 0xCC}));

    // Stride 0 repeats the first colour; count 0 writes nothing.
    copyCall(3, 2, 0, Native(&words[4], 4));
    // Vertices 3 and 4 both read the same word, so 4 source bytes are enough for two colours.
    EXPECT_EQ(ColorAt(0, 4), (std::vector<float>{1, 2, 3, 4}));
    copyCall(0, 0, 4, Native(words, 0));
    EXPECT_EQ(ColorAt(0, 0), (std::vector<float>{0, 0, 0, 0}));

    // A source shorter than the copy, or a copy past the vertices, is
    // refused with an error; any other value with a warning.
    struct Refused {
        const char* what;
        float first, n, stride;
        Value data;
        const char* logged;
    };
    // The bytes needed are (count - 1) * stride + 4: five at stride 4 need 20 and 19 are given;
    // two at stride 20 need 24 and 20 are given. Vertices 2 + 4 = 6 exceed 5. The data is argument
    // 6, after the object, subset, first vertex, count and stride.
    const Refused refused[] = {
        {"one byte short", 0, 5, 4, Native(words, sizeof(words) - 1), "the copy needs 20"},
        {"stride beyond the source", 0, 2, 20, Native(words, sizeof(words)), "the copy needs 24"},
        {"past the vertices", 2, 4, 4, Native(words, sizeof(words)), "past the 5"},
        {"first vertex far out", 4294967296.0f, 1, 4, Native(words, sizeof(words)), "past the 5"},
        {"a number", 0, 1, 4, Host::N(1234), "invalid argument 6"},
        {"a plain handle", 0, 1, 4, Value::MakeHandle(3), "invalid argument 6"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        // A repeated bad argument is reported only once until this is cleared; without it the last
        // row would log nothing.
        ScriptAPI::ClearBadArgumentReports();
        const auto result = copyCall(r.first, r.n, r.stride, r.data);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_NE(result.log[0].find(r.logged), std::string::npos) << result.log[0];
        // For the rows that start at vertex 0, a copy that began before being refused would show
        // here.
        EXPECT_EQ(ColorAt(0, 0), (std::vector<float>{0, 0, 0, 0}));
    }
}

// Unlocking hands the colours to the buffer the renderer draws.
TEST_F(ScriptAPIShapeVertexColor, UnlockReachesTheDrawnBuffer) {
    Host::Scope scope(host);
    ASSERT_TRUE(Truth(Slot::shape_createMeshSubsetVertexColors, {Host::N(1)}));
    const GFXVertexBuffer* drawn = instance->GetSubsetVertexBuffer(1);
    ASSERT_NE(drawn, nullptr);
    ASSERT_GE(drawn->GetLayout().color, 0);
    ASSERT_TRUE(Truth(Slot::shape_lockMeshSubsetVertexColors, {Host::N(1), Host::N(2)}));
    SetColor(1, 2, {10, 20, 30, 40});
    Call(Slot::shape_unlockMeshSubsetVertexColors, {Host::N(1)});
    // Fetched again after the unlock, so the check follows whichever buffer the instance draws
    // now.
    drawn = instance->GetSubsetVertexBuffer(1);
    ASSERT_NE(drawn, nullptr);
    // Vertex 2 starts two strides in, and the layout's colour offset leads to its four bytes,
    // stored red first.
    const u8* color = drawn->GetData() + 2 * drawn->GetStride() + drawn->GetLayout().color;
    EXPECT_EQ(std::vector<int>(color, color + 4), (std::vector<int>{10, 20, 30, 40}));
}
