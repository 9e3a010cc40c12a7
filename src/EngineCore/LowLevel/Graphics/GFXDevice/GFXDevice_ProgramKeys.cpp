// GFXDevice's program keys and the six program caches.
//
//  [SECTION] Linked record store
//  [SECTION] Key packing
//  [SECTION] Driver bindings
//  [SECTION] Binding a pair
//  [SECTION] Release

#include <cstring>
#include <utility>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

// [SECTION] Linked record store

LinkedProgramStore::~LinkedProgramStore() {
    // The size passed to Free has to match the one used in Add. Blocks hold raw memory, so no
    // record destructor is run.
    for (u32 i = 0; i < mBlocks.GetCount(); ++i) {
        Memory::Free(mBlocks[i], kBlockRecords * sizeof(LinkedProgram));
    }
    mBlocks.Clear(true);
}

bool LinkedProgramStore::Add(u32* index) {
    // A block is allocated when the count reaches the end of those present. Growth adds a block
    // and does not move the existing ones, so references to earlier records stay valid.
    if (mCount / kBlockRecords >= mBlocks.GetCount()) {
        void* block = MEM_ALLOC(kBlockRecords * sizeof(LinkedProgram), kMemoryTagShaders);
        if (block == nullptr) {
            return false;
        }
        // A negative result means the array could not grow. The block is freed here because
        // nothing else refers to it yet.
        if (mBlocks.Add(static_cast<LinkedProgram*>(block)) < 0) {
            Memory::Free(block, kBlockRecords * sizeof(LinkedProgram));
            return false;
        }
    }
    *index = mCount++;
    // The memory may be fresh or used before, so each record starts zeroed; a Program of zero
    // reads as not linked. On either failure above, mCount is left unchanged.
    std::memset(&Get(*index), 0, sizeof(LinkedProgram));
    return true;
}

// [SECTION] Key packing

namespace {

// Places one descriptor byte at a bit position of the key. The width is not stored: it is the gap
// up to the next field's shift, and a byte too large for that gap would corrupt its neighbour.
struct KeyField {
    u8 Byte;
    u8 Shift;
};

// With d[0] = 4 and d[1] = 2 the low bits are 4 + (2 << 3) = 0x14. The light bytes d[1] to d[5]
// sit at bits 3, 5, 32, 34 and 36, which kVertexFields in the program lists repeats, so the two
// tables must change together.
constexpr KeyField kVertexKeyFields[] = {
    {0, 0},   {1, 3},   {2, 5},   {6, 7},   {8, 8},   {20, 9},  {28, 11}, {21, 12}, {29, 14},
    {22, 15}, {30, 17}, {23, 18}, {31, 20}, {9, 21},  {10, 22}, {7, 23},  {11, 24}, {12, 25},
    {14, 26}, {17, 27}, {15, 28}, {16, 29}, {13, 30}, {18, 31}, {3, 32},  {4, 34},  {5, 36},
};

// The light bytes e[0] to e[4] start at bit 32 and must match kFragmentFields in the program
// lists. One directional and two point lights give 1 + (2 << 3) = 0x11 in the upper word.
constexpr KeyField kFragmentKeyFields[] = {
    {5, 0},   {7, 6},   {27, 7},  {6, 8},   {8, 9},   {28, 10}, {30, 11}, {31, 12}, {29, 13},
    {10, 14}, {11, 15}, {14, 16}, {15, 17}, {16, 18}, {17, 19}, {25, 20}, {13, 21}, {12, 22},
    {18, 23}, {19, 24}, {20, 25}, {21, 26}, {22, 27}, {23, 28}, {24, 29}, {9, 30},  {26, 31},
    {0, 32},  {1, 35},  {2, 39},  {3, 43},  {4, 47},
};

// Unrolled at compile time into independent shifts: packing runs on every
// draw, and a loop with variable shifts chained every OR.
template <const auto& Fields, size_t... I>
u64 Pack(const u8* bytes, std::index_sequence<I...>) {
    // The widening cast comes before the shift because shifts go up to 47, more than a 32-bit
    // value can take.
    return ((static_cast<u64>(bytes[Fields[I].Byte]) << Fields[I].Shift) | ...);
}

}  // namespace

u64 GFXDevice::MakeGenericVertexProgramKey(const GenericVertexDescriptor& descriptor) const {
    constexpr size_t kCount = sizeof(kVertexKeyFields) / sizeof(kVertexKeyFields[0]);
    // A device without vertex programs gets key 0 whatever the descriptor holds.
    return Caps.VertexPrograms == 0 ? 0 : Pack<kVertexKeyFields>(descriptor.d, std::make_index_sequence<kCount>());
}

