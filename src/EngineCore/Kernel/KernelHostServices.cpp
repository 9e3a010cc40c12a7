// Kernel host services: network, URLs, packs, cache and client tables,
// forwarded to the callbacks the host sets.
//
// [SECTION] Helpers
// [SECTION] Callback setters
// [SECTION] Network and URL
// [SECTION] Packs
// [SECTION] Cache names
// [SECTION] Cache operations
// [SECTION] Client tables
// [SECTION] Other hooks

#include "EngineCore/Kernel/Kernel.h"

#include <cstring>

#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

// [SECTION] Helpers

namespace {

const char kNetworkUnavailable[] = "Networking system not available...";
const char kOpenURLUnavailable[] = "OpenURL system not available...";
// The pack calls that run on the cache slots log this too, so it can appear when mCacheFileStatus
// or mCacheAddFile is unset, not just mInstallPack.
const char kPackInstallUnavailable[] = "Pack install system not available...";
const char kCacheUnavailable[] = "Cache system not available...";

// The last three characters in lower case; the name has at least three.
void LowerExtension(const String& name, char* extension) {
    const char* text = name.GetText();
    const u32 length = name.GetTextLength();
    for (u32 i = 0; i < 3; ++i) {
        // For "Wall.TGA", length 8, this reads indexes 5 to 7 and gives "tga". The subtraction is
        // unsigned, so a name shorter than three characters would wrap around instead of going
        // negative.
        extension[i] = static_cast<char>(LowerAscii(static_cast<u8>(text[length - 3 + i])));
    }
    // The terminator takes the fourth char, so callers pass a buffer of four and can use the
    // result as a C string.
    extension[3] = '\0';
}

// "filename.ext": at least five characters with "." fourth from the end.
bool HasCacheNameForm(const String& name) {
    const u32 length = name.GetTextLength();
    // The length test runs first so that length - 4 cannot wrap, and it leaves at least one
    // character before the dot. "a.tga" passes with its dot at index 1; "a.jpeg" fails because
    // index 2 holds 'j'.
    return length >= 5 && name.GetText()[length - 4] == '.';
}

// Names come from scripts: refuse anything that could leave the cache.
bool IsSafeRelativeName(const String& name) {
    const char* text = name.GetText();
    const u32 length = name.GetTextLength();
    if (length == 0 || text[0] == '/') {
        return false;
    }
    for (u32 i = 0; i < length; ++i) {
        // The scan goes by length while file calls take the text as a C string, so an embedded
        // zero would make the checked name differ from the opened one.
        if (text[i] == '\0' || text[i] == '\\') {
            return false;
        }
        // Two dots in a row are refused anywhere, so "a..b.tga" fails just as "../a.tga" does.
        // Single dots and inner forward slashes pass, which keeps "sub/a.tga" usable.
        if (text[i] == '.' && i + 1 < length && text[i + 1] == '.') {
            return false;
        }
    }
    return true;
}

void WarnInvalidCacheName(const String& name) {
    Log::WarningF(1, "Cache : invalid file name ( '%s' ) : format must be 'filename.ext'",
                  name.GetTextLength() > 0 ? name.GetText() : "");
}

constexpr i32 kCachePropertyWidth = 1;
constexpr i32 kCachePropertyHeight = 2;
constexpr i32 kCachePropertySize = 6;
constexpr u32 kJPGHeaderSearch = 256 * 1024;

// Width and height from the header of a texture file under the root
// folder's texture folder.
bool ReadImageSize(const String& root, const String& name, u32* width, u32* height) {
    char extension[4];
    // The format is chosen by extension alone, and an extension not handled below returns false
    // with width and height untouched. The caller must have checked the name's form and its path,
    // since it is appended to the folder as it stands.
    LowerExtension(name, extension);
    String path;
    path.InitConcatCString(root, "Resources/Textures/");
    path.Append(name);
    Buffer header;
    if (std::strcmp(extension, "tga") == 0) {
        // A TGA header has a fixed size of 18 bytes, so the pixels are never loaded.
        return header.LoadFile(path.GetText(), 0, 18) &&
               ImageUtils::GetTGAInfo(header.GetData(), header.GetSize(), width, height, nullptr);
    }
    if (std::strcmp(extension, "jpg") == 0) {
        // The frame header follows any application segments.
        return header.LoadFile(path.GetText(), 0, kJPGHeaderSearch) &&
               ImageUtils::GetJPGInfo(header.GetData(), header.GetSize(), width, height);
    }
    if (std::strcmp(extension, "dds") == 0) {
        // 128 bytes are the 4-byte DDS magic plus its 124-byte header.
        return header.LoadFile(path.GetText(), 0, 128) &&
               ImageUtils::GetDDSInfo(header.GetData(), header.GetSize(), width, height, nullptr, nullptr, nullptr);
    }
    // Twenty bytes are just enough: magic at 0, size at 4, flags at 8, height at 12 and width at
    // 16. The loaded size is tested before the magic is compared, so a short file is rejected
    // before its bytes are read.
    if (std::strcmp(extension, "ddz") == 0) {
        // "DDZ ", then the DDS header from its size field: size, flags,
        // height, width.
        if (!header.LoadFile(path.GetText(), 0, 20) || header.GetSize() < 20 ||
            std::memcmp(header.GetData(), "DDZ ", 4) != 0) {
            return false;
        }
        *height = ReadU32LE(header.GetData() + 12);
        *width = ReadU32LE(header.GetData() + 16);
        return true;
    }
    return false;
}

}  // namespace

