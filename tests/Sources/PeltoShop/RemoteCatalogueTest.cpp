// The remote business catalogue on a platform without a file service: the
// documents come from the main pack, decoded; the reasons logged for not
// downloading, installing or refreshing; and the date, version and address
// helpers.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/SettingsScrambler.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "Platform/PlatformConfiguration.h"
#include "Sources/support/FakeFileManipulator.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/ShopStandIns.h"
#include "support/AIProbeModel.h"
#include "support/PackWriter.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// The beds put this into the session as the economy type. The catalogue's resource name is built
// from it, giving xmlBusinessKVRX.
constexpr const char* kType = "KVRX";

// A game run on 5:3:2013 with fresh settings, the economy type KVRX and
// InAppManagerAI on user 0, whose market settings variable is the target.
class CatalogueBed {
public:
    // The order matters. The user settings and the catalogue's state are shared by the whole
    // process, so both are dropped before anything is set; destroying the settings later would
    // lose the economy type again. The log is cleared last, so a test starts with no lines from
    // this set-up.
    CatalogueBed() : mBed(FrameworkTestBed::kWithLog) {
        pEngine::UserSettings::DestroyInstance();
        RemoteCatalogue::ResetForTests();
        // A fixed day lets the tests write their dates out: "5:3:2013" is today and "4:3:2013" is
        // yesterday.
        RemoteCatalogue::SetTodayForTests(5, 3, 2013);
        shop_stand_in::Reset();
        ScriptTestHost& host = mBed.Engine().Host();
        // Read looks up its target variable on user 0, so the model has to be attached there.
        host.Attach(host.AddUser(0), shop_stand_in::kInAppManager);
        SetSessionString("Version", "sEcoModelType", kType);
        mBed.ClearLines();
    }
    // Undoes what would outlive the bed. A base address left behind, for example, would break the
    // test that expects an empty one at its start.
    ~CatalogueBed() {
        RemoteCatalogue::ResetForTests();
        pEngine::UserSettings::DestroyInstance();
        Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", "");
    }
    ScriptTestHost& Host() { return mBed.Engine().Host(); }
    std::vector<std::string> Lines() const { return mBed.Lines(); }
    void ClearLines() { mBed.ClearLines(); }
    // Counts lines that contain the text anywhere. A line counts once, even if the text occurs in
    // it twice.
    int LinesWith(const std::string& part) const {
        int count = 0;
        for (const std::string& line : mBed.Lines()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Goes through the setters meant for scripts: the dictionary is found by name first, then the
    // key is set in it by index.
    static void SetSessionString(const char* dictionary, const char* key, const char* value) {
        pEngine::UserSettingsDictionarySet* session = pEngine::UserSettings::GetInstance()->GetSessionDictionaries();
        session->SetStringFromScript(session->GetDictionaryIndex(Value::MakeString(dictionary)), Value::MakeString(key),
                                     Value::MakeString(value));
    }
    static void SetSessionBool(const char* dictionary, const char* key, bool value) {
        pEngine::UserSettingsDictionarySet* session = pEngine::UserSettings::GetInstance()->GetSessionDictionaries();
        session->SetBoolFromScript(session->GetDictionaryIndex(Value::MakeString(dictionary)), Value::MakeString(key),
                                   Value::MakeBoolean(value));
    }
    // Writes to the stored dictionaries, not the session's. The dates of the last download attempt
    // and the last refresh are read from there, while the switches and flags are session values.
    static void SetStoredString(const char* dictionary, const char* key, const char* value) {
        pEngine::UserSettingsDictionarySet* stored = pEngine::UserSettings::GetInstance()->GetStoredDictionaries();
        stored->SetStringFromScript(stored->GetDictionaryIndex(Value::MakeString(dictionary)), Value::MakeString(key),
                                    Value::MakeString(value));
    }

    // A catalogue whose children hold the documents <kind>Doc<suffix/>,
    // scrambled.
    static std::string CatalogueText(const char* minCodeVersion, const char* suffix) {
        pEngine::SettingsScrambler::InitDecodeTable();
        // Only the children's contents are scrambled; the outer element and its MinCodeVersion
        // stay readable. With the suffix "3", the EcoModel child holds the scrambled form of an
        // EcoModelDoc3 element, so the root name found after a read tells which catalogue it came
        // from.
        std::string text = std::string("<Business MinCodeVersion=\"") + minCodeVersion + "\">";
        // Listed in the order of the document kinds 0 to 3.
        for (const char* kind : {"EcoModel", "PackDescription", "HUDConfig", "Promos"}) {
            text += std::string("<") + kind + ">" +
                    pEngine::SettingsScrambler::Encode(std::string("<") + kind + "Doc" + suffix + " n=\"1\"/>") + "</" +
                    kind + ">";
        }
        return text + "</Business>";
    }
    // The main pack's catalogue: documents <kind>Doc.
    void AddMainCatalogue() { Host().AddXMLResource(std::string("xmlBusiness") + kType, CatalogueText("1.0.0", "")); }

    // GetDownloadedXml through the package, and the target's root name.
    bool Read(const Value& kind, std::string* root) {
        ScriptTestHost& host = Host();
        ScriptTestHost::Scope scope(host);
        // The last argument is the version of the running game, which a downloaded catalogue's
        // MinCodeVersion is compared with.
        const package_calls::Answer answer = package_calls::Call(
            "PeltoShop", "GetDownloadedXml",
            {host.S(shop_stand_in::kInAppManager), host.S(shop_stand_in::kMarketSettings), kind, host.S("1.0.1.7899")});
        EXPECT_EQ(answer.count, 1);
        // Fetches the variable anew from user 0, so the name read below is that of the document
        // which really arrived in the target.
        const Value user = host.Call(Slot::application_getUserAt, {host.N(0)}).results[0];
        const Value target = host.Call(Slot::user_getAIVariable, {user, host.S(shop_stand_in::kInAppManager),
                                                                  host.S(shop_stand_in::kMarketSettings)})
                                 .results[0];
        const Value element = host.Call(Slot::xml_getRootElement, {target}).results[0];
        // The name is read whether or not the call succeeded, and becomes empty when there is no
        // text.
        const Value name = host.Call(Slot::xml_getElementName, {element}).results[0];
        *root = name.type == Value::kTypeString && name.text != nullptr ? name.text : "";
        // Only a boolean true counts as success; nil or a value of another type gives false.
        return answer.results[0].type == Value::kTypeBoolean && answer.results[0].GetBoolean();
    }

    // For package functions without arguments; the answer is dropped, so callers judge by the log.
    void CallPackage(const char* function) {
        ScriptTestHost::Scope scope(Host());
        package_calls::Call("PeltoShop", function, {});
    }

private:
    FrameworkTestBed mBed;
};

// A download attempt gets as far as this message only after the checks on the save, the disabling
// switch and the date have let it through. Finding it therefore also shows that none of those
// stopped the attempt.
const char* kNoService =
    "[XML DISTANT] downloadIfNecessary() : Download attempt has been aborted because FileManipulator is not "
    "implemented on this platform!!!";

}  // namespace

// Follows one read through each of its fallbacks: the download is aborted, the copy fails for want
// of a file service, and the main pack supplies the document.
TEST(RemoteCatalogue, WithoutAFileServiceTheDocumentsComeFromTheMainPack) {
    CatalogueBed bed;
    // Added before any read, since the main pack is the last place a read turns to.
    bed.AddMainCatalogue();
    bed.CallPackage("onSaveHasBeenInitialized");
    EXPECT_TRUE(MissingInOrder(bed.Lines(), {"[XML DISTANT] onSaveHasBeenInitialized().", kNoService}).empty());

    bed.ClearLines();
    std::string root;
    // Kind 1 is PackDescription, which both the root name and the first log line confirm.
    EXPECT_TRUE(bed.Read(bed.Host().N(1), &root)) << ::testing::PrintToString(bed.Lines());
    EXPECT_EQ(root, "PackDescriptionDoc");
    EXPECT_TRUE(
        MissingInOrder(bed.Lines(), {"[XML DISTANT] GetDownloadedXml() : PeltoShop.GetDownloadedXml( PackDescription )",
                                     kNoService, "[XML DISTANT] GetDownloadedXml() : Attempting a copy of the vdk.",
                                     "[XML DISTANT] GetDownloadedXml() : FileManipulator is not implemented on this "
                                     "platform!!!",
                                     "[XML DISTANT] GetDownloadedXml() : Trying to get KVRX from the main vdk."})
            .empty())
        << ::testing::PrintToString(bed.Lines());

    // The second read of the run installs nothing and reads the same way.
    bed.ClearLines();
    // The kind may also be a text: "3" reads Promos.
    EXPECT_TRUE(bed.Read(bed.Host().S("3"), &root));
    EXPECT_EQ(root, "PromosDoc");
    // The copy is attempted by the first read only. Later reads log why they skip it and go on to
    // the documents.
    EXPECT_EQ(bed.LinesWith("Attempting a copy"), 0);
    EXPECT_EQ(bed.LinesWith("No copy attempt because Has already asked for a xml file, should call "
                            "PeltoShop.onRefresh() to make another attempt at copy but there is no new download "
                            "anyway."),
              1);

    // One past the last kind and one before the first, so both edges of the range are covered.
    for (const float kind : {4.0f, -1.0f}) {
        bed.ClearLines();
        EXPECT_FALSE(bed.Read(bed.Host().N(kind), &root)) << kind;
        EXPECT_EQ(bed.LinesWith("[XML DISTANT] GetDownloadedXml() : asking for an unknown xml... it is probably going "
                                "to crash right after..."),
                  1)
            << kind;
    }
}

// A read can fail at three depths: no catalogue at all, a catalogue without the wanted child, and
// a child that does not decode to a document.
TEST(RemoteCatalogue, MissingCataloguesAndElementsAnswerFalse) {
    CatalogueBed bed;
    std::string root;
    // No catalogue has been added yet, so even the main pack has nothing to give.
    EXPECT_FALSE(bed.Read(bed.Host().N(0), &root));
    EXPECT_EQ(bed.LinesWith("[XML DISTANT] GetDownloadedXml() : could not find xmlBusinessKVRX"), 1);
    // Has an EcoModel child and no other. Kind 2 thus fails at the missing element, while kind 0
    // finds its element and gets as far as decoding it.
    bed.Host().AddXMLResource("xmlBusinessKVRX", "<Business><EcoModel>QQ</EcoModel></Business>");
    bed.ClearLines();
    EXPECT_FALSE(bed.Read(bed.Host().N(2), &root));
    EXPECT_EQ(bed.LinesWith("[XML DISTANT] GetDownloadedXml() : xmlBusinessKVRX has no HUDConfig element!!!!"), 1);
    // A child whose decoded text is not a document.
    bed.ClearLines();
    EXPECT_FALSE(bed.Read(bed.Host().N(0), &root));
}

// Removes one obstacle after another, so that each attempt runs into the next check: the save, the
// disabling switch, the date and finally the file service. Comparing the whole log shows that an
// attempt names one reason and stops there.
TEST(RemoteCatalogue, DownloadsAbortForTheirReasons) {
    CatalogueBed bed;
    const std::string aborted = "[XML DISTANT] downloadIfNecessary() : Download attempt has been aborted because ";
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{aborted + "save has not yet been initialized."});
    // This makes a download attempt of its own, whose lines are cleared below before the next
    // check.
    RemoteCatalogue::onSaveHasBeenInitialized();
    CatalogueBed::SetSessionBool("GameSettings", "bDisableDistantXml", true);
    bed.ClearLines();
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{aborted + "the feature is disabled ( \"GameSettings\"::"
                                                              "\"bDisableDistantXml\")."});
    CatalogueBed::SetSessionBool("GameSettings", "bDisableDistantXml", false);
    // The day the bed has set as today, so the attempt counts as already made.
    CatalogueBed::SetStoredString("Version", "sLastDownloadAttempt", "5:3:2013");
    bed.ClearLines();
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{aborted + "a download attempt has already been made today."});
    // An aborted attempt must not be left marked as in progress, or later ones would be refused as
    // already downloading.
    EXPECT_FALSE(RemoteCatalogue::IsDownloadInProgressForTests());
    // An attempt made yesterday no longer blocks today's.
    CatalogueBed::SetStoredString("Version", "sLastDownloadAttempt", "4:3:2013");
    bed.ClearLines();
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{kNoService});
    EXPECT_FALSE(RemoteCatalogue::IsDownloadInProgressForTests());
}

