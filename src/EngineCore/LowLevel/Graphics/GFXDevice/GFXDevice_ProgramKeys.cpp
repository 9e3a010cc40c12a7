// GFXDevice's program keys and the six program caches.
//
//  [SECTION] Linked record store
//  [SECTION] Key packing
//  [SECTION] Driver bindings
//  [SECTION] Binding a pair
//  [SECTION] Release

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

// [SECTION] Linked record store

LinkedProgramStore::~LinkedProgramStore() {
    for (u32 i = 0; i < mBlocks.GetCount(); ++i) {
        Memory::Free(mBlocks[i], kBlockRecords * sizeof(LinkedProgram));
    }
    mBlocks.Clear(true);
}

bool LinkedProgramStore::Add(u32* index) {
    if (mCount / kBlockRecords >= mBlocks.GetCount()) {
        void* block = MEM_ALLOC(kBlockRecords * sizeof(LinkedProgram), kMemoryTagShaders);
        if (block == nullptr) {
            return false;
        }
        if (mBlocks.Add(static_cast<LinkedProgram*>(block)) < 0) {
            Memory::Free(block, kBlockRecords * sizeof(LinkedProgram));
            return false;
        }
    }
    *index = mCount++;
    std::memset(&Get(*index), 0, sizeof(LinkedProgram));
    return true;
}

// [SECTION] Key packing

namespace {

struct KeyField {
    u8 Byte;
    u8 Shift;
};

constexpr KeyField kVertexKeyFields[] = {
    {0, 0},   {1, 3},   {2, 5},   {6, 7},   {8, 8},   {20, 9},  {28, 11}, {21, 12}, {29, 14},
    {22, 15}, {30, 17}, {23, 18}, {31, 20}, {9, 21},  {10, 22}, {7, 23},  {11, 24}, {12, 25},
    {14, 26}, {17, 27}, {15, 28}, {16, 29}, {13, 30}, {18, 31}, {3, 32},  {4, 34},  {5, 36},
};

constexpr KeyField kFragmentKeyFields[] = {
    {5, 0},   {7, 6},   {27, 7},  {6, 8},   {8, 9},   {28, 10}, {30, 11}, {31, 12}, {29, 13},
    {10, 14}, {11, 15}, {14, 16}, {15, 17}, {16, 18}, {17, 19}, {25, 20}, {13, 21}, {12, 22},
    {18, 23}, {19, 24}, {20, 25}, {21, 26}, {22, 27}, {23, 28}, {24, 29}, {9, 30},  {26, 31},
    {0, 32},  {1, 35},  {2, 39},  {3, 43},  {4, 47},
};

template <size_t N>
u64 Pack(const KeyField (&fields)[N], const u8* bytes) {
    u64 key = 0;
    for (const KeyField& f : fields) {
        key |= static_cast<u64>(bytes[f.Byte]) << f.Shift;
    }
    return key;
}

}  // namespace

u64 GFXDevice::MakeGenericVertexProgramKey(const GenericVertexDescriptor& descriptor) const {
    return Caps.VertexPrograms == 0 ? 0 : Pack(kVertexKeyFields, descriptor.d);
}

u64 GFXDevice::MakeGenericFragmentProgramKey(const GenericFragmentDescriptor& descriptor) const {
    return Caps.FragmentPrograms == 0 ? 0 : Pack(kFragmentKeyFields, descriptor.e);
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
    driver->CurrentProgram = 0;
    driver->ProgramInfo = 0;
    driver->VertexUniformLocations = nullptr;
    driver->FragmentUniformLocations = nullptr;
    driver->SamplerLocations = nullptr;
}

void GiveVertex(GFXDeviceGLES2* driver, u64 key, const VertexProgramEntry& entry) {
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
    driver->VertexUniformLocations = record.VertexLocations;
    driver->FragmentUniformLocations = record.FragmentLocations;
    driver->SamplerLocations = record.SamplerLocations;
}

