#pragma once

// ContentSettings: the registry of the content layer's loaders. Loaders
// are registered by name and owned; one of them may be the default loader,
// which Load runs when it is given none. The resource check flag says
// whether availability includes the resource checks (true until turned
// off). One instance, made on first use, lives until the program ends.
//
//   ContentSettings& settings = ContentSettings::GetInstance();
//   settings.RegisterLoader("XMLLoader", std::make_unique<MyLoader>(), true);
//   settings.Load();  // MyLoader::Load

#include <map>
#include <memory>
#include <string>

namespace pEngine {

// Fills the logical games and packages from what it holds.
class ContentLoader {
public:
    ContentLoader() = default;
    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // True when the contents were built.
    virtual bool Load() = 0;
    virtual void Finalize() = 0;
    virtual ~ContentLoader() = default;
};

class ContentSettings {
public:
    ContentSettings() = default;
    virtual ~ContentSettings() = default;
    ContentSettings(const ContentSettings&) = delete;
    ContentSettings& operator=(const ContentSettings&) = delete;

    static ContentSettings& GetInstance();

    // Stores the loader under the name, destroying one stored there
    // before. makeDefault makes it the default loader; a replaced default
    // is followed by its replacement either way. A null loader may be
    // stored; as the default it means none.
    void RegisterLoader(const std::string& name, std::unique_ptr<ContentLoader> loader, bool makeDefault);

    // Runs Load of the given loader, else of the default one, else
    // nothing. Load's answer is not passed on; the default is unchanged.
    void Load(ContentLoader* loader = nullptr);
    ContentLoader* GetDefaultLoader() const { return mDefaultLoader; }

    void SetResourceCheck(bool enabled) { mResourceCheck = enabled; }
    bool GetResourceCheck() const { return mResourceCheck; }

private:
    std::map<std::string, std::unique_ptr<ContentLoader>> mLoaders;
    ContentLoader* mDefaultLoader = nullptr;  // one of mLoaders, or null
    bool mResourceCheck = true;
};

}  // namespace pEngine
