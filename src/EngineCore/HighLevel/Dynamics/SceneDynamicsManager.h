#pragma once

// SceneDynamicsManager: start and end of the physics library.

class SceneDynamicsManager {
public:
    // Initialises ODE once (no flags); false when the library is not the
    // double-precision build this engine converts to.
    static bool InitPhysicsLibrary();
    static void ClosePhysicsLibrary();
    static bool IsPhysicsLibraryOpen();
};
