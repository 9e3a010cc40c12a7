/*
 * Keeps the advertisers in two containers: a map that owns them and finds them by id, and a list
 * of ids in registration order that answers by position. Calls meant for one advertiser go through
 * Find, whose null becomes 0 or false in the caller. Initialize and onRetrieveGains walk the map
 * instead, so an empty collection does nothing and gains 0.
 */
#include "Common/pEngine/Game/AdvertiserCollection.h"

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"

#define BUSINESS_LOG(level, ...) pEngine::Log(level, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

AdvertiserCollection::AdvertiserCollection() {
    if (ConfigurationFlags::IsEnabled("bDisableOfferWall")) {
        BUSINESS_LOG(pEngine::kLogInfo, "[Business] Offer wall is disabled. Ignoring all available advertisers.");
    }
}

AdvertiserCollection::~AdvertiserCollection() {
    mAdvertisers.clear();
    mIds.clear();
}

// Adding ids 1, 0 and 1 again leaves two map entries and the list 1, 0, 1: position 0 gives id 1,
// while Initialize reaches id 0 first.
void AdvertiserCollection::addAdvertiser(i32 id, std::unique_ptr<Advertiser> advertiser) {
    BUSINESS_LOG(pEngine::kLogInfo, "Adding Advertiser '%d'", id);
    if (advertiser != nullptr && mAdvertisers.count(id) == 0) {
        mAdvertisers[id] = std::move(advertiser);
    }
    mIds.push_back(id);
}

void AdvertiserCollection::Initialize() {
    for (auto& entry : mAdvertisers) {
        entry.second->Initialize();
    }
}

i32 AdvertiserCollection::getAdvertiserAt(u32 offset) const {
    // The offset is unsigned, so a -1 converted on the way in becomes 4294967295 and is caught by
    // this same test.
    if (offset >= mIds.size()) {
        BUSINESS_LOG(pEngine::kLogError, "There is not that much advertiser!");
        return kAdvertiserNone;
    }
    return mIds[offset];
}

// Asking takes the gains: an advertiser reports what came since its last call, so the caller must
// credit this sum and not drop it.
i32 AdvertiserCollection::onRetrieveGains() {
    i32 gains = 0;
    for (auto& entry : mAdvertisers) {
        gains += entry.second->RetrieveGains();
    }
    return gains;
}

Advertiser* AdvertiserCollection::Find(i32 id, const char* from) const {
    // A find rather than operator[], which would insert a null advertiser and make
    // isAdvertiserAvailable true for an unknown id.
    const auto found = mAdvertisers.find(id);
    if (found == mAdvertisers.end()) {
        BUSINESS_LOG(pEngine::kLogError, "Advertiser %i is not available!!! ( from %s() ).", id, from);
        return nullptr;
    }
    return found->second.get();
}

i32 AdvertiserCollection::hasEarnedSomething(i32 id) {
    Advertiser* advertiser = Find(id, "hasEarnedSomething");
    return advertiser != nullptr ? advertiser->HasEarnedSomething() : 0;
}

bool AdvertiserCollection::isOfferAvailable(i32 id) {
    Advertiser* advertiser = Find(id, "isOfferAvailable");
    return advertiser != nullptr && advertiser->IsOfferAvailable();
}

bool AdvertiserCollection::onShowOffer(i32 id) {
    BUSINESS_LOG(pEngine::kLogInfo, "AdvertiserCollection::onShowOffer");
    Advertiser* advertiser = Find(id, "onShowOffer");
    return advertiser != nullptr && advertiser->ShowOffer();
}
