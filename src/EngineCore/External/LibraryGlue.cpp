/*
 * Both hooks have empty bodies, so calling them changes no state.
 */
#include "EngineCore/External/LibraryGlue.h"

void LibraryGlue::Init() {}

void LibraryGlue::Shutdown() {}
