#pragma once

// Advertiser: one offer-wall service (an offer or a video that earns the
// player in-game money), registered with the AdvertiserCollection under a
// number id. This platform has none.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Advertiser {
public:
    virtual ~Advertiser() = default;

    virtual void Initialize() = 0;
    virtual bool ShowOffer() = 0;
    // The gains to credit since the last call.
    virtual i32 RetrieveGains() = 0;
    // The last gains, for a message only; never to be credited.
    virtual i32 HasEarnedSomething() = 0;
    virtual bool IsOfferAvailable() = 0;
};
