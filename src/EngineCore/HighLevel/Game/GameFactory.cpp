/*
 * Hands out games by name, loading one from its file when it is not yet listed, and starts, stops,
 * pauses or resumes the listed games as a group. Callers of GetGame own the reference they
 * receive. Shutdown releases games until the list is empty.
 */
#include "EngineCore/HighLevel/Game/GameFactory.h"

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

GameFactory::GameFactory() : mFolder("Games/") {}

GameFactory::~GameFactory() {
    // Dumped before the release, so the log still shows which games were loaded and their
    // reference counts.
    Dump();
    ReleaseAllGames();
    mGames.Clear(true);
}

Game* GameFactory::GetGame(const String& name) {
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        Game* game = mGames[i];
        // Lengths are compared first; equal lengths of 0 or 1 match without comparing text.
        if (game->GetName().GetLength() == name.GetLength() &&
            (name.GetLength() <= 1 || game->GetName().Compare(name, true) == 0)) {
            game->AddReference();
            return game;
        }
    }
    Game* game = MakeGame();
    if (game == nullptr) {
        return nullptr;
    }
    // The name must be set before Load, which builds the file path from it. A successful Load
    // clears the modified flag again.
    game->SetName(name);
    game->SetModified(true);
    if (!game->Load()) {
        // The game is not listed yet, so dropping its one reference is enough.
        game->Release();
        return nullptr;
    }
    mGames.Add(game);
    return game;
}

Game* GameFactory::MakeGame() {
    return MEM_NEW(kMemoryTagObjects, Game);
}

bool GameFactory::RemoveGame(Game* game) {
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        if (mGames[i] == game) {
            mGames.RemoveAt(i);
            return true;
        }
    }
    return false;
}

void GameFactory::ReleaseAllGames() {
    while (mGames.GetCount() > 0) {
        Game* first = mGames[0];
        // With 3 references, two passes lower the count to 2 and 1 and leave the game listed; the
        // third destroys it and its destructor unlists it. The test below compares the list's
        // first entry before touching the game again.
        const i32 before = first->GetRefCount();
        first->Release();
        // A game its release did not destroy, and that holds no further
        // reference, leaves the list here so the loop ends.
        if (mGames.GetCount() > 0 && mGames[0] == first && (before <= 1 || first->GetRefCount() >= before)) {
            mGames.RemoveAt(0);
        }
    }
}

void GameFactory::StopAllGames() {
    for (u32 i = 0; i < GetGameCount(); ++i) {
        if (Game* game = GetGameAt(i)) {
            game->Stop();
        }
    }
}

bool GameFactory::StartAllGames() {
    bool result = true;
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        // Start stands left of &&, so an earlier failure does not skip it.
        result = mGames[i]->Start() && result;
    }
    return result;
}

void GameFactory::RestartAllGames() {
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        mGames[i]->Stop();
        mGames[i]->Start();
    }
}

void GameFactory::PauseAllGames() {
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        mGames[i]->Pause();
    }
}

void GameFactory::ResumeAllGames() {
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        mGames[i]->Resume();
    }
}

void GameFactory::Dump() const {
    Log::Message(0, "========================");
    Log::Message(0, "Dumping Game Factory :");
    Log::Message(0, "========================");
    Log::MessageF(0, "Games (%d) :", static_cast<i32>(mGames.GetCount()));
    for (u32 i = 0; i < mGames.GetCount(); ++i) {
        const Game* game = mGames[i];
        Log::MessageF(0, "    -> '%s' (%d)", game->GetName().IsEmpty() ? "Unknown" : game->GetName().GetText(),
                      game->GetRefCount());
    }
    Log::Message(0, "========================");
}
