// The content settings: which loader Load runs, the default loader, the
// resource check flag, the games and the availability questions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Core/ContentSettings.h"
#include "Sources/support/ContentBed.h"

namespace {

// Notes "<name>.Load", "<name>.Finalize" and "<name>.delete".
class RecordingLoader : public pEngine::ContentLoader {
public:
    // The journal is held by reference and written to even by the destructor, so it must outlive
    // the loader. Tests declare it before the settings that own the loader.
    RecordingLoader(std::string name, std::vector<std::string>& journal, bool answer = true)
        : mName(std::move(name)), mJournal(journal), mAnswer(answer) {}
    ~RecordingLoader() override { mJournal.push_back(mName + ".delete"); }
    bool Load() override {
        mJournal.push_back(mName + ".Load");
        // Lets a test play a loader that fails. The call is noted either way.
        return mAnswer;
    }
    void Finalize() override { mJournal.push_back(mName + ".Finalize"); }

private:
    std::string mName;
    std::vector<std::string>& mJournal;
    bool mAnswer;
};

using SettingsJournal = std::vector<std::string>;

// The game "G" holding the package "P", both open.
void LogicalGameProbe(pEngine::ContentSettings& settings) {
    // The game has to come first, since CreatePackage gives null for an unknown game.
    settings.CreateGame("G");
    settings.CreatePackage("G", "P");
}

}  // namespace

TEST(ContentSettingsAccessors, LoadRunsTheGivenLoaderElseTheDefaultElseNothing) {
    SettingsJournal journal;
    pEngine::ContentSettings settings;
    // With no loader passed and none registered, Load is a harmless no-op.
    settings.Load();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(settings.GetDefaultLoader(), nullptr);

    // Registered but not the default: still nothing to run.
    settings.RegisterLoader("Other", std::make_unique<RecordingLoader>("other", journal), false);
    settings.Load();
    EXPECT_TRUE(journal.empty());

    auto owned = std::make_unique<RecordingLoader>("xml", journal, false);
    // Ownership moves into the settings on the next line. The raw pointer is kept for comparing
    // and is valid as long as the loader stays registered.
    RecordingLoader* xml = owned.get();
    settings.RegisterLoader("XMLLoader", std::move(owned), true);
    EXPECT_EQ(settings.GetDefaultLoader(), xml);
    settings.Load();
    EXPECT_EQ(journal, SettingsJournal{"xml.Load"});

    // Another loader passed in runs alone; a failed Load changes nothing.
    RecordingLoader passed("passed", journal);
    journal.clear();
    settings.Load(&passed);
    EXPECT_EQ(journal, SettingsJournal{"passed.Load"});
    EXPECT_EQ(settings.GetDefaultLoader(), xml);
    // The xml loader answers false each time, yet it stays the default and runs again on every
    // call.
    settings.Load();
    settings.Load();
    EXPECT_EQ(journal, (SettingsJournal{"passed.Load", "xml.Load", "xml.Load"}));
    journal.clear();
}

