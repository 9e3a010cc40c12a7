/*
 * Keeps the installed hooks in one global copy and answers each query through it: a hook that is
 * set is called anew each time, a null one gives a fixed default. No lock guards the copy, so
 * Install and Clear must not run while another thread queries.
 */
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"

#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// Constant-initialised: safe to install from another file's static object.
constinit FileHooks gHooks;

// The default is returned by reference, so it has to outlive the call; a local static does.
const String& EmptyFolder() {
    static const String empty;
    return empty;
}

}  // namespace

void FileHooks::Install(const FileHooks& hooks) {
    gHooks = hooks;
}

void FileHooks::Clear() {
    gHooks = FileHooks();
}

FileHooks FileHooks::GetInstalled() {
    return gHooks;
}

const String& FileHooks::RootFolder() {
    return gHooks.rootFolder != nullptr ? gHooks.rootFolder() : EmptyFolder();
}

const String& FileHooks::SecondRootFolder() {
    return gHooks.secondRootFolder != nullptr ? gHooks.secondRootFolder() : EmptyFolder();
}

i32 FileHooks::StartMode() {
    return gHooks.startMode != nullptr ? gHooks.startMode() : 1;
}

FileManager* FileHooks::GetFileManager() {
    return gHooks.fileManager != nullptr ? gHooks.fileManager() : nullptr;
}

i32 FileHooks::PluginClientKind() {
    return gHooks.pluginClientKind != nullptr ? gHooks.pluginClientKind() : 0;
}
