// Vertex buffers: the format table, the record, locks reaching the device
// buffer object (on the GL recorder's fake), resizing, the skinning
// helpers, copies between formats and the context-loss rebuild.

#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "GFXDriverFixture.h"
#include "support/LogRecorder.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the buffers against the recorded GL calls. Tests clear the recorder before a step and then
// compare the whole list, so an extra call fails as surely as a missing one.
class VertexBufferTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // The entries work as beginnings of names: glBuffer lets both glBufferData and
        // glBufferSubData through. Bind calls are dropped and so never appear in the expected
        // lists.
        mRecorder.KeepOnly({"glBuffer", "glGetBuffer", "glDeleteBuffers"});
    }
    // The caller owns the buffer and must release it. A failed create is reported but does not
    // stop the test, so the result may be null.
    static GFXVertexBuffer* Make(u8 format, u32 count, u8 usage = 0) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(format, usage, 0, count, &buffer));
        return buffer;
    }
    static void Fill(GFXVertexBuffer* buffer) {
        ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        for (u32 i = 0; i < buffer->GetCount() * buffer->GetStride(); ++i) {
            // The values wrap at 256, and because 7 is odd they repeat only after 256 bytes. Data
            // moved by a vertex or a few bytes would therefore not compare equal.
            buffer->GetLockPointer()[i] = static_cast<u8>(i * 7 + 1);
        }
        buffer->Unlock();
    }
};

// Takes the client copy of the vertices, not the device buffer. The length is passed explicitly
// because the bytes may contain zeros.
std::string VertexBytes(const GFXVertexBuffer* buffer) {
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetCount() * buffer->GetStride());
}

TEST_F(VertexBufferTest, FormatTableGivesStridesAndOffsets) {
    // stride, position, normal, colour, tex 0, tex 1, tex 2, weights, matrix indices, tangent
    const i32 table[21][10] = {
        {32, 0, 12, -1, 24, -1, -1, -1, -1, -1}, {40, 0, 12, -1, 24, -1, -1, 32, 36, -1},
        {4, -1, -1, 0, -1, -1, -1, -1, -1, -1},  {16, -1, -1, -1, -1, -1, -1, -1, -1, 0},
        {16, 0, -1, 12, -1, -1, -1, -1, -1, -1}, {24, 0, -1, 12, 16, -1, -1, -1, -1, -1},
        {8, -1, -1, -1, 0, -1, -1, -1, -1, -1},  {44, 0, 12, 24, 28, 36, -1, -1, -1, -1},
        {40, 0, 12, -1, 24, 32, -1, -1, -1, -1}, {48, 0, 12, -1, 24, 32, -1, 40, 44, -1},
        {52, 0, 12, 24, 28, 36, 44, -1, -1, -1}, {44, 0, 12, 24, 28, -1, -1, 36, 40, -1},
        {52, 0, 12, 24, 28, 36, -1, 44, 48, -1}, {60, 0, 12, 24, 28, 36, 44, 52, 56, -1},
        {36, 0, 12, 24, 28, -1, -1, -1, -1, -1}, {24, 12, -1, 8, 0, -1, -1, -1, -1, -1},
        {32, 20, 8, -1, 0, -1, -1, -1, -1, -1},  {36, 24, 12, 8, 0, -1, -1, -1, -1, -1},
        {16, 4, -1, 0, -1, -1, -1, -1, -1, -1},  {20, 0, -1, -1, 12, -1, -1, -1, -1, -1},
        {20, 8, -1, -1, 0, -1, -1, -1, -1, -1},
    };
    // Format codes start at 1, so code 1 is row 0 of the table. An offset of -1 means that the
    // format lacks that element.
    for (u8 format = 1; format <= 21; ++format) {
        const i32* row = table[format - 1];
        const GFXVertexFormat* f = GFXVertexBuffer::GetFormat(format);
        ASSERT_NE(f, nullptr);
        const i32 got[10] = {f->stride,    f->position,    f->normal,      f->color,       f->texCoord0,
                             f->texCoord1, f->texCoord2,   f->skinWeights, f->skinJoints,  f->tangent};
        for (u32 i = 0; i < 10; ++i) {
            EXPECT_EQ(got[i], row[i]) << "format " << u32(format) << " column " << i;
        }
    }
    // Codes just outside the table do not make Create fail. They give a buffer with stride 0, no
    // data and a negative position offset.
    for (u8 format : {u8(0), u8(22)}) {
        GFXVertexBuffer* buffer = Make(format, 10);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetStride(), 0u);
        EXPECT_EQ(buffer->GetData(), nullptr);
        EXPECT_LT(buffer->GetLayout().position, 0);
        buffer->Release();
    }
    GFXVertexBuffer* buffer = Make(9, 10);
    // Format 9 has a stride of 40, so ten vertices are 400 bytes, and a new buffer starts out
    // zeroed.
    EXPECT_EQ(VertexBytes(buffer), std::string(400, '\0'));
    EXPECT_EQ(buffer->GetLayout().texCoord1, 32);
    EXPECT_EQ(buffer->GetLayout().color, -1);
    EXPECT_EQ(buffer->GetCountInUse(), 10u);
    // Four is the value before any weights have been examined.
    EXPECT_EQ(buffer->GetMaxInfluences(), 4u);
    buffer->Release();
}

