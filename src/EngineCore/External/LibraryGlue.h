#pragma once

// Start-up and shutdown hooks of the linked C libraries, called by the
// kernel. The system libraries keep their own allocators, so there is
// nothing to install.

class LibraryGlue {
public:
    static void Init();
    static void Shutdown();
};
