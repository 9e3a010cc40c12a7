#pragma once

// Reading only the dependency list of a model file, to preload what a
// model needs before loading it.

#include "EngineCore/Kernel/Resource.h"

class File;

// Reads the dependency chunk of the model file open in file (from its
// start) and appends the entries the list lacks; the read position is
// restored. True when at least one entry was appended; false for files
// of version 5 and older, a bad tag or a truncated list.
bool ReadModelDependencies(File& file, ResourceReferenceList& list);