TEST_F(VertexBufferTest, RecordSavesAndRefusesBadForms) {
    GFXVertexBuffer* buffer = Make(5, 3);
    Fill(buffer);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(buffer->Save(out));
    const std::string saved = MemoryFileBytes(out);
    // Four bytes of 0xFF mark this form, followed by a byte of 1, the count 3 with its low byte
    // first, the stride 16 and the format 5. The length of 11 is given because the literal would
    // otherwise end at its first zero.
    EXPECT_EQ(saved.substr(0, 11), std::string("\xFF\xFF\xFF\xFF\x01\x03\x00\x00\x00\x10\x05", 11));
    EXPECT_EQ(saved.substr(11), VertexBytes(buffer));

    GFXVertexBuffer* loaded = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::New(&loaded));
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, saved));
    ASSERT_TRUE(loaded->Load(in));
    EXPECT_EQ(loaded->GetFormatCode(), 5u);
    EXPECT_EQ(VertexBytes(loaded), VertexBytes(buffer));

    // The older form: count, stride, format; a stride of 4 means colours.
    File old;
    // Count 2, stride 4 and format 9, although format 9 has a stride of 40. The stride wins: the
    // buffer becomes format 3, and 2 * 4 bytes are read.
    ASSERT_TRUE(OpenMemoryFile(old, std::string("\x02\x00\x00\x00\x04\x09", 6) + "abcdefgh"));
    ASSERT_TRUE(loaded->Load(old));
    EXPECT_EQ(loaded->GetFormatCode(), 3u);
    EXPECT_EQ(VertexBytes(loaded), "abcdefgh");

    struct Bad {
        const char* what;
        std::string bytes;
    };
    // The first case states a stride of 32 for format 5, which has 16. The count case claims
    // 0x0FFFFFFF vertices of 16 bytes, nearly 4 GB, with only 64 bytes behind the header.
    const std::vector<Bad> bad = {
        {"stride not the format's", std::string("\xFF\xFF\xFF\xFF\x01\x01\x00\x00\x00\x20\x05", 11) + std::string(32, 'x')},
        {"format 22", std::string("\xFF\xFF\xFF\xFF\x01\x01\x00\x00\x00\x10\x16", 11) + std::string(16, 'x')},
        {"format 0", std::string("\xFF\xFF\xFF\xFF\x01\x01\x00\x00\x00\x00\x00", 11)},
        {"count past the bytes", std::string("\xFF\xFF\xFF\xFF\x01\xFF\xFF\xFF\x0F\x10\x05", 11) + std::string(64, 'x')},
        {"truncated header", std::string("\xFF\xFF\xFF\xFF\x01\x03", 6)},
    };
    for (const Bad& b : bad) {
        LogRecorder log;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, b.bytes));
        // The same object is used for every case and holds good vertices before the first. A
        // failed load must drop them, leaving an empty buffer that can't be locked, and not keep a
        // mixture of old and new state.
        EXPECT_FALSE(loaded->Load(file)) << b.what;
        EXPECT_EQ(loaded->GetData(), nullptr) << b.what;
        EXPECT_EQ(loaded->GetCount(), 0u) << b.what;
        EXPECT_FALSE(loaded->Lock(GFXVertexBuffer::kLockRead, 0, 0)) << b.what;
    }
    loaded->Release();
    buffer->Release();
}

