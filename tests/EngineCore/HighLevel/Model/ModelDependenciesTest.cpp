/*
 * Runs ReadModelDependencies over hand-built model files held in memory. ModelWithDependencies
 * lays out a header, an optional dependency chunk and two trailing words; the tests vary or damage
 * those bytes and check what reaches the ResourceReferenceList. New entries are appended once,
 * malformed input appends nothing, and a file cut partway keeps the entries read before the cut.
 */
#include "EngineCore/HighLevel/Model/ModelDependencies.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

struct Entry {
    u8 type;
    std::string name;
};

// Header of the version, then (version 6 and later) a dependency chunk
// whose count word may lie.
std::string ModelWithDependencies(u8 version, const std::vector<Entry>& entries, u32 count, const char* tag = "NcX") {
    // With a three-character tag the header takes 15 bytes: tag length at 0, tag at 4, a zero word
    // at 7, version at 11, then three zero bytes. From version 6 on, the chunk size sits at 15,
    // the entry count at 19, the first type at 23 and its name length at 24.
    std::string out;
    AppendU32LE(out, 3);
    out += tag;
    AppendU32LE(out, 0);
    out.push_back(static_cast<char>(version));
    out.push_back(0);
    out.append(2, '\0');
    if (version > 5) {
        std::string body;
        AppendU32LE(body, count);
        for (const Entry& e : entries) {
            body.push_back(static_cast<char>(e.type));
            AppendU32LE(body, static_cast<u32>(e.name.size()));
            body += e.name;
        }
        AppendU32LE(out, static_cast<u32>(body.size()));
        out += body;
    }
    AppendU32LE(out, 0);  // flags
    AppendU32LE(out, 0);  // default-object chunk
    return out;
}

TEST(ModelDependencies, AppendsUniqueEntriesAndRestoresPosition) {
    ResourceReferenceList list;
    AddResourceReference(list, 1, "rock");
    const std::string bytes =
        ModelWithDependencies(6, {{1, "rock"}, {2, "rock"}, {1, "moss"}, {2, "rock"}}, 4);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    // Position 7 lies inside the header, so the entries are found only if the reader seeks to the
    // start itself.
    file.SetPosition(7);
    EXPECT_TRUE(ReadModelDependencies(file, list));
    EXPECT_EQ(file.GetPosition(), 7u);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[1].type, 2);
    EXPECT_STREQ(list[1].name.GetText(), "rock");
    EXPECT_EQ(list[2].type, 1);
    EXPECT_STREQ(list[2].name.GetText(), "moss");
    EXPECT_FALSE(ReadModelDependencies(file, list)) << "nothing new the second time";
}

TEST(ModelDependencies, OldVersionsAndBadFilesAppendNothing) {
    LogRecorder log;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string truncated = ModelWithDependencies(6, {{1, "a"}, {1, "bbbbbbbb"}}, 2);
    truncated.resize(truncated.size() - 12);
    std::string hugeName = ModelWithDependencies(6, {{1, "a"}}, 1);
    // Offset 24 is the low byte of the first name's length: 1 becomes 255, far more than the chunk
    // holds.
    hugeName[24] = static_cast<char>(0xFF);  // the name's count, in the chunk
    const Case cases[] = {
        {"version 5", ModelWithDependencies(5, {}, 0)},
        {"bad tag", ModelWithDependencies(6, {{1, "a"}}, 1, "NcZ")},
        {"count far above the bytes", ModelWithDependencies(6, {}, 0x7FFFFFFF)},
        {"unsafe names", ModelWithDependencies(6, {{1, "../up"}, {1, "/abs"}, {1, "a\\b"}}, 3)},
        {"truncated", truncated.substr(0, 20)},
        {"name count past the chunk", hugeName},
    };
    for (const Case& c : cases) {
        ResourceReferenceList list;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes));
        EXPECT_FALSE(ReadModelDependencies(file, list)) << c.what;
        EXPECT_EQ(list.GetCount(), 0u) << c.what;
        EXPECT_EQ(file.GetPosition(), 0u) << c.what;
        EXPECT_FALSE(file.HasOverrun()) << c.what << ": the reads that follow start clean";
    }
    // One log spans all the cases, and only the wrong tag may report this.
    EXPECT_EQ(log.Count("Trying to load a model file with a bad magic number"), 1);
}

TEST(ModelDependencies, StopsAtATruncatedEntry) {
    std::string bytes = ModelWithDependencies(6, {{1, "a"}, {1, "bbbbbbbb"}}, 2);
    // Dropping the two trailing words and the second name's eight bytes takes the file from 50
    // bytes to 34, so that name's length still says 8 with nothing behind it.
    bytes.resize(bytes.size() - 8 - 8);  // cut inside the second name
    ResourceReferenceList list;
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    EXPECT_TRUE(ReadModelDependencies(file, list));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_STREQ(list[0].name.GetText(), "a");
}

}  // namespace
