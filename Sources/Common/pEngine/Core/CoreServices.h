#pragma once

// CoreServices: the first framework service of a game run. Initialize sets
// up the framework log with one channel and one engine log target and names
// the nine categories; Update refreshes the framework clock once per frame;
// Finalize closes the log. It owns the channel and the target it installs.

#include <memory>
#include <string>

#include "Common/pEngine/Core/FileManipulator.h"
#include "Common/pEngine/Core/Result.h"

namespace pEngine {

class IndentingLogChannel;
class EngineLogTarget;

// The platform's file storage is a FileManipulator.
using FileStorage = FileManipulator;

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

    // The platform's file service; null on this platform. Callers Release
    // what they get. SetFileStorage is for tests (null: none again).
    static FileManipulator* GetFileStorage() { return sFileStorage; }
    static void SetFileStorage(FileManipulator* storage) { sFileStorage = storage; }
    // The recommended graphics configuration; -1 (none) until set.
    static void SetGraphicConfiguration(int configuration);
    static int GetGraphicConfiguration();

private:
    static inline FileManipulator* sFileStorage = nullptr;
    std::unique_ptr<IndentingLogChannel> mChannel;
    std::unique_ptr<EngineLogTarget> mTarget;
};

}  // namespace pEngine
