#pragma once

// PlayerEnvironmentStore: the game's environment and player-file host
// callbacks (the GameManager is their data). With a current server that
// has an address, environments travel to it as form POSTs; otherwise they
// are ".sts" files in the manager's save folder: a format byte (2), the
// record's length (u32) and the record compressed with zlib. A format-2
// record is a u32 count, then per variable a u32 name length with its NUL,
// the name, the type byte and the value (f32, u32 length + text with its
// NUL, or a byte); a format-1 record is the environment's XML.
//
// Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class Buffer;
class GameManager;
class GamePlayer;

class PlayerEnvironmentStore {
public:
    static constexpr u32 kMaxRecordSize = 16u * 1024u * 1024u;

    // The game's callbacks; data is the GameManager.
    static i32 SaveEnvironment(GamePlayer* user, const String& name, void* data);
    static i32 LoadEnvironment(GamePlayer* user, const String& name, void* data);
    // The user is not used.
    static i32 DeleteLocalEnvironment(GamePlayer* user, const String& name, void* data);
    static i32 SaveEnvironmentVariables(GamePlayer* user, const String& name, const String& pattern, void* data);
    static i32 LoadEnvironmentVariables(GamePlayer* user, const String& name, const String& pattern, void* data);
    static i32 WritePlayerFile(GamePlayer* user, const String& fileName, Buffer* buffer, void* data);

    // Reads the first readable stored file of the environment into the
    // manager's loaded-environment table; 1 when read and decoded.
    static i32 LoadLocalEnvironment(GameManager& manager, const String& name);
    // Compresses and writes an uncompressed format-2 record; an empty
    // record deletes the file. 1 on success.
    static i32 WriteLocalEnvironment(GameManager& manager, const String& name, const Buffer& record);

    // Names that stay inside the save folder: relative, no "..", "/", "\"
    // or NUL.
    static bool IsSafeName(const String& name);
};
