#include "Common/pEngine/Core/ContentSettings.h"

namespace pEngine {

ContentSettings& ContentSettings::GetInstance() {
    static ContentSettings instance;
    return instance;
}

void ContentSettings::RegisterLoader(const std::string& name, std::unique_ptr<ContentLoader> loader,
                                     bool makeDefault) {
    std::unique_ptr<ContentLoader>& slot = mLoaders[name];
    if (slot != nullptr && slot.get() == mDefaultLoader) {
        makeDefault = true;
    }
    slot = std::move(loader);
    if (makeDefault) {
        mDefaultLoader = slot.get();
    }
}

void ContentSettings::Load(ContentLoader* loader) {
    ContentLoader* chosen = loader != nullptr ? loader : mDefaultLoader;
    if (chosen != nullptr) {
        chosen->Load();
    }
}

}  // namespace pEngine
