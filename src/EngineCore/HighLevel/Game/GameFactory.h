#pragma once

// GameFactory: the list of loaded games, in order of creation. The list
// holds no reference of its own; each game leaves it in its destructor.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Game;

class GameFactory {
public:
    GameFactory();
    virtual ~GameFactory();
    GameFactory(const GameFactory&) = delete;
    GameFactory& operator=(const GameFactory&) = delete;

    virtual u32 GetGameCount() const { return mGames.GetCount(); }
    virtual Game* GetGameAt(u32 index) { return index < mGames.GetCount() ? mGames[index] : nullptr; }
    // Releases every game until the list is empty.
    virtual void DestroyGames() { ReleaseAllGames(); }

    // The loaded game of that name with a reference taken, else a new game
    // loaded from its game file; null when the load fails.
    Game* GetGame(const String& name);
    // False when the game is not listed.
    bool RemoveGame(Game* game);
    void ReleaseAllGames();
    void StopAllGames();
    // Game::Start on every game; false when one failed (all are tried).
    bool StartAllGames();
    // Stop then Start on every game, in list order.
    void RestartAllGames();
    void PauseAllGames();
    void ResumeAllGames();
    void Dump() const;
    const String& GetFolder() const { return mFolder; }

protected:
    // A new empty game (one reference), or null when memory is short.
    virtual Game* MakeGame();

private:
    Array<Game*, kMemoryTagObjects> mGames;
    String mFolder;
};
