/*
 * Exercises AIController, which holds at most one instance per model, and the model registry of
 * AIModelManager. The fixture prepares two recorder models; a test adds them to a controller, runs
 * Update or sends the controller through Save and Load, then compares instances, recorded calls or
 * raw bytes. Saved records are spelled out byte by byte, so a change of the layout breaks these
 * tests even if Save and Load still agree with each other. The registry tests follow reference
 * counts and log lines instead. Controllers must let go of their instances before the models are
 * released, which TearDown does for the shared one.
 */
#include "EngineCore/HighLevel/AI/AIController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/AIRuntimeFixture.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

using Calls = std::vector<std::string>;

class AIControllerTest : public AIRuntimeFixture {
protected:
    void SetUp() override {
        AIRuntimeFixture::SetUp();
        mModel = NewRecorderModel("M");
        mModel->AddVariable(String("n"));
        mModel->AddVariable(String("sText"));
        mOther = NewRecorderModel("Other");
    }
    void TearDown() override {
        // Empty the controller first: it is a member, so it is destroyed only after TearDown, when
        // the models and the base fixture's runtime are already gone.
        mController.CopyFrom(nullptr);
        mModel->Release();
        mOther->Release();
        mManager->UnregisterAllModels();
        AIRuntimeFixture::TearDown();
    }
    static void SetNumber(AIModelInstance* instance, const char* name, float value) {
        AIVariable number;
        number.SetNumber(value);
        // Writes to the initial values of the instance, not to its running variables. The name
        // need not be declared by the model, which the 256 value test relies on.
        instance->GetInitialValues().Add(String(name), number);
    }

    AIModel* mModel = nullptr;
    AIModel* mOther = nullptr;
    AIController mController;
};

TEST_F(AIControllerTest, AddAndRemoveModels) {
    AIModelInstance* first = mController.AddModel(mModel);
    ASSERT_NE(first, nullptr);
    // No state is entered by adding a model; the index stays -1 until an update initializes the
    // instance.
    EXPECT_EQ(first->GetStateIndex(), -1);
    // A repeated model and a null model both give null and leave the count at 1.
    EXPECT_EQ(mController.AddModel(mModel), nullptr);
    EXPECT_EQ(mController.AddModel(nullptr), nullptr);
    EXPECT_EQ(mController.GetInstanceCount(), 1u);
    mController.AddModel(mOther);
    mController.RemoveModel(mModel);
    ASSERT_EQ(mController.GetInstanceCount(), 1u);
    EXPECT_EQ(mController.GetInstanceAt(0)->GetModel(), mOther);
    // Index 5 is past the single remaining instance and must be ignored; only the RemoveAt(0)
    // after it empties the controller.
    mController.RemoveAt(5);
    mController.RemoveAt(0);
    EXPECT_EQ(mController.GetInstanceCount(), 0u);
}

TEST_F(AIControllerTest, UpdateSkipsDisabledAndRunsAppendedInstances) {
    EXPECT_EQ(mController.Update(), 1) << "no instances";
    mController.AddModel(mModel)->SetEnabled(false);
    ai_runtime::SetHook([&](const std::string& call, int, const OVXX::AIVariable*) {
        // The count is 2 only while Third initializes. When Other runs its own onInit the count is
        // already 3, so the hook appends just once.
        if (call == "onInit" && mController.GetInstanceCount() == 2) {
            mController.AddModel(mOther);  // appended during the pass
        }
    });
    // Releases the reference this test got from creating Third; the instance in the controller
    // keeps the model alive for the update.
    mController.AddModel(NewRecorderModel("Third"))->GetModel()->Release();
    EXPECT_EQ(mController.Update(), 1);
    // Two pairs of calls: Third, then Other, which was appended in the middle of the pass and
    // still ran in it. The disabled M contributes none.
    EXPECT_EQ(ai_runtime::Calls(), (Calls{"onInit", "Idle.onEnter", "onInit", "Idle.onEnter"}));
    EXPECT_FALSE(mController.GetInstanceAt(0)->IsInitialized());
    EXPECT_TRUE(mController.GetInstanceAt(2)->IsInitialized());
}

