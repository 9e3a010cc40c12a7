#pragma once

// Index of the resources a game uses without naming them: the dependencies
// recorded in the model files of its referenced models. Also keeps a list
// of names that Save and Load persist.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class Game;

class ImplicitResourceReferences {
public:
    // At most this many names fit the saved form's one-byte count.
    static constexpr u32 kMaxSavedNames = 255;

    ImplicitResourceReferences() = default;
    ~ImplicitResourceReferences();
    ImplicitResourceReferences(const ImplicitResourceReferences&) = delete;
    ImplicitResourceReferences& operator=(const ImplicitResourceReferences&) = delete;

    // The game whose referenced models are indexed; none after construction.
    void SetOwner(Game* owner) { mOwner = owner; }
    Game* GetOwner() const { return mOwner; }

    bool Contains(u32 type, const String& name) const;
    // Empties the index, then fills it from the owner's model files.
    void Rebuild();
    u32 GetCount() const { return mIndex.GetCount(); }
    const ResourceReference& GetAt(u32 index) const { return mIndex.GetValueAt(index); }

    // Version byte, count byte, then each name as u32 length and bytes.
    // False with a warning for more than kMaxSavedNames names.
    bool Save(File& file) const;
    // Appends the saved names to those held; false with an error, and
    // nothing appended, when the list is truncated. Unsafe names are
    // dropped with a warning.
    bool Load(File& file);
    u32 GetNameCount() const { return mNames.GetCount(); }
    const String& GetNameAt(u32 index) const { return mNames[index]; }
    bool AddName(const String& name);

    // "%#.8x##%s" of type and name.
    static void BuildKey(u32 type, const String& name, String& key);

private:
    Game* mOwner = nullptr;
    Array<String, kMemoryTagObjects> mNames;
    SortedHashTable<String, ResourceReference, kMemoryTagObjects> mIndex;
};