// The linked record of a pair, or null when absent or failed.
const LinkedProgram* FindLinked(GFXDevice* device, const SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders>& table,
                                const GFXProgramPairKey& pair) {
    u32 index = 0;
    if (!table.Find(pair, &index)) {
        return nullptr;
    }
    const LinkedProgram& record = device->LinkedRecords.Get(table.GetValueAt(index));
    return record.Program > 0 ? &record : nullptr;
}

}  // namespace

// [SECTION] Binding a pair

bool GFXDevice::BindSpecialProgram(u64 vertexKey, u64 fragmentKey, u32 option) {
    (void)option;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr || GFXDeviceGLES2::ActiveDriverId != kDriverGLES2) {
        return false;
    }
    u32 index = 0;
    if (!SpecialVertexPrograms.Find(vertexKey, &index)) {
        CreateSpecialVertexProgram(vertexKey, 0);
        if (!SpecialVertexPrograms.Find(vertexKey, &index)) {
            ClearVertexBinding(driver);
            ClearProgramBinding(driver);
            return false;
        }
    }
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
    if (Caps.LinkedPrograms == 0) {
        return true;
    }
    const GFXProgramPairKey pair = GFXProgramPairKey::Make(vertexKey, fragmentKey);
    if (!SpecialLinkedPrograms.Find(pair, nullptr)) {
        LinkSpecialProgram(pair);
    }
    const LinkedProgram* record = FindLinked(this, SpecialLinkedPrograms, pair);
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
    const u64 vertexKey = MakeGenericVertexProgramKey(VertexDescriptor);
    u32 index = 0;
    if (!GenericVertexPrograms.Find(vertexKey, &index)) {
        CreateGenericVertexProgram(vertexKey);
        if (!GenericVertexPrograms.Find(vertexKey, &index)) {
            ClearVertexBinding(driver);
            return false;
        }
    }
    const VertexProgramEntry& entry = GenericVertexPrograms.GetValueAt(index);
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
    if (!GenericLinkedPrograms.Find(pair, nullptr)) {
        LinkGenericProgram(pair);
    }
    const LinkedProgram* record = FindLinked(this, GenericLinkedPrograms, pair);
    if (record == nullptr) {
        ClearProgramBinding(driver);
        return false;
    }
    GiveProgram(driver, *record);
    return true;
}

bool GFXDevice::BindDrawProgram() {
    return VertexProgramsEnabled == 0 || BindGenericProgram();
}

// [SECTION] Release

namespace {

bool LiveObjects(bool deleteObjects) {
    return deleteObjects && GFXDeviceGLES2::Current != nullptr &&
           GFXDeviceGLES2::ActiveDriverId == GFXDevice::kDriverGLES2;
}

void FreeData(u8*& data) {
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
    for (auto* table : {&GenericLinkedPrograms, &SpecialLinkedPrograms}) {
        for (u32 i = 0; i < table->GetCount(); ++i) {
            const LinkedProgram& record = LinkedRecords.Get(table->GetValueAt(i));
            if (driver != nullptr && driver->VertexUniformLocations == record.VertexLocations) {
                ClearProgramBinding(driver);
            }
            if (live && record.Program != 0 && record.Program != -1) {
                DeleteProgram(record.Program);
            }
        }
        table->Clear(false);
    }
    LinkedRecords.Reset();
    return true;
}

bool GFXDevice::ReleaseVertexPrograms(bool deleteObjects) {
    const bool live = LiveObjects(deleteObjects);
    for (auto* table : {&GenericVertexPrograms, &SpecialVertexPrograms}) {
        for (u32 i = 0; i < table->GetCount(); ++i) {
            VertexProgramEntry& entry = table->GetValueAt(i);
            if (entry.Shader != 0 && entry.Shader != -1) {
                if (live) {
                    DeleteVertexShader(entry.Shader);
                }
                FreeData(entry.Data);
            }
        }
        table->Clear(false);
    }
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
    ReleaseLinkedPrograms(deleteObjects);
    ReleaseVertexPrograms(deleteObjects);
    ReleaseFragmentPrograms(deleteObjects);
    return true;
}
