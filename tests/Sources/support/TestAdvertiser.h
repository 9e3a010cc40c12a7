/*
 * Answers the advertiser interface from two public fields and notes each operation in a list the
 * test owns, so several advertisers given the same list also show the order of calls between them.
 */
#pragma once

// TestAdvertiser: an offer-wall advertiser with set answers that records
// its calls as "<id>.<operation>" into a shared list.

#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Game/Advertiser.h"

class TestAdvertiser : public Advertiser {
public:
    TestAdvertiser(i32 id, std::vector<std::string>* calls) : mId(id), mCalls(calls) {}

    // Sets the answers before the object is returned as its base type, which hides the two fields.
    // The caller owns the advertiser but not the list, which must outlive it.
    static std::unique_ptr<Advertiser> Make(i32 id, std::vector<std::string>* calls, i32 gains = 0,
                                            bool offer = false) {
        auto advertiser = std::make_unique<TestAdvertiser>(id, calls);
        advertiser->gains = gains;
        advertiser->offer = offer;
        return advertiser;
    }

    void Initialize() override { Note("Initialize"); }
    bool ShowOffer() override {
        Note("ShowOffer");
        return offer;
    }
    i32 RetrieveGains() override {
        Note("RetrieveGains");
        return gains;
    }
    // Gives the same amount as RetrieveGains. Neither call uses it up, so repeated calls keep
    // returning it.
    i32 HasEarnedSomething() override {
        Note("HasEarnedSomething");
        return gains;
    }
    bool IsOfferAvailable() override {
        Note("IsOfferAvailable");
        return offer;
    }

    i32 gains = 0;
    bool offer = false;

private:
    // Id 3 and "ShowOffer" are noted as "3.ShowOffer".
    void Note(const char* what) { mCalls->push_back(std::to_string(mId) + "." + what); }

    i32 mId;
    std::vector<std::string>* mCalls;
};
