#pragma once

// XMLTemplateSource: a shared XML text that documents are built from and
// hold one reference to. The template resource implements it one layer up,
// in the kernel, which also installs the lookup from a resource; with no
// lookup installed no resource is a template.

#include "EngineCore/LowLevel/Core/Text/String.h"

class Resource;

class XMLTemplateSource {
public:
    // The source the resource is, or null.
    using ResourceLookup = XMLTemplateSource* (*)(Resource* resource);

    virtual const String& GetTemplateText() const = 0;
    virtual void HoldTemplate() = 0;
    virtual void ReleaseTemplate() = 0;

    static void SetResourceLookup(ResourceLookup lookup);
    // Null for a null resource, one of another type, or no lookup.
    static XMLTemplateSource* FromResource(Resource* resource);

protected:
    ~XMLTemplateSource() = default;
};
