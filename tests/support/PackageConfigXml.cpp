#include "support/PackageConfigXml.h"

namespace package_config_xml {
namespace {

std::string NamedList(const char* list, const char* item, const std::vector<std::string>& names) {
    if (names.empty()) {
        return "";
    }
    std::string text = std::string("<") + list + ">";
    for (const std::string& name : names) {
        text += std::string("<") + item + " Name=\"" + name + "\"/>";
    }
    return text + "</" + list + ">";
}

std::string Body(const Content& content) {
    std::string text =
        NamedList("ModelsList", "Model", content.models) + NamedList("ScenesList", "Scene", content.scenes);
    if (!content.environment.empty()) {
        text += "<Environment>" + content.environment + "</Environment>";
    }
    return text + NamedList("PackageList", "Package", content.packages);
}

std::string Indexed(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

}  // namespace

std::string EnvVar(const std::string& name, const char* type, const std::string& init) {
    std::string text = "<EnvVar Name=\"" + name + "\"";
    if (type != nullptr) {
        text += std::string(" Type=\"") + type + "\"";
    }
    return text + " Init=\"" + init + "\"/>";
}

std::string Game(const std::string& name, const std::vector<std::string>* mainAIs, const Content& content) {
    std::string text = "<Game Name=\"" + name + "\">";
    if (mainAIs != nullptr) {
        text += mainAIs->empty() ? "<MainAIs/>" : NamedList("MainAIs", "AIModel", *mainAIs);
    }
    return text + Body(content) + "</Game>";
}

std::string Game(const std::string& name, const std::vector<std::string>& mainAIs, const Content& content) {
    return Game(name, &mainAIs, content);
}

std::string Package(const std::string& name, const Content& content) {
    return "<Package Name=\"" + name + "\">" + Body(content) + "</Package>";
}

std::string Document(const std::string& games, const std::vector<std::string>& packages, bool withPackages) {
    std::string text = "<Config><Games>" + games + "</Games>";
    if (withPackages) {
        text += "<Packages>";
        for (const std::string& package : packages) {
            text += package;
        }
        text += "</Packages>";
    }
    return text + "</Config>";
}

std::string Wide(const std::string& game, int count) {
    Content top;
    std::vector<std::string> packages;
    for (int i = 0; i < count; ++i) {
        top.packages.push_back(Indexed("P", i));
        packages.push_back(Package(Indexed("P", i), Content{{Indexed("M", i)}}));
    }
    return Document(Game(game, {"MainAI"}, top), packages);
}

std::string Deep(const std::string& game, int depth) {
    std::vector<std::string> packages;
    for (int i = 0; i < depth; ++i) {
        Content content{{Indexed("M", i)}};
        if (i + 1 < depth) {
            content.packages.push_back(Indexed("P", i + 1));
        }
        packages.push_back(Package(Indexed("P", i), content));
    }
    return Document(Game(game, {"MainAI"}, Content{{}, {"P0"}}), packages);
}

std::string Cyclic(const std::string& game, int length) {
    std::vector<std::string> packages;
    for (int i = 0; i < length; ++i) {
        packages.push_back(Package(Indexed("P", i), Content{{Indexed("M", i)}, {Indexed("P", (i + 1) % length)}}));
    }
    return Document(Game(game, {"MainAI"}, Content{{}, {"P0"}}), packages);
}

std::string Duplicated(const std::string& game) {
    return Document(Game(game, {"MainAI"}, Content{{}, {"P", "P"}}),
                    {Package("P", Content{{"A"}}), Package("P", Content{{"B"}})});
}

}  // namespace package_config_xml