TEST_F(VertexBufferTest, LocksReachTheDeviceBuffer) {
    GFXVertexBuffer* buffer = Make(6, 20, GFXVertexBuffer::kUsageDynamic);
    // Format 6 has a stride of 24, so 20 vertices take 480 bytes. Creating the buffer reserves the
    // storage without uploading anything.
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferData(GL_ARRAY_BUFFER, 480, null, GL_STREAM_DRAW)"}));
    EXPECT_NE(buffer->GetDeviceBuffer(), 0u);
    mRecorder.Clear();

    // Starting at vertex 5, the pointer is 5 * 24 = 120 bytes into the data. The unlock uploads
    // just the five locked vertices, another 120 bytes.
    ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 5, 5));
    EXPECT_EQ(buffer->GetLockPointer(), buffer->GetData() + 5 * 24);
    buffer->Unlock();
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 120, 120)"}));
    mRecorder.Clear();

    // A read lock changes nothing, so its unlock must not upload.
    ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockRead, 0, 0));
    buffer->Unlock();
    EXPECT_TRUE(mRecorder.Calls().empty());

    // The fake answers the parameter queries with these values. The discarding lock asks for size
    // and usage and reserves storage again with the answers, so they have to match the real
    // buffer.
    mRecorder.bufferParameters[GL_BUFFER_SIZE] = 480;
    mRecorder.bufferParameters[GL_BUFFER_USAGE] = GL_STREAM_DRAW;
    // The whole storage of 480 bytes is renewed, but only the two locked vertices, 48 bytes, are
    // uploaded.
    ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 2, GFXVertexBuffer::kDiscard));
    buffer->Unlock();
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE)",
                                          "glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE)",
                                          "glBufferData(GL_ARRAY_BUFFER, 480, null, GL_STREAM_DRAW)",
                                          "glBufferSubData(GL_ARRAY_BUFFER, 0, 48)"}));
    mRecorder.Clear();

    // Count 0 is the whole capacity; a range past it fails.
    LogRecorder log;
    ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, GFXVertexBuffer::kKeep));
    buffer->Unlock();
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 0, 480)"}));
    // Vertices 18 to 20 are asked for, and 19 is the last one.
    EXPECT_FALSE(buffer->Lock(GFXVertexBuffer::kLockWrite, 18, 3));
    // A start beyond the end fails even though a count of 0 would otherwise mean the whole buffer.
    EXPECT_FALSE(buffer->Lock(GFXVertexBuffer::kLockWrite, 21, 0));
    // A refused lock leaves no pointer that could be written through by mistake.
    EXPECT_EQ(buffer->GetLockPointer(), nullptr);
    EXPECT_EQ(log.CountPrefix("Vertex buffer lock range"), 2);
    buffer->Release();

    GFXVertexBuffer* empty = nullptr;
    // New gives a buffer without format or vertices. Locking it is refused with a different
    // message from the range check.
    ASSERT_TRUE(GFXVertexBuffer::New(&empty));
    EXPECT_FALSE(empty->Lock(GFXVertexBuffer::kLockRead, 0, 0));
    EXPECT_EQ(log.Count("Locking an empty vertex buffer"), 1);
    EXPECT_EQ(log.Lines().back().category, 1u);
    empty->Release();
}

