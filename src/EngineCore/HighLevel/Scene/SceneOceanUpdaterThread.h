#pragma once

// The ocean updater's worker; the thread starts on first use.

class SceneOceanUpdaterThread {
public:
    virtual ~SceneOceanUpdaterThread() = default;
};
