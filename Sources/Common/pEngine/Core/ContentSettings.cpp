/*
 * Keeps games and loaders in name-ordered maps that own them and hands out plain pointers. Such a
 * pointer survives the adding of other entries, but not the erasing or replacing of its own. The
 * default loader is also a plain pointer into the loader map, so code that replaces or clears
 * loaders has to update it too.
 */
#include "Common/pEngine/Core/ContentSettings.h"

namespace pEngine {

ContentSettings& ContentSettings::GetInstance() {
    static ContentSettings instance;
    return instance;
}

void ContentSettings::Reset() {
    ClearContents();
    mDefaultLoader = nullptr;
    mLoaders.clear();
}

void ContentSettings::ClearContents() {
    mGames.clear();
}

void ContentSettings::RegisterLoader(const std::string& name, std::unique_ptr<ContentLoader> loader, bool makeDefault) {
    std::unique_ptr<ContentLoader>& slot = mLoaders[name];
    if (slot != nullptr && slot == loader) {
        // The same loader again: keep it (and do not let loader destroy it).
        (void)loader.release();
        if (makeDefault) {
            mDefaultLoader = slot.get();
        }
        return;
    }
    // Tested before the assignment destroys the old loader, so the default never stays on a freed
    // object. The null test matters as well: a new name has an empty slot, which would equal an
    // unset default and make the loader default unasked.
    if (slot != nullptr && slot.get() == mDefaultLoader) {
        makeDefault = true;
    }
    slot = std::move(loader);
    if (makeDefault) {
        mDefaultLoader = slot.get();
    }
}

ContentLoader* ContentSettings::FindLoader(const std::string& name) const {
    const auto entry = mLoaders.find(name);
    return entry != mLoaders.end() ? entry->second.get() : nullptr;
}

void ContentSettings::SetDefaultLoaderByName(const std::string& name) {
    // A name stored with a null loader counts as not found here, so the present default stays.
    if (ContentLoader* loader = FindLoader(name)) {
        mDefaultLoader = loader;
    }
}

void ContentSettings::Load(ContentLoader* loader) {
    ContentLoader* chosen = loader != nullptr ? loader : mDefaultLoader;
    if (chosen != nullptr) {
        chosen->Load();
    }
}

void ContentSettings::Finalize() {
    for (auto& [name, loader] : mLoaders) {
        // RegisterLoader accepts null loaders, so entries may be empty; games need no such test,
        // as CreateGame fills each slot it makes.
        if (loader != nullptr) {
            loader->Finalize();
        }
    }
    for (auto& [name, game] : mGames) {
        game->FinalizeAll();
    }
}

LogicalGame* ContentSettings::FindGame(const std::string& name) const {
    const auto entry = mGames.find(name);
    return entry != mGames.end() ? entry->second.get() : nullptr;
}

LogicalGame* ContentSettings::CreateGame(const std::string& name) {
    std::unique_ptr<LogicalGame>& slot = mGames[name];
    if (slot == nullptr) {
        slot = std::make_unique<LogicalGame>(name);
    }
    return slot.get();
}

void ContentSettings::CleanGame(const std::string& name) {
    mGames.erase(name);
}

LogicalPackage* ContentSettings::CreatePackage(const std::string& gameName, const std::string& packageName) {
    LogicalGame* game = FindGame(gameName);
    return game != nullptr ? game->CreatePackage(packageName) : nullptr;
}

bool ContentSettings::IsGameAvailable(const std::string& gameName) const {
    LogicalGame* game = FindGame(gameName);
    if (game == nullptr) {
        return false;
    }
    // With the check off, IsAvailable is not called at all and the game's existence is enough.
    return !mResourceCheck || game->IsAvailable();
}

bool ContentSettings::IsPackageAvailable(const std::string& gameName, const std::string& packageName) const {
    const LogicalGame* game = FindGame(gameName);
    LogicalPackage* package = game != nullptr ? game->FindPackage(packageName) : nullptr;
    if (package == nullptr) {
        return false;
    }
    return !mResourceCheck || package->IsAvailable();
}

}  // namespace pEngine
