#include "ClientCore/Platform/ClientPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ClientCore/Engine/ClientTexts.h"
#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/TempDir.h"

namespace {

// Sets or unsets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        const char* old = getenv(name);
        mHad = old != nullptr;
        if (mHad) {
            mOld = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (mHad) {
            setenv(mName, mOld.c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    const char* mName;
    bool mHad = false;
    std::string mOld;
};

// Restores the kernel's root folder.
class ScopedRoot {
public:
    explicit ScopedRoot(const std::string& folder) : mOld(Kernel::GetInstance()->GetRootFolder()) {
        Kernel::GetInstance()->SetRootFolder(String(folder.c_str()));
    }
    ~ScopedRoot() { Kernel::GetInstance()->SetRootFolder(mOld); }

private:
    String mOld;
};

TEST(ClientPlatform, DescriptionsHaveNothingToReport) {
    EXPECT_EQ(ClientPlatform::GetProcessorCount(), 1u);
    EXPECT_STREQ(ClientPlatform::GetProcessorType(0).GetText(), "N/A");
    EXPECT_STREQ(ClientPlatform::GetProcessorSpeed(3).GetText(), "N/A");
    EXPECT_STREQ(ClientPlatform::GetDisplaySettings().GetText(), "N/A");
    EXPECT_STREQ(ClientPlatform::GetOSVersion().GetText(), "N/A");
    EXPECT_STREQ(ClientPlatform::GetMemoryInfo().GetText(), "N/A");
    EXPECT_TRUE(ClientPlatform::GetUserFolderSuffix().IsEmpty());
    String host("keep");
    u16 port = 7;
    EXPECT_FALSE(ClientPlatform::GetSystemProxy(&host, &port));
    EXPECT_STREQ(host.GetText(), "keep");
    EXPECT_EQ(port, 7);
}

TEST(ClientPlatform, FileIdentifiers) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "e8b7be43c2a92b381"},
        {"a", "e8b7be43000000001"},
        {"", "00000000000000001"},
        {"ab", "e8b7be4371beeff91"},  // CRC-32 of "a", then of "b"
    };
    for (const auto& [text, identifier] : cases) {
        EXPECT_STREQ(ClientPlatform::MakeFileIdentifier(String(text)).GetText(), identifier) << text;
    }
    EXPECT_EQ(ClientPlatform::MakeFileIdentifier(String("http://host/some/long/path.vdk")).GetTextLength(), 17u);
}

TEST(ClientPlatform, ApplicationFolderNameIsCopied) {
    String name("1234abcd/");
    ClientPlatform::SetApplicationFolderName(name);
    name.SetText("changed");
    EXPECT_STREQ(ClientPlatform::GetApplicationFolderName(), "1234abcd/");
    ClientPlatform::SetApplicationFolderName(String());
    EXPECT_STREQ(ClientPlatform::GetApplicationFolderName(), "");
}

TEST(ClientPlatform, ConfigFolder) {
    TempDir dir;
    const std::string root = dir.Path().string() + "/";
    ScopedRoot scopedRoot(root);
    EXPECT_STREQ(ClientPlatform::GetKernelRootFolder().GetText(), root.c_str());
    {
        ScopedEnv home("HOME", "/home/player");
        EXPECT_STREQ(ClientPlatform::GetConfigFolder().GetText(), "/home/player/");
    }
    {
        // No options file and no HOME: "data/" under the working folder.
        ScopedEnv home("HOME", nullptr);
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        const std::string expected = std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "data/";
        free(cwd);
        const String folder = ClientPlatform::GetConfigFolder();
        EXPECT_EQ(std::string(folder.GetText()), expected);
        EXPECT_EQ(folder.GetText()[0], '/');
    }
    dir.Write("OVXClient.cfg", "");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_STREQ(ClientPlatform::GetConfigFolder().GetText(), root.c_str());
}

// Records every row handed to the table, in order.
class RecordingTable : public LocalizationTable {
public:
    struct Row {
        u32 column;
        std::string category;
        std::string key;
        std::string text;
    };
    void AddString(u32 column, const String& category, const String& key, const String& text) override {
        rows.push_back({column, category.GetText(), key.GetText(), text.GetText()});
    }
    const Row* Find(u32 column, const std::string& category, const std::string& key) const {
        for (const Row& row : rows) {
            if (row.column == column && row.category == category && row.key == key) {
                return &row;
            }
        }
        return nullptr;
    }
    std::vector<Row> rows;
};