TEST(RemoteCatalogue, ShouldRefreshLogsOneReason) {
    // A null in copy or lastRefresh leaves that setting absent, which is not the same as giving it
    // a value.
    struct Row {
        const char* name;
        bool disabled;
        const char* copy;  // null: absent
        const char* lastRefresh;
        bool answer;
        const char* reason;
    };
    // The reasons have a fixed rank. In the first row no copy flag is set, which alone would mean
    // a waiting download, yet the disabled feature wins. In the second row the last refresh was
    // today and the answer is still true, because an absent copy flag counts as a new download.
    // Only when that flag is false does the date decide, as the last two rows show.
    const Row rows[] = {
        {"refresh disabled", true, nullptr, nullptr, false, "Should NOT refresh because The feature is disabled!"},
        {"a new download waits", false, nullptr, "5:3:2013", true,
         "Should refresh because there is a newly downloaded xml."},
        {"the date changed", false, "no", "4:3:2013", true, "Should refresh because the date has changed."},
        {"nothing new", false, "no", "5:3:2013", false, "No reason to refresh, neither new download nor date changes."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatalogueBed bed;
        CatalogueBed::SetSessionBool("GameSettings", "bDisablePeltoShopRefresh", row.disabled);
        // Only the presence of copy matters: any text sets the flag to false.
        if (row.copy != nullptr) {
            CatalogueBed::SetSessionBool("Version", "bShouldMakeAnAttemptAtCopy", false);
        }
        if (row.lastRefresh != nullptr) {
            CatalogueBed::SetStoredString("Version", "sLastRefreshDate", row.lastRefresh);
        }
        bed.ClearLines();
        EXPECT_EQ(RemoteCatalogue::shouldRefresh(), row.answer);
        // The first count makes sure that just one reason is logged, the second that it is the
        // expected one.
        EXPECT_EQ(bed.LinesWith("[XML DISTANT] shouldRefresh() : "), 1);
        EXPECT_EQ(bed.LinesWith(std::string("[XML DISTANT] shouldRefresh() : ") + row.reason), 1);
    }
}

TEST(RemoteCatalogue, DatesBeforeTodayAndVersionsAtLeast) {
    CatalogueBed bed;
    ScriptTestHost& host = bed.Host();
    ScriptTestHost::Scope scope(host);
    // Day, month and year without leading zeros, the same form in which the stored dates are
    // written.
    EXPECT_EQ(RemoteCatalogue::GetTodayText(), "5:3:2013");
    struct DateRow {
        Value date;
        bool before;
    };
    // The year decides before the month and the month before the day. 31:12:2012 is therefore
    // before 5:3:2013 in spite of its larger day and month, and 1:4:2013 is not, in spite of its
    // smaller day. Nil counts as before today, so a player without a stored date is not held back
    // from the first attempt.
    const DateRow dates[] = {
        {host.Nil(), true},          {host.S("5:3:2013"), false}, {host.S("31:12:2012"), true},
        {host.S("6:3:2013"), false}, {host.S("4:3:2013"), true},  {host.S("1:4:2013"), false},
        {host.S("2013"), false},     {host.N(2012), true},        {host.S("x:y:z"), true},
        {host.S("::2014"), false},
    };
    for (const DateRow& row : dates) {
        EXPECT_EQ(RemoteCatalogue::IsDateBeforeToday(row.date), row.before) << ai_probe::Describe(row.date);
    }
    struct VersionRow {
        const char* required;
        const char* current;
        bool atLeast;
        const char* error;
    };
    // Parts are compared as numbers from the left: 10 satisfies 2, which a comparison of texts
    // would refuse. A required version may have fewer parts, so 1.0.1.7899 satisfies 1.0.1, but
    // not 1.0.2, where the third part decides. 99999999999 does not fit into 32 bits and is still
    // satisfied by 4294967295, the largest value that does. A version that cannot be parsed, on
    // either side, gives false and an error.
    const VersionRow versions[] = {
        {"1.0.1", "1.0.1.7899", true, nullptr},
        {"1.0.2", "1.0.1.7899", false, nullptr},
        {"1.0.1.7899", "1.0.1.7899", true, nullptr},
        {"2", "10", true, nullptr},
        {"99999999999", "4294967295", true, nullptr},
        {"1.0.", "1.0.1", false, "parse required version! (version probably finish by a point...)"},
        {"1..0", "1.0.1", false, "Did not manage to parse required version!"},
        {"1.0", "x", false, "Did not manage to parse current version!"},
    };
    for (const VersionRow& row : versions) {
        SCOPED_TRACE(row.required);
        bed.ClearLines();
        EXPECT_EQ(RemoteCatalogue::IsCurrentVersionAtLeast(row.required, row.current), row.atLeast);
        // Rows without an error leave the log unchecked, since the comparison also logs the two
        // versions it was given.
        if (row.error != nullptr) {
            EXPECT_EQ(bed.LinesWith(row.error), 1) << ::testing::PrintToString(bed.Lines());
        }
    }
}

// Starts from an unset address and changes one setting at a time, so each expectation shows what
// that setting adds.
TEST(RemoteCatalogue, TheBaseAddressIsAnHttpsOneEndingInXmlDistant) {
    CatalogueBed bed;
    EXPECT_EQ(RemoteCatalogue::GetBaseUrl(), "");
    Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", "http://shop.example/XmlDistant/");
    // An address without https is answered as an empty text and not passed on.
    EXPECT_EQ(RemoteCatalogue::GetBaseUrl(), "");
    Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", "https://shop.example/bucket/XmlDistant/");
    EXPECT_EQ(RemoteCatalogue::GetBaseUrl(), "https://shop.example/bucket/XmlDistant/");
    // The test switch appends a Test folder to the configured address.
    CatalogueBed::SetSessionBool("GameSettings", "bUseTestUrl", true);
    EXPECT_EQ(RemoteCatalogue::GetBaseUrl(), "https://shop.example/bucket/XmlDistant/Test/");
    // The extra ending goes behind the Test folder and receives its closing slash from GetBaseUrl.
    CatalogueBed::SetSessionString("GameSettings", "sEndTestUrl", "qa");
    EXPECT_EQ(RemoteCatalogue::GetBaseUrl(), "https://shop.example/bucket/XmlDistant/Test/qa/");
}

// ---- with a file service ----

namespace {

constexpr const char* kBase = "https://shop.example/XmlDistant/";
// A download has two steps with an address each: the small version text first, and the pack only
// if that version differs from the current one.
const std::string kVersionUrl = std::string(kBase) + "KVRX/X.X/version.txt";
const std::string kPackUrl = std::string(kBase) + "KVRX/X.X/XmlDistant_KVRX.vdk";

}  // namespace

// Follows a download from the version check to the pack, then to a read that cannot use the pack.
// Each Pump lets one pending download finish, so the state between the steps can be checked.
TEST(RemoteCatalogue, AChangedVersionDownloadsThePackOnceADay) {
    CatalogueBed bed;
    FakeFileManipulator files;
    Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", kBase);
    files.WriteLocal("currentVersionX.X.txt", "2\n");
    files.Publish(kVersionUrl, "3");
    // The download does not look into the pack. That it is unusable shows only when a read tries
    // to install it.
    files.Publish(kPackUrl, "not a pack");
    // An absent flag already counts as a waiting download. Setting it to false here means that the
    // refresh due further down can only come from this download.
    CatalogueBed::SetSessionBool("Version", "bShouldMakeAnAttemptAtCopy", false);
    RemoteCatalogue::onSaveHasBeenInitialized();
    // At this point only the version text has been asked for; it is saved beside the current
    // version and does not replace it.
    EXPECT_EQ(files.downloads, std::vector<std::string>{kVersionUrl + " -> versionX.X.txt"});
    EXPECT_TRUE(RemoteCatalogue::IsDownloadInProgressForTests());
    bed.ClearLines();
    // A second attempt while one is running is turned away and starts nothing.
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(bed.LinesWith("because already downloading..."), 1);
    // The version text arrives. 3 differs from 2, so the pack is requested at once, and the next
    // Pump completes it.
    EXPECT_EQ(files.Pump(), 1);
    EXPECT_EQ(files.downloads.back(), kPackUrl + " -> tempX.X.vdk");
    EXPECT_EQ(files.Pump(), 1);
    EXPECT_FALSE(RemoteCatalogue::IsDownloadInProgressForTests());
    // The new version becomes current after the pack has arrived. Recording it sooner would make a
    // failed pack download look up to date.
    EXPECT_EQ(files.ReadLocal("currentVersionX.X.txt"), "3") << "the downloaded version is current";
    EXPECT_EQ(files.released, 3);
    // The new pack waits: a refresh is due; the same day tries no other download.
    bed.ClearLines();
    // shouldRefresh makes a download attempt of its own before it answers. That is why the log
    // holds a line about today's attempt as well as the reason for refreshing.
    EXPECT_TRUE(RemoteCatalogue::shouldRefresh());
    EXPECT_EQ(bed.LinesWith("because a download attempt has already been made today."), 1);
    EXPECT_EQ(bed.LinesWith("Should refresh because there is a newly downloaded xml."), 1);
    EXPECT_EQ(files.downloads.size(), 2u);
    // The pack is no engine pack: it is not installed, and not tried again.
    bed.AddMainCatalogue();
    bed.ClearLines();
    std::string root;
    // The read still succeeds: the copy attempt comes to nothing and the main catalogue supplies
    // the document.
    EXPECT_TRUE(bed.Read(bed.Host().N(0), &root));
    EXPECT_EQ(root, "EcoModelDoc");
    EXPECT_EQ(bed.LinesWith("[XML DISTANT] GetDownloadedXml() : Attempting a copy of the vdk."), 1);
    EXPECT_EQ(bed.LinesWith("temp.vdk found. status : "), 1);
    EXPECT_EQ(bed.LinesWith("Successfully copy"), 0);
    // Even with this flag set, the unusable pack gets no second try: one download allows one
    // attempt at copying.
    CatalogueBed::SetSessionBool("Version", "bWillReloadAllXmls", true);
    bed.ClearLines();
    EXPECT_TRUE(bed.Read(bed.Host().N(0), &root));
    EXPECT_EQ(bed.LinesWith("Attempting a copy"), 0);
}

TEST(RemoteCatalogue, TheSameVersionDownloadsNothingMore) {
    CatalogueBed bed;
    FakeFileManipulator files;
    Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", kBase);
    files.WriteLocal("currentVersionX.X.txt", "3");
    // Blanks and line ends after the number are ignored in the comparison, so this text equals the
    // stored "3".
    files.Publish(kVersionUrl, "3 \r\n");
    RemoteCatalogue::onSaveHasBeenInitialized();
    files.Pump();
    // Only the version text was downloaded; equal versions end the attempt before the pack is
    // requested.
    EXPECT_EQ(files.downloads.size(), 1u);
    EXPECT_FALSE(RemoteCatalogue::IsDownloadInProgressForTests());
    // A failed version download leaves everything as it was.
    CatalogueBed::SetStoredString("Version", "sLastDownloadAttempt", "4:3:2013");
    // The version text can no longer be fetched, so the attempt below ends in a failed download.
    files.Withdraw(kVersionUrl);
    RemoteCatalogue::downloadIfNecessary();
    EXPECT_EQ(files.Pump(), 1);
    // The failure has to end the download as well, otherwise no later attempt could start.
    EXPECT_FALSE(RemoteCatalogue::IsDownloadInProgressForTests());
}

// The catalogue can be switched off from the server by publishing a negative version. It goes
// through the ordinary download, so it takes effect only once it has become the current version.
TEST(RemoteCatalogue, ANegativeCurrentVersionSwitchesTheCatalogueOff) {
    CatalogueBed bed;
    FakeFileManipulator files;
    Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", kBase);
    files.WriteLocal("currentVersionX.X.txt", "4");
    files.Publish(kVersionUrl, "-1");
    // Without a pack beside it, -1 never becomes current.
    RemoteCatalogue::onSaveHasBeenInitialized();
    // The first Pump brings the version text. -1 differs from 4, so a pack is requested, and the
    // second Pump finds none published.
    files.Pump();
    files.Pump();
    EXPECT_EQ(files.ReadLocal("currentVersionX.X.txt"), "4");
    EXPECT_FALSE(RemoteCatalogue::checkRemoteDisable());
    // With its pack, it does: the catalogue is off.
    CatalogueBed::SetStoredString("Version", "sLastDownloadAttempt", "4:3:2013");
    // The contents do not matter here: the pack's arrival is enough to make -1 current.
    files.Publish(kPackUrl, "pack");
    RemoteCatalogue::downloadIfNecessary();
    files.Pump();
    files.Pump();
    EXPECT_EQ(files.ReadLocal("currentVersionX.X.txt"), "-1");
    bed.ClearLines();
    // This follows the current version and not the last one seen on the server, which is why it
    // was still false above.
    EXPECT_TRUE(RemoteCatalogue::checkRemoteDisable());
    // The remote switch comes before the other reasons, so the pack just downloaded does not call
    // for a refresh.
    EXPECT_FALSE(RemoteCatalogue::shouldRefresh());
    EXPECT_EQ(bed.LinesWith("Should NOT refresh because The feature has been remotely disabled!"), 1);
    bed.AddMainCatalogue();
    bed.ClearLines();
    std::string root;
    // Switching the remote catalogue off does not stop reads. They pass over both the copy and the
    // installed pack and use the main one.
    EXPECT_TRUE(bed.Read(bed.Host().N(1), &root));
    EXPECT_EQ(bed.LinesWith("No copy attempt because Distant Xml disabled with distant version file."), 1);
    EXPECT_EQ(bed.LinesWith("Distant xml disabled, Do not try to get it from the business vdk."), 1);
}

// ---- installing a downloaded pack ----

namespace {

// The platform's download cache for local packs: an entry whose URL is
// "file://" + path or a plain absolute path is complete when the file opens
// as an engine pack, which is then mounted under the entry's name without
// ".vdk" ("temp.vdk" serves "temp/..."), as the client's cache mounts its
// packs. Other entries have the status -1.
class LocalPackCache {
public:
    // The kernel is given static functions with this object as their user pointer, so the object
    // must stay at its address until the destructor takes them back.
    LocalPackCache() {
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(&Add, this);
        kernel->SetCacheFileStatusCallback(&Status, this);
        kernel->SetCacheRemoveCallback(&Remove, this);
    }
    // Packs still mounted are taken out of the file manager and deleted, then the kernel's
    // pointers to this object are cleared. Both steps need a living kernel, so the cache has to be
    // destroyed before it.
    ~LocalPackCache() {
        for (const auto& entry : mPacks) {
            Unmount(entry.second);
        }
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(nullptr, nullptr);
        kernel->SetCacheFileStatusCallback(nullptr, nullptr);
        kernel->SetCacheRemoveCallback(nullptr, nullptr);
    }

    std::vector<std::string> added;  // "<name> <url>"

private:
    static void Add(const String& name, const String& url, const String&, bool, void* user) {
        LocalPackCache* self = static_cast<LocalPackCache*>(user);
        const std::string key = name.GetText();
        std::string path = url.GetText();
        // Recorded before the file is tried, with the URL as it was given, so entries that fail to
        // open are listed too.
        self->added.push_back(key + " " + path);
        // Adding a name again replaces its entry. The old pack has to be unmounted first, since
        // overwriting its pointer in the map would leave it mounted with no owner.
        Remove(name, user);
        if (path.rfind("file://", 0) == 0) {
            path.erase(0, 7);
        }
        PakFile* pack = MEM_NEW(kMemoryTagCache, PakFile);
        String game;
        FileManager* files = Kernel::GetInstance()->GetFileManager();
        // The order of the tests matters: the first character is looked at only if there is one,
        // and opening is tried only for an absolute path with a file manager present.
        if (path.empty() || path[0] != '/' || files == nullptr ||
            !pack->Open(String(path.c_str()), false, &game, String("gam"), 0, nullptr, false)) {
            MEM_DELETE(pack);
            // A failed entry stays in the map as null. Its status is -1, the same as for an
            // unknown name, but Remove still finds it and answers true.
            self->mPacks[key] = nullptr;
            return;
        }
        // Cuts the last four characters, so that "temp.vdk" is mounted as "temp". The name is
        // expected to end in ".vdk".
        pack->SetMountName(String(key.substr(0, key.size() - 4).c_str()));
        pack->SetEnabled(true);
        // The pack already has its name and is enabled when the file manager receives it. From
        // here on it is mounted, and the map keeps the pointer for unmounting.
        files->AddPak(pack);
        self->mPacks[key] = pack;
    }
    // Packs are opened within Add, so there is no progress to report: 1 means mounted, and -1
    // means failed or unknown.
    static float Status(const String& name, void* user) {
        const LocalPackCache* self = static_cast<LocalPackCache*>(user);
        const auto found = self->mPacks.find(name.GetText());
        return found != self->mPacks.end() && found->second != nullptr ? 1.0f : -1.0f;
    }
    static bool Remove(const String& name, void* user) {
        LocalPackCache* self = static_cast<LocalPackCache*>(user);
        const auto found = self->mPacks.find(name.GetText());
        if (found == self->mPacks.end()) {
            return false;
        }
        // Must come before the erase, which destroys the entry holding the pointer.
        Unmount(found->second);
        self->mPacks.erase(found);
        return true;
    }
    // The file manager lets go of the pack before it is deleted, so it never holds a pointer to
    // freed memory. Null is accepted because failed entries are stored that way.
    static void Unmount(PakFile* pack) {
        if (pack != nullptr) {
            Kernel::GetInstance()->GetFileManager()->RemovePak(pack);
            MEM_DELETE(pack);
        }
    }

    // Owns the mounted packs; a null marks an entry that could not be opened.
    std::map<std::string, PakFile*> mPacks;
};

// A started kernel (its file manager serves the mounted packs), the
// catalogue bed, the cache and the file service, with version 2 current and
// version 3 published beside its pack, whose catalogue holds <kind>Doc3.
class DownloadedPackBed {
public:
    // Brings the run to the point where a new pack has been downloaded but not yet installed,
    // since installing is left to the first read. The argument is the game version that the pack
    // demands.
    explicit DownloadedPackBed(const char* minCodeVersion) {
        Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", kBase);
        // Its documents have no suffix and those in the pack end in 3, so a root name shows which
        // of the two was read.
        bed.AddMainCatalogue();
        files.WriteLocal("currentVersionX.X.txt", "2");
        files.Publish(kVersionUrl, "3\n");
        PackWriter pack(5);
        const std::string catalogue = CatalogueBed::CatalogueText(minCodeVersion, "3");
        // The same resource name as in the main pack, under the folder where a pack keeps its XML
        // files.
        pack.AddFile(std::string("Resources/XML/xmlBusiness") + kType + ".xml",
                     std::vector<u8>(catalogue.begin(), catalogue.end()));
        const std::vector<u8> bytes = pack.Build();
        files.Publish(kPackUrl, std::string(bytes.begin(), bytes.end()));
        // Starts the download immediately, so the base address, the current version and both
        // published files have to be ready before it.
        RemoteCatalogue::onSaveHasBeenInitialized();
        // The first Pump finishes the version text, the second the pack.
        files.Pump();
        files.Pump();
        bed.ClearLines();
    }
    ~DownloadedPackBed() { Platform::PlatformConfiguration::SetValue("CatalogueBaseUrl", ""); }

    // Members are destroyed in reverse order. The kernel comes first so that it outlives the
    // cache, whose destructor still unmounts packs from the kernel's file manager.
    KernelScope kernel;
    CatalogueBed bed;
    LocalPackCache cache;
    FakeFileManipulator files;
};

}  // namespace

// The pack demands 1.0.1, which the game's 1.0.1.7899 satisfies, so nothing stands in the way of
// installing it.
TEST(RemoteCatalogue, TheFirstReadInstallsADownloadedPackAndLaterReadsUseIt) {
    DownloadedPackBed run("1.0.1");
    ASSERT_NE(Kernel::GetInstance()->GetFileManager(), nullptr);
    // The version text is stored as received, with its line end, which does not appear in the name
    // of the installed file below.
    EXPECT_EQ(run.files.ReadLocal("currentVersionX.X.txt"), "3\n");
    std::string root;
    EXPECT_TRUE(run.bed.Read(run.bed.Host().N(0), &root)) << ::testing::PrintToString(run.bed.Lines());
    EXPECT_EQ(root, "EcoModelDoc3");
    // The downloaded pack is first opened as temp.vdk, then its demanded version is checked, and
    // only after that is it copied. A pack that is refused thus never replaces the installed one.
    EXPECT_TRUE(MissingInOrder(run.bed.Lines(),
                               {"[XML DISTANT] GetDownloadedXml() : Attempting a copy of the vdk.",
                                "[XML DISTANT] GetDownloadedXml() : Reading from cache : temp.vdk",
                                "[XML DISTANT] IsCurrentVersionAtLeast() : The required version is 1.0.1 and the "
                                "current version is 1.0.1.7899",
                                "[XML DISTANT] GetDownloadedXml() : Successfully copy temp.vdk to business.vdk"})
                    .empty())
        << ::testing::PrintToString(run.bed.Lines());
    EXPECT_EQ(run.bed.LinesWith("Trying to get KVRX from the main vdk."), 0);
    // The copy is named by the current version; the cache reads it as
    // business.vdk and no longer holds temp.vdk.
    const std::string installed = run.files.GetFolder() + "business3VersionDirectoryX.X.vdk";
    // The installed file is an exact copy of the downloaded one.
    EXPECT_EQ(run.files.ReadLocal("business3VersionDirectoryX.X.vdk"), run.files.ReadLocal("tempX.X.vdk"));
    EXPECT_EQ(run.cache.added.back(), "business.vdk " + installed);
    {
        ScriptTestHost::Scope scope(run.bed.Host());
        // A status of -1 means the cache has no mounted pack under that name.
        EXPECT_EQ(run.bed.Host().Call(Slot::cache_getFileStatus, {run.bed.Host().S("temp.vdk")}).results[0].GetNumber(),
                  -1.0f);
    }

    // Later reads of the run install nothing and read the installed copy.
    run.bed.ClearLines();
    // Another kind than before, so the document must be read anew from the installed pack.
    EXPECT_TRUE(run.bed.Read(run.bed.Host().N(3), &root));
    EXPECT_EQ(root, "PromosDoc3");
    EXPECT_EQ(run.bed.LinesWith("Attempting a copy"), 0);
    EXPECT_EQ(run.bed.LinesWith("from the main vdk."), 0);
}

// 1.0.2 is more than 1.0.1.7899, as the third part decides before the fourth is reached.
TEST(RemoteCatalogue, APackForANewerGameIsNotInstalled) {
    DownloadedPackBed run("1.0.2");
    std::string root;
    // Refusing the pack does not make the read fail; the main catalogue answers instead.
    EXPECT_TRUE(run.bed.Read(run.bed.Host().N(1), &root));
    EXPECT_EQ(root, "PackDescriptionDoc") << "read from the main pack";
    EXPECT_EQ(run.bed.LinesWith("[XML DISTANT] GetDownloadedXml() : In temp.vdk the attribute \"MinCodeVersion\" is "
                                "too damn high : 1.0.2. Current Version is 1.0.1.7899. Do not copy!"),
              1)
        << ::testing::PrintToString(run.bed.Lines());
    // A refusal is neither a success nor a failed copy, so neither message may appear.
    EXPECT_EQ(run.bed.LinesWith("Successfully copy"), 0);
    EXPECT_EQ(run.bed.LinesWith("FAILED copy!"), 0);
    // An empty text here shows that no installed file was written.
    EXPECT_EQ(run.files.ReadLocal("business3VersionDirectoryX.X.vdk"), "");
    // The attempt is made once per download: a refresh tries no other copy.
    RemoteCatalogue::onRefresh();
    run.bed.ClearLines();
    EXPECT_TRUE(run.bed.Read(run.bed.Host().N(1), &root));
    // A refresh normally clears the way for another copy, but the only download has already used
    // up its attempt.
    EXPECT_EQ(run.bed.LinesWith("Attempting a copy"), 0);
}
