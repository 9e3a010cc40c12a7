#pragma once

// CoreServices: the first framework service of a game run. Initialize sets
// up the framework log with one channel and one engine log target and names
// the nine categories; Update refreshes the framework clock once per frame;
// Finalize closes the log. It owns the channel and the target it installs.

#include <memory>
#include <string>

#include "Common/pEngine/Core/Result.h"

namespace pEngine {

class IndentingLogChannel;
class EngineLogTarget;

// A platform file storage; none exists on this platform.
class FileStorage {
public:
    virtual ~FileStorage() = default;
    virtual std::string GetStorageFolder() = 0;
    virtual void Reserved() = 0;
    virtual void CopyFile(const std::string& from, const std::string& to) = 0;
    virtual std::string ReadFile(const std::string& path) = 0;
};

class CoreServices {
public:
    CoreServices();
    virtual ~CoreServices();
    CoreServices(const CoreServices&) = delete;
    CoreServices& operator=(const CoreServices&) = delete;

    // Notes the calling thread as the one that writes the engine log through
    // the script API. On services already initialised, finalises them first.
    Result Initialize();
    Result Update();
    // Closes the log, then frees the channel and the target. The destructor
    // finalises services that were not.
    Result Finalize();

    // Null on this platform.
    FileStorage* GetFileStorage() { return nullptr; }
    // The recommended graphics configuration; -1 (none) until set.
    static void SetGraphicConfiguration(int configuration);
    static int GetGraphicConfiguration();

private:
    std::unique_ptr<IndentingLogChannel> mChannel;
    std::unique_ptr<EngineLogTarget> mTarget;
};

}  // namespace pEngine
