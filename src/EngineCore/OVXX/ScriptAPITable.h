#pragma once

// The script API table and the script identifier list the kernel owns.

class ScriptAPITable {
public:
    virtual ~ScriptAPITable() = default;
};

class ScriptIdentifierList {
public:
    virtual ~ScriptIdentifierList() = default;
};
