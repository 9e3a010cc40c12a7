#pragma once

// SceneFactory: the registry of scenes.

class SceneFactory {
public:
    static constexpr const char* kFolder = "Scenes/";

    virtual ~SceneFactory() = default;
    virtual const char* GetFolder() const { return kFolder; }
    // Logs the loaded scenes.
    virtual void Dump() {}
};
