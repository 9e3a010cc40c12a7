// Bytes as a resource file: the header reader, then the tag it kept.

#include <unistd.h>
#include "support/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Smallest concrete Resource the reader can fill. Release does nothing because the instance lives
// on the stack.
class FuzzResource : public Resource {
public:
    FuzzResource() : Resource(1) { SetName("Fuzz"); }
    void Release() override {}
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs up to 65536 bytes run; 65537 is already turned away before a file is written.
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string path = WriteFuzzInputFile("resource_header", ".bin", data, size);
    if (path.empty()) {
        return 0;
    }
    File file;
    if (file.OpenForRead(path.c_str(), 1, nullptr, 1, 0, 0)) {
        FuzzResource resource;
        u8 version = 0;
        if (resource.ReadHeader(file, &version, 1)) {
            const u8 format = resource.GetFileFormat();
            // An accepted header must give a format from 1 to 3 and leave the file exactly 8 bytes
            // in.
            if (format < 1 || format > 3 || file.GetPosition() != 8) {
                __builtin_trap();
            }
        }
    }
    // Also reached when the open or the header read fails, so no input leaves its file behind.
    std::remove(path.c_str());
    return 0;
}
