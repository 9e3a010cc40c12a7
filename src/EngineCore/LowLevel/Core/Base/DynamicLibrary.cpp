/*
 * Library loading is inert here: opening always fails, closing does nothing and symbol look-ups
 * give null.
 */
#include "EngineCore/LowLevel/Core/Base/DynamicLibrary.h"

bool DynamicLibrary::Open(NamedReference* /*reference*/, const String& /*path*/) {
    return false;
}

void DynamicLibrary::Close(NamedReference* /*reference*/) {}

void* DynamicLibrary::FindSymbol(NamedReference* /*reference*/, const char* /*name*/) {
    return nullptr;
}
