/*
 * Hands the font code a callback that reads an option from the kernel's current game at each call,
 * so installing it needs no running game.
 */
#include "EngineCore/HighLevel/Game/GameFontLink.h"

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace {

u32 CurrentGameOption(u32 option) {
    const Game* game = Kernel::GetInstance()->GetCurrentGame();
    return game != nullptr ? game->GetOption(option) : 0;
}

}  // namespace

void GameFontLink::Install() {
    GFXFont::SetGameOptionFunction(&CurrentGameOption);
}
