// The shape family's vertex colours: per-subset colour buffers of an
// object's mesh instance (4 bytes a vertex, R, G, B, A), made, locked,
// read and written one vertex at a time or copied from native memory.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/ScriptAPI/ScriptAPIShape.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using namespace ShapeLookup;

namespace {

constexpr u32 kLogScripting = 5;
// Format given to GFXVertexBuffer::Create for new colour buffers. It has to yield a layout with a
// colour offset of 0 or more, because ColorsOf turns away a buffer without one.
constexpr u8 kColorFormat = 3;

// The colour buffer of subset argument 1, or null.
GFXVertexBuffer* ColorsOf(const ScriptAPIArguments& args, GFXMeshInstance** instanceOut = nullptr) {
    GFXMeshInstance* instance = InstanceOf(args);
    // Handed out before the checks below, so a caller may receive an instance together with a null
    // result. A non-null result does guarantee a non-null instance, which
    // unlockMeshSubsetVertexColors relies on.
    if (instanceOut != nullptr) {
        *instanceOut = instance;
    }
    if (instance == nullptr || (instance->GetFlags() & GFXMeshInstance::kFlagVertexColors) == 0) {
        return nullptr;
    }
    GFXVertexBuffer* colors = instance->GetSubsetVertexColors(args.Unsigned(1));
    // The layout's color is a byte offset inside a vertex, so 0 is a valid place and only a
    // negative value means that there is no colour.
    return colors != nullptr && colors->GetLayout().color >= 0 ? colors : nullptr;
}

// Where vertex argument 2 lies in the locked buffer, or null (reported)
// without a lock or past the buffer.
u8* LockedVertex(const ScriptAPIArguments& args, GFXVertexBuffer* colors) {
    if (colors == nullptr) {
        return nullptr;
    }
    // The lock pointer doubles as the lock state, so a script has to call
    // lockMeshSubsetVertexColors before it reads or writes a vertex. The report names argument 1,
    // the subset, since that is what is not locked.
    if (colors->GetLockPointer() == nullptr) {
        args.Report(1, BadArgument::kOutOfRange);
        return nullptr;
    }
    const u32 vertex = args.Unsigned(2);
    // With 100 vertices, 99 is the last index accepted.
    if (vertex >= colors->GetCount()) {
        args.Report(2, BadArgument::kOutOfRange);
        return nullptr;
    }
    // The index is widened before the multiplication so that the byte offset is not cut to 32
    // bits. With a stride of 4 and a colour offset of 0, vertex 10 starts at byte 40.
    return colors->GetLockPointer() + static_cast<size_t>(vertex) * colors->GetStride() + colors->GetLayout().color;
}

}  // namespace

// Needs no lock. A count of 0 also stands for an object or subset without colours.
i32 AIAPI::shape::getMeshSubsetVertexColorCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetVertexColorCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXVertexBuffer* colors = ColorsOf(args);
    out.Unsigned(colors != nullptr ? colors->GetCount() : 0);
    return out.Done();
}

// Makes a buffer with one colour for each vertex of the subset's own vertex buffer, so that an
// index means the same vertex in both. The colours are not filled in here; a script does that
// through a lock.
i32 AIAPI::shape::createMeshSubsetVertexColors(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_createMeshSubsetVertexColors, argc, arguments);
    ScriptAPIResults out(results);
    GFXMeshInstance* instance = InstanceOf(args);
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    const u32 subset = args.Unsigned(1);
    // The range test comes first, so GetSubset is asked only for a subset that the mesh has.
    const GFXMeshSubset* meshSubset =
        mesh != nullptr && subset < mesh->GetSubsetCount() ? mesh->GetSubset(subset) : nullptr;
    const GFXVertexBuffer* vertices = meshSubset != nullptr ? meshSubset->GetVertexBuffer() : nullptr;
    GFXVertexBuffer* colors = nullptr;
    bool done = false;
    // When Create fails, the instance is not touched and keeps the colours it had.
    if (vertices != nullptr && GFXVertexBuffer::Create(kColorFormat, 0, 0, vertices->GetCount(), &colors)) {
        done = instance->SetSubsetVertexColors(subset, colors);
        // Gives up the reference that Create returned, whether or not the instance took the
        // buffer, so a refused buffer does not leak.
        colors->Release();
        // The drawn buffer is rebuilt with the new colours.
        instance->ReleaseSubsetVertexBuffer(subset);
    }
    out.Boolean(done);
    return out.Done();
}

// Goes by the mesh's subset count instead of ColorsOf, so it does not depend on colours being
// present. The colours are detached before the drawn buffer is released, so a rebuild no longer
// finds them.
i32 AIAPI::shape::destroyMeshSubsetVertexColors(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_destroyMeshSubsetVertexColors, argc, arguments);
    GFXMeshInstance* instance = InstanceOf(args);
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    const u32 subset = args.Unsigned(1);
    if (mesh != nullptr && subset < mesh->GetSubsetCount()) {
        instance->SetSubsetVertexColors(subset, nullptr);
        instance->ReleaseSubsetVertexBuffer(subset);
    }
    return 0;
}

