// lightbake: bakes a compiled level's light into NAME.lit beside NAME.cmf.
#include "Program.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    return lightbake::RunLightbake(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                   isatty(STDOUT_FILENO) != 0);
}