TEST(ContentSettingsAccessors, RegisteringUnderANameReplacesAndDestroysTheFirst) {
    SettingsJournal journal;
    struct Case {
        const char* name;
        bool firstDefault;
        bool secondDefault;
        const char* defaultAfter;  // "first", "second" or "none"
    };
    // The default follows the name, not the object. In the third case the first loader is the
    // default and the second is registered without the flag, but it takes over the role because it
    // takes over the name.
    const Case cases[] = {
        {"neither default", false, false, "none"},
        {"second made default", false, true, "second"},
        {"replaced default is followed", true, false, "second"},
        {"both default", true, true, "second"},
    };
    for (const Case& c : cases) {
        journal.clear();
        {
            // The inner block ends the settings' life before the last check, so that their
            // destructor is seen deleting the second loader.
            pEngine::ContentSettings settings;
            settings.RegisterLoader("XMLLoader", std::make_unique<RecordingLoader>("first", journal), c.firstDefault);
            auto owned = std::make_unique<RecordingLoader>("second", journal);
            RecordingLoader* second = owned.get();
            settings.RegisterLoader("XMLLoader", std::move(owned), c.secondDefault);
            // The replaced loader is destroyed during the registration itself, exactly once and
            // without a Finalize.
            EXPECT_EQ(journal, SettingsJournal{"first.delete"}) << c.name;
            EXPECT_EQ(settings.GetDefaultLoader(), std::string(c.defaultAfter) == "second" ? second : nullptr)
                << c.name;
            journal.clear();
            settings.Load();
            EXPECT_EQ(journal,
                      std::string(c.defaultAfter) == "none" ? SettingsJournal{} : SettingsJournal{"second.Load"})
                << c.name;
            journal.clear();
        }
        EXPECT_EQ(journal, SettingsJournal{"second.delete"}) << c.name << ": the settings own their loaders";
    }

    // A null loader as the default means none.
    pEngine::ContentSettings settings;
    // Uses a second settings object and a default that exists, so the null registration has
    // something to remove.
    settings.RegisterLoader("XMLLoader", std::make_unique<RecordingLoader>("first", journal), true);
    journal.clear();
    settings.RegisterLoader("XMLLoader", nullptr, true);
    EXPECT_EQ(journal, SettingsJournal{"first.delete"});
    EXPECT_EQ(settings.GetDefaultLoader(), nullptr);
    settings.Load();
    // Still the same single entry: Load found no default and ran nothing.
    EXPECT_EQ(journal, SettingsJournal{"first.delete"});
}

TEST(ContentSettingsAccessors, ResourceCheckStartsOnAndIsSetByTheSetter) {
    pEngine::ContentSettings settings;
    EXPECT_TRUE(settings.GetResourceCheck());
    settings.SetResourceCheck(false);
    EXPECT_FALSE(settings.GetResourceCheck());
    settings.SetResourceCheck(true);
    EXPECT_TRUE(settings.GetResourceCheck());

    // The process-wide instance is one object.
    EXPECT_EQ(&pEngine::ContentSettings::GetInstance(), &pEngine::ContentSettings::GetInstance());
}

// ---- The games and the availability questions ----

namespace {

// A class of its own, because GoogleTest does not allow TEST and TEST_F under one suite name. The
// tests work on local settings objects instead of the shared instance.
class ContentSettingsManager : public ContentBed {};

}  // namespace

TEST_F(ContentSettingsManager, AvailabilityNeedsTheGameAndThePackage) {
    pEngine::ContentSettings settings;
    // A missing game or package means not available whether resources are checked or not, so both
    // settings are tried.
    for (const bool check : {true, false}) {
        settings.SetResourceCheck(check);
        EXPECT_FALSE(settings.IsGameAvailable("KVRX_Low")) << check;
        EXPECT_FALSE(settings.IsPackageAvailable("KVRX_Low", "P")) << check;
        // CreatePackage does not create the missing game on the way.
        EXPECT_EQ(settings.CreatePackage("KVRX_Low", "P"), nullptr) << check;
    }
    settings.CreateGame("KVRX_Low");
    // Can be chained here because the game now exists. The model's name is one the bed does not
    // know, which makes the package fail only when resources are checked.
    settings.CreatePackage("KVRX_Low", "Declared")->AddModel("Unknown");
    for (const bool check : {true, false}) {
        settings.SetResourceCheck(check);
        EXPECT_FALSE(settings.IsPackageAvailable("KVRX_Low", "Held elsewhere")) << check;
        EXPECT_FALSE(settings.IsPackageAvailable("Other", "Declared")) << check;
    }

    // Without the check a declared package is available, with it not.
    settings.SetResourceCheck(false);
    EXPECT_TRUE(settings.IsPackageAvailable("KVRX_Low", "Declared"));
    EXPECT_TRUE(settings.IsGameAvailable("KVRX_Low"));
    // Asked before the check is turned on again: with it off, declaring the package is enough and
    // no reference is looked up.
    EXPECT_EQ(ReferenceQueries(), 0);
    settings.SetResourceCheck(true);
    EXPECT_FALSE(settings.IsPackageAvailable("KVRX_Low", "Declared"));
    // The game fails along with its package, because of the one unknown model.
    EXPECT_FALSE(settings.IsGameAvailable("KVRX_Low"));
}

