#pragma once

// ContentSettings: the registry of the content layer. It owns the logical
// games (in practice the one named after the running application) and the
// loaders that fill them. Loaders are registered by name; one of them may
// be the default loader, which Load runs when it is given none. The
// resource check flag says whether availability includes the models'
// checks (true until turned off): without it, a content is available when
// a loaded configuration declares it. One instance, made on first use,
// lives until the program ends.
//
//   ContentSettings& settings = ContentSettings::GetInstance();
//   settings.RegisterLoader("XMLLoader", std::make_unique<MyLoader>(), true);
//   settings.Load();      // MyLoader::Load, which fills CreateGame("KVRX_Low")
//   settings.Finalize();
//   settings.IsPackageAvailable("KVRX_Low", "power_fire");

#include <map>
#include <memory>
#include <string>

#include "Common/pEngine/Core/LogicalPackage.h"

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

    // Destroys every game and every loader; the resource check stays.
    void Reset();
    // Destroys every game with its packages.
    void ClearContents();

    // Stores the loader under the name, destroying one stored there
    // before; storing the loader already there changes nothing.
    // makeDefault makes it the default loader; a replaced default is
    // followed by its replacement either way. A null loader may be stored;
    // as the default it means none.
    void RegisterLoader(const std::string& name, std::unique_ptr<ContentLoader> loader, bool makeDefault);
    ContentLoader* FindLoader(const std::string& name) const;
    // Makes the loader of that name the default; nothing when there is none.
    void SetDefaultLoaderByName(const std::string& name);

    // Runs Load of the given loader, else of the default one, else
    // nothing. Load's answer is not passed on; the default is unchanged.
    void Load(ContentLoader* loader = nullptr);
    ContentLoader* GetDefaultLoader() const { return mDefaultLoader; }

    // Finalize of every loader, then FinalizeAll of every game, by name.
    void Finalize();

    void SetResourceCheck(bool enabled) { mResourceCheck = enabled; }
    bool GetResourceCheck() const { return mResourceCheck; }

    LogicalGame* FindGame(const std::string& name) const;
    // The game of that name, made empty when missing.
    LogicalGame* CreateGame(const std::string& name);
    // Destroys the game of that name; nothing when there is none.
    void CleanGame(const std::string& name);
    // The game's package of that name, made when missing; null without the game.
    LogicalPackage* CreatePackage(const std::string& gameName, const std::string& packageName);

    // False without the game (or package); true when the resource check is
    // off; else the content's availability.
    bool IsGameAvailable(const std::string& gameName) const;
    bool IsPackageAvailable(const std::string& gameName, const std::string& packageName) const;

private:
    std::map<std::string, std::unique_ptr<LogicalGame>> mGames;
    std::map<std::string, std::unique_ptr<ContentLoader>> mLoaders;
    ContentLoader* mDefaultLoader = nullptr;  // one of mLoaders, or null
    bool mResourceCheck = true;
};

}  // namespace pEngine