i32 AIAPI::shape::lockMeshSubsetVertexColors(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_lockMeshSubsetVertexColors, argc, arguments);
    ScriptAPIResults out(results);
    GFXVertexBuffer* colors = ColorsOf(args);
    // The pointer is tested as well as the result of Lock because the vertex functions go by the
    // pointer. True therefore means that they will find the buffer locked.
    out.Boolean(colors != nullptr && colors->Lock(args.Unsigned(2), 0, 0) && colors->GetLockPointer() != nullptr);
    return out.Done();
}

i32 AIAPI::shape::unlockMeshSubsetVertexColors(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_unlockMeshSubsetVertexColors, argc, arguments);
    GFXMeshInstance* instance = nullptr;
    GFXVertexBuffer* colors = ColorsOf(args, &instance);
    if (colors != nullptr) {
        // Read before Unlock ends the lock. Without it, an unlock with no lock before it would
        // discard the drawn buffer and force a needless rebuild.
        const bool wasLocked = colors->GetLockPointer() != nullptr;
        colors->Unlock();
        if (wasLocked) {
            // The drawn buffer, which holds a copy of the colours, is rebuilt.
            instance->ReleaseSubsetVertexBuffer(args.Unsigned(1));
        }
    }
    return 0;
}

// Changes only the colour buffer. The drawn buffer is released once, at the unlock, and not for
// each vertex written.
i32 AIAPI::shape::setMeshSubsetVertexColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetVertexColor, argc, arguments);
    if (u8* at = LockedVertex(args, ColorsOf(args))) {
        // The low 8 bits of each component: 256 writes 0, 300 writes 44.
        at[0] = args.Byte(3);
        at[1] = args.Byte(4);
        at[2] = args.Byte(5);
        at[3] = args.Byte(6);
    }
    return 0;
}

i32 AIAPI::shape::getMeshSubsetVertexColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetVertexColor, argc, arguments);
    ScriptAPIResults out(results);
    const u8* at = LockedVertex(args, ColorsOf(args));
    // Four results are given in either case, four nils when there is no vertex to read, so a
    // script can always unpack four values.
    for (u32 i = 0; i < 4; ++i) {
        if (at != nullptr) {
            out.Unsigned(at[i]);
        } else {
            out.Nil();
        }
    }
    return out.Done();
}

// Argument 2 is the first vertex, 3 the count, 4 the step in bytes between source colours and 5
// the native buffer. All checks come before the first write, so a refused call leaves the colours
// as they were.
i32 AIAPI::shape::setMeshSubsetVertexColorsFromBuffer(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetVertexColorsFromBuffer, argc, arguments);
    GFXVertexBuffer* colors = ColorsOf(args);
    void* source = nullptr;
    u32 bytes = 0;
    if (colors == nullptr || !args.NativeBuffer(5, &source, &bytes)) {
        return 0;
    }
    if (colors->GetLockPointer() == nullptr) {
        args.Report(1, BadArgument::kOutOfRange);
        return 0;
    }
    // Held in 64 bits so that the sum below cannot wrap. In 32 bits, 4294967295 + 2 would come out
    // as 1 and pass the range test.
    const u64 first = args.Unsigned(2);
    const u64 count = args.Unsigned(3);
    // Has to come before the count - 1 below, which would wrap to a huge number for a count of 0.
    if (count == 0) {
        return 0;
    }
    const char* name = ScriptAPI::kNames[static_cast<u32>(args.GetSlot())];
    // With 100 vertices, a first of 90 and a count of 20 give 110, which is refused and logged as
    // vertices 90 to 109.
    if (first + count > colors->GetCount()) {
        Log::ErrorF(kLogScripting, "%s : vertices %llu to %llu are past the %u of the buffer", name,
                    static_cast<unsigned long long>(first), static_cast<unsigned long long>(first + count - 1),
                    colors->GetCount());
        return 0;
    }
    // The step between source colours, a whole number of words.
    const u64 step = args.Unsigned(4) & ~3u;
    // The last colour needs just its own 4 bytes, not a whole step: 3 colours at a step of 16 need
    // 16 * 2 + 4 = 36 bytes. A step of 7 was rounded down to 4, and one below 4 becomes 0, which
    // gives every vertex the first source colour.
    const u64 needed = step * (count - 1) + 4;
    if (bytes < needed) {
        Log::ErrorF(kLogScripting, "%s : the source holds %u bytes, the copy needs %llu", name, bytes,
                    static_cast<unsigned long long>(needed));
        return 0;
    }
    const u8* from = static_cast<const u8*>(source);
    // The colour offset is added once here, so the loop moves by whole strides only.
    u8* to = colors->GetLockPointer() + colors->GetLayout().color;
    const u32 stride = colors->GetStride();
    for (u64 i = 0; i < count; ++i) {
        // A word 0xRRGGBBAA in memory order becomes the bytes R, G, B, A.
        const u8* word = from + i * step;
        u8* d = to + (first + i) * stride;
        // The word 0x11223344, stored low byte first, lies in memory as 44 33 22 11. Reading it
        // from the last byte back writes 11 22 33 44, the order that setMeshSubsetVertexColor
        // uses.
        d[0] = word[3];
        d[1] = word[2];
        d[2] = word[1];
        d[3] = word[0];
    }
    return 0;
}
