#pragma once

// The process-wide value set the kernel owns; the script API table itself
// is HighLevel/AI/ScriptAPITable.h.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// A set of distinct u32 values, in the order they were added.
class ValueSet {
public:
    ValueSet() = default;
    virtual ~ValueSet() = default;
    ValueSet(const ValueSet&) = delete;
    ValueSet& operator=(const ValueSet&) = delete;

    // False when the value is present already or the set cannot grow.
    bool Add(u32 value) {
        if (Contains(value)) {
            return false;
        }
        return mValues.Add(value) >= 0;
    }
    bool Contains(u32 value) const {
        for (u32 i = 0; i < mValues.GetCount(); ++i) {
            if (mValues[i] == value) {
                return true;
            }
        }
        return false;
    }
    u32 GetCount() const { return mValues.GetCount(); }
    u32 GetAt(u32 index) const { return mValues[index]; }

private:
    Array<u32, kMemoryTagAnimations> mValues;
};

// The kernel's slot for the value set keeps its historical name.
using ScriptIdentifierList = ValueSet;
