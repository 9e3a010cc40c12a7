// GFXTexture loading by resource name and by explicit path, the two
// placeholder loaders, and the helpers the file loaders share.

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture_Loaders.h"

namespace texture_loaders {

namespace {
// Limit used while there is no graphics device or the device reports 0; it equals 16384.
constexpr u32 kUnknownLimit = 0x4000;
}  // namespace

// The returned pointer leads into the file's own buffer, so a caller copies or decodes the bytes
// before it closes the file. True only means the file was opened: without a buffer the size comes
// back as 0, so callers test the size before reading a header. Closing the file is left to the
// caller.
bool OpenWhole(const String& path, File* file, const u8** data, u32* size) {
    if (path.IsEmpty() || !file->OpenForRead(path.GetText(), 1, nullptr, 1, 0, 0)) {
        return false;
    }
    *data = file->GetBuffer().GetData();
    *size = file->GetBuffer().GetSize();
    if (*data == nullptr) {
        *size = 0;
    }
    return true;
}

u32 RoundUpToPowerOfTwo(u32 size) {
    if (size == 0) {
        return 2;
    }
    u32 rounded = 1;
    // The second condition stops the shift at the top bit. For a size above 0x80000000 a further
    // shift would give 0 and the loop would not end. A size of 300 passes 256 and stops at 512.
    while (rounded < size && rounded < 0x80000000u) {
        rounded <<= 1;
    }
    return rounded;
}

u32 MaxTextureSide() {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u32 limit = device != nullptr ? device->GetMaxTextureSize() : 0;
    return limit != 0 ? limit : kUnknownLimit;
}

// Halves the larger side until it reaches 1: 256x64 goes through 128, 64, 32, 16, 8, 4 and 2 to 1,
// which makes 9 levels.
u32 MaxLevels(u32 width, u32 height) {
    u32 side = width > height ? width : height;
    u32 levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// Loaders call this before they allocate or narrow the sides to 16 bits. A zero side is refused
// here too, so later size products are not zero.
bool CheckSize(const String& path, u32 width, u32 height, u32 levels) {
    const u32 limit = MaxTextureSide();
    if (width == 0 || height == 0 || width > limit || height > limit || levels > MaxLevels(width, height)) {
        Log::WarningF(kLogLoadSave, "The file \"%s\" has an unsupported size (%ux%u, %u levels)", path.GetText(), width,
                      height, levels);
        return false;
    }
    return true;
}

}  // namespace texture_loaders

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u32 kLogGraphics = 2;

// Loaders in the order a resource name tries them.
using Loader = bool (GFXTexture::*)(const String&);
struct NamedLoader {
    const char* extension;
    Loader load;
};
// The first loader that returns true ends the search in Load, so a format placed earlier hides a
// later one of the same name. LoadJPG also returns true when it has only started its worker
// thread, so a picture that fails to decode later does not lead on to "tga".
constexpr NamedLoader kLoadOrder[] = {
    {"tpl", &GFXTexture::LoadTPL}, {"pvr", &GFXTexture::LoadPVR}, {"etc", &GFXTexture::LoadETC},
    {"ddz", &GFXTexture::LoadDDZ}, {"dds", &GFXTexture::LoadDDS}, {"jpg", &GFXTexture::LoadJPG},
    {"tga", &GFXTexture::LoadTGA},
};

// Swaps the last three characters and leaves the dot alone, so it fits only paths that end in a
// three-letter extension. "a.tpl" has length 5, keeps "a." and becomes "a.pvr". Load applies it
// again and again to the same path.
void ReplaceExtension(String* path, const char* extension) {
    const u32 length = path->GetTextLength();
    String base;
    base.InitLeft(*path, length >= 3 ? length - 3 : 0);
    base.AppendText(extension);
    path->Set(base);
}

}  // namespace

// Drops the present contents first, so a failed load leaves the texture unloaded. The paths are
// built once with "tpl" as a placeholder ending, then each loader gets its own extension.
bool GFXTexture::Load() {
    Unload();
    const String& name = GetName();
    if (!IsSafeName(name)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return false;
    }
    // The part after the last slash serves only the final warning; the paths are built from the
    // full name.
    String file;
    const i32 slash = name.FindLast("/", 0, -1, true, false);
    if (slash >= 0) {
        file.InitSubstring(name, static_cast<u32>(slash) + 1, name.GetTextLength() - static_cast<u32>(slash) - 1);
    } else {
        file.Set(name);
    }
    Kernel* kernel = Kernel::GetInstance();
    // A second root of one character or none counts as not set.
    const bool second = kernel->GetSecondRootFolder().GetTextLength() > 1;
    String secondPath;
    if (second) {
        ResourceFactory::BuildFilePath(kernel->GetSecondRootFolder(), kType, name, "tpl", secondPath);
    }
    String mainPath;
    ResourceFactory::BuildFilePath(kernel->GetRootFolder(), kType, name, "tpl", mainPath);
    // Extension comes before root: both roots are tried for one format before the next format. A
    // "pvr" under the main root therefore wins over a "dds" under the second, while for the same
    // format the second root wins.
    for (const NamedLoader& loader : kLoadOrder) {
        ReplaceExtension(&mainPath, loader.extension);
        if (second) {
            ReplaceExtension(&secondPath, loader.extension);
            if ((this->*loader.load)(secondPath)) {
                OnLoaded();
                return true;
            }
        }
        if ((this->*loader.load)(mainPath)) {
            OnLoaded();
            return true;
        }
    }
    Log::WarningF(kLogLoadSave, "Could not load texture '%s'", file.GetText());
    return false;
}

// Picks one loader by the last three characters, whatever their case, and does not fall back to
// another format if it fails. Unlike Load it neither unloads first nor calls OnLoaded itself. A
// path shorter than three characters leaves the ending zeroed, which matches no entry.
bool GFXTexture::LoadFromFile(const String& path) {
    const u32 length = path.GetTextLength();
    char ending[4] = {0, 0, 0, 0};
    if (length >= 3) {
        for (u32 i = 0; i < 3; ++i) {
            const char c = path.GetText()[length - 3 + i];
            ending[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    static constexpr struct {
        const char* ending;
        Loader load;
    } kByEnding[] = {
        {"DDZ", &GFXTexture::LoadDDZ}, {"DDS", &GFXTexture::LoadDDS}, {"ETC", &GFXTexture::LoadETC},
        {"PVR", &GFXTexture::LoadPVR}, {"TGA", &GFXTexture::LoadTGA}, {"BMP", &GFXTexture::LoadBMP},
        {"JPG", &GFXTexture::LoadJPG}, {"TPL", &GFXTexture::LoadTPL},
    };
    for (const auto& entry : kByEnding) {
        if (ending[0] == entry.ending[0] && ending[1] == entry.ending[1] && ending[2] == entry.ending[2]) {
            return (this->*entry.load)(path);
        }
    }
    Log::Warning(kLogLoadSave, "Unknown texture file format");
    return false;
}

bool GFXTexture::LoadTPL(const String& path) {
    (void)path;
    return false;
}

bool GFXTexture::LoadBMP(const String& path) {
    (void)path;
    return false;
}