u64 GFXDevice::MakeGenericFragmentProgramKey(const GenericFragmentDescriptor& descriptor) const {
    constexpr size_t kCount = sizeof(kFragmentKeyFields) / sizeof(kFragmentKeyFields[0]);
    // Just the bytes of e are packed; SecondLayerFactor and NormalMapStrength do not affect the
    // key.
    return Caps.FragmentPrograms == 0 ? 0
                                      : Pack<kFragmentKeyFields>(descriptor.e, std::make_index_sequence<kCount>());
}

// [SECTION] Driver bindings

namespace {

void ClearVertexBinding(GFXDeviceGLES2* driver) {
    std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
}

void ClearFragmentBinding(GFXDeviceGLES2* driver) {
    std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
}

void ClearProgramBinding(GFXDeviceGLES2* driver) {
    // The location pointers are dropped together with the program, so that nothing reads locations
    // belonging to a record no longer bound.
    driver->CurrentProgram = 0;
    driver->ProgramInfo = 0;
    driver->VertexUniformLocations = nullptr;
    driver->FragmentUniformLocations = nullptr;
    driver->SamplerLocations = nullptr;
}

void GiveVertex(GFXDeviceGLES2* driver, u64 key, const VertexProgramEntry& entry) {
    // Slot 0 holds the shader, slot 1 the key it was made from and slot 2 the entry's Reserved
    // value.
    driver->BoundVertexProgram[0] = static_cast<u32>(entry.Shader);
    driver->BoundVertexProgram[1] = key;
    driver->BoundVertexProgram[2] = entry.Reserved;
}

void GiveFragment(GFXDeviceGLES2* driver, u64 key, const FragmentProgramEntry& entry) {
    driver->BoundFragmentProgram[0] = static_cast<u32>(entry.Shader);
    driver->BoundFragmentProgram[1] = key;
}

void GiveProgram(GFXDeviceGLES2* driver, const LinkedProgram& record) {
    driver->CurrentProgram = static_cast<u32>(record.Program);
    driver->ProgramInfo = static_cast<u16>(record.Reserved[5]);
    // The driver keeps these pointers instead of copying the tables, so the binding has to be
    // cleared before the record store is reset. ReleaseLinkedPrograms does that.
    driver->VertexUniformLocations = record.VertexLocations;
    driver->FragmentUniformLocations = record.FragmentLocations;
    driver->SamplerLocations = record.SamplerLocations;
}

// Hit-path searches. The tables are searched on every draw; the keys of
// successive draws are unrelated, so the branches of an ordinary binary
// search mispredicted at almost every step and cost more than the
// compares. These searches step without branching (conditional moves) over
// the tables' sorted key arrays; they find exactly what Find finds.
using PairOrder = unsigned __int128;

PairOrder Order(const GFXProgramPairKey& k) {
    // Words[3] is the most significant and Words[0] the least, so a single 128-bit compare orders
    // two pairs. This must be the order the table is sorted in, or FindPair would miss existing
    // keys.
    return (static_cast<PairOrder>((static_cast<u64>(k.Words[3]) << 32) | k.Words[2]) << 64) |
           ((static_cast<u64>(k.Words[1]) << 32) | k.Words[0]);
}

// The key array has to be contiguous and sorted by the same strict order as less. On a miss, index
// is left untouched.
template <typename K, typename V, u32 Tag, typename Less>
bool FindFast(const SortedHashTable<K, V, Tag>& table, const K& key, Less less, u32* index) {
    const u32 count = table.GetCount();
    // An empty table has no key 0 to point at, so it is answered before GetKeyAt.
    if (count == 0) {
        return false;
    }
    const K* keys = &table.GetKeyAt(0);
    const K* base = keys;
    u32 n = count;
    // Looking for 40 in 10, 20, 30, 40, 50: half is 2 and 20 < 40 moves base to 30; half is 1 and
    // 30 < 40 moves it to 40; then 40 < 40 is false and base stays. The index is 3.
    while (n > 1) {
        const u32 half = n / 2;
        base = less(base[half - 1], key) ? base + half : base;
        // The range shrinks by the same amount whichever way the compare went, so the number of
        // steps depends on the table size alone.
        n -= half;
    }
    // The loop ends on one candidate without having tested for equality. Neither key being less
    // than the other means they are equal.
    if (less(*base, key) || less(key, *base)) {
        return false;
    }
    *index = static_cast<u32>(base - keys);
    return true;
}

bool FindVertex(const SortedHashTable<u64, VertexProgramEntry, kMemoryTagShaders>& table, u64 key, u32* index) {
    return FindFast(table, key, [](u64 a, u64 b) { return a < b; }, index);
}

bool FindPair(const SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders>& table, const GFXProgramPairKey& pair,
              u32* index) {
    const auto less = [](const GFXProgramPairKey& a, const GFXProgramPairKey& b) { return Order(a) < Order(b); };
    return FindFast(table, pair, less, index);
}

// The linked record of a pair, linked on first use; null when the pair
// cannot be linked or its link failed before.
const LinkedProgram* FindOrLink(GFXDevice* device, SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders>& table,
                                const GFXProgramPairKey& pair, bool generic) {
    u32 index = 0;
    // The link methods' results are not used: a second search decides whether a record now exists.
    // It is also needed for the index, which the first search did not set.
    if (!FindPair(table, pair, &index)) {
        if (generic) {
            device->LinkGenericProgram(pair);
        } else {
            device->LinkSpecialProgram(pair);
        }
        if (!FindPair(table, pair, &index)) {
            return nullptr;
        }
    }
    const LinkedProgram& record = device->LinkedRecords.Get(table.GetValueAt(index));
    // A record whose Program is zero or negative is still found by the search, so the pair is not
    // linked again on every draw, yet the caller gets null.
    return record.Program > 0 ? &record : nullptr;
}

}  // namespace

