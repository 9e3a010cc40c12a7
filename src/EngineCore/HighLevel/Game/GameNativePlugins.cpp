// Native plug-ins of a game: registration of the statically linked ones
// and of file plug-ins named by the game file, their manifests, and the
// engine events sent to them.
//
// File plug-ins live under the game's plug-ins folder F:
//   F + name + "/Manifest.xml"
//   F + name + "/Contents"                      given to the plug-in
//   F + name + "/Contents/DovovOviru/" + library from the manifest
// Names from the game file and library names from manifests are outside
// input: they are refused unless they are safe relative paths.

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Sound/SNDAudioBackend.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

namespace {

// Log channel passed with each message about registering plug-ins.
constexpr u32 kLogLoadSave = 3;
// SDK version gates.
constexpr u32 kPlatformHandleAbove = 0x01090005u;
// The gates are exclusive bounds: a plug-in built with exactly 0x01090008 gets neither the
// graphics and sound handles nor engine events, one built with 0x01090009 gets both.
constexpr u32 kEventsAbove = 0x01090008u;
constexpr u32 kPlatformHandle2Above = 0x010900FFu;
constexpr u32 kAudioBackendsAbove = 0x010901FFu;

// Null until the kernel is initialized, so callers treat an early call and a kernel without a
// sound device alike.
SNDDevice* SoundDevice() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel->IsInitialized() ? kernel->GetSoundDevice() : nullptr;
}

