#pragma once

// XMLObject: the XML document passed around the engine. It may hold one
// reference to the template its content was built from.

#include "EngineCore/HighLevel/XML/XMLDocument.h"

class File;
class Resource;
class XMLTemplateSource;

class XMLObject : public XMLDocument {
public:
    XMLObject();
    ~XMLObject() override;

    XMLDocument* GetDocument() { return this; }
    XMLObject* GetSelf() { return this; }
    XMLTemplateSource* GetTemplate() const { return mTemplate; }
    i8 GetReceiveStatus() const { return mReceiveStatus; }
    void SetReceiveStatus(i8 status) { mReceiveStatus = status; }
    // A number unique to this document in the process, given on first use:
    // an address can be reused by a later document, this number cannot.
    u32 GetTransferSerial();

    // Removes every node under the document node.
    void Clear();
    bool IsEmpty() const { return mRoot.GetChildCount() == 0; }

    // A null or empty text is refused and keeps the content.
    bool Parse(const char* text);
    // An empty file clears the document and succeeds.
    bool ParseFile(File& file);
    bool Load(const char* path);
    // Refuses anything but a template resource; the held template changes
    // only when the new one is accepted.
    bool CreateFromTemplate(Resource* resource);
    // Deep copy of the other's tree; the template is not carried.
    bool CopyFrom(const XMLObject& other);
    // Lets go of the template the content was built from; the content stays.
    void DropTemplate();

private:
    XMLTemplateSource* mTemplate = nullptr;
    i8 mReceiveStatus = 0;
    u32 mTransferSerial = 0;
};