// [SECTION] Callback setters

#define KERNEL_CALLBACK_SETTER(Setter, Type, slot)   \
    void Kernel::Setter(Type function, void* user) { \
        slot.function = function;                    \
        slot.user = user;                            \
    }

// Each setter overwrites its slot's function and user pointer together, so a slot holds one
// callback at a time. Passing a null function switches the service off, because the callers below
// test the function before using it. The user pointer is only stored and handed back, so the host
// keeps it valid while the callback is set.
KERNEL_CALLBACK_SETTER(SetNetworkConnectCallback, NetworkPortFunction, mNetworkConnect)
KERNEL_CALLBACK_SETTER(SetNetworkSearchCallback, NetworkPortFunction, mNetworkSearch)
KERNEL_CALLBACK_SETTER(SetNetworkAuthenticateCallback, NetworkAuthenticateFunction, mNetworkAuthenticate)
KERNEL_CALLBACK_SETTER(SetNetworkDisconnectCallback, NetworkDisconnectFunction, mNetworkDisconnect)
KERNEL_CALLBACK_SETTER(SetOpenURLCallback, OpenURLFunction, mOpenURL)
KERNEL_CALLBACK_SETTER(SetInstallPackCallback, InstallPackFunction, mInstallPack)
KERNEL_CALLBACK_SETTER(SetCacheAddFileCallback, CacheAddFileFunction, mCacheAddFile)
KERNEL_CALLBACK_SETTER(SetCacheFileStatusCallback, CacheStatusFunction, mCacheFileStatus)
KERNEL_CALLBACK_SETTER(SetCachePauseCallback, CacheNameFunction, mCachePause)
KERNEL_CALLBACK_SETTER(SetCacheResumeCallback, CacheNameFunction, mCacheResume)
KERNEL_CALLBACK_SETTER(SetCacheCopyStatusCallback, CacheStatusFunction, mCacheCopyStatus)
KERNEL_CALLBACK_SETTER(SetCacheCreateFromBufferCallback, CacheCreateFromBufferFunction, mCacheCreateFromBuffer)
KERNEL_CALLBACK_SETTER(SetCacheRemoveCallback, CacheRemoveFunction, mCacheRemove)
KERNEL_CALLBACK_SETTER(SetCacheCopyCallback, CacheCopyFunction, mCacheCopy)
KERNEL_CALLBACK_SETTER(SetCacheEmptyCallback, CacheEmptyFunction, mCacheEmpty)

#undef KERNEL_CALLBACK_SETTER

// [SECTION] Network and URL

void Kernel::NetworkSearchForServers(u16 port) {
    // Unlike the other network calls, this one also needs a non-null user pointer; a callback set
    // without one is treated as unavailable.
    if (mNetworkSearch.function == nullptr || mNetworkSearch.user == nullptr) {
        Log::Warning(0, kNetworkUnavailable);
        return;
    }
    mNetworkSearch.function(port, mNetworkSearch.user);
}

