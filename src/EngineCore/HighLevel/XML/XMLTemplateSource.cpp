/*
 * Keeps one process-wide lookup function and uses it to find the template source behind a
 * resource.
 */
#include "EngineCore/HighLevel/XML/XMLTemplateSource.h"

namespace {

constinit XMLTemplateSource::ResourceLookup gLookup = nullptr;

}  // namespace

void XMLTemplateSource::SetResourceLookup(ResourceLookup lookup) {
    gLookup = lookup;
}

XMLTemplateSource* XMLTemplateSource::FromResource(Resource* resource) {
    return resource != nullptr && gLookup != nullptr ? gLookup(resource) : nullptr;
}
