#pragma once

// FileHooks: what the file layer asks of its owner, the kernel, which lives
// in a higher layer. The kernel installs them when it is constructed and
// clears them when it is destroyed. With none installed the root folders
// are empty, the start mode is 1, there is no file manager and the client
// kind is 0.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class FileManager;
class String;

struct FileHooks {
    // The data root folder ("" or ending in "/").
    const String& (*rootFolder)() = nullptr;
    // The folder searched before the root in start mode 0.
    const String& (*secondRootFolder)() = nullptr;
    i32 (*startMode)() = nullptr;
    // The kernel's file manager, null while it has none.
    FileManager* (*fileManager)() = nullptr;
    // The client kind plug-ins are installed for.
    i32 (*pluginClientKind)() = nullptr;

    // Replaces every hook; null entries fall back to their defaults.
    static void Install(const FileHooks& hooks);
    static void Clear();
    static FileHooks GetInstalled();

    static const String& RootFolder();
    static const String& SecondRootFolder();
    static i32 StartMode();
    static FileManager* GetFileManager();
    static i32 PluginClientKind();
};
