#pragma once

// ObjectModelFactory: the registry of object models.

class ObjectModelFactory {
public:
    static constexpr const char* kFolder = "Models/";

    virtual ~ObjectModelFactory() = default;
    virtual const char* GetFolder() const { return kFolder; }
    // Logs the loaded models.
    virtual void Dump() {}
};
