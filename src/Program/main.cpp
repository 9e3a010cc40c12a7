// korvagame: the game program.

#include "ClientCore/Engine/Program.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
