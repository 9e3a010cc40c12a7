#pragma once

// ContentManager: the content loader of the package configuration, an XML
// document a script holds. It finds the <Game> named after the running
// application under <Games>, fills that logical game with its main AI
// models, models, scenes and environment values, and follows its
// <PackageList> into the <Package> definitions under <Packages>, depth
// first. Each package is read once per game, at its first reference, and
// becomes a child of the content that referred to it first; read packages
// are finalized, the game stays open until ContentSettings::Finalize.
//
//   <Root>
//     <Games><Game Name="KVRX_Low">
//       <MainAIs><AIModel Name="MainAI"/></MainAIs>
//       <PackageList><Package Name="power_fire"/></PackageList>
//     </Game></Games>
//     <Packages><Package Name="power_fire">
//       <ModelsList><Model Name="FireAI"/></ModelsList>
//       <Environment><EnvVar Name="bOn" Type="boolean" Init="true"/></Environment>
//     </Package></Packages>
//   </Root>
//
// The document is read through the engine's xml functions; problems go to
// log.warning as "[CONTENT]" lines. A package that requires itself,
// directly or through others, is reported and the reference skipped, and
// references nest at most LogicalPackage::kMaxDepth deep.

#include <map>
#include <set>
#include <string>

#include "Common/pEngine/Core/ContentSettings.h"

namespace pEngine {

class ContentManager : public ContentLoader {
public:
    // Both take the content settings, made on first use.
    explicit ContentManager(std::string gameName);
    ContentManager(const OVXX::AIVariable& xml, std::string gameName);

    // The document the next load reads.
    void SetXml(const OVXX::AIVariable& xml) { mXml = xml; }
    // True when the game was found and filled.
    bool Load() override;
    // Nothing: the settings finalize the contents.
    void Finalize() override {}

private:
    void BuildPackageDefinitions(const OVXX::AIVariable& packages);
    void ParseContent(LogicalPackage* content, const OVXX::AIVariable& element, u32 depth);
    void ParsePackageList(LogicalPackage* content, const OVXX::AIVariable& list, u32 depth);
    static EnvVar ParseEnvVar(const OVXX::AIVariable& element);

    OVXX::AIVariable mXml;
    std::string mGameName;
    ContentSettings* mSettings;
    LogicalGame* mCurrentGame = nullptr;
    std::map<std::string, OVXX::AIVariable> mPackageDefinitions;
    std::set<std::string> mReading;  // packages whose definition is being read
};

}  // namespace pEngine
