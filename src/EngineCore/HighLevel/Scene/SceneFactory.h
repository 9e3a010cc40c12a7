#pragma once

// SceneFactory: the registry of scenes.

#include "EngineCore/LowLevel/Core/Text/String.h"

class Scene;

class SceneFactory {
public:
    static constexpr const char* kFolder = "Scenes/";

    // The first factory alive becomes the current one until it is
    // destroyed.
    SceneFactory() {
        if (sCurrent == nullptr) {
            sCurrent = this;
        }
    }
    virtual ~SceneFactory() {
        if (sCurrent == this) {
            sCurrent = nullptr;
        }
    }
    SceneFactory(const SceneFactory&) = delete;
    SceneFactory& operator=(const SceneFactory&) = delete;

    static SceneFactory* GetCurrent() { return sCurrent; }

    virtual const char* GetFolder() const { return kFolder; }
    // The scene of that name with a reference for the caller, made and
    // loaded when needed; null when it cannot be.
    virtual Scene* GetScene(const String& name) {
        (void)name;
        return nullptr;
    }
    // Logs the loaded scenes.
    virtual void Dump() {}

private:
    static inline SceneFactory* sCurrent = nullptr;
};
