#pragma once

// Installs what the dynamics ask of objects and scenes (DYNLink); the
// scene's constructor calls it.
void InstallSceneDynamicsLink();
