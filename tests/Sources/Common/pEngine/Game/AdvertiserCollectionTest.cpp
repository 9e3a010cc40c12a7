// The offer-wall advertisers: an empty collection answers none, 0 or false
// with its error lines; registered advertisers answer in registration order
// by offset and in id order for Initialize and gains.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Game/AdvertiserCollection.h"
#include "Common/pEngine/Game/ConfigurationFlags.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/TestAdvertiser.h"

namespace {

// Counts lines, not occurrences: a line that holds the part twice still adds one.
int LinesWith(const FrameworkTestBed& bed, const std::string& part) {
    int count = 0;
    for (const std::string& line : bed.Lines()) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(AdvertiserCollection, EmptyAnswersNoneZeroOrFalseWithItsErrors) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    AdvertiserCollection collection;
    collection.Initialize();
    EXPECT_EQ(collection.getNbAvailableAdvertiser(), 0u);
    EXPECT_EQ(collection.getAdvertiserAt(0), AdvertiserCollection::kAdvertiserNone);
    // Asking for an offset past the end logs one line and answers the none value.
    EXPECT_EQ(LinesWith(bed, "There is not that much advertiser!"), 1);
    EXPECT_EQ(collection.onRetrieveGains(), 0);
    EXPECT_FALSE(collection.isAdvertiserAvailable(AdvertiserCollection::kAdvertiserTapjoy));
    // Drops the lines so far, so the next comparison covers exactly what onShowOffer logs: its
    // info line, then the error.
    bed.ClearLines();
    EXPECT_FALSE(collection.onShowOffer(1));
    EXPECT_EQ(bed.Lines(),
              (std::vector<std::string>{"info: [GENERAL] AdvertiserCollection::onShowOffer",
                                        "error: [GENERAL] Advertiser 1 is not available!!! ( from onShowOffer() )."}));
    EXPECT_EQ(collection.hasEarnedSomething(0), 0);
    EXPECT_EQ(LinesWith(bed, "Advertiser 0 is not available!!! ( from hasEarnedSomething() )."), 1);
    EXPECT_FALSE(collection.isOfferAvailable(7));
    EXPECT_EQ(LinesWith(bed, "Advertiser 7 is not available!!! ( from isOfferAvailable() )."), 1);
    // Being empty is not reported as being disabled; that line belongs to the flag tested below.
    EXPECT_EQ(LinesWith(bed, "Offer wall is disabled"), 0);
}

TEST(AdvertiserCollection, OffsetsFollowRegistrationAndInitializeFollowsIds) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    // Declared before the collection, so it is destroyed after the advertisers that were given its
    // address.
    std::vector<std::string> calls;
    AdvertiserCollection collection;
    // Id 1 goes in before id 0 so that registration order and id order differ; otherwise the test
    // couldn't tell them apart.
    collection.addAdvertiser(1, TestAdvertiser::Make(1, &calls, 7, true));
    collection.addAdvertiser(0, TestAdvertiser::Make(0, &calls, 5, false));
    // A second advertiser under a present id: the first stays.
    collection.addAdvertiser(1, TestAdvertiser::Make(99, &calls, 1000, false));
    // The refused duplicate logs its "Adding" line too, hence two lines for one kept advertiser.
    EXPECT_EQ(LinesWith(bed, "Adding Advertiser '1'"), 2);
    EXPECT_EQ(LinesWith(bed, "Adding Advertiser '0'"), 1);

    collection.Initialize();
    // Id order, and no entry from 99: the refused advertiser is not initialized.
    EXPECT_EQ(calls, (std::vector<std::string>{"0.Initialize", "1.Initialize"}));
    EXPECT_EQ(collection.getNbAvailableAdvertiser(), 2u);
    EXPECT_EQ(collection.getAdvertiserAt(0), 1);
    EXPECT_EQ(collection.getAdvertiserAt(1), 0);
    // 7 + 5; the duplicate's 1000 would show here if it had been kept.
    EXPECT_EQ(collection.onRetrieveGains(), 12);
    EXPECT_TRUE(collection.isAdvertiserAvailable(0));
    EXPECT_FALSE(collection.isAdvertiserAvailable(2));
    EXPECT_TRUE(collection.onShowOffer(1));
    // This false is the answer of a registered advertiser, not a failed lookup, so no "not
    // available" line may follow, as checked at the end.
    EXPECT_FALSE(collection.onShowOffer(0));
    EXPECT_EQ(collection.hasEarnedSomething(1), 7);
    EXPECT_TRUE(collection.isOfferAvailable(1));
    EXPECT_EQ(LinesWith(bed, "is not available"), 0);
}

TEST(AdvertiserCollection, DisabledOfferWallIsLogged) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    // The flag table is shared by the whole process, so its size is noted to show that the test
    // leaves nothing behind for others.
    const size_t flags = ConfigurationFlags::GetCountForTests();
    ConfigurationFlags::SetValue("bDisableOfferWall", "true");
    {
        AdvertiserCollection collection;
        EXPECT_EQ(collection.getNbAvailableAdvertiser(), 0u);
    }
    // The flag table is as before (nothing fills it on this platform).
    ConfigurationFlags::RemoveForTests("bDisableOfferWall");
    EXPECT_EQ(ConfigurationFlags::GetCountForTests(), flags);
    // One line in total for creating, asking and destroying the collection.
    EXPECT_EQ(LinesWith(bed, "[Business] Offer wall is disabled. Ignoring all available advertisers."), 1);
}
