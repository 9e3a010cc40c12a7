#pragma once

// AIScript: the script resource (type 5) as the AI runtime sees it: the
// source text of one member of an AI model and a buffer for its compiled
// form. The text analyses belong to the world's Script class, which is the
// one implementation.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

// Names collected from compiled buffers; the values are unused.
using AIIdentifierTable = SortedHashTable<String, u32, kMemoryTagAI>;

class AIScript : public Resource {
public:
    static constexpr i32 kType = 5;

    AIScript() : Resource(kType) {}

    const String& GetSource() const { return mSource; }
    void SetSource(const String& text) { mSource.Set(text); }
    const Buffer& GetCompiled() const { return mCompiled; }
    Buffer& GetCompiled() { return mCompiled; }
    // Frees the compiled form; the source stays.
    void ReleaseCompiled() { mCompiled.Reset(true); }

    // True when the body can be judged, with the judgement in empty.
    virtual bool IsBodyEmpty(bool& empty) const = 0;
    // Replaces the model name of the "function Model.member" header.
    virtual bool SetModelName(const String& name) = 0;
    // The member name of the header; false when there is none.
    virtual bool GetFunctionName(String& out) const = 0;
    // Adds the names of the compiled buffer whose length lies in
    // [shortest, longest] as keys.
    virtual void CollectCompiledNames(u32 shortest, u32 longest, AIIdentifierTable& table) const = 0;

protected:
    String mSource;
    Buffer mCompiled;
};
