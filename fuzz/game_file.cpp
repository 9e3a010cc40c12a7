// Bytes as "Games/<name>.gam" served from memory: the game reader, then
// save, load the saved bytes into a second game and save again. Both
// saves must agree.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// The saved form, written in memory.
std::string Saved(Game* game) {
    File out;
    if (!OpenMemoryFile(out, "")) {
        return "";
    }
    if (!out.WriteString(String("NcX")) || !out.WriteUInt8(Game::kFileVersion) || !game->SaveSections(out)) {
        __builtin_trap();
    }
    return MemoryFileBytes(out);
}

// A game loaded from bytes, or null.
Game* Loaded(const std::string& bytes) {
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    game->SetName(String("Fuzz"));
    bool loaded = false;
    {
        MemoryOpenScope scope(bytes);
        loaded = game->Load();
    }
    if (!loaded) {
        game->Release();
        return nullptr;
    }
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    Game* game = Loaded(std::string(reinterpret_cast<const char*>(data), size));
    if (game == nullptr) {
        return 0;
    }
    const std::string first = Saved(game);
    game->Release();
    Game* copy = Loaded(first);
    if (copy == nullptr) {
        __builtin_trap();
    }
    const std::string second = Saved(copy);
    copy->Release();
    if (first != second) {
        __builtin_trap();
    }
    return 0;
}
