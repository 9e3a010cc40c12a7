#pragma once

// The script API table and the script identifier list the kernel owns.

#include "EngineCore/HighLevel/AI/ScriptAPITable.h"

class ScriptIdentifierList {
public:
    virtual ~ScriptIdentifierList() = default;
};
