#pragma once

// QueueWalk: a loaded level of one path P1 (way points at x = 0, 10, 20;
// its real path queue stops a unit 2 units behind the one ahead and
// restarts it past 3) whose units carry their kind model and CharacterAI.
// The factory launches them and walks them frame by frame, its queue
// update first, so the units meet the queue as in a game.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KindWorld.h"

class QueueWalk {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = KindWorld::Texts;

    // Pools of those sizes ("Worker", "Supervisor", "Urn"...).
    explicit QueueWalk(const std::vector<std::pair<std::string, int>>& pools);
    ~QueueWalk();

    KindWorld world;
    Object* path = nullptr;

    // CharacterFactoryAI.LaunchUnit on P1 at its start, with the sample's
    // unit type of that kind; the unit taken from its pool.
    Object* Launch(const std::string& type);
    // The unit's progress along the path ("nPathFactor" of CharacterAI).
    float Factor(Object* unit);
    void SetFactor(Object* unit, float factor);
    // Frames of 1/60 s until done answers true (at most that many frames);
    // true when it did.
    bool RunUntil(int frames, const std::function<bool()>& done);
    // The queue's stops of the unit (CharacterAI.onWait(b:1)) traced so far.
    size_t Stops(Object* unit) const;
    // The unit's kind was told it reached its path's end.
    bool AtItsEnd(Object* unit) const;
    std::string O(const Object* object) const { return world.O(object); }

    // Runs body as the factory's instance.
    void RunAsFactory(const std::function<void()>& body);

private:
    std::map<std::string, std::vector<Object*>> mUnits;
    std::map<const Object*, std::string> mKinds;
};