// [SECTION] Binding a pair

bool GFXDevice::BindSpecialProgram(u64 vertexKey, u64 fragmentKey, u32 option) {
    (void)option;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // With no driver, or a different one active, the bindings are left as they were.
    if (driver == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    u32 index = 0;
    // A missing program is created on demand and searched for again. If it is still absent, the
    // vertex and linked bindings are cleared so that the previous draw's program is not reused.
    if (!SpecialVertexPrograms.Find(vertexKey, &index)) {
        CreateSpecialVertexProgram(vertexKey, 0);
        if (!SpecialVertexPrograms.Find(vertexKey, &index)) {
            ClearVertexBinding(driver);
            ClearProgramBinding(driver);
            return false;
        }
    }
    // The vertex binding is written before the fragment program is resolved, so it remains in
    // place when the fragment step fails.
    GiveVertex(driver, vertexKey, SpecialVertexPrograms.GetValueAt(index));
    if (!SpecialFragmentPrograms.Find(fragmentKey, &index)) {
        CreateSpecialFragmentProgram(fragmentKey, 0);
        if (!SpecialFragmentPrograms.Find(fragmentKey, &index)) {
            ClearFragmentBinding(driver);
            ClearProgramBinding(driver);
            return false;
        }
    }
    GiveFragment(driver, fragmentKey, SpecialFragmentPrograms.GetValueAt(index));
    // Without linked programs the two separate shader bindings are all there is to set.
    if (Caps.LinkedPrograms == 0) {
        return true;
    }
    const GFXProgramPairKey pair = GFXProgramPairKey::Make(vertexKey, fragmentKey);
    const LinkedProgram* record = FindOrLink(this, SpecialLinkedPrograms, pair, false);
    if (record == nullptr) {
        ClearProgramBinding(driver);
        return false;
    }
    GiveProgram(driver, *record);
    return true;
}

bool GFXDevice::BindGenericProgram() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    // The key comes from the descriptors as they stand, so both fill methods must have run for
    // this draw.
    const u64 vertexKey = MakeGenericVertexProgramKey(VertexDescriptor);
    u32 index = 0;
    if (!FindVertex(GenericVertexPrograms, vertexKey, &index)) {
        CreateGenericVertexProgram(vertexKey);
        // As in FindOrLink, the second search is what tells success from failure.
        if (!FindVertex(GenericVertexPrograms, vertexKey, &index)) {
            ClearVertexBinding(driver);
            return false;
        }
    }
    const VertexProgramEntry& entry = GenericVertexPrograms.GetValueAt(index);
    // Shader values 0 and -1 mark an entry without a usable shader; -1 is the value the failed
    // program list looks for. The entry stays in the table, so creation is not tried again on each
    // draw.
    if (entry.Shader == 0 || entry.Shader == -1) {
        ClearVertexBinding(driver);
        return false;
    }
    GiveVertex(driver, vertexKey, entry);
    if (Caps.LinkedPrograms == 0) {
        return true;
    }
    const u64 fragmentKey = MakeGenericFragmentProgramKey(FragmentDescriptor);
    const GFXProgramPairKey pair = GFXProgramPairKey::Make(vertexKey, fragmentKey);
    const LinkedProgram* record = FindOrLink(this, GenericLinkedPrograms, pair, true);
    // The vertex binding set above is kept; just the linked program and its locations are cleared.
    if (record == nullptr) {
        ClearProgramBinding(driver);
        return false;
    }
    GiveProgram(driver, *record);
    return true;
}

