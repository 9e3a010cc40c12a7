// What the kernel installs for the layers below it: the file layer's hooks
// and the lookup from a resource to an XML template.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/HighLevel/XML/XMLTemplateSource.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "support/TestResources.h"

namespace {

TEST(KernelLinks, FileHooksFollowTheKernel) {
    Kernel* kernel = Kernel::GetInstance();
    // Folders are served before Init: hosts set them first.
    kernel->SetRootFolder("root");
    kernel->SetSecondRootFolder("second/");
    kernel->SetClientKind(3);
    EXPECT_STREQ(FileHooks::RootFolder().GetText(), "root/");
    EXPECT_STREQ(FileHooks::SecondRootFolder().GetText(), "second/");
    EXPECT_EQ(FileHooks::PluginClientKind(), 3);
    // The folders already answer here, but the file manager comes with Init and goes with
    // Shutdown, so a caller of this hook must expect null outside a run.
    EXPECT_EQ(FileHooks::GetFileManager(), nullptr);

    ASSERT_TRUE(kernel->Init(0));
    EXPECT_EQ(FileHooks::StartMode(), 0);
    EXPECT_NE(FileHooks::GetFileManager(), nullptr);
    EXPECT_EQ(FileHooks::GetFileManager(), kernel->GetFileManager());
    kernel->Shutdown();
    EXPECT_EQ(FileHooks::GetFileManager(), nullptr);

    // The kernel is one object for the whole process, so these settings are put back by hand
    // before another test meets them.
    kernel->SetRootFolder("");
    kernel->SetSecondRootFolder("");
    kernel->SetClientKind(0);
    ASSERT_TRUE(kernel->Init(1));
    kernel->Shutdown();
    EXPECT_EQ(FileHooks::StartMode(), 1);
}

TEST(KernelLinks, OnlyTemplateResourcesBecomeTemplateSources) {
    XMLTemplate resource;
    resource.SetText(String("<menu/>"));
    test_resources::TestResource other;
    // The cast may move the pointer to the template part of the object, so the lookup has to
    // return that address, not the resource's own.
    EXPECT_EQ(XMLTemplateSource::FromResource(&resource), static_cast<XMLTemplateSource*>(&resource));
    EXPECT_EQ(XMLTemplateSource::FromResource(&other), nullptr);
    EXPECT_EQ(XMLTemplateSource::FromResource(nullptr), nullptr);

    // Without the kernel's lookup no resource is a template.
    XMLTemplateSource::SetResourceLookup(nullptr);
    XMLObject document;
    EXPECT_FALSE(document.CreateFromTemplate(&resource));
    EXPECT_EQ(document.GetTemplate(), nullptr);
    // The lookup is static, so it has to be back before the call below and for the tests that
    // follow.
    XMLTemplateSource::SetResourceLookup(&XMLTemplate::FromResource);

    ASSERT_TRUE(document.CreateFromTemplate(&resource));
    EXPECT_EQ(document.GetTemplate(), static_cast<XMLTemplateSource*>(&resource));
    // One reference is the resource's own and one is the document's. The document is declared
    // later, so it is destroyed first, while the resource it refers to still exists.
    EXPECT_EQ(resource.GetRefCount(), 2);
    EXPECT_STREQ(document.GetDocumentElement()->GetName().GetText(), "menu");
}

}  // namespace