TEST_F(AIControllerTest, CopyFromAndCollectResources) {
    SetNumber(mController.AddModel(mModel), "n", 4.0f);
    mController.AddModel(mOther);
    mController.Update();

    AIController copy;
    // An instance already in the target shows that CopyFrom replaces the contents: the result is M
    // and Other, not three entries.
    copy.AddModel(mOther);
    EXPECT_EQ(copy.CopyFrom(&mController), 1);
    ASSERT_EQ(copy.GetInstanceCount(), 2u);
    EXPECT_EQ(copy.GetInstanceAt(0)->GetModel(), mModel);
    // The source instance has been updated, yet its copy starts uninitialized. Models and initial
    // values are carried over, the running state is not.
    EXPECT_FALSE(copy.GetInstanceAt(0)->IsInitialized());
    EXPECT_EQ(copy.GetInstanceAt(0)->GetInitialValues().GetCount(), 1u);

    ResourceReferenceList list;
    EXPECT_TRUE(copy.CollectResources(Resource::kAllTypes, list, false));
    // The return value tells whether the list grew. Both models are in it from the call on the
    // copy, so the same models from another controller add nothing.
    EXPECT_FALSE(mController.CollectResources(AIModel::kType, list, false)) << "each model once";
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_STREQ(list[0].name.GetText(), "M");
    EXPECT_EQ(list[0].type, AIModel::kType);
    EXPECT_FALSE(copy.CollectResources(AIModel::kType, list, true)) << "flagged only";

    EXPECT_EQ(copy.CopyFrom(nullptr), 0);
    EXPECT_EQ(copy.GetInstanceCount(), 0u);
}

TEST_F(AIControllerTest, SavesTheGoldenRecord) {
    SetNumber(mController.AddModel(mModel), "n", 1.0f);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    ASSERT_TRUE(mController.Save(file));
    // Read in order: chunk size 0x16 = 22, version 3, one instance, name length 1 and "M",
    // instance chunk size 0x0B = 11, one value, name length 1 and "n", type 1, then 1.0f as 00 00
    // 80 3F. Sizes exclude their own four bytes, so the file has 4 + 22 = 26 bytes.
    const std::string expected(
        "\x16\x00\x00\x00\x03\x01\x01\x00\x00\x00M\x0B\x00\x00\x00\x01\x01\x00\x00\x00n\x01"
        "\x00\x00\x80\x3F",
        26);
    EXPECT_EQ(MemoryFileBytes(file), expected);
}

TEST_F(AIControllerTest, SaveRefusesMoreThan255Values) {
    AIModelInstance* instance = mController.AddModel(mModel);
    // The record keeps the number of values in one byte, so 255 is the most it can hold and 256 is
    // the first count to be refused.
    for (int i = 0; i < 256; ++i) {
        SetNumber(instance, ("v" + std::to_string(i)).c_str(), 1.0f);
    }
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    LogRecorder log;
    EXPECT_FALSE(mController.Save(file));
    // A refused save leaves no partial record behind, not even the chunk size.
    EXPECT_EQ(MemoryFileBytes(file), "");
    EXPECT_EQ(log.CountPrefix("Cannot save 256 initial values"), 1);
    for (u32 i = 0; i < instance->GetInitialValues().GetCount(); ++i) {
        instance->GetInitialValues().GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
}

TEST_F(AIControllerTest, RoundTripAndOlderVersions) {
    // Other goes in before M so that the load also proves the order of instances is kept.
    SetNumber(mController.AddModel(mOther), "n", 2.0f);
    SetNumber(mController.AddModel(mModel), "n", 5.0f);
    mController.Update();
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    ASSERT_TRUE(mController.Save(file));
    const std::string bytes = MemoryFileBytes(file);

    AIController loaded;
    File in;
    // The extra bytes stand for whatever follows the record in a larger file. Load must stop right
    // after its own chunk and leave them unread.
    ASSERT_TRUE(OpenMemoryFile(in, bytes + "tail"));
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.GetPosition(), bytes.size());
    ASSERT_EQ(loaded.GetInstanceCount(), 2u);
    EXPECT_EQ(loaded.GetInstanceAt(0)->GetModel(), mOther);
    EXPECT_EQ(loaded.GetInstanceAt(1)->GetModel(), mModel);
    EXPECT_FALSE(loaded.GetInstanceAt(1)->IsInitialized());
    ASSERT_EQ(loaded.GetInstanceAt(1)->GetInitialValues().GetCount(), 1u);
    EXPECT_EQ(loaded.GetInstanceAt(1)->GetInitialValues().GetValueAt(0).GetNumber(), 5.0f);

    // Version 1: names only.
    const std::string v1("\x0C\x00\x00\x00\x01\x02\x01\x00\x00\x00M\x01\x00\x00\x00X", 16);
    AIController old;
    File oldFile;
    ASSERT_TRUE(OpenMemoryFile(oldFile, v1));
    LogRecorder log;
    EXPECT_TRUE(old.Load(oldFile));
    ASSERT_EQ(old.GetInstanceCount(), 1u) << "X names no model";
    EXPECT_EQ(old.GetInstanceAt(0)->GetModel(), mModel);
    old.CopyFrom(nullptr);
    loaded.CopyFrom(nullptr);
}

