/*
 * Creates, copies, parses and serialises the XML documents that scripts hold, and builds them from
 * template resources. Parsing and building from a template first clear the nodes and drop the
 * template link, so a failure cannot leave the former contents behind. Null documents are accepted
 * and count as nothing to do or as failure.
 */
#include "EngineCore/HighLevel/AI/AIXMLDocumentLink.h"

#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// The template resource a document was built from, or null.
XMLTemplate* TemplateOf(const XMLObject* document) {
    return document != nullptr ? dynamic_cast<XMLTemplate*>(document->GetTemplate()) : nullptr;
}

}  // namespace

XMLObject* AIXMLDocumentLink::NewDocument() {
    return MEM_NEW(kMemoryTagXML, XMLObject);
}

void AIXMLDocumentLink::DeleteDocument(XMLObject* document) {
    if (document != nullptr) {
        MEM_DELETE(document);
    }
}

void AIXMLDocumentLink::CopyDocument(XMLObject* to, const XMLObject* from) {
    if (to == nullptr || from == nullptr || to == from) {
        return;
    }
    // A source with a template is copied by building from that same template; CopyFrom below
    // serves sources without one and builds that fail.
    if (XMLTemplate* source = TemplateOf(from); source != nullptr && to->CreateFromTemplate(source)) {
        return;
    }
    to->Clear();
    to->DropTemplate();
    to->CopyFrom(*from);
}

bool AIXMLDocumentLink::GetTemplateName(const XMLObject* document, String* name) {
    const XMLTemplate* source = TemplateOf(document);
    // An unnamed template counts as none, and name stays untouched on each false return.
    if (source == nullptr || name == nullptr || source->GetName().IsEmpty()) {
        return false;
    }
    name->Set(source->GetName());
    return true;
}

bool AIXMLDocumentLink::ToText(const XMLObject* document, String* text) {
    return document != nullptr && text != nullptr && document->ToString(*text);
}

bool AIXMLDocumentLink::Parse(XMLObject* document, const char* text) {
    if (document == nullptr) {
        return false;
    }
    document->Clear();
    document->DropTemplate();
    return document->Parse(text);
}

bool AIXMLDocumentLink::CreateFromTemplate(XMLObject* document, const String& name) {
    if (document == nullptr) {
        return false;
    }
    document->Clear();
    document->DropTemplate();
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* resource = factory != nullptr ? factory->GetResource(XMLTemplate::kType, name) : nullptr;
    if (resource == nullptr) {
        return false;
    }
    // The document holds its own reference.
    const bool built = document->CreateFromTemplate(resource);
    // The reference from GetResource is given back whether or not the build worked.
    resource->Release();
    if (!built) {
        // Leaves the same empty state as a name that was not found.
        document->Clear();
        document->DropTemplate();
    }
    return built;
}

void AIXMLDocumentLink::AddElementIfEmpty(XMLObject* document, const char* name) {
    // Existing content is left alone.
    if (document != nullptr && name != nullptr && document->IsEmpty()) {
        document->GetDocumentNode()->AddChild(name, nullptr);
    }
}