TEST_F(VertexBufferTest, ResizeKeepsLeadingVertices) {
    GFXVertexBuffer* buffer = Make(5, 100);
    Fill(buffer);
    const std::string full = VertexBytes(buffer);
    // With a stride of 16, the 50 vertices that remain are the first 800 bytes.
    ASSERT_TRUE(buffer->Resize(50));
    EXPECT_EQ(VertexBytes(buffer), full.substr(0, 800));
    ASSERT_TRUE(buffer->Resize(100));
    // Growing again does not bring back the vertices that were cut off: the new tail is zero.
    EXPECT_EQ(VertexBytes(buffer), full.substr(0, 800) + std::string(800, '\0'));
    EXPECT_EQ(buffer->GetCountInUse(), 100u);
    // Resizing to 0 gives up the client data and the device buffer but keeps the format, which is
    // why the next resize can build 100 vertices of 16 bytes again.
    ASSERT_TRUE(buffer->Resize(0));
    EXPECT_EQ(buffer->GetCount(), 0u);
    EXPECT_EQ(buffer->GetData(), nullptr);
    EXPECT_EQ(buffer->GetDeviceBuffer(), 0u);
    ASSERT_TRUE(buffer->Resize(100));
    EXPECT_EQ(VertexBytes(buffer), std::string(1600, '\0'));
    EXPECT_NE(buffer->GetDeviceBuffer(), 0u);
    buffer->Release();
}