TEST_F(ContentSettingsManager, LoadersAreReplacedFoundAndResetAway) {
    SettingsJournal journal;
    pEngine::ContentSettings settings;
    settings.RegisterLoader("XMLLoader", std::make_unique<RecordingLoader>("first", journal), false);
    auto owned = std::make_unique<RecordingLoader>("second", journal);
    RecordingLoader* second = owned.get();
    settings.RegisterLoader("XMLLoader", std::move(owned), true);
    EXPECT_EQ(journal, SettingsJournal{"first.delete"});
    EXPECT_EQ(settings.FindLoader("XMLLoader"), second);
    EXPECT_EQ(settings.GetDefaultLoader(), second);

    // Storing the loader already there keeps it alive.
    settings.RegisterLoader("XMLLoader", std::unique_ptr<pEngine::ContentLoader>(second), false);
    EXPECT_EQ(journal, SettingsJournal{"first.delete"});
    EXPECT_EQ(settings.FindLoader("XMLLoader"), second);

    // The default by name: only a loader that is there.
    settings.RegisterLoader("Other", std::make_unique<RecordingLoader>("other", journal), false);
    // An unknown name leaves the current default in place instead of clearing it.
    settings.SetDefaultLoaderByName("Missing");
    EXPECT_EQ(settings.GetDefaultLoader(), second);
    settings.SetDefaultLoaderByName("Other");
    EXPECT_EQ(settings.GetDefaultLoader(), settings.FindLoader("Other"));

    // Finalize runs every loader by name, then the games.
    LogicalGameProbe(settings);
    journal.clear();
    settings.Finalize();
    // Other sorts before XMLLoader, although it was registered later: the order comes from the
    // names.
    EXPECT_EQ(journal, (SettingsJournal{"other.Finalize", "second.Finalize"}));
    EXPECT_TRUE(settings.FindGame("G")->IsFinalized());
    EXPECT_TRUE(settings.FindGame("G")->FindPackage("P")->IsFinalized());

    // Moved off its starting value of true, so the check after Reset can tell keeping the flag
    // from restoring it.
    settings.SetResourceCheck(false);
    journal.clear();
    settings.Reset();
    // Sorted because the order in which Reset destroys the loaders is not part of what is tested.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (SettingsJournal{"other.delete", "second.delete"}));
    EXPECT_EQ(settings.FindLoader("XMLLoader"), nullptr);
    EXPECT_EQ(settings.GetDefaultLoader(), nullptr);
    EXPECT_EQ(settings.FindGame("G"), nullptr);
    EXPECT_FALSE(settings.GetResourceCheck()) << "Reset keeps the check";
    journal.clear();
    // Reset has also forgotten the default, so this must not touch a deleted loader.
    settings.Load();
    EXPECT_TRUE(journal.empty());
}

TEST_F(ContentSettingsManager, GamesAreMadeOnceAndCleanedByName) {
    pEngine::ContentSettings settings;
    settings.Finalize();  // nothing registered: nothing happens
    pEngine::LogicalGame* game = settings.CreateGame("KVRX_Low");
    // Asking for an existing name returns the same object, so callers can create without looking
    // first.
    EXPECT_EQ(settings.CreateGame("KVRX_Low"), game);
    // A finalized game is still handed out and is not replaced by a fresh, open one.
    game->FinalizeAll();
    EXPECT_EQ(settings.CreateGame("KVRX_Low"), game) << "finalized or not";
    EXPECT_EQ(settings.FindGame("KVRX_Low"), game);
    // Cleaning an unknown name leaves the other games alone.
    settings.CleanGame("Unknown");
    EXPECT_EQ(settings.FindGame("KVRX_Low"), game);
    settings.CleanGame("KVRX_Low");
    EXPECT_EQ(settings.FindGame("KVRX_Low"), nullptr);

    settings.CreateGame("A");
    settings.CreateGame("B");
    // Removes every game at once, where CleanGame takes one name.
    settings.ClearContents();
    EXPECT_EQ(settings.FindGame("A"), nullptr);
    EXPECT_EQ(settings.FindGame("B"), nullptr);
}
