#include "EngineCore/LowLevel/Core/System/DynamicLibrary.h"

bool DynamicLibrary::Open(NamedReference* /*reference*/, const String& /*path*/) {
    return false;
}

void DynamicLibrary::Close(NamedReference* /*reference*/) {}

void* DynamicLibrary::FindSymbol(NamedReference* /*reference*/, const char* /*name*/) {
    return nullptr;
}
