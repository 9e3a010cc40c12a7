// Object: the saved form of an object record.

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Kind numbers of records up to version 7, by number 1 to 7.
constexpr u32 kOldKinds[] = {
    Object::kAttributeCamera, Object::kAttributeShape, Object::kAttributeGroup, 0,
    Object::kAttributeLight,  Object::kAttributeSfx,   Object::kAttributeSensor,
};

}  // namespace

bool Object::ReadHeader(File& file, FileHeader& header) {
    u32 kinds = file.ReadUInt32();
    header.version = file.ReadUInt8();
    file.ReadUInt8();
    file.ReadUInt16();
    if (file.HasOverrun()) {
        Log::Error(3, "Truncated object record header");
        header.kinds = 0;
        return false;
    }
    if (header.version <= 7 && kinds >= 1 && kinds <= 7) {
        kinds = kOldKinds[kinds - 1];
    }
    header.kinds = kinds;
    return true;
}

bool Object::WriteHeader(File& file, u32 kinds) {
    return file.WriteUInt32(kinds) && file.WriteUInt8(kFileVersion) && file.WriteUInt8(0) && file.WriteUInt16(0);
}
