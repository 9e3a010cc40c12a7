/*
 * Supplies the resource classes and the fixture that factory tests run on. SetUp registers both
 * classes and points the kernel at a temporary folder, and TearDown undoes this because the kernel
 * and the class table outlive a single test. TestResource counts its loads and living instances in
 * statics, which lets tests see when the factory loads or frees something.
 */
#include "support/TestResources.h"

#include <filesystem>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace test_resources {

int TestResource::loads = 0;
int TestResource::alive = 0;

std::string HeaderBytes(const char* tag, u8 version) {
    // The explicit length keeps the zero bytes, at which a plain C string would end. They form a
    // little-endian length of 3, so the tag has to be three characters long.
    std::string bytes("\x03\0\0\0", 4);
    bytes += tag;
    bytes += static_cast<char>(version);
    return bytes;
}

TestResource::TestResource() : Resource(kType) {
    SetFlag(kFlagSavable);
    ++alive;
}

TestResource::~TestResource() {
    --alive;
}

Resource* TestResource::Create() {
    return MEM_NEW(kMemoryTagResources, TestResource);
}

bool TestResource::Load() {
    // Counted before the file is opened, so failed attempts and reloads count too.
    ++loads;
    // Recorded ahead of BeginLoad, so a test can read the folder even when the load fails.
    folderDuringLoad = Kernel::GetInstance()->GetCurrentResourceFolder().GetText();
    File file;
    u8 read = 0;
    if (!BeginLoad(file, &read, kVersion)) {
        return false;
    }
    version = read;
    payload = file.ReadUInt32();
    // A file that ends inside the u32 makes the load fail, though payload has been assigned by
    // then.
    return !file.HasOverrun();
}

bool TestResource::Save() {
    File file;
    if (!BeginSave(file, kVersion) || !file.WriteUInt32(payload)) {
        return false;
    }
    file.Close();
    return true;
}

Resource* LockedResource::Create() {
    return MEM_NEW(kMemoryTagResources, LockedResource);
}

FreshClassTable::FreshClassTable() {
    // Type numbers start at 1 and include kTypeCount; a null creator empties the entry.
    for (i32 type = 1; type <= ResourceFactory::kTypeCount; ++type) {
        ResourceFactory::RegisterClass(type, nullptr);
    }
}

void ResourceFixture::SetUp() {
    ResourceFactory::RegisterClass(TestResource::kType, &TestResource::Create);
    ResourceFactory::RegisterClass(LockedResource::kType, &LockedResource::Create);
    Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
    std::filesystem::create_directories(mDir.Path() / "Resources/Textures");
    TestResource::loads = 0;
}

void ResourceFixture::TearDown() {
    Kernel* kernel = Kernel::GetInstance();
    kernel->SetRootFolder("");
    kernel->SetSecondRootFolder("");
    kernel->CancelStopRequest();
    ResourceFactory::RegisterClass(TestResource::kType, nullptr);
    ResourceFactory::RegisterClass(LockedResource::kType, nullptr);
    // TearDown runs before the fixture's members are destroyed, so a test has to let go of its
    // resources itself and cannot leave them to mFactory's destructor.
    EXPECT_EQ(TestResource::alive, 0);
}

void ResourceFixture::WriteResource(const std::string& relative, const std::string& bytes) {
    WriteFile("Resources/" + relative, bytes);
}

void ResourceFixture::WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = mDir.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    mDir.Write(relative, bytes);
}

}  // namespace test_resources
