// Bytes as a program list: variant expansion, then a preload of the input
// and of the expansion on a device without a driver.

#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "support/GraphicsDoubles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static graphics_doubles::RecordingDevice* device = new graphics_doubles::RecordingDevice();
    const std::string list(reinterpret_cast<const char*>(data), size);
    const String expanded = device->ExpandProgramVariants(list.c_str());
    device->PreloadPrograms(list.c_str());
    device->PreloadPrograms(expanded.GetText());
    return 0;
}
