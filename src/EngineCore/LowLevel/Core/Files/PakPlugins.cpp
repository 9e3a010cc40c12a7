// PakFile::InstallPlugins: writes the native plug-ins a pack carries into
// the plug-in folder and drops their files from the pack's table.
//
// Sections: host links, destination checks, game identifier, installation.

#include <sys/stat.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Files/PluginManifest.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

namespace {

constexpr const char* kOtherPlatforms[] = {"Windows", "WinCE", "Mac",       "Linux",   "XB360", "Symbian",
                                           "iOS",     "Wii",   "Angstrom",  "Android", "PSP",   "Palm",
                                           "PS3",     "NaCl",  "Marmalade", "3DS",     "Bada",  "Brew"};
constexpr const char* kGameFolder = "Games/";
constexpr const char* kGameSuffix = ".gam";
constexpr const char* kPluginsFolder = "Plugins/";
// Game files whose resource header version is above this carry an id.
constexpr u8 kGameIdVersion = 15;

// ---------------------------------------------------------------- destination checks

bool EndsWith(const char* text, u32 length, const char* suffix) {
    const u32 suffixLength = static_cast<u32>(std::strlen(suffix));
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Another platform's folder: "Contents/<name>/" for a listed platform;
// this platform's own folder, "Contents/DovovOviru/", is not listed.
bool IsOtherPlatformFile(const char* path) {
    for (const char* at = std::strstr(path, "Contents/"); at != nullptr; at = std::strstr(at + 1, "Contents/")) {
        const char* name = at + 9;
        for (const char* platform : kOtherPlatforms) {
            const size_t length = std::strlen(platform);
            if (std::strncmp(name, platform, length) == 0 && name[length] == '/') {
                return true;
            }
        }
    }
    return false;
}

// Whether folder + path, or a folder between them, is a symbolic link;
// links are not followed.
bool CrossesLink(const String& folder, const char* path, u32 length) {
    String level(folder);
    u32 start = 0;
    for (u32 i = 0; i <= length; ++i) {
        if (i < length && path[i] != '/') {
            continue;
        }
        level.AppendBytes(i - start, path + start);
        struct stat info;
        if (::lstat(level.GetText(), &info) == 0 && S_ISLNK(info.st_mode)) {
            return true;
        }
        level.AppendChar('/');
        start = i + 1;
    }
    return false;
}

// ---------------------------------------------------------------- game identifier

// The identifier after a game file's resource header, or 0.
u32 ReadGameId(const Buffer& file) {
    const u8* bytes = file.GetData();
    const u32 size = file.GetSize();
    if (size < 4) {
        return 0;
    }
    const u32 tagLength = ReadU32LE(bytes);
    if (tagLength < 3 || tagLength > 4 || size < 4 + tagLength + 1 + 4) {
        return 0;
    }
    const u8* tag = bytes + 4;
    const bool known =
        std::memcmp(tag, "NcX", 3) == 0 || std::memcmp(tag, "NcI", 3) == 0 || std::memcmp(tag, "NcP", 3) == 0;
    if (!known || (tagLength == 4 && tag[3] != 0) || bytes[4 + tagLength] <= kGameIdVersion) {
        return 0;
    }
    return ReadU32LE(bytes + 4 + tagLength + 1);
}

// Signed entries are the pack's own, found by key.
class PackEntrySource : public PluginManifest::EntrySource {
public:
    explicit PackEntrySource(PakFile* pack) : mPack(pack) {}
    bool HasEntry(u32 key) override { return mPack->FindEntry(key) != nullptr; }
    bool ReadEntry(u32 key, Buffer* content) override {
        const PakEntry* entry = mPack->FindEntry(key);
        if (entry == nullptr) {
            return false;
        }
        const String path(entry->path);
        u32 size = 0;
        return mPack->OpenFile(path, content, &size, 0, 0);
    }

private:
    PakFile* mPack;
};

}  // namespace

// ---------------------------------------------------------------- installation

void PakFile::InstallPlugins(String* pluginFolder, const String& gameName, bool alternateCheckBase) {
    if (pluginFolder == nullptr) {
        return;
    }
    if (mManifestCount == 0) {
        pluginFolder->Clear();
        return;
    }
    const bool wasEnabled = mEnabled;
    mEnabled = true;
    const bool extract = GetExtractPlugins() && !ArePluginsPreinstalled();
    const i32 clientKind = FileHooks::PluginClientKind();
    // Links are looked for below the folder the caller gave.
    const String callerFolder(*pluginFolder);

    if (extract && !alternateCheckBase && !gameName.IsEmpty()) {
        String gamePath(kGameFolder);
        gamePath.Append(gameName);
        gamePath.AppendText(kGameSuffix);
        Buffer game;
        u32 size = 0;
        const u32 id = OpenFile(gamePath, &game, &size, 0, 0) ? ReadGameId(game) : 0;
        if (id != 0) {
            pluginFolder->Append(String::FromUInt(id, 16));
            pluginFolder->AppendChar('/');
        }
    }

    PackEntrySource source(this);
    for (u32 m = 0; m < mManifestCount; ++m) {
        const PakEntry* manifestEntry = FindEntry(mManifests[m]);
        if (manifestEntry == nullptr) {
            continue;  // installed with an earlier plug-in's files
        }
        const String manifestPath(manifestEntry->path);
        const i32 slash = manifestPath.FindLast("/", 0, -1, true, false);
        if (slash <= 0) {
            Log::WarningF(0, "Native plug-in is invalid: no plug-in folder for %s", manifestPath.GetText());
            continue;
        }
        const u32 prefixLength = static_cast<u32>(slash);

        Buffer manifestFile;
        u32 size = 0;
        if (!OpenFile(manifestPath, &manifestFile, &size, 0, 0)) {
            Log::WarningF(0, "Failed to open native plug-in file: %s", manifestPath.GetText());
            continue;
        }
        PluginManifest manifest;
        if (!manifest.Parse(manifestFile.GetData(), manifestFile.GetSize())) {
            Log::Warning(0, "Native plug-in is invalid: cannot find manifest end marker");
            continue;
        }
        if (!manifest.CheckValidity(&source, alternateCheckBase, clientKind)) {
            continue;
        }

        for (u32 i = 0; i < mCount;) {
            const PakEntry& entry = mEntries[i];
            if (entry.pathLength < prefixLength || std::memcmp(entry.path, manifestPath.GetText(), prefixLength) != 0) {
                ++i;
                continue;
            }
            const String path(entry.path);
            const bool contained = IsSafeRelativePath(entry.path, entry.pathLength);
            Buffer content;
            if (OpenFile(path, &content, &size, 0, 0)) {
                String destination(*pluginFolder);
                destination.Append(path);
                if (!contained || EndsWith(path.GetText(), path.GetTextLength(), ".a") ||
                    IsOtherPlatformFile(path.GetText())) {
                    // Not for this platform, or it would land outside the folder.
                } else if (!extract) {
                    Log::MessageF(0, "Expecting native plug-in file: %s", destination.GetText());
                } else if (CrossesLink(callerFolder, destination.GetText() + callerFolder.GetTextLength(),
                                       destination.GetTextLength() - callerFolder.GetTextLength())) {
                    Log::WarningF(0, "Failed to extract native plug-in file: %s", destination.GetText());
                } else {
                    const String directory = String::ExtractDirectory(destination, true, true);
                    if ((directory.IsEmpty() || FileUtils::CreateDirectory(0, directory.GetText())) &&
                        content.SaveToFile(destination.GetText())) {
                        Log::MessageF(0, "Extracted native plug-in file: %s", destination.GetText());
                    } else {
                        Log::WarningF(0, "Failed to extract native plug-in file: %s", destination.GetText());
                    }
                }
            }
            RemoveEntryAt(i);
        }
    }
    pluginFolder->AppendText(kPluginsFolder);
    mEnabled = wasEnabled;
}
