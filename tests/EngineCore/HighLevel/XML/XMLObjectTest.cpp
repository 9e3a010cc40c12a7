/*
 * Checks a text resource holding XML and the document objects built from it. The fixture registers
 * the template class with the resource factory before a test and takes it out afterwards;
 * LoadTemplate then yields a counted reference that the test must release. Objects made from a
 * template hold a reference of their own until they take another template or are destroyed. The
 * last tests parse strings and files directly and need no factory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/LogRecorder.h"
#include "support/TestResources.h"

namespace {

using test_resources::ResourceFixture;
using test_resources::TestResource;

std::string RootName(const XMLObject& object) {
    const XMLNode* element = object.GetDocumentElement();
    return element != nullptr ? element->GetName().GetText() : std::string();
}

class XMLTemplateTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // Registration comes after the base setup and is undone before the base teardown; the
        // factory needs it to make an XMLTemplate from its type.
        ResourceFactory::RegisterClass(XMLTemplate::kType, &XMLTemplate::Create);
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(XMLTemplate::kType, nullptr);
        ResourceFixture::TearDown();
    }

    XMLTemplate* LoadTemplate(const char* name) {
        Resource* resource = mFactory.LoadResource(XMLTemplate::kType, String(name));
        // A failure is recorded without leaving the function, so null can come back; callers check
        // for it before use.
        EXPECT_NE(resource, nullptr);
        EXPECT_EQ(resource != nullptr ? resource->GetType() : 0, XMLTemplate::kType);
        return static_cast<XMLTemplate*>(resource);
    }
};

TEST_F(XMLTemplateTest, LoadReadsTheNamesFolderBeforeResources) {
    WriteResource("XML/menu.xml", "<menu a=\"1\"/>");
    // A folder in the name leads to that folder's own Resources/XML: ui/panel is read from
    // ui/Resources/XML/panel.xml.
    WriteFile("ui/Resources/XML/panel.xml", "<panel/>");

    XMLTemplate* menu = LoadTemplate("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetText().GetText(), "<menu a=\"1\"/>");
    EXPECT_TRUE(menu->HasFlag(Resource::kFlagSavable));

    XMLTemplate* panel = LoadTemplate("ui/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->GetText().GetText(), "<panel/>");
    menu->Release();
    panel->Release();
}

TEST_F(XMLTemplateTest, MissingFileLoadsEmptyAndReloadClearsStaleText) {
    // A missing file still gives a usable template with empty text, and Reload reports success
    // while wiping the text set by hand.
    XMLTemplate* missing = LoadTemplate("absent");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->GetText().IsEmpty());

    missing->SetText(String("<old/>"));
    EXPECT_TRUE(missing->Reload());
    EXPECT_TRUE(missing->GetText().IsEmpty());
    missing->Release();
}

TEST_F(XMLTemplateTest, SaveWritesPlainTextWhereALoadReadsIt) {
    // Saved where a load of the same name reads: the name's folder first.
    std::filesystem::create_directories(mDir.Path() / "ui/Resources/XML");
    Resource* resource = mFactory.NewResource(XMLTemplate::kType, String("ui/saved"));
    ASSERT_NE(resource, nullptr);
    auto* saved = static_cast<XMLTemplate*>(resource);
    saved->SetText(String("<s>t</s>"));
    ASSERT_TRUE(saved->Save());
    EXPECT_EQ(TempDir::Read(mDir.File("ui/Resources/XML/saved.xml")), "<s>t</s>");
    // The text in memory is emptied first, so what Reload brings back has to come from the file.
    saved->SetText(String());
    EXPECT_TRUE(saved->Reload());
    EXPECT_STREQ(saved->GetText().GetText(), "<s>t</s>");

    // Round trip through a name without folder.
    saved->Release();
    std::filesystem::create_directories(mDir.Path() / "Resources/XML");
    Resource* plain = mFactory.NewResource(XMLTemplate::kType, String("plain"));
    ASSERT_NE(plain, nullptr);
    static_cast<XMLTemplate*>(plain)->SetText(String("<p/>"));
    ASSERT_TRUE(plain->Save());
    EXPECT_TRUE(plain->Reload());
    EXPECT_STREQ(static_cast<XMLTemplate*>(plain)->GetText().GetText(), "<p/>");
    plain->Release();
}

TEST_F(XMLTemplateTest, SaveAndLoadRefuseBadNames) {
    LogRecorder log;
    XMLTemplate unnamed;
    EXPECT_FALSE(unnamed.Save());
    EXPECT_TRUE(log.Contains("Could not save XMLTemplate ''"));

    XMLTemplate unsafe;
    unsafe.SetName(String("../escape"));
    unsafe.SetText(String("<x/>"));
    EXPECT_FALSE(unsafe.Save());
    EXPECT_TRUE(log.Contains("Could not save XMLTemplate '../escape'"));
    EXPECT_FALSE(unsafe.Load());
    // A file written outside the folder would read as <x/>; the empty result shows that the
    // refused save left none.
    EXPECT_EQ(TempDir::Read((mDir.Path().parent_path() / "escape.xml").string()), "");

    XMLTemplate locked;
    locked.SetName(String("locked"));
    locked.ClearFlag(Resource::kFlagSavable);
    EXPECT_FALSE(locked.Save());
}

TEST_F(XMLTemplateTest, ObjectsFromOneTemplateHoldAndReleaseReferences) {
    WriteResource("XML/shared.xml", "<shared><c/></shared>");
    XMLTemplate* shared = LoadTemplate("shared");
    ASSERT_NE(shared, nullptr);
    shared->AddRef();  // keeps it alive to watch the count
    // The test itself holds two references here, the one from LoadTemplate and the extra one,
    // which is why two releases end it.
    const i32 base = shared->GetRefCount();
    {
        XMLObject first;
        XMLObject second;
        ASSERT_TRUE(first.CreateFromTemplate(shared));
        ASSERT_TRUE(second.CreateFromTemplate(shared));
        EXPECT_EQ(shared->GetRefCount(), base + 2);
        EXPECT_EQ(first.GetTemplate(), shared);
        EXPECT_EQ(RootName(second), "shared");

        // Rebuilding from the template it already holds keeps one reference.
        ASSERT_TRUE(first.CreateFromTemplate(shared));
        EXPECT_EQ(shared->GetRefCount(), base + 2);

        XMLObject copy;
        // The copy takes the content but not the template, so the count stays at the two objects
        // built from it.
        ASSERT_TRUE(copy.CopyFrom(first));
        EXPECT_EQ(copy.GetTemplate(), nullptr);
        EXPECT_EQ(RootName(copy), "shared");
        EXPECT_EQ(copy.GetDocumentElement()->GetChildCount(), 1u);
        EXPECT_EQ(shared->GetRefCount(), base + 2);
    }
    EXPECT_EQ(shared->GetRefCount(), base);
    shared->Release();
    shared->Release();
}

TEST_F(XMLTemplateTest, CreateFromTemplateRefusals) {
    WriteResource("XML/held.xml", "<held/>");
    XMLTemplate* held = LoadTemplate("held");
    ASSERT_NE(held, nullptr);
    XMLTemplate* empty = LoadTemplate("nothing");
    ASSERT_NE(empty, nullptr);

    XMLObject object;
    ASSERT_TRUE(object.CreateFromTemplate(held));
    const i32 count = held->GetRefCount();

    TestResource other;
    // A resource of another type is refused and the content is cleared, yet the held template and
    // its reference stay.
    EXPECT_FALSE(object.CreateFromTemplate(&other));
    EXPECT_TRUE(object.IsEmpty());
    EXPECT_EQ(object.GetTemplate(), held);
    EXPECT_EQ(held->GetRefCount(), count);

    EXPECT_FALSE(object.CreateFromTemplate(nullptr));
    EXPECT_EQ(object.GetTemplate(), held);

    // An empty template is taken but yields no content.
    EXPECT_FALSE(object.CreateFromTemplate(empty));
    EXPECT_EQ(object.GetTemplate(), empty);
    // The switch to the empty template gives up the reference to held, although the call itself
    // returned false.
    EXPECT_EQ(held->GetRefCount(), count - 1);
    held->Release();
    // object still refers to this template and gives up its reference when it is destroyed at the
    // end of the test.
    empty->Release();
}

TEST(XMLObjectTest, ParseKeepsContentOnRefusalAndClearsOnError) {
    XMLObject object;
    EXPECT_FALSE(object.Parse(nullptr));
    EXPECT_TRUE(object.IsEmpty());
    ASSERT_TRUE(object.Parse("<a><b/></a>"));
    // The total is the text length in bytes: 3 for <a>, 4 for <b/> and 4 for </a>.
    EXPECT_EQ(object.GetTotal(), 11);
    EXPECT_EQ(object.GetCurrent(), object.GetTotal());

    // An empty text is turned away before the old content is touched; a text that fails during
    // parsing, like the next one, costs the old content.
    EXPECT_FALSE(object.Parse(""));
    EXPECT_EQ(RootName(object), "a");

    EXPECT_FALSE(object.Parse("<a><b></a>"));
    EXPECT_TRUE(object.IsEmpty());
    EXPECT_TRUE(object.HasError());
    EXPECT_FALSE(object.GetErrorText().IsEmpty());

    object.SetReceiveStatus(-1);
    EXPECT_EQ(object.GetReceiveStatus(), -1);
    // The object is its own document: both getters return its address.
    EXPECT_EQ(object.GetSelf(), &object);
    EXPECT_EQ(object.GetDocument(), &object);
}

TEST(XMLObjectTest, LoadAndParseFile) {
    TempDir dir;
    const std::string good = dir.Write("good.xml", "<g x=\"1\"/>");
    const std::string empty = dir.Write("empty.xml", "");
    const std::string bad = dir.Write("bad.xml", "<g");

    XMLObject object;
    EXPECT_FALSE(object.Load(nullptr));
    ASSERT_TRUE(object.Load(good.c_str()));
    EXPECT_EQ(RootName(object), "g");
    EXPECT_EQ(object.GetCurrent(), object.GetTotal());

    // Load reports an empty file as a failure, while ParseFile at the end of this test accepts a
    // File without data.
    EXPECT_FALSE(object.Load(empty.c_str()));
    EXPECT_TRUE(object.IsEmpty());
    EXPECT_FALSE(object.Load(dir.File("absent.xml").c_str()));
    EXPECT_FALSE(object.Load(bad.c_str()));
    EXPECT_TRUE(object.IsEmpty());

    File file;
    ASSERT_TRUE(file.OpenForRead(good.c_str(), 0, nullptr, 1, 0, 0));
    ASSERT_TRUE(object.ParseFile(file));
    EXPECT_EQ(RootName(object), "g");
    file.Close();

    // A file with no data clears the document and succeeds.
    File blank;
    EXPECT_TRUE(object.ParseFile(blank));
    EXPECT_TRUE(object.IsEmpty());
}

}  // namespace
