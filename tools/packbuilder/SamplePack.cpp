// The pack's assembly: each family's files, in the order the pack has
// always listed them, then the game file, the pack and its part files.
// The families: SampleLevel (scenes, level, terrain), SampleTower,
// SampleUnits (units, their clips and effects), SamplePowerObjects and
// SamplePowers (powers), SampleSounds and SampleMusic (sound), SampleHUD,
// SampleMenus, SampleMissions (missions and waves) and SampleConfig.

#include "SamplePack.h"

#include "SampleMusic.h"
#include "SamplePowers.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "support/GameFileWriter.h"
#include "support/PackWriter.h"
#include "support/SampleHUD.h"

namespace sample_pack {

// Fills a GameFileContent and serialises it; nothing is written to disk here. The user AI models
// are copied from the kGameAIModels table, so a name added there enters the game file without a
// change in this function.
std::vector<u8> GameFile(u32 identifier) {
    game_file::GameFileContent game;
    game.version = 17;
    game.identifier = identifier;
    game.cameraModel = kCameraModelName;
    game.aiModels.assign(std::begin(kGameAIModels), std::end(kGameAIModels));
    // The scenes the flow names: scripts find only referenced scenes.
    game.scenes.push_back({kMainUserSceneName, 0});
    game.scenes.push_back({kLevelSceneName, 0});
    // These names go into models, a list apart from the aiModels filled above; moving a name
    // between the two changes how the game file presents it.
    game.models.push_back(kContentDataModel);
    game.models.push_back(kMonetizedModel);
    return game.Bytes();
}

// Works in two stages: it first gathers the entries in one list, then creates the folder, the pack
// and the part files. A builder that takes error signals failure by an empty list, and the
// function returns at once, so *error still holds that builder's message and no later builder
// runs. A new builder that can fail needs the same check before its insert, or its failure would
// go unnoticed. The order of the inserts is the order of the entries in the pack. error must not
// be null, since the write failures below assign to it directly.
std::string WritePack(const std::string& folder, u32 identifier, u32 parts, const std::string& game,
                      std::string* error) {
    // This call has to come first: it starts the list the others append to, and its last entry is
    // taken as the font below. The emptiness check also protects the call to back(), which is
    // undefined on an empty vector.
    PackFiles files = sample_hud::Files(error);
    if (files.empty()) {
        return {};
    }
    // The menus' three fonts are the sample font under their names.
    const std::vector<u8> font = files.back().second;
    // The font bytes were copied out of the list, not referenced, because push_back may reallocate
    // the vector and would leave a reference dangling. They were also taken before anything was
    // appended, while the last entry was still the HUD's own.
    for (const char* name : kMenuFontNames) {
        files.push_back({std::string("Resources/Fonts/") + name + ".fnt", font});
    }
    // The in-game end-of-game title's tablet font, which the credits'
    // tablet labels use too, and the credits' labels' font elsewhere.
    files.push_back({"Resources/Fonts/TF2.fnt", font});
    files.push_back({"Resources/Fonts/Dalek.fnt", font});
    const PackFiles scene = SceneFiles(error);
    if (scene.empty()) {
        return {};
    }
    files.insert(files.end(), scene.begin(), scene.end());
    const PackFiles languages = LanguageFiles(error);
    if (languages.empty()) {
        return {};
    }
    files.insert(files.end(), languages.begin(), languages.end());
    // The alias configuration and the atlas, sheet, picture and special font builders that follow
    // take no error argument, so their results are appended unchecked; an empty result would
    // simply add nothing.
    const PackFiles aliases = AliasConfigFiles();
    files.insert(files.end(), aliases.begin(), aliases.end());
    const PackFiles cursorAtlas = CursorFeedbacksAtlasFiles();
    files.insert(files.end(), cursorAtlas.begin(), cursorAtlas.end());
    // the HUD sprites' atlas
    const PackFiles spritesAtlas = HUDSpritesAtlasFiles();
    files.insert(files.end(), spritesAtlas.begin(), spritesAtlas.end());
    // the shop's icon atlas
    const PackFiles shopIcons = ShopIconsAtlasFiles();
    files.insert(files.end(), shopIcons.begin(), shopIcons.end());
    // the tablet in-game HUD's GUI sheets
    const PackFiles inGameSheets = InGameHUDSheetFiles();
    files.insert(files.end(), inGameSheets.begin(), inGameSheets.end());
    // the arcane screen's pictures
    const PackFiles arcaneMenu = ArcaneMenuTextureFiles();
    files.insert(files.end(), arcaneMenu.begin(), arcaneMenu.end());
    const PackFiles specialFont = SpecialFontFiles();
    files.insert(files.end(), specialFont.begin(), specialFont.end());
    // From here on the builders can fail again, and the check after each call returns.
    const PackFiles triggers = TriggerSettingsFiles(error);
    if (triggers.empty()) {
        return {};
    }
    files.insert(files.end(), triggers.begin(), triggers.end());
    const PackFiles powers = sample_powers::Files(error);
    if (powers.empty()) {
        return {};
    }
    files.insert(files.end(), powers.begin(), powers.end());
    const PackFiles contents = ContentSettingsFiles(error);
    if (contents.empty()) {
        return {};
    }
    files.insert(files.end(), contents.begin(), contents.end());
    const PackFiles inputs = InputSettingsFiles(error);
    if (inputs.empty()) {
        return {};
    }
    files.insert(files.end(), inputs.begin(), inputs.end());
    const PackFiles models = UserModelFiles(error);
    if (models.empty()) {
        return {};
    }
    files.insert(files.end(), models.begin(), models.end());
    const PackFiles levelModels = LevelModelFiles(error);
    if (levelModels.empty()) {
        return {};
    }
    files.insert(files.end(), levelModels.begin(), levelModels.end());
    // The power families are built one at a time, each with its own check, so a failure in the
    // fire powers, for example, stops the work before the rift powers are tried.
    const PackFiles powerModels = PowerModelFiles(error);
    if (powerModels.empty()) {
        return {};
    }
    files.insert(files.end(), powerModels.begin(), powerModels.end());
    const PackFiles ponctualPowers = PonctualPowerFiles(error);
    if (ponctualPowers.empty()) {
        return {};
    }
    files.insert(files.end(), ponctualPowers.begin(), ponctualPowers.end());
    const PackFiles firePowers = FirePowerFiles(error);
    if (firePowers.empty()) {
        return {};
    }
    files.insert(files.end(), firePowers.begin(), firePowers.end());
    const PackFiles riftPowers = RiftPowerFiles(error);
    if (riftPowers.empty()) {
        return {};
    }
    files.insert(files.end(), riftPowers.begin(), riftPowers.end());
    // The flood's wave and puddles.
    const PackFiles floodPowers = FloodPowerFiles(error);
    if (floodPowers.empty()) {
        return {};
    }
    files.insert(files.end(), floodPowers.begin(), floodPowers.end());
    // The blizzard's units, ice blocks, impact and fronts.
    const PackFiles blizzardPowers = BlizzardPowerFiles(error);
    if (blizzardPowers.empty()) {
        return {};
    }
    files.insert(files.end(), blizzardPowers.begin(), blizzardPowers.end());
    // The iron ball's launcher, ball, impact object and crater.
    const PackFiles ironBallPowers = IronBallPowerFiles(error);
    if (ironBallPowers.empty()) {
        return {};
    }
    files.insert(files.end(), ironBallPowers.begin(), ironBallPowers.end());
    // The iron ball's paths over the sample tower.
    const PackFiles ironBallPaths = IronBallPathFiles(error);
    if (ironBallPaths.empty()) {
        return {};
    }
    files.insert(files.end(), ironBallPaths.begin(), ironBallPaths.end());
    // The tornado, the tempest and the tempest's wind maps.
    const PackFiles airPowers = AirPowerFiles(error);
    if (airPowers.empty()) {
        return {};
    }
    files.insert(files.end(), airPowers.begin(), airPowers.end());
    const PackFiles sounds = SoundFiles(error);
    if (sounds.empty()) {
        return {};
    }
    files.insert(files.end(), sounds.begin(), sounds.end());
    // The main user's music tracks and interface sounds.
    const PackFiles musics = sample_music::MusicFiles(error);
    // The interface sounds are built only if the music succeeded. Otherwise an empty list stands
    // in for them, so the single check below covers both failures and the music's message in
    // *error is not overwritten.
    const PackFiles interfaceSounds = musics.empty() ? PackFiles() : sample_music::InterfaceSoundFiles(error);
    if (interfaceSounds.empty()) {
        return {};
    }
    files.insert(files.end(), musics.begin(), musics.end());
    files.insert(files.end(), interfaceSounds.begin(), interfaceSounds.end());
    const PackFiles animations = HUDAnimationFiles(error);
    if (animations.empty()) {
        return {};
    }
    files.insert(files.end(), animations.begin(), animations.end());
    const PackFiles arrow = AutoModeArrowFiles(error);
    if (arrow.empty()) {
        return {};
    }
    files.insert(files.end(), arrow.begin(), arrow.end());
    const PackFiles objectModels = ObjectAIModelFiles(error);
    if (objectModels.empty()) {
        return {};
    }
    files.insert(files.end(), objectModels.begin(), objectModels.end());
    const PackFiles unitModels = UnitModelFiles(error);
    if (unitModels.empty()) {
        return {};
    }
    files.insert(files.end(), unitModels.begin(), unitModels.end());
    const PackFiles unitEffects = CharacterEffectFiles(error);
    if (unitEffects.empty()) {
        return {};
    }
    files.insert(files.end(), unitEffects.begin(), unitEffects.end());
    const PackFiles rating = RatingScreenFiles(error);
    if (rating.empty()) {
        return {};
    }
    files.insert(files.end(), rating.begin(), rating.end());
    const PackFiles menus = MenuHUDFiles(error);
    if (menus.empty()) {
        return {};
    }
    files.insert(files.end(), menus.begin(), menus.end());
    const PackFiles bands = BandHUDFiles(error);
    if (bands.empty()) {
        return {};
    }
    files.insert(files.end(), bands.begin(), bands.end());
    const PackFiles popups = PopupHUDFiles(error);
    if (popups.empty()) {
        return {};
    }
    files.insert(files.end(), popups.begin(), popups.end());
    // The in-game HUD.
    const PackFiles inGame = InGameHUDFiles(error);
    if (inGame.empty()) {
        return {};
    }
    files.insert(files.end(), inGame.begin(), inGame.end());
    // The menu screens and the notification popup.
    const PackFiles menuScreens = MenuScreenHUDFiles(error);
    if (menuScreens.empty()) {
        return {};
    }
    files.insert(files.end(), menuScreens.begin(), menuScreens.end());
    // The shop's screens.
    const PackFiles shop = ShopHUDFiles(error);
    if (shop.empty()) {
        return {};
    }
    files.insert(files.end(), shop.begin(), shop.end());
    const PackFiles eventDebug = EventDebugFiles(error);
    if (eventDebug.empty()) {
        return {};
    }
    files.insert(files.end(), eventDebug.begin(), eventDebug.end());
    const PackFiles splash = SplashHUDFiles(error);
    if (splash.empty()) {
        return {};
    }
    files.insert(files.end(), splash.begin(), splash.end());
    const PackFiles clip = SampleClipFiles(error);
    if (clip.empty()) {
        return {};
    }
    files.insert(files.end(), clip.begin(), clip.end());
    // One check covers two groups: the documents of kFlowDocuments and the navigation graphs under
    // DLC01/Resources/XML/. A single unreadable document empties the whole result, so a partly
    // filled list cannot get through.
    const PackFiles flow = FlowDocumentFiles(error);
    if (flow.empty()) {
        return {};
    }
    files.insert(files.end(), flow.begin(), flow.end());
    // The shop's catalogue.
    const PackFiles business = BusinessCatalogueFiles(error);
    if (business.empty()) {
        return {};
    }
    files.insert(files.end(), business.begin(), business.end());

    const std::filesystem::path native = std::filesystem::path(folder) / "app" / "native";
    std::error_code made;
    // The error_code overload reports a failure in made instead of throwing, and folders that
    // already exist are not an error. The result is looked at only when the pack is about to be
    // written.
    std::filesystem::create_directories(native, made);
    const std::string path = (native / "KVRX_Low.vdk").string();
    PackWriter pack(5);
    // The game file goes in ahead of the gathered list, and its entry takes its name from the game
    // argument: "KVRX_Low" gives Games/KVRX_Low.gam. The pack's own file name is fixed and does
    // not follow that argument.
    pack.AddFile("Games/" + game + ".gam", GameFile(identifier));
    for (const auto& [name, bytes] : files) {
        // Movies are read in pieces as they play, straight from the stored
        // bytes: they go in uncompressed.
        const bool movie = name.rfind("Resources/Movies/", 0) == 0;
        pack.AddFile(name, bytes, movie ? PackWriter::Storage::kRaw : PackWriter::Storage::kCompressed);
    }
    // If the folder could not be created, the test stops there and WriteTo is not called.
    if (made || !pack.WriteTo(path)) {
        *error = "cannot write the pack under " + folder;
        return {};
    }
    // Part numbers start at 1 and include parts; with parts at 0 the loop is skipped and the pack
    // stands alone. Each part is a separate pack with one small entry, part 2 holding
    // Parts/part2.bin, and its file name is derived from the main pack's path. If a part fails,
    // the main pack and the earlier parts remain on disk although the returned path is empty.
    for (u32 part = 1; part <= parts; ++part) {
        PackWriter extra(5);
        extra.AddFile("Parts/part" + std::to_string(part) + ".bin", PatternBytes(64, part));
        if (!extra.WriteTo(PackWriter::PartFileName(path, part))) {
            *error = "cannot write part file " + std::to_string(part);
            return {};
        }
    }
    return path;
}

}  // namespace sample_pack
