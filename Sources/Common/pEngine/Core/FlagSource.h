#pragma once

// FlagSource: the build's configuration flags as the framework's core reads
// them. The flags live beside the game engine, which the core does not
// include; the plug-in object installs their reader when it is built. With
// no reader every flag reads "" (off).
//
//   pEngine::SetFlagReader(&ConfigurationFlags::GetValue);
//   if (pEngine::IsFlagEnabled("bUseTestUrl")) { ... }

namespace pEngine {

// The flag's text, "" when it is unset; never null.
using FlagReader = const char* (*)(const char* name);

// Installs the reader (null: none) and returns the previous one.
FlagReader SetFlagReader(FlagReader reader);
// The flag's text; "" when unset, for a null name or with no reader.
const char* GetFlagValue(const char* name);
// True only when the text is exactly "true".
bool IsFlagEnabled(const char* name);

}  // namespace pEngine
