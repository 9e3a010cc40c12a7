#pragma once

// AdvertiserCollection: the game's offer-wall advertisers by id, for the
// peltoBusiness package. The game engine owns the one collection. Nothing
// registers an advertiser on this platform, so every query answers
// kAdvertiserNone, 0 or false, with its error line.

#include <map>
#include <memory>
#include <vector>

#include "Common/pEngine/Game/Advertiser.h"

class AdvertiserCollection {
public:
    // The ids of the peltoBusiness constants.
    static constexpr i32 kAdvertiserTapjoy = 0;
    static constexpr i32 kAdvertiserFlurry = 1;
    static constexpr i32 kAdvertiserNone = 2;

    // Logs when the "bDisableOfferWall" flag is set.
    AdvertiserCollection();
    ~AdvertiserCollection();
    AdvertiserCollection(const AdvertiserCollection&) = delete;
    AdvertiserCollection& operator=(const AdvertiserCollection&) = delete;

    // An id already present keeps its first advertiser; the list of ids
    // takes the id either way.
    void addAdvertiser(i32 id, std::unique_ptr<Advertiser> advertiser);
    // Every advertiser's Initialize, in ascending id order.
    void Initialize();

    u32 getNbAvailableAdvertiser() const { return static_cast<u32>(mAdvertisers.size()); }
    // The id registered at that position; kAdvertiserNone past the end.
    i32 getAdvertiserAt(u32 offset) const;
    bool isAdvertiserAvailable(i32 id) const { return mAdvertisers.count(id) == 1; }
    // The sum of every advertiser's gains.
    i32 onRetrieveGains();
    i32 hasEarnedSomething(i32 id);
    bool isOfferAvailable(i32 id);
    bool onShowOffer(i32 id);

private:
    Advertiser* Find(i32 id, const char* from) const;

    std::map<i32, std::unique_ptr<Advertiser>> mAdvertisers;
    std::vector<i32> mIds;
};