TEST_F(AIControllerTest, LoadStopsAtUnknownOrRepeatedNamesAndReachesTheChunkEnd) {
    // Version 3, two instances of M; the first repeats "n", the second
    // names an undeclared variable; each chunk ends with a padding byte.
    const std::string entry("\x01\x00\x00\x00n\x01\x00\x00\x80\x3F", 10);
    const std::string unknown("\x01\x00\x00\x00q\x01\x00\x00\x80\x3F", 10);
    // 1 + 10 + 10 + 1 = 22 bytes. The count says 2, but the second "n" is a repeat, so reading of
    // values ends there and the rest is passed over by the chunk size.
    const std::string first = std::string("\x02", 1) + entry + entry + "Z";
    const std::string second = std::string("\x01", 1) + unknown + "Z";
    auto instance = [](const std::string& content) {
        std::string size(4, '\0');
        // Filling only the lowest byte of the little-endian size is enough while the content stays
        // below 256 bytes.
        size[0] = static_cast<char>(content.size());
        return std::string("\x01\x00\x00\x00M", 5) + size + content;
    };
    // Both instances name M, so the second one adds nothing, but its chunk still has to be stepped
    // over for the position to reach the end of the record.
    const std::string body = std::string("\x03\x02", 2) + instance(first) + instance(second);
    std::string record(4, '\0');
    record[0] = static_cast<char>(body.size());
    record += body;

    AIController loaded;
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, record));
    EXPECT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.GetPosition(), record.size());
    ASSERT_EQ(loaded.GetInstanceCount(), 1u) << "one instance per model";
    EXPECT_EQ(loaded.GetInstanceAt(0)->GetInitialValues().GetCount(), 1u);
    loaded.CopyFrom(nullptr);
}

TEST_F(AIControllerTest, HostileRecordsFail) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        // Instances expected to remain after Load, also when it fails: those read before the error
        // are kept.
        u32 instances;
    };
    // Two kinds of damage are told apart. Sizes or counts that exceed the available bytes fail the
    // load, as with a chunk of 0x40 = 64 bytes when two follow. A name that is not acceptable only
    // drops its instance, and the load succeeds with none.
    const std::vector<Case> cases = {
        {"empty", "", false, 0},
        {"chunk beyond the file", LiteralBytes("\x40\x00\x00\x00\x03\x01"), false, 0},
        {"count beyond the bytes", LiteralBytes("\x06\x00\x00\x00\x03\xFF\x00\x00\x00\x00"), false, 0},
        {"absolute name", LiteralBytes("\x0C\x00\x00\x00\x03\x01\x02\x00\x00\x00/M\x00\x00\x00\x00"), true, 0},
        {"dotted name", LiteralBytes("\x0E\x00\x00\x00\x03\x01\x04\x00\x00\x00../M\x00\x00\x00\x00"), true, 0},
        {"backslash", LiteralBytes("\x0D\x00\x00\x00\x03\x01\x03\x00\x00\x00\\\\M\x00\x00\x00\x00"), true, 0},
        {"NUL in name", LiteralBytes("\x0C\x00\x00\x00\x03\x01\x02\x00\x00\x00M\x00\x00\x00\x00\x00"), true, 0},
        {"instance chunk too long", LiteralBytes("\x0B\x00\x00\x00\x03\x01\x01\x00\x00\x00M\x09\x00\x00\x00"), false, 1},
    };
    for (const Case& c : cases) {
        AIController loaded;
        File in;
        ASSERT_TRUE(OpenMemoryFile(in, c.bytes));
        LogRecorder log;
        EXPECT_EQ(loaded.Load(in), c.ok) << c.what;
        EXPECT_EQ(loaded.GetInstanceCount(), c.instances) << c.what;
        EXPECT_LE(in.GetPosition(), c.bytes.size()) << c.what;
        // Dropped names have to leave a trace as well, so a log line is required even where Load
        // returns true.
        EXPECT_GE(log.Lines().size(), 1u) << c.what;
    }
}

