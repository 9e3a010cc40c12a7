#pragma once

// XMLTemplate: resource holding one XML text read from the application's
// resources. The file is plain XML with no resource header. XML documents
// built from it hold it through XMLTemplateSource.

#include "EngineCore/HighLevel/XML/XMLTemplateSource.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class XMLTemplate : public Resource, public XMLTemplateSource {
public:
    static constexpr i32 kType = 6;

    XMLTemplate();
    ~XMLTemplate() override;

    // Factory entry for the type; null when out of memory.
    static Resource* Create();
    // The resource as a template source when it is of this type, else null.
    static XMLTemplateSource* FromResource(Resource* resource);

    void Release() override { DropReference(); }
    // True also when the file is missing: the text then stays empty.
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    const String& GetText() const { return mText; }
    void SetText(const String& text);

    const String& GetTemplateText() const override { return mText; }
    void HoldTemplate() override { AddRef(); }
    void ReleaseTemplate() override { Release(); }

private:
    String mText;
};