void Kernel::NetworkConnect(u16 port) {
    if (mNetworkConnect.function == nullptr) {
        Log::Warning(0, kNetworkUnavailable);
        return;
    }
    // The status changes before the callback runs, so a callback that updates it at once has the
    // last word. With no callback the function has already returned and the status stays as it
    // was.
    if (mNetworkInfo != nullptr) {
        mNetworkInfo->status = NetworkInfo::kStatusConnecting;
    }
    mNetworkConnect.function(port, mNetworkConnect.user);
}

void Kernel::NetworkDisconnect() {
    if (mNetworkDisconnect.function == nullptr) {
        Log::Warning(0, kNetworkUnavailable);
        return;
    }
    if (mNetworkInfo != nullptr) {
        mNetworkInfo->status = NetworkInfo::kStatusDisconnected;
    }
    mNetworkDisconnect.function(mNetworkDisconnect.user);
}

void Kernel::NetworkAuthenticate(const String& a, const String& b, const String& c) {
    if (mNetworkAuthenticate.function == nullptr) {
        Log::Warning(0, kNetworkUnavailable);
        return;
    }
    // Authentication shares the connecting status with NetworkConnect, and is likewise set ahead
    // of the callback.
    if (mNetworkInfo != nullptr) {
        mNetworkInfo->status = NetworkInfo::kStatusConnecting;
    }
    mNetworkAuthenticate.function(a, b, c, mNetworkAuthenticate.user);
}

void Kernel::OpenURL(const String& url, const String& target) {
    if (mOpenURL.function == nullptr) {
        Log::Warning(0, kOpenURLUnavailable);
        return;
    }
    mOpenURL.function(url, target, mOpenURL.user);
}

// [SECTION] Packs

i32 Kernel::InstallPack(const String& pack, const String& target) {
    if (mInstallPack.function == nullptr) {
        Log::Warning(0, kPackInstallUnavailable);
        return 0;
    }
    // The callback also receives this kernel, after its user pointer. A result of 0 from this
    // method can mean that no callback is set.
    return mInstallPack.function(pack, target, mInstallPack.user, this);
}

float Kernel::GetPackStatus(const String& pack) {
    // Packs have no status slot of their own: the cache file status callback answers, given the
    // pack name as it is, without MakeCacheName.
    if (mCacheFileStatus.function == nullptr) {
        Log::Warning(0, kPackInstallUnavailable);
        return 0.0f;
    }
    return mCacheFileStatus.function(pack, mCacheFileStatus.user);
}

bool Kernel::IsPackInstalled(const String& pack) {
    if (mCacheFileStatus.function == nullptr) {
        Log::Warning(0, kPackInstallUnavailable);
        return false;
    }
    // A status of 1.0 or more counts as installed, so 0.99 is still false, as is a negative
    // status.
    return mCacheFileStatus.function(pack, mCacheFileStatus.user) >= 1.0f;
}

void Kernel::DownloadPack(const String& pack) {
    if (mCacheAddFile.function == nullptr) {
        Log::Warning(0, kPackInstallUnavailable);
        return;
    }
    // The pack goes in the URL position, with an empty cache name and empty post data, and
    // streaming off. That empty name sets a pack request apart from CacheAddFile, which never
    // forwards one.
    const String empty;
    mCacheAddFile.function(empty, pack, empty, false, mCacheAddFile.user);
}

// [SECTION] Cache names