// Acts as the filter of BroadcastEngineEvent: a new event constant reaches the plug-ins only once
// it is listed here.
bool IsEngineEvent(u32 event) {
    switch (event) {
        case Game::kEventGameStarted:
        case Game::kEventGameStopping:
        case Game::kEventGamePaused:
        case Game::kEventGameResumed:
        case Game::kEventFrameBegin:
        case Game::kEventFrameEnd:
        case Game::kEventRenderBegin:
        case Game::kEventRenderEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Wraps the bare certificate text of a manifest in PEM header and footer lines. Spaces are dropped
// and other characters, line breaks included, are kept: "MII B" gives the header line, "MIIB" and
// the footer line.
String MakeCertificatePEM(const String& text) {
    String armoured("-----BEGIN CERTIFICATE-----\n");
    for (u32 i = 0; i < text.GetTextLength(); ++i) {
        if (text.GetText()[i] != ' ') {
            armoured.AppendChar(text.GetText()[i]);
        }
    }
    armoured.AppendText("\n-----END CERTIFICATE-----");
    return armoured;
}

// Reads an already parsed manifest; path only names it in messages.
bool ReadNativePluginManifest(const XMLObject& document, const String& path, String* name, String* library) {
    // The outputs are written before the certificate is looked at, so after a false result they
    // may already be filled. Callers have to go by the return value and not by the strings.
    const char* where = path.GetText();
    // Each lookup runs only if the one before it succeeded. A missing manifest, plugin element,
    // name attribute or files element therefore ends in files being null, and one test covers the
    // four cases.
    const XMLNode* manifest = document.GetDocumentNode()->GetFirstChild("manifest");
    const XMLNode* plugin = manifest != nullptr ? manifest->GetFirstChild("plugin") : nullptr;
    const char* pluginName = plugin != nullptr ? plugin->GetAttributeValue("name") : nullptr;
    const XMLNode* files = pluginName != nullptr ? plugin->GetFirstChild("files") : nullptr;
    if (files == nullptr) {
        Log::WarningF(kLogLoadSave, "Malformed native plugin manifest file : %s", where);
        return false;
    }
    const XMLNode* platform = files->GetFirstChild("platform");
    // Platforms without a type attribute are passed over; the first one of type "DovovOviru" ends
    // the search, and platform is null if there is none.
    while (platform != nullptr) {
        const char* type = platform->GetAttributeValue("type");
        if (type != nullptr && String(type).EqualsCString("DovovOviru")) {
            break;
        }
        platform = platform->GetNextSibling("platform");
    }
    if (platform == nullptr) {
        Log::WarningF(kLogLoadSave, "No native library file found for this platform in native plugin manifest file : %s",
                      where);
        return false;
    }
    const XMLNode* arch = platform->GetFirstChild("arch");
    while (arch != nullptr && arch->FindAttribute("type") == nullptr) {
        arch = arch->GetNextSibling("arch");
    }
    if (arch == nullptr) {
        Log::WarningF(kLogLoadSave,
                      "No native library file found for this architecture in native plugin manifest file : %s", where);
        return false;
    }
    const String& file = arch->GetValue();
    // A name that could leave the plug-in's folder counts as no name.
    if (file.IsEmpty() || !IsSafeRelativePath(file.GetText(), file.GetTextLength())) {
        Log::WarningF(kLogLoadSave,
                      "Empty library file name for this platform/architecture in native plugin manifest file : %s",
                      where);
        return false;
    }
    library->Set(file);
    name->SetText(pluginName);

    // Strict mode refuses a missing, empty or invalid certificate. Otherwise these three cases
    // still load the plug-in, and only the missing one leaves a warning.
    const bool strict = Kernel::GetInstance()->GetStrictCertificate() == 1;
    const XMLNode* certificate = plugin->GetFirstChild("certificate");
    if (certificate == nullptr) {
        Log::WarningF(kLogLoadSave, "No certificate found in native plugin manifest file : %s", where);
        return !strict;
    }
    if (certificate->GetValue().IsEmpty()) {
        if (strict) {
            Log::WarningF(kLogLoadSave, "Empty certificate found in native plugin manifest file : %s", where);
            return false;
        }
        return true;
    }
    // The manifest holds just the body of the certificate, so the armour is added before
    // validation.
    const String armoured = MakeCertificatePEM(certificate->GetValue());
    if (ValidateCertificate(armoured.GetText(), false, false)) {
        Log::MessageF(kLogLoadSave, "Valid certificate found in native plugin manifest file : %s", where);
        return true;
    }
    if (strict) {
        Log::WarningF(kLogLoadSave, "Invalid certificate found in native plugin manifest file : %s", where);
        return false;
    }
    return true;
}

// A manifest that can't be loaded fails here, before the outputs are touched.
bool ParseNativePluginManifest(const String& path, String* name, String* library) {
    XMLObject document;
    if (!document.Load(path.GetText())) {
        Log::WarningF(kLogLoadSave, "Could not open or parse native plugin manifest file : %s", path.GetText());
        return false;
    }
    return ReadNativePluginManifest(document, path, name, library);
}

// Only records the name; the plug-in is loaded later by RegisterNativePlugins, in the order in
// which the names were added.
void Game::AddNativePluginReference(const String& name) {
    if (name.IsEmpty() || !IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        Log::Warning(kLogLoadSave, "Invalid native plugin reference, discarding it");
        return;
    }
    // Compare gives 0 for equal names, so a repeated reference is dropped without a message and
    // the first one keeps its place.
    for (u32 i = 0; i < mNativePluginReferences.GetCount(); ++i) {
        if (HashTableKey<String>::Compare(mNativePluginReferences[i], name) == 0) {
            return;
        }
    }
    mNativePluginReferences.Add(name);
}

// Static plug-ins come first, then the file plug-ins. The result is true only if each of them
// registered.
bool Game::RegisterNativePlugins() {
    const u32 count = OVXXPluginRegistry::GetCount();
    Log::MessageF(kLogLoadSave, "Found %d statically linked native plugin", static_cast<i32>(count));
    bool result = true;
    for (u32 i = 0; i < count; ++i) {
        // The call stands left of && so that it runs even after an earlier failure. With three
        // plug-ins of which the second fails, the third is still registered and the result is
        // false.
        result = RegisterStaticNativePlugin(i) && result;
    }
    for (u32 i = 0; i < mNativePluginReferences.GetCount(); ++i) {
        result = LoadNativePluginFile(mNativePluginReferences[i]) && result;
    }
    return result;
}

// Passes on handles according to the SDK version the plug-in reports. Version 0x01090006 gets the
// platform handle only, 0x01090009 also graphics and sound, and 0x01090100 the second platform
// handle as well.
void Game::ApplyPluginHandles(NativePlugin* plugin, u32 version) {
    Kernel* kernel = Kernel::GetInstance();
    if (version > kPlatformHandleAbove) {
        plugin->SetPlatformHandle(SystemInfo::GetPlatformHandle());
    }
    if (version > kEventsAbove) {
        // Without an initialized kernel or without a device the plug-in is given 0 as handle, so
        // it has to accept 0 as "none".
        GFXDevice* device = kernel->IsInitialized() ? kernel->GetGraphicsDevice() : nullptr;
        SNDDevice* sound = SoundDevice();
        plugin->SetGraphicsHandle(device != nullptr ? device->GetNativeHandle() : 0);
        plugin->SetSoundHandle(sound != nullptr ? sound->GetNativeHandle() : 0);
    }
    if (version > kPlatformHandle2Above) {
        plugin->SetPlatformHandle2(SystemInfo::GetPlatformHandle2());
    }
}

// Static plug-ins have no manifest and no library to open: the registry supplies the instance, and
// its identifier serves as folder name, as key and as the name in messages.
bool Game::RegisterStaticNativePlugin(u32 index) {
    NativePlugin* plugin = OVXXPluginRegistry::GetPlugin(index);
    const char* identifier = OVXXPluginRegistry::GetIdentifier(index);
    const i32 number = static_cast<i32>(index);
    if (identifier == nullptr) {
        Log::WarningF(kLogLoadSave, "Failed to register statically linked native plugin %d : no identifier found.",
                      number);
        return false;
    }
    if (plugin == nullptr) {
        Log::WarningF(kLogLoadSave, "Failed to register statically linked native plugin %d (%s) : no instance found.",
                      number, identifier);
        return false;
    }
    // A newer SDK version is reported but doesn't stop the registration.
    if (plugin->GetSDKVersion() > kSDKVersion) {
        Log::WarningF(kLogLoadSave,
                      "Statically linked native plugin file %d (%s) has been compiled with a more recent SDK version",
                      number, identifier);
    }
    String contents;
    contents.Format("%s%s/Contents", mNativePluginFolder.GetText(), identifier);
    // The contents folder and the handles are set before AddPlugin, so the plug-in already has
    // them when the model manager takes it on.
    plugin->SetContentsDirectory(contents.GetText());
    ApplyPluginHandles(plugin, plugin->GetSDKVersion());
    const String key(identifier);
    u32 entry = 0;
    // The steps run left to right and stop at the first failure. Find comes last because AddKey
    // doesn't give the index of the new entry.
    if (mAIModelManager == nullptr || !mAIModelManager->AddPlugin(plugin) || !mNativePlugins.AddKey(key) ||
        !mNativePlugins.Find(key, &entry)) {
        Log::WarningF(kLogLoadSave, "Could not register statically linked native plugin %d (%s)", number, identifier);
        return false;
    }
    NamedReference& reference = mNativePlugins.GetValueAt(entry);
    reference.plugin = plugin;
    // For a static plug-in the path is the identifier; for a file plug-in it is the name from the
    // manifest. UnregisterNativePlugins prints it.
    reference.path.Set(key);
    Log::MessageF(kLogLoadSave, "Registered statically linked native plugin %d (%s)", number, identifier);
    return true;
}

// The library is closed first, since its handle sits in the entry that RemoveAt discards. An index
// found before this call must not be used afterwards.
void Game::RemoveNativePluginAt(u32 index) {
    DynamicLibrary::Close(&mNativePlugins.GetValueAt(index));
    mNativePlugins.RemoveAt(index);
}

// Takes a file plug-in from its name to a registered instance: manifest, library, entry point,
// handles, model manager. The table entry is made early because it holds the library handle, so a
// failure after that point has to remove it again.
bool Game::LoadNativePluginFile(const String& name) {
    u32 entry = 0;
    // A name already in the table counts as loaded, which makes a second call succeed without
    // opening anything. This is also why failed loads must not leave their entry behind.
    if (mNativePlugins.Find(name, &entry)) {
        return true;
    }
    // The name is checked again here because the paths below are built from it whoever the caller
    // is.
    if (!IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        Log::Warning(kLogLoadSave, "Invalid native plugin reference, discarding it");
        return false;
    }
    if (!mNativePlugins.AddKey(name)) {
        return false;
    }
    String folder;
    folder.Format("%s%s/", mNativePluginFolder.GetText(), name.GetText());
    String contents;
    contents.InitConcatCString(folder, "Contents");
    String manifest;
    manifest.InitConcatCString(folder, "Manifest.xml");
    String pluginName;
    String libraryFile;
    if (!ParseNativePluginManifest(manifest, &pluginName, &libraryFile)) {
        // The half-made entry goes, or a later attempt with this name would be taken for a loaded
        // plug-in.
        if (mNativePlugins.Find(name, &entry)) {
            RemoveNativePluginAt(entry);
        }
        return false;
    }
    String library;
    // With the folder "/p/", the name "Chat" and "libchat.so" in the manifest this gives
    // "/p/Chat/Contents/DovovOviru/libchat.so".
    library.Format("%s/DovovOviru/%s", contents.GetText(), libraryFile.GetText());
    // The first lookup failed, so entry holds no usable index until the new key is looked up here.
    mNativePlugins.Find(name, &entry);
    if (!DynamicLibrary::Open(&mNativePlugins.GetValueAt(entry), library)) {
        Log::WarningF(kLogLoadSave, "Could not open native plugin file : %s", library.GetText());
        RemoveNativePluginAt(entry);
        return false;
    }
    using EntryPoint = NativePlugin* (*)();
    void* symbol = DynamicLibrary::FindSymbol(&mNativePlugins.GetValueAt(entry), "GetPlugin");
    // A missing symbol and an entry point that returns null are handled as the same failure. The
    // entry point takes no arguments and is called while the library is open.
    NativePlugin* plugin = symbol != nullptr ? reinterpret_cast<EntryPoint>(symbol)() : nullptr;
    if (plugin == nullptr) {
        Log::WarningF(kLogLoadSave, "Could not find valid entry point in native plugin file : %s", library.GetText());
        RemoveNativePluginAt(entry);
        return false;
    }
    // From here on BroadcastEngineEvent can reach the plug-in through its entry.
    mNativePlugins.GetValueAt(entry).plugin = plugin;
    mNativePlugins.GetValueAt(entry).path.Set(pluginName);
    if (plugin->GetSDKVersion() > kSDKVersion) {
        Log::WarningF(kLogLoadSave, "Native plugin file has been compiled with a more recent SDK version : %s",
                      library.GetText());
    }
    plugin->SetContentsDirectory(contents.GetText());
    ApplyPluginHandles(plugin, plugin->GetSDKVersion());
    const bool added = mAIModelManager != nullptr && mAIModelManager->AddPlugin(plugin);
    // Audio backends are asked for only above this gate, and skipped when there is no sound
    // device.
    if (plugin->GetSDKVersion() > kAudioBackendsAbove) {
        if (SNDDevice* sound = SoundDevice()) {
            // The count is asked again after each entry.
            for (u32 i = 0; i < plugin->GetAudioBackendCount(); ++i) {
                if (SNDAudioBackend* backend = plugin->GetAudioBackendAt(i)) {
                    sound->RegisterAudioBackend(backend);
                }
            }
        }
    }
    if (!added) {
        Log::WarningF(kLogLoadSave, "Could not register native plugin : %s", pluginName.GetText());
        mNativePlugins.Find(name, &entry);
        RemoveNativePluginAt(entry);
        return false;
    }
    Log::MessageF(kLogLoadSave, "Registered native plugin : %s", pluginName.GetText());
    return true;
}

// While the plug-ins are resident this does nothing, so they stay loaded from one game run to the
// next.
void Game::UnregisterNativePlugins() {
    if (mPluginsResident != 0) {
        return;
    }
    // The sound device and the model manager let go of the plug-ins before any library is closed,
    // because closing can unmap the code they would still call.
    if (SNDDevice* sound = SoundDevice()) {
        sound->UnregisterAudioBackends();
    }
    if (mAIModelManager != nullptr) {
        mAIModelManager->ClearPlugins();
    }
    for (u32 i = 0; i < mNativePlugins.GetCount(); ++i) {
        // The path is still needed for the message after the close, so the entries are cleared
        // only after the loop.
        NamedReference& reference = mNativePlugins.GetValueAt(i);
        DynamicLibrary::Close(&reference);
        Log::MessageF(kLogLoadSave, "Unregistered native plugin file : %s", reference.path.GetText());
    }
    // The plug-in objects stay: static ones register again at the next start.
    mNativePlugins.Clear(true);
}

// Returns the resulting state and not success: turning residence off gives false, and turning it
// on gives true only if every plug-in registered.
bool Game::SetNativePluginsResident(bool resident) {
    if (resident == (mPluginsResident != 0)) {
        return resident;
    }
    if (resident) {
        mPluginsResident = RegisterNativePlugins() ? 1 : 0;
        return mPluginsResident != 0;
    }
    // Must be cleared before the call below, since UnregisterNativePlugins returns at once while
    // it is set.
    mPluginsResident = 0;
    // A running or paused game still uses the plug-ins, so they are left loaded then.
    if (mRunning == 0 && mPaused == 0) {
        UnregisterNativePlugins();
    }
    return false;
}

// Sends the event in table order; plug-ins at or below the event gate are left out.
void Game::BroadcastEngineEvent(u32 event) {
    if (mNativePlugins.GetCount() == 0 || !IsEngineEvent(event)) {
        return;
    }
    // Outside any handler the plug-ins run as an outermost call would: the
    // string pool is emptied before and the handles they made go after.
    const bool outermost = mAIModelManager != nullptr && AIModelInstance::GetRunningDepth() == 0;
    if (outermost) {
        mAIModelManager->ResetStringPool();
    }
    for (u32 i = 0; i < mNativePlugins.GetCount(); ++i) {
        // The table stores an untyped pointer; entries without an instance are skipped.
        NativePlugin* plugin = static_cast<NativePlugin*>(mNativePlugins.GetValueAt(i).plugin);
        if (plugin != nullptr && plugin->GetSDKVersion() > kEventsAbove) {
            plugin->OnEngineEvent(event, 0, 0);
        }
    }
    if (outermost) {
        mAIModelManager->ClearCurrentInstance();
    }
}
