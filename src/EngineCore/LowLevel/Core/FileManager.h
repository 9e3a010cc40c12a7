#pragma once

// FileManager: the per-frame step of the kernel's file manager.

class FileManager {
public:
    virtual ~FileManager() = default;
    virtual void Update() {}
};