String Kernel::MakeCacheName(const String& name) const {
    // An empty result is the sign of a refused name, and the cache operations test for it before
    // they call the host. The path check comes first so that it also covers names with the
    // temporary prefix.
    if (!IsSafeRelativeName(name)) {
        WarnInvalidCacheName(name);
        return String();
    }
    // Temporary names are returned unchanged and skip the extension check, so they need not end in
    // a three-letter extension.
    if (name.StartsWith(String(kTemporaryCachePrefix))) {
        return String(name);
    }
    if (!HasCacheNameForm(name)) {
        WarnInvalidCacheName(name);
        return String();
    }
    char extension[4];
    LowerExtension(name, extension);
    String result;
    // The extension is compared in lower case but the name keeps its own case: "Level.SCN" becomes
    // the scene folder followed by "Level.SCN".
    if (String(extension).EqualsCString("scn")) {
        result.SetText(GetSceneFolder());
    } else if (String(extension).EqualsCString("mdo")) {
        result.SetText(GetObjectModelFolder());
    } else if (!String(extension).EqualsCString("vdk") && mResourceFactory != nullptr) {
        // Type 0 means the factory doesn't know the extension. Such a name stays without a folder,
        // as do "vdk" names and, when there is no factory, all but "scn" and "mdo" names.
        const i32 type = mResourceFactory->GetTypeFromExtension(extension);
        if (type != 0) {
            if (type < 1 || type > ResourceFactory::kTypeCount) {
                Log::Warning(0, "Unknown resource type");
            }
            result.SetText("Resources/");
            result.AppendText(mResourceFactory->GetTypeFolder(type));
        }
    }
    result.Append(name);
    return result;
}

// [SECTION] Cache operations

void Kernel::CacheAddFile(const String& name, const String& url, const String& postData, bool streaming) {
    // The callback is tested before the name, so without a cache host this returns silently and
    // doesn't even warn about a bad name.
    if (mCacheAddFile.function == nullptr) {
        return;
    }
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0) {
        return;
    }
    // Only movies are streamed.
    bool isMovie = false;
    // The type comes from the extension of the name as passed in, not of the resolved name.
    // Without a resource factory nothing counts as a movie, so the streaming request is dropped.
    if (mResourceFactory != nullptr) {
        char extension[4];
        LowerExtension(name, extension);
        isMovie = mResourceFactory->GetTypeFromExtension(extension) == ResourceFactory::kTypeMovie;
    }
    mCacheAddFile.function(cacheName, url, postData, streaming && isMovie, mCacheAddFile.user);
}

float Kernel::CacheGetFileStatus(const String& name) {
    // The name is resolved before the callback is tested, so a bad name is reported even when no
    // cache host is set. The copy status, pause and resume calls keep the same order.
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0) {
        // -1 stands for both a refused name and a missing callback, which keeps them apart from a
        // real status of 0.
        return -1.0f;
    }
    if (mCacheFileStatus.function == nullptr) {
        Log::Warning(0, kCacheUnavailable);
        return -1.0f;
    }
    return mCacheFileStatus.function(cacheName, mCacheFileStatus.user);
}

float Kernel::CacheGetFileCopyStatus(const String& name) {
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0) {
        return -1.0f;
    }
    if (mCacheCopyStatus.function == nullptr) {
        Log::Warning(0, kCacheUnavailable);
        return -1.0f;
    }
    return mCacheCopyStatus.function(cacheName, mCacheCopyStatus.user);
}

void Kernel::CachePauseFile(const String& name) {
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0) {
        return;
    }
    if (mCachePause.function == nullptr) {
        Log::Warning(0, kCacheUnavailable);
        return;
    }
    mCachePause.function(cacheName, mCachePause.user);
}

void Kernel::CacheResumeFile(const String& name) {
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0) {
        return;
    }
    if (mCacheResume.function == nullptr) {
        Log::Warning(0, kCacheUnavailable);
        return;
    }
    mCacheResume.function(cacheName, mCacheResume.user);
}

void Kernel::CacheCancelFile(const String& name) {
    // Files at 1.0 or more are complete and are kept. The -1 of a missing status callback is also
    // below 1, so removal is still tried then. A refused name reaches CacheRemoveFile too, is
    // refused there again and so warns twice.
    if (CacheGetFileStatus(name) < 1.0f) {
        CacheRemoveFile(name);
    }
}

bool Kernel::CacheRemoveFile(const String& name) {
    const String cacheName = MakeCacheName(name);
    // False covers a refused name, a missing callback and a failure reported by the host. The
    // missing callback is not logged here, nor in the copy and create calls below.
    if (cacheName.GetTextLength() == 0 || mCacheRemove.function == nullptr) {
        return false;
    }
    return mCacheRemove.function(cacheName, mCacheRemove.user);
}

bool Kernel::CacheCopyFile(const String& name, const String& destination) {
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0 || mCacheCopy.function == nullptr) {
        return false;
    }
    return mCacheCopy.function(cacheName, destination, mCacheCopy.user);
}