TEST(ClientTexts, BuiltinRowsReachTheTableInOrder) {
    ClientTexts::SetTable(nullptr, 0);
    ClientTexts::AddBuiltinTexts();  // no table: nothing happens

    RecordingTable table;
    ClientTexts::SetTable(&table, 1);
    ClientTexts::AddBuiltinTexts();
    ClientTexts::SetTable(nullptr, 0);
    ASSERT_EQ(table.rows.size(), 147u);

    // Columns come in blocks of 6, 42, 45 and 54 rows.
    u32 perColumn[4] = {};
    u32 lastColumn = 0;
    for (const auto& row : table.rows) {
        ASSERT_LE(row.column, 3u);
        EXPECT_GE(row.column, lastColumn);
        lastColumn = row.column;
        ++perColumn[row.column];
    }
    EXPECT_EQ(perColumn[0], 6u);
    EXPECT_EQ(perColumn[1], 42u);
    EXPECT_EQ(perColumn[2], 45u);
    EXPECT_EQ(perColumn[3], 54u);
    EXPECT_EQ(table.rows[0].key, "Short_Language_Description_1");
    EXPECT_EQ(table.rows[0].text, "FR");
    EXPECT_EQ(table.rows[3].text,
              "Fran\xC3\xA7"
              "ais");
    EXPECT_EQ(table.rows[6].category, "Console");
    EXPECT_EQ(table.rows[6].key, "Copy to Clipboard");
    EXPECT_EQ(table.rows[6].text, "Copier vers le presse-papier");

    struct Expect {
        u32 column;
        const char* category;
        const char* key;
        const char* text;  // null: no such row
    };
    const Expect expects[] = {
        {1, "ClientCore_Error", "Cannot create Graphics Device",
         "Votre mat\xC3\xA9riel ne permet pas d'afficher des graphismes 3D en temps r\xC3\xA9"
         "el. Tentez de mettre "
         "\xC3\xA0 jour vos pilotes d'affichage."},
        {2, "ClientCore_Error", "Cannot create Graphics Device",
         "Sorry, but your hardware is too old, or your drivers not up-to-date to handle realtime 3D graphics."},
        {2, "OrvexLauncher", "Quitter", "Quit"},
        {1, "OrvexLauncher", "Demo", "Applications"},
        {1, "Menu_Options", "Mute", "Muet"},
        {2, "Menu_Options", "Mute", "Mute"},
        {3, "Menu_Options", "Mute", nullptr},
        {2, "Menu_Options", "About Vendrimok...", "About Tovrix Player..."},
        {3, "Menu_Options", "About Vendrimok...", "About  Tovrix Player..."},
        {3, "Menu_Options", "Options", "Tovrix Web Player Options"},
        {1, "Menu_Options", "Options", nullptr},
        {2, "ClientCore_Error", "server type missing", "Server type missing"},
        {3, "ClientCore_Error", "Unexpected Error occured",
         "An unexpected error occured. if the problem persists, contact your system administrator."},
        {3, "ClientCore_Error", "Disconnect by server", "Disconnect by server"},
        {2, "About", "Version", "ver. "},
        {1, "About", "Version", nullptr},
    };
    for (const Expect& e : expects) {
        const RecordingTable::Row* row = table.Find(e.column, e.category, e.key);
        if (e.text == nullptr) {
            EXPECT_EQ(row, nullptr) << e.column << " " << e.key;
        } else {
            ASSERT_NE(row, nullptr) << e.column << " " << e.key;
            EXPECT_EQ(row->text, e.text);
        }
    }
}

TEST(ClientTexts, BuiltinRowsFillTheRealTable) {
    LocalizationTable table;
    ClientTexts::SetTable(&table, 0);
    ClientTexts::AddBuiltinTexts();
    ClientTexts::SetTable(nullptr, 0);
    EXPECT_EQ(table.GetLanguageCount(), 3u);
    EXPECT_EQ(table.GetLanguageTableCount(), 3u);
    EXPECT_STREQ(table.GetString(1, "Menu_Options", "Mute").GetText(), "Muet");
    EXPECT_STREQ(table.GetString(2, "OrvexLauncher", "Quitter").GetText(), "Quit");
    EXPECT_STREQ(table.GetString(3, "Menu_Options", "Options").GetText(), "Tovrix Web Player Options");
    EXPECT_STREQ(table.GetString(1, "Menu_Options", "Options").GetText(), "Options");  // no such row: the key
    EXPECT_EQ(table.FindLanguageByLongDescription(String("English")), 2u);
    EXPECT_EQ(table.FindLanguageByShortDescription(String("FR")), 1u);
}

TEST(ClientTexts, GetTextReturnsTheKey) {
    const char* categories[] = {"ClientCore_Error", "Unknown category", ""};
    for (const char* category : categories) {
        EXPECT_STREQ(ClientTexts::GetText(String(category), String("Cannot load Application")).GetText(),
                     "Cannot load Application");
    }
}

}  // namespace
