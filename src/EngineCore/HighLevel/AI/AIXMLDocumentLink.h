#pragma once

// AIXMLDocumentLink: the script runtime's XML documents are XMLObjects, and
// their templates are the kernel's template resources (type 6). The kernel
// installs one at start-up.

#include "EngineCore/HighLevel/AI/AILinks.h"

class AIXMLDocumentLink : public AIXMLLink {
public:
    XMLObject* NewDocument() override;
    void DeleteDocument(XMLObject* document) override;
    void CopyDocument(XMLObject* to, const XMLObject* from) override;
    bool GetTemplateName(const XMLObject* document, String* name) override;
    bool ToText(const XMLObject* document, String* text) override;
    bool Parse(XMLObject* document, const char* text) override;
    bool CreateFromTemplate(XMLObject* document, const String& name) override;
    void AddElementIfEmpty(XMLObject* document, const char* name) override;
};
