#pragma once

// DynamicLibrary: loading of native libraries. This platform offers none:
// Open fails and no symbol is found, so only plug-ins linked into the
// program are available.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// What the native plug-in loader keeps per plug-in file. The owner zeroes
// it and clears the path itself.
struct NamedReference {
    uintptr_t libraryHandle;
    void* plugin;
    String path;

    static void Construct(NamedReference* /*reference*/) {}
    static void Destruct(NamedReference* /*reference*/) {}
};

class DynamicLibrary {
public:
    static bool Open(NamedReference* reference, const String& path);
    static void Close(NamedReference* reference);
    static void* FindSymbol(NamedReference* reference, const char* name);
};
