// Bytes choose a procedural mesh and its arguments (counts, raw float bits
// for sizes), then a chain of subset tools on the result: welding, normals,
// tangents, interpolation with arbitrary factors, stray indices and
// primitive types. Counts stay small (at most about 500 vertices) so that
// one input runs quickly.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/FuzzKernel.h"

namespace {

// Turns a byte string into a small program: the first bytes pick and size a shape, the next picks
// one of its subsets, and the rest select up to 16 tools to run on it. Reader hands out the bytes
// in order, BuildShape spends them on generator arguments, and the entry point's loop spends what
// remains. The steps work on the same subset, so each tool sees what earlier ones left, and
// CheckSubset tests the result after each step.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

// Past the end Byte returns 0 without advancing, so a short input still yields a defined value for
// each argument. Callers that need to know the input has run out must ask AtEnd.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool AtEnd() const { return mAt >= mSize; }
    u8 Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // The first byte is the lowest: 00 00 80 3F gives 0x3F800000, which Float turns into 1.0.
    u32 Word() {
        u32 value = 0;
        for (u32 i = 0; i < 4; ++i) {
            value |= static_cast<u32>(Byte()) << (8 * i);
        }
        return value;
    }
    // Copies the bits unchanged, so NaN, infinities and denormals all reach the tools.
    float Float() {
        const u32 bits = Word();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    Vector3 Vector() {
        const float x = Float();
        const float y = Float();
        return {x, y, Float()};
    }
    // Small counts keep each run short: welding and smoothing a shape
    // folded onto one point (a zero radius) compare every pair of vertices.
    u8 Count() { return static_cast<u8>(Byte() % 9); }
    // Returns the unread bytes without consuming them; the caller must follow with Skip for what
    // it used. At the end the size is 0 and the pointer is one past the data.
    const uint8_t* Rest(size_t* size) {
        *size = mAt < mSize ? mSize - mAt : 0;
        return mData + (mAt < mSize ? mAt : mSize);
    }
    void Skip(size_t bytes) { mAt += bytes; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Fills mesh (subset 0 at least, when the build succeeds).
bool BuildShape(Reader& in, GFXMesh& mesh) {
    GFXMeshGenerator& generator = GFXMeshGenerator::Get();
    // Added before the shape is chosen, so the builders that take the whole mesh also start from
    // one existing subset.
    GFXMeshSubset* subset = mesh.AddSubset();
    if (subset == nullptr) {
        return false;
    }
    // Cases 0 to 14 are listed, so default handles the remainder 15 alone; a byte of 31 lands
    // there.
    switch (in.Byte() % 16) {
        case 0:
            return generator.BuildAxes(subset);
        case 1:
            return generator.BuildUnitLine(subset);
        case 2:
            return generator.BuildBoxCorners(subset, in.Vector(), in.Vector());
        case 3:
            return generator.BuildBox(subset, in.Vector(), in.Vector());
        case 4:
            return generator.BuildTableModel(&mesh);
        case 5:
            return generator.BuildSkyBox(&mesh, in.Vector());
        case 6:
            return generator.BuildCircle(subset, in.Float());
        case 7:
            return generator.BuildDisc(subset, in.Float());
        case 8: {
            // Named locals fix the order in which bytes are consumed, as C++ leaves the evaluation
            // order of function arguments open.
            const Vector3 centre = in.Vector();
            const float radius = in.Float();
            return generator.BuildSphere(subset, centre, radius, in.Count());
        }
        case 9: {
            const float radius = in.Float();
            const float length = in.Float();
            const Vector3 axis = in.Vector();
            const Vector3 base = in.Vector();
            const u8 segments = in.Count();
            const u8 stacks = in.Count();
            const u8 caps = in.Byte();
            // The two low bits switch the caps separately: 1 sets the first flag, 2 the second, 3
            // both.
            return generator.BuildCylinder(subset, radius, length, axis, base, segments, stacks, caps & 1, caps & 2);
        }
        case 10: {
            const float radius = in.Float();
            const float height = in.Float();
            const Vector3 axis = in.Vector();
            const Vector3 base = in.Vector();
            const u8 segments = in.Count();
            const u8 stacks = in.Count();
            return generator.BuildCone(subset, radius, height, axis, base, segments, stacks, in.Byte() & 1);
        }
        case 11: {
            const float ring = in.Float();
            const float tube = in.Float();
            const u8 m = in.Count();
            return generator.BuildTorus(subset, ring, tube, m, in.Count());
        }
        case 12:
            return generator.BuildWaveGrid(&mesh);
        case 13: {
            const Vector3 centre = in.Vector();
            const Vector3 a = in.Vector();
            const Vector3 b = in.Vector();
            const float width = in.Float();
            const float height = in.Float();
            const float cell = in.Float();
            // Up to 128 cells per input: a shape folded onto one point welds in
            // quadratic time.
            const double side = std::fmin(width, std::fmin(height, cell));
            const double cells = std::ceil(width / side) * std::ceil(height / side);
            // Written as a negation so that NaN, for example from 0 / 0, is refused along with
            // counts above 128.
            if (!(cells <= 128.0)) {
                return false;
            }
            return generator.BuildPlane(subset, centre, a, b, width, height, cell);
        }
        case 14:
            return generator.BuildUnitPlane(&mesh);
        default: {
            const Vector3 scale = in.Vector();
            const u32 width = in.Byte() % 33;
            const u32 depth = in.Byte() % 33;
            const u32 patch = in.Byte() % 9;
            size_t size = 0;
            const uint8_t* samples = in.Rest(&size);
            const u64 used = static_cast<u64>(width) * depth;
            const bool ok =
                generator.BuildHeightField(&mesh, scale, width, depth, size != 0 ? samples : nullptr, size, patch);
            // Consumes at most width * depth bytes and leaves the rest to drive the tools: a 4 by
            // 3 field with 20 bytes left takes 12 and leaves 8.
            in.Skip(used < size ? used : size);
            return ok;
        }
    }
}

// Every index inside the vertices, tangents one per vertex.
void CheckSubset(const GFXMeshSubset& subset, bool strayIndices) {
    const GFXVertexBuffer* vb = subset.GetVertexBuffer();
    const u32 vertices = vb != nullptr ? vb->GetCount() : 0;
    const GFXIndexBuffer* ib = subset.GetIndexBuffer();
    // The range check is skipped once a stray index has been planted, and for an empty buffer,
    // which has no largest index to compare.
    if (!strayIndices && ib != nullptr && ib->GetCount() != 0) {
        FuzzCheck(ib->GetLargestIndex() < vertices);
    }
    // Holds both ways: the flag without a buffer fails, and so does a buffer without the flag.
    FuzzCheck(((subset.GetFlags() & GFXMeshSubset::kFlagIndexed) != 0) == (ib != nullptr));
    if ((subset.GetFlags() & GFXMeshSubset::kFlagTangents) != 0) {
        FuzzCheck(subset.GetTangentBuffer() != nullptr && subset.GetTangentBuffer()->GetCount() == vertices);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > 4096) {
        return 0;
    }
    Reader in(data, size);
    GFXMesh mesh;
    BuildShape(in, mesh);
    // The fallback to 1 avoids a remainder by zero when the mesh has no subsets. With three
    // subsets a byte of 7 picks subset 1. The build result is ignored, so a refused shape still
    // goes on with whatever subset it left.
    GFXMeshSubset* subset = mesh.GetSubset(in.Byte() % (mesh.GetSubsetCount() != 0 ? mesh.GetSubsetCount() : 1));
    if (subset == nullptr) {
        return 0;
    }
    GFXMeshSubset other;
    // A fixed box, independent of the input, serves as a second source for interpolation.
    GFXMeshGenerator::Get().BuildBox(&other, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    bool stray = false;
    // Without the AtEnd test the zeros returned past the end would select case 0 and weld again
    // for every remaining step.
    for (u32 step = 0; step < 16 && !in.AtEnd(); ++step) {
        switch (in.Byte() % 12) {
            case 0:
                subset->WeldVertices();
                break;
            case 1:
                subset->ComputeFlatNormals();
                break;
            case 2:
                subset->ComputeSmoothNormals();
                break;
            case 3:
                subset->SmoothNormalsWithinAngle(in.Float());
                break;
            case 4:
                subset->SmoothNormalsAtSharedPositions();
                break;
            case 5:
                subset->ComputeTangents();
                break;
            case 6: {
                GFXMeshSubset target;
                target.CopyFrom(subset);
                const float factor = in.Float();
                const u8 kinds = in.Byte();
                const float maxDistance = in.Float();
                // Bit 8 picks the box as second source, otherwise the subset is blended with
                // itself; bits 1, 2 and 4 switch the kinds of data. A value of 9 means the box
                // with the first kind only.
                const GFXMeshSubset* second = (kinds & 8) != 0 ? &other : subset;
                GFXMeshSubset::InterpolateVertexData(&target, subset, second, factor, kinds & 1, kinds & 2, kinds & 4,
                                                     maxDistance);
                // Writes back into the subset, so the blended data carries over into later steps.
                GFXMeshSubset::InterpolateVertexData(subset, &target, &other, factor, kinds & 1, kinds & 2, kinds & 4,
                                                     maxDistance);
                break;
            }
            case 7: {
                // A stray or arbitrary index.
                GFXIndexBuffer* ib = subset->GetIndexBuffer();
                // Both values are read before the buffer is tested, so this step uses five bytes
                // whether or not there are indices, and later steps decode the same way.
                const u8 at = in.Byte();
                const u32 value = in.Word();
                if (ib != nullptr && ib->GetCount() != 0 && ib->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
                    // Keeps the value within the index width: 0x12345 becomes 0x2345 in a buffer
                    // of 2-byte indices.
                    const u32 max = ib->GetIndexSize() == 2 ? 0xFFFFu : 0xFFFFFFFFu;
                    ib->SetLockedIndex(at % ib->GetCount(), value & max);
                    ib->Unlock();
                    // Set even if the value happens to be in range, which merely relaxes the check
                    // in CheckSubset.
                    stray = true;
                }
                break;
            }
            case 8:
                subset->SetPrimitiveType(in.Byte() % 6);
                break;
            case 9:
                subset->MakeIdentityIndexBuffer();
                break;
            case 10:
                subset->ExpandIndices();
                break;
            default:
                subset->VerticesMatch(in.Byte(), in.Byte());
                break;
        }
        // With the buffer gone, so are its stray indices; one created in a later step is
        // range-checked again.
        if (subset->GetIndexBuffer() == nullptr) {
            stray = false;
        }
        CheckSubset(*subset, stray);
    }
    // Runs on the whole mesh after the last tool, so bounds are also computed over stray indices
    // and changed primitive types.
    mesh.UpdateBoundingVolumes();
    return 0;
}