TEST_F(VertexBufferTest, NormalisingBringsWeightsTo255) {
    struct Case {
        u8 in[4];
        u8 out[4];
        bool result;
    };
    // The expected values share the difference from 255 evenly among the weights that are not
    // zero, with the remainder going to the first ones. {200, 60} is 5 too high, so 3 come off the
    // first and 2 off the second. Four times 255 is 765 too high, which takes 192 from the first
    // and 191 from each of the others. All zeros have nothing to adjust and give false.
    const std::vector<Case> cases = {
        {{100, 100, 50, 0}, {102, 102, 51, 0}, true},
        {{200, 60, 0, 0}, {197, 58, 0, 0}, true},
        {{255, 0, 0, 0}, {255, 0, 0, 0}, true},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {{255, 255, 255, 255}, {63, 64, 64, 64}, true},
        {{1, 0, 0, 0}, {255, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        u8 w[4];
        std::memcpy(w, c.in, 4);
        EXPECT_EQ(GFXVertexBuffer::NormalizeWeights(w), c.result);
        EXPECT_EQ(std::vector<u8>(w, w + 4), std::vector<u8>(c.out, c.out + 4))
            << u32(c.in[0]) << " " << u32(c.in[1]) << " " << u32(c.in[2]) << " " << u32(c.in[3]);
    }
}

TEST_F(VertexBufferTest, LimitingSortsTruncatesAndCountsInfluences) {
    struct Case {
        u32 n;
        u8 weights[4];
        u8 indices[4];
        u8 outWeights[4];
        u8 outIndices[4];
        u8 influences;
    };
    // Weights are sorted downwards and their joint indices move with them. In the first case
    // nothing is cut, so the sum stays at 240. In the third, 75 and 70 remain, 110 short of 255,
    // and each gains 55 to give 130 and 125. Equal weights keep their order, so joint 5 stays
    // first in the second case.
    const std::vector<Case> cases = {
        {4, {10, 200, 30, 0}, {1, 2, 3, 4}, {200, 30, 10, 0}, {2, 3, 1, 4}, 3},
        {1, {100, 100, 0, 0}, {5, 6, 7, 8}, {255, 0, 0, 0}, {5, 0, 0, 8}, 1},
        {2, {50, 60, 70, 75}, {1, 2, 3, 4}, {130, 125, 0, 0}, {4, 3, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        GFXVertexBuffer* buffer = Make(2, 1);
        ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
        // In format 2 the four weights are at byte 32 and the four joint indices at byte 36.
        std::memcpy(buffer->GetLockPointer() + 32, c.weights, 4);
        std::memcpy(buffer->GetLockPointer() + 36, c.indices, 4);
        buffer->Unlock();
        buffer->LimitInfluences(c.n);
        const u8* v = buffer->GetData();
        EXPECT_EQ(std::vector<u8>(v + 32, v + 36), std::vector<u8>(c.outWeights, c.outWeights + 4)) << c.n;
        EXPECT_EQ(std::vector<u8>(v + 36, v + 40), std::vector<u8>(c.outIndices, c.outIndices + 4)) << c.n;
        // With a single vertex, the count is the number of its weights that are not zero after
        // limiting.
        EXPECT_EQ(buffer->GetMaxInfluences(), c.influences) << c.n;
        buffer->Release();
    }
    // Without weights nothing changes.
    GFXVertexBuffer* plain = Make(1, 2);
    // Format 1 has no weights, so the count stays at its starting value of 4 despite the limit of
    // 1.
    plain->LimitInfluences(1);
    EXPECT_EQ(plain->GetMaxInfluences(), 4u);
    plain->Release();
}

TEST_F(VertexBufferTest, ScanColorsFindsColourAndAlpha) {
    GFXVertexBuffer* buffer = Make(5, 2);
    // Both flags start as the opposite of the expected answer, so an output that was never written
    // would be noticed.
    bool color = true;
    bool alpha = false;
    buffer->ScanColors(&color, &alpha);
    EXPECT_FALSE(color);
    EXPECT_TRUE(alpha) << "zero bytes are transparent black";
    ASSERT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    // A single channel of 1 is enough to count as colour. Alpha is 255 in both vertices, so
    // nothing is transparent any more.
    const u8 white[4] = {0, 0, 1, 255};
    std::memcpy(buffer->GetLockPointer() + 12, white, 4);
    // The second vertex starts at byte 16 and its colour 12 bytes further on.
    std::memcpy(buffer->GetLockPointer() + 28, white, 4);
    buffer->Unlock();
    buffer->ScanColors(&color, &alpha);
    EXPECT_TRUE(color);
    EXPECT_FALSE(alpha);
    buffer->Release();
}

TEST_F(VertexBufferTest, CopiesConvertFormatsAndTransform) {
    GFXVertexBuffer* source = Make(1, 4);
    ASSERT_TRUE(source->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    for (u32 i = 0; i < 4; ++i) {
        // This follows the layout of format 1: position, normal, then one pair of texture
        // coordinates, eight floats or 32 bytes.
        float v[8] = {float(i), 2.0f, 3.0f, 1.0f, 0.0f, 0.0f, 0.25f * float(i), 0.5f};
        std::memcpy(source->GetLockPointer() + i * 32, v, sizeof(v));
    }
    source->Unlock();
    GFXVertexBuffer* target = Make(6, 4);
    ASSERT_TRUE(target->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    for (u32 i = 0; i < 4; ++i) {
        // The source format has no colour, so the target's own colours are filled in first to show
        // that the copy leaves them alone.
        std::memcpy(target->GetLockPointer() + i * 24 + 12, "\x11\x22\x33\x44", 4);
    }
    target->Unlock();
    mRecorder.Clear();
    ASSERT_TRUE(target->CopyVertices(*source, 0, 0, 4));
    // The four vertices go to the device in one upload of 4 * 24 bytes, not one for each vertex.
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 0, 96)"}));
    for (u32 i = 0; i < 4; ++i) {
        // In format 6 the position is at byte 0, the colour at 12 and the texture coordinates at
        // 16. The source has its coordinates at 24, so they must be moved by meaning and not by
        // offset.
        const u8* v = target->GetData() + i * 24;
        float p[3];
        float uv[2];
        std::memcpy(p, v, 12);
        std::memcpy(uv, v + 16, 8);
        EXPECT_EQ(p[0], float(i));
        EXPECT_EQ(p[2], 3.0f);
        EXPECT_EQ(uv[0], 0.25f * float(i));
        EXPECT_EQ(uv[1], 0.5f);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(v + 12), 4), "\x11\x22\x33\x44");
    }

    // A translation moves positions; a quarter turn about z turns normals.
    Matrix44 m = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}};
    GFXVertexBuffer* moved = Make(1, 4);
    // The first number is the start in the source and the second the start in the target, so
    // source vertex 1 lands in target vertex 0.
    ASSERT_TRUE(moved->CopyVertices(*source, 1, 0, 2, &m));
    float p[6];
    std::memcpy(p, moved->GetData(), 24);
    // (1, 2, 3) -> (1*0 + 2*-1 + 10, 1*1 + 0 + 20, 33); normal (1, 0, 0) -> (0, 1, 0)
    EXPECT_FLOAT_EQ(p[0], 8.0f);
    EXPECT_FLOAT_EQ(p[1], 21.0f);
    EXPECT_FLOAT_EQ(p[2], 33.0f);
    // The normal is turned by the matrix but not moved: adding the translation would have given 10
    // here.
    EXPECT_FLOAT_EQ(p[3], 0.0f);
    EXPECT_FLOAT_EQ(p[4], 1.0f);
    EXPECT_FLOAT_EQ(p[5], 0.0f);

    LogRecorder log;
    // Vertices 3 and 4 are asked for, but the source ends at 3.
    EXPECT_FALSE(moved->CopyVertices(*source, 3, 0, 2)) << "past the source";
    EXPECT_FALSE(moved->CopyVertices(*source, 0, 3, 2)) << "past the target";
    // A buffer is refused as its own source, even where the range fits.
    EXPECT_FALSE(moved->CopyVertices(*moved, 0, 0, 1));
    moved->Release();
    target->Release();
    source->Release();
}

TEST_F(VertexBufferTest, ContextLossRebuildsEveryByteAndBooksGraphicsMemory) {
    // The counters cover the whole process, so the test compares with their values at the start
    // and not with zero.
    const i32 count = Memory::GetGraphicsAllocationCount();
    const u32 bytes = Memory::GetGraphicsAllocatedBytes();
    GFXVertexBuffer* buffer = Make(6, 10);
    Fill(buffer);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count + 1);
    // Ten vertices of 24 bytes are booked, and the booking counts the device buffer.
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes + 240);
    // This is a reference to the kernel's own list, so it also shows the later removal. A new
    // buffer goes to the end.
    const Array<GFXVertexBuffer*>& live = Kernel::GetInstance()->GetLiveVertexBuffers();
    EXPECT_EQ(live[live.GetCount() - 1], buffer);

    mRecorder.Clear();
    // The name must be taken before the device buffers are destroyed, because the handle is 0
    // afterwards.
    const std::string name = std::to_string(buffer->GetDeviceBuffer());
    GFXVertexBuffer::DestroyAllDeviceBuffers();
    EXPECT_EQ(buffer->GetDeviceBuffer(), 0u);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count);
    GFXVertexBuffer::CreateAllDeviceBuffers();
    // The rebuild reserves the storage first and then uploads all 240 bytes from the client copy,
    // which the loss did not touch.
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glDeleteBuffers(1, " + name + ")", "glBufferData(GL_ARRAY_BUFFER, 240, null, GL_STATIC_DRAW)",
                                          "glBufferSubData(GL_ARRAY_BUFFER, 0, 240)"}));
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count + 1);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes + 240);

    // Without dynamic buffer objects the vertices stay in client memory.
    Device()->Caps.DynamicVertexBuffers = 0;
    // The change of usage reports failure and gives up the device buffer along with its booking,
    // while the vertices remain readable.
    EXPECT_FALSE(buffer->SetUsage(GFXVertexBuffer::kUsageDynamic));
    EXPECT_EQ(buffer->GetDeviceBuffer(), 0u);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count);
    EXPECT_NE(buffer->GetData(), nullptr);
    buffer->Release();
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes);
    for (u32 i = 0; i < live.GetCount(); ++i) {
        // The buffer has already been released, so its address is only compared and never
        // followed.
        EXPECT_NE(live[i], buffer);
    }
}

}  // namespace