TEST_F(AIControllerTest, ObjectsAndUsersOwnTheirControllers) {
    Object object;
    // An object has no controller until one is created, while a GamePlayer has one from the start.
    // Instances added through either controller report its owner.
    EXPECT_EQ(object.GetAIController(), nullptr);
    AIController* controller = object.CreateAIController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetObject(), &object);
    EXPECT_NE(object.GetControllerFlags() & Object::kControllerAI, 0u);
    EXPECT_EQ(controller->AddModel(mModel)->GetObject(), &object);

    GamePlayer user;
    ASSERT_NE(user.GetAIController(), nullptr);
    EXPECT_EQ(user.GetAIController()->AddModel(mModel)->GetUser(), &user);
}

// Adds nothing to the fixture; it gives the registry tests a suite name of their own.
class AIModelRegistration : public AIControllerTest {};

TEST_F(AIModelRegistration, LoadRegistersWithTheCurrentGameAndReloadAgain) {
    std::filesystem::create_directories(mDir.Path() / "Resources/AIModels");
    ASSERT_TRUE(mModel->Save());
    LogRecorder log;
    // A second model object with the same name, filled from the file mModel has just written.
    // mModel itself is never registered in this test.
    AIModel* loaded = static_cast<AIModel*>(AIModel::Create());
    loaded->SetName(String("M"));
    ASSERT_TRUE(loaded->Load());
    EXPECT_TRUE(mManager->IsModelRegistered(loaded));
    EXPECT_EQ(log.Count("Registered AIModel 'M'"), 1);

    // Reload passes through the registry again: one removal, then a second registration of the
    // same object.
    ASSERT_TRUE(loaded->Reload());
    EXPECT_EQ(log.Count("Unregistered AIModel 'M'"), 1);
    EXPECT_EQ(log.Count("Registered AIModel 'M'"), 2);
    EXPECT_TRUE(mManager->IsModelRegistered(loaded));

    // Registration holds a reference, so it is given back before the test releases its own.
    mManager->UnregisterModel(loaded);
    loaded->Release();
}

TEST_F(AIModelRegistration, RegisterAndUnregister) {
    LogRecorder log;
    // Later counts are relative to this one. Registering adds exactly one reference, a refused
    // repeat adds none, and unregistering takes the one away.
    const i32 references = mModel->GetRefCount();
    EXPECT_TRUE(mManager->RegisterModel(mModel));
    EXPECT_EQ(log.Count("Registered AIModel 'M'"), 1);
    EXPECT_EQ(mModel->GetRefCount(), references + 1);
    EXPECT_FALSE(mManager->RegisterModel(mModel));
    EXPECT_EQ(log.Count("Failed registering AIModel 'M'"), 1);
    EXPECT_EQ(mModel->GetRefCount(), references + 1);

    // This model does not come from NewRecorderModel, and the manager refuses it without keeping a
    // reference.
    AIModel* plain = NewModel("NotCompiled");
    EXPECT_FALSE(mManager->RegisterModel(plain));
    EXPECT_EQ(log.Count("Failed registering AIModel 'NotCompiled'"), 1);
    EXPECT_EQ(plain->GetRefCount(), 1);

    log.Clear();
    mManager->UnregisterModel(plain);
    EXPECT_TRUE(log.Lines().empty()) << "absent: nothing logged";
    plain->Release();

    EXPECT_TRUE(mManager->RegisterModel(mOther));
    EXPECT_TRUE(mManager->IsModelRegistered(mModel));
    mManager->UnregisterModel(mModel);
    EXPECT_EQ(log.Count("Unregistered AIModel 'M'"), 1);
    EXPECT_EQ(mModel->GetRefCount(), references);
    EXPECT_FALSE(mManager->IsModelRegistered(mModel));
    EXPECT_TRUE(mManager->IsModelRegistered(mOther));
    mManager->UnregisterAllModels();
    EXPECT_FALSE(mManager->IsModelRegistered(mOther));
    EXPECT_EQ(log.Count("Unregistered AIModel 'Other'"), 1);
    // Removing all logs a line for each model still registered, here only Other, and one closing
    // line.
    EXPECT_EQ(log.Count("Unregistered all AIModels"), 1);
    EXPECT_EQ(mManager->GetRegisteredModelCount(), 0u);
}

}  // namespace
