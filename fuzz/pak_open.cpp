// Bytes as a pack, on disk and in memory: open, read every entry whole and
// in pieces, check the file. A file the check accepts also opens.

#include <unistd.h>
#include "support/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "EngineCore/LowLevel/Core/Files/PakFile.h"

namespace {

void ReadAll(PakFile& pak) {
    pak.SetEnabled(true);
    for (u32 i = 0; i < pak.GetEntryCount(); ++i) {
        const PakEntry* entry = pak.GetEntry(i);
        Buffer bytes;
        u32 size = 0;
        pak.OpenFile(entry->path, &bytes, &size, 0, 0);
        pak.HasFile(entry->path);
        if (pak.OpenFile(entry->path, &bytes, &size, 0, 5000)) {
            pak.OpenFile(entry->path, &bytes, &size, 5000, 100000);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
    // Plug-ins found in the input are only listed, never written.
    PakFile::SetExtractPlugins(false);
    const std::string path = WriteFuzzInputFile("pak_open", ".vdk", data, size);
    if (path.empty()) {
        return 0;
    }

    bool opened = false;
    for (bool inMemory : {false, true}) {
        PakFile pak;
        String game("Games/");
        String plugins("Plugins/");
        if (pak.Open(path.c_str(), false, &game, "gam", 0, &plugins, inMemory)) {
            opened = true;
            ReadAll(pak);
        }
    }
    {
        PakFile pak;
        Buffer block;
        block.Append(static_cast<u32>(size), data);
        if (pak.OpenFromMemory(block, true, nullptr, "", 0, nullptr)) {
            ReadAll(pak);
        }
    }
    if (PakFile::CheckPackFile(path.c_str(), false, 0, false) && !opened) {
        __builtin_trap();
    }
    PakFile::CheckPackFile(path.c_str(), false, 0, true);
    std::remove(path.c_str());
    return 0;
}
