#pragma once

// PackageConfigXml: package configuration documents as XML text, for the
// content loader's tests and fuzz seeds.
//
//   using namespace package_config_xml;
//   const std::string xml = Document(
//       Game("KVRX_Low", {"MainAI"}, Content{{"ModelA"}, {"power_fire"}}),
//       {Package("power_fire", Content{{"FireAI"}})});

#include <string>
#include <utility>
#include <vector>

namespace package_config_xml {

struct Content {
    Content(std::vector<std::string> models = {}, std::vector<std::string> packages = {}, std::string environment = "",
            std::vector<std::string> scenes = {})
        : models(std::move(models)),
          packages(std::move(packages)),
          environment(std::move(environment)),
          scenes(std::move(scenes)) {}

    std::vector<std::string> models;
    std::vector<std::string> packages;  // referenced names, in order
    std::string environment;            // EnvVar elements as written, "" for none
    std::vector<std::string> scenes;
};

// <EnvVar Name=.. Type=.. Init=../>; a null type leaves the attribute out.
std::string EnvVar(const std::string& name, const char* type, const std::string& init);
// A <Game>; mainAIs null leaves <MainAIs> out.
std::string Game(const std::string& name, const std::vector<std::string>* mainAIs, const Content& content);
std::string Game(const std::string& name, const std::vector<std::string>& mainAIs, const Content& content);
// A <Package> definition.
std::string Package(const std::string& name, const Content& content);
// <Config><Games>games</Games><Packages>..</Packages></Config>; withPackages
// false leaves <Packages> out.
std::string Document(const std::string& games, const std::vector<std::string>& packages, bool withPackages = true);

// The game "game" requiring P0 .. P<count-1>, each with the model M<i>.
std::string Wide(const std::string& game, int count);
// The game requiring P0, which requires P1, ... down to P<depth-1>, each
// with the model M<i>.
std::string Deep(const std::string& game, int depth);
// The game requiring P0; P<i> requires P<i+1> and the last requires P0.
std::string Cyclic(const std::string& game, int length);
// The game requiring P twice; P defined twice (models A, then B).
std::string Duplicated(const std::string& game);

}  // namespace package_config_xml
