#pragma once

// Reading and writing the chunks emitter and trail instances save: a
// version byte, the resource's name, then the instance's own floats.

#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class Resource;

namespace GFXInstanceChunk {

// Opens the instance's chunk when it lies inside what may be read, and
// reads its version byte and name; false (logged) otherwise, the chunk
// then closed or never opened. floatCount floats must follow the name.
bool Begin(File& file, String& name, u32 floatCount);
// The resource of that type named name under the current resource
// folder, one reference taken; null (logged) when it is missing or of
// another type.
Resource* Find(i32 type, const String& name);
// Opens a chunk and writes the version byte and the name.
bool BeginWrite(File& file, const Resource* resource);

}  // namespace GFXInstanceChunk
