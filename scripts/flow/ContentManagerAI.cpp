/*
 * Reads the application's content settings from an XML resource through peltoContent and then
 * tells the user's menu models that they are ready. A second, separate path answers a load request
 * by sending an event back to the model and handler named in it. Both requests are finished within
 * the handler call, and idle is the model's only state.
 */
#include "flow/ContentManagerAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::S;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Building a std::string from a null pointer is undefined, so a value without text becomes an
// empty string.
std::string Text(const AIVariable& value) {
    const char* text = value.ToString();
    return text != nullptr ? text : "";
}

}  // namespace

const OVXX::StateDescriptor* ContentManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<ContentManagerAI, &ContentManagerAI::idle_onEnter>,
         &OVXX::Thunk<ContentManagerAI, &ContentManagerAI::idle_onLoop>,
         &OVXX::Thunk<ContentManagerAI, &ContentManagerAI::idle_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ContentManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onLoadContent", &OVXX::Thunk<ContentManagerAI, &ContentManagerAI::onLoadContent>},
        {"onLoadContentSettings", &OVXX::Thunk<ContentManagerAI, &ContentManagerAI::onLoadContentSettings>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ContentManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"sAIModelName", 2}, {"sHandlerName", 2}, {"xPackagesXML", 7}, {"tModelListTest", 4}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ContentManagerAI)

int ContentManagerAI::idle_onEnter() {
    return 0;
}

int ContentManagerAI::idle_onLoop() {
    return 0;
}

int ContentManagerAI::idle_onLeave() {
    return 0;
}

// (sAIModel, sHandler)
int ContentManagerAI::onLoadContent(int argumentCount, const AIVariable* arguments) {
    // The two names are the reply address; they must be stored before finishContentLoad, which
    // reads them back from the variables.
    SetVariable(S("sAIModelName"), Arg(argumentCount, arguments, 0));
    SetVariable(S("sHandlerName"), Arg(argumentCount, arguments, 1));
    finishContentLoad();
    return 0;
}

int ContentManagerAI::onLoadContentSettings(int, const AIVariable*) {
    // The order matters: initialise, read the resource, and only then send the events, so that the
    // menus do not act on settings not yet read.
    peltoContent::initContentSettings();
    readContentSettingsResource();
    OVXX::log.message(S("[CONTENT] DLC Correctly loaded, change menu."));
    user.sendEvent(GetLinkedUser(), S("DownloadableContentAI"), S("onInitDLCMenu"));
    user.sendEvent(GetLinkedUser(), S("StartMenuAI"), S("onContentSettingsLoaded"));
    return 0;
}

void ContentManagerAI::readContentSettingsResource() {
    const std::string name = Text(application.getName());
    const std::string dataModel = "PKG_Data_" + name + "XML";
    // For an application named Demo this looks for PKG_Data_DemoXML and below for
    // ContentSettingsDemo. If the data model is not referenced, the method returns early and
    // finalizeContentSettings is not called either.
    if (!application.isModelReferenced(S(dataModel.c_str())).IsTrue()) {
        return;
    }
    const std::string resource = "ContentSettings" + name;
    if (xml.createFromResource(GetVariable(S("xPackagesXML")), S(resource.c_str())).IsTrue()) {
        OVXX::log.message(S("[CONTENT] Load content settings "), S(resource.c_str()));
        // Passes the names of this model and its variable, not the XML itself, so both strings
        // must follow any renaming, and the variable must be filled first.
        peltoContent::loadLogicalPackageXML(S("ContentManagerAI"), S("xPackagesXML"));
    } else {
        OVXX::log.warning(S("[CONTENT] Problem loading package xml "), S(resource.c_str()), S(". Resource not found."));
    }
    // Reached both when the resource was loaded and when it was not found.
    peltoContent::finalizeContentSettings();
}

// Depends on onLoadContent having stored both names; the event goes to the linked user, like the
// menu events.
void ContentManagerAI::finishContentLoad() {
    SendStateChange(S("idle"));
    user.sendEvent(GetLinkedUser(), GetVariable(S("sAIModelName")), GetVariable(S("sHandlerName")));
}