bool Kernel::CacheCreateFileFromBuffer(const String& name, Buffer* buffer) {
    const String cacheName = MakeCacheName(name);
    if (cacheName.GetTextLength() == 0 || mCacheCreateFromBuffer.function == nullptr) {
        return false;
    }
    // The buffer pointer is passed straight on without a null test, so the callback has to accept
    // whatever the caller gave.
    return mCacheCreateFromBuffer.function(cacheName, buffer, mCacheCreateFromBuffer.user);
}

void Kernel::CacheEmpty() {
    if (mCacheEmpty.function != nullptr) {
        mCacheEmpty.function(mCacheEmpty.user);
    }
}

bool Kernel::GetCacheFileProperty(const String& name, i32 property, float* value) {
    // The form is checked for every property, so a temporary name without a three-letter extension
    // is refused here although MakeCacheName would accept it.
    if (!HasCacheNameForm(name)) {
        WarnInvalidCacheName(name);
        return false;
    }
    // Size is read from the file that MakeCacheName resolves, whatever its type. Width and height
    // come from the texture folder under mRootFolder instead, and only for the image types
    // ReadImageSize knows.
    if (property == kCachePropertySize) {
        const String cacheName = MakeCacheName(name);
        if (cacheName.IsEmpty()) {
            return false;
        }
        File file;
        if (!file.OpenForRead(cacheName.GetText(), 1, nullptr, 0, 0, 0)) {
            return false;
        }
        // A null value turns the call into a test of whether the file can be opened. A float holds
        // whole numbers exactly only up to 16777216, so larger sizes may be rounded.
        if (value != nullptr) {
            *value = static_cast<float>(file.GetSize());
        }
        file.Close();
        return true;
    }
    if (property != kCachePropertyWidth && property != kCachePropertyHeight) {
        return false;  // 3-5 are never answered
    }
    // The size branch gets this check from MakeCacheName; ReadImageSize builds its own path, so it
    // has to be made here.
    if (!IsSafeRelativeName(name)) {
        WarnInvalidCacheName(name);
        return false;
    }
    u32 width = 0;
    u32 height = 0;
    // Both dimensions are read even though one is returned, since they sit in the same header.
    if (!ReadImageSize(mRootFolder, name, &width, &height)) {
        return false;
    }
    if (value != nullptr) {
        *value = static_cast<float>(property == kCachePropertyWidth ? width : height);
    }
    return true;
}

// [SECTION] Client tables

bool Kernel::RegisterClientFunction(const String& name, void* function) {
    return mClientFunctions.Add(name, function);
}

void Kernel::UnregisterClientFunction(const String& name) {
    mClientFunctions.Remove(name);
}

void* Kernel::FindClientFunction(const String& name) const {
    u32 index = 0;
    // Null means the name is unknown, but a function registered as null gives the same answer.
    if (!mClientFunctions.Find(name, &index)) {
        return nullptr;
    }
    return mClientFunctions.GetValueAt(index);
}

void Kernel::SetClientOption(const String& name, const String& value) {
    // Options are accepted only while at least one game is loaded; earlier calls are dropped with
    // a warning, not kept for later.
    if (GetLoadedGameCount() == 0) {
        Log::Warning(1, "Kernel::SetClientOption called while no game is loaded, ignored.");
        return;
    }
    Log::MessageF(0, "Client option: %s = %s", name.GetTextLength() > 0 ? name.GetText() : "",
                  value.GetTextLength() > 0 ? value.GetText() : "");
    mClientOptions.Add(name, value);
}

// [SECTION] Other hooks

void Kernel::CallProgressCallback() {
    if (mProgress != nullptr) {
        mProgress(this);
    }
}

String Kernel::GetHostText(u32 index) const {
    // There are two host texts, at 0 and 1; any other index gives an empty string instead of
    // reading past them.
    if (index >= 2) {
        return String();
    }
    if (mStringFilter == nullptr) {
        return String(mHostTexts[index]);
    }
    String out;
    // The filter writes its result into out, so the stored text is not replaced and the filter
    // runs again on each call.
    mStringFilter(out, mHostTexts[index]);
    return out;
}