bool GFXDevice::BindDrawProgram() {
    // An installed binder replaces the generic path entirely, and its result is returned as is.
    if (ProgramBinder != nullptr) {
        return ProgramBinder->BindDrawProgram(this);
    }
    // With vertex programs disabled there is nothing to bind, which counts as success.
    return VertexProgramsEnabled == 0 || BindGenericProgram();
}

// [SECTION] Release

namespace {

bool LiveObjects(bool deleteObjects) {
    // Graphics objects are deleted just when the caller asks for it and the GLES2 driver is
    // present and active. Otherwise the tables are emptied without touching the driver's objects.
    return deleteObjects && GFXDeviceGLES2::Current != nullptr &&
           GFXDeviceGLES2::ActiveDriverId == GFXDevice::kDriverGLES2;
}

void FreeData(u8*& data) {
    // The block begins with its payload size as a u32, which does not count itself: a stored size
    // of 100 means 104 bytes to free. The pointer is taken by reference so that it can be nulled
    // here.
    if (data != nullptr) {
        u32 size = 0;
        std::memcpy(&size, data, sizeof(size));
        Memory::Free(data, size + static_cast<u32>(sizeof(size)));
        data = nullptr;
    }
}

}  // namespace

bool GFXDevice::ReleaseLinkedPrograms(bool deleteObjects) {
    GFXDeviceGLES2* driver = deleteObjects ? GFXDeviceGLES2::Current : nullptr;
    const bool live = LiveObjects(deleteObjects);
    // Generic and special pairs index into the same record store, so both tables have to be walked
    // before it is reset.
    for (auto* table : {&GenericLinkedPrograms, &SpecialLinkedPrograms}) {
        for (u32 i = 0; i < table->GetCount(); ++i) {
            const LinkedProgram& record = LinkedRecords.Get(table->GetValueAt(i));
            // The bound record is recognised by its location pointer. Its binding is cleared while
            // the record is still valid.
            if (driver != nullptr && driver->VertexUniformLocations == record.VertexLocations) {
                ClearProgramBinding(driver);
            }
            if (live && record.Program != 0 && record.Program != -1) {
                DeleteProgram(record.Program);
            }
        }
        table->Clear(false);
    }
    // This comes after both tables are cleared, since their values are indices into the store.
    LinkedRecords.Reset();
    return true;
}

bool GFXDevice::ReleaseVertexPrograms(bool deleteObjects) {
    const bool live = LiveObjects(deleteObjects);
    for (auto* table : {&GenericVertexPrograms, &SpecialVertexPrograms}) {
        for (u32 i = 0; i < table->GetCount(); ++i) {
            VertexProgramEntry& entry = table->GetValueAt(i);
            // 0 and -1 are not shader objects, so there is nothing to delete for them.
            if (entry.Shader != 0 && entry.Shader != -1) {
                if (live) {
                    DeleteVertexShader(entry.Shader);
                }
                // The data block is ordinary memory and is freed even when the graphics objects
                // are left alone.
                FreeData(entry.Data);
            }
        }
        table->Clear(false);
    }
    // The driver would otherwise keep naming a shader that has just been deleted.
    if (deleteObjects && GFXDeviceGLES2::Current != nullptr) {
        ClearVertexBinding(GFXDeviceGLES2::Current);
    }
    return true;
}

bool GFXDevice::ReleaseFragmentPrograms(bool deleteObjects) {
    const bool live = LiveObjects(deleteObjects);
    for (auto* table : {&GenericFragmentPrograms, &SpecialFragmentPrograms}) {
        for (u32 i = 0; i < table->GetCount(); ++i) {
            FragmentProgramEntry& entry = table->GetValueAt(i);
            if (entry.Shader != 0 && entry.Shader != -1) {
                if (live) {
                    DeleteFragmentShader(entry.Shader);
                }
                // The data goes whether or not the shader object was deleted, as for vertex
                // programs.
                FreeData(entry.Data);
            }
        }
        table->Clear(false);
    }
    if (deleteObjects && GFXDeviceGLES2::Current != nullptr) {
        ClearFragmentBinding(GFXDeviceGLES2::Current);
    }
    return true;
}

bool GFXDevice::ReleaseShaderPrograms(bool deleteObjects) {
    // Linked programs go first: GL keeps a deleted shader alive while it is attached to a program,
    // so deleting the programs beforehand lets the shaders be freed at once.
    ReleaseLinkedPrograms(deleteObjects);
    ReleaseVertexPrograms(deleteObjects);
    ReleaseFragmentPrograms(deleteObjects);
    return true;
}
