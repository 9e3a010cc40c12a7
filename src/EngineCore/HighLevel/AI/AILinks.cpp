/*
 * Holds the installed XML link in one shared pointer, null until Set; replacing it deletes
 * nothing.
 */
#include "EngineCore/HighLevel/AI/AILinks.h"

namespace {
AIXMLLink* gXMLLink = nullptr;
}  // namespace

void AIXMLLink::Set(AIXMLLink* link) {
    gXMLLink = link;
}

AIXMLLink* AIXMLLink::Get() {
    return gXMLLink;
}
