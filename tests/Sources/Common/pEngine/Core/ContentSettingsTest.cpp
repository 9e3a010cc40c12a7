// The content settings' loaders: which one Load runs, the default loader
// and the resource check flag.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Core/ContentSettings.h"

namespace {

// Notes "<name>.Load", "<name>.Finalize" and "<name>.delete".
class RecordingLoader : public pEngine::ContentLoader {
public:
    RecordingLoader(std::string name, std::vector<std::string>& journal, bool answer = true)
        : mName(std::move(name)), mJournal(journal), mAnswer(answer) {}
    ~RecordingLoader() override { mJournal.push_back(mName + ".delete"); }
    bool Load() override {
        mJournal.push_back(mName + ".Load");
        return mAnswer;
    }
    void Finalize() override { mJournal.push_back(mName + ".Finalize"); }

private:
    std::string mName;
    std::vector<std::string>& mJournal;
    bool mAnswer;
};

using Journal = std::vector<std::string>;

}  // namespace

TEST(ContentSettingsAccessors, LoadRunsTheGivenLoaderElseTheDefaultElseNothing) {
    Journal journal;
    pEngine::ContentSettings settings;
    settings.Load();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(settings.GetDefaultLoader(), nullptr);

    // Registered but not the default: still nothing to run.
    settings.RegisterLoader("Other", std::make_unique<RecordingLoader>("other", journal), false);
    settings.Load();
    EXPECT_TRUE(journal.empty());

    auto owned = std::make_unique<RecordingLoader>("xml", journal, false);
    RecordingLoader* xml = owned.get();
    settings.RegisterLoader("XMLLoader", std::move(owned), true);
    EXPECT_EQ(settings.GetDefaultLoader(), xml);
    settings.Load();
    EXPECT_EQ(journal, Journal{"xml.Load"});

    // Another loader passed in runs alone; a failed Load changes nothing.
    RecordingLoader passed("passed", journal);
    journal.clear();
    settings.Load(&passed);
    EXPECT_EQ(journal, Journal{"passed.Load"});
    EXPECT_EQ(settings.GetDefaultLoader(), xml);
    settings.Load();
    settings.Load();
    EXPECT_EQ(journal, (Journal{"passed.Load", "xml.Load", "xml.Load"}));
    journal.clear();
}

TEST(ContentSettingsAccessors, RegisteringUnderANameReplacesAndDestroysTheFirst) {
    Journal journal;
    struct Case {
        const char* name;
        bool firstDefault;
        bool secondDefault;
        const char* defaultAfter;  // "first", "second" or "none"
    };
    const Case cases[] = {
        {"neither default", false, false, "none"},
        {"second made default", false, true, "second"},
        {"replaced default is followed", true, false, "second"},
        {"both default", true, true, "second"},
    };
    for (const Case& c : cases) {
        journal.clear();
        {
            pEngine::ContentSettings settings;
            settings.RegisterLoader("XMLLoader", std::make_unique<RecordingLoader>("first", journal), c.firstDefault);
            auto owned = std::make_unique<RecordingLoader>("second", journal);
            RecordingLoader* second = owned.get();
            settings.RegisterLoader("XMLLoader", std::move(owned), c.secondDefault);
            EXPECT_EQ(journal, Journal{"first.delete"}) << c.name;
            EXPECT_EQ(settings.GetDefaultLoader(), std::string(c.defaultAfter) == "second" ? second : nullptr)
                << c.name;
            journal.clear();
            settings.Load();
            EXPECT_EQ(journal, std::string(c.defaultAfter) == "none" ? Journal{} : Journal{"second.Load"}) << c.name;
            journal.clear();
        }
        EXPECT_EQ(journal, Journal{"second.delete"}) << c.name << ": the settings own their loaders";
    }

    // A null loader as the default means none.
    pEngine::ContentSettings settings;
    settings.RegisterLoader("XMLLoader", std::make_unique<RecordingLoader>("first", journal), true);
    journal.clear();
    settings.RegisterLoader("XMLLoader", nullptr, true);
    EXPECT_EQ(journal, Journal{"first.delete"});
    EXPECT_EQ(settings.GetDefaultLoader(), nullptr);
    settings.Load();
    EXPECT_EQ(journal, Journal{"first.delete"});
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
