/*
 * Fills an XML document from a text, a file or a template resource, and manages the template
 * reference it may hold. Load, a non-empty ParseFile and an accepted CreateFromTemplate all end in
 * Parse, which drops the old tree, sets the progress total and runs the base class parser. A parse
 * that fails leaves the document empty. Clearing the tree never touches the template reference;
 * only DropTemplate, a newly accepted template or destruction releases it.
 */
#include "EngineCore/HighLevel/XML/XMLObject.h"

#include <atomic>
#include <cstring>

#include "EngineCore/HighLevel/XML/XMLTemplateSource.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

XMLObject::XMLObject() = default;

XMLObject::~XMLObject() {
    Clear();
    DropTemplate();
}

u32 XMLObject::GetTransferSerial() {
    static std::atomic<u32> sNext{0};
    while (mTransferSerial == 0) {
        mTransferSerial = ++sNext;  // 0 is skipped when the counter wraps
    }
    return mTransferSerial;
}

void XMLObject::DropTemplate() {
    if (mTemplate != nullptr) {
        mTemplate->ReleaseTemplate();
        mTemplate = nullptr;
    }
}

void XMLObject::Clear() {
    XMLDocument::Clear();
}

bool XMLObject::Parse(const char* text) {
    if (text == nullptr || text[0] == 0) {
        return false;
    }
    Clear();
    const u64 length = std::strlen(text);
    // The total is signed, so a longer text is reported as 0x7FFFFFFF.
    mTotal = length > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(length);
    NotifyProgress();
    if (XMLDocument::Parse(text, nullptr) == nullptr) {
        Clear();
        return false;
    }
    return true;
}

bool XMLObject::ParseFile(File& file) {
    const Buffer& buffer = file.GetBuffer();
    if (buffer.GetSize() == 0) {
        Clear();
        return true;
    }
    String text;
    text.AppendBytes(buffer.GetSize(), buffer.GetData());
    return Parse(text.GetText());
}

bool XMLObject::Load(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Runs before the file is opened, so a path that cannot be opened still empties the document.
    Clear();
    File file;
    if (!file.OpenForRead(path, 0, nullptr, 1, 0, 0)) {
        return false;
    }
    // Unlike ParseFile, an empty file counts as a failure here.
    if (file.GetSize() == 0) {
        file.Close();
        return false;
    }
    const u32 size = file.GetSize();
    mTotal = size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(size);
    NotifyProgress();
    String text;
    text.AppendBytes(file.GetBuffer().GetSize(), file.GetBuffer().GetData());
    file.Close();
    return Parse(text.GetText());
}

bool XMLObject::CreateFromTemplate(Resource* resource) {
    // A refused resource therefore loses the tree but keeps the held template.
    Clear();
    XMLTemplateSource* source = XMLTemplateSource::FromResource(resource);
    if (source == nullptr) {
        return false;
    }
    // Reference the new one before dropping the old: they may be the same.
    source->HoldTemplate();
    if (mTemplate != nullptr) {
        mTemplate->ReleaseTemplate();
    }
    mTemplate = source;
    // If this parse fails, the new template stays held.
    return Parse(source->GetTemplateText().GetText());
}

bool XMLObject::CopyFrom(const XMLObject& other) {
    if (&other == this) {
        return true;
    }
    return mRoot.CopyFrom(&other.mRoot);
}
