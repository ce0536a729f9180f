// csg: compiles one .MAP file and the WAD3 archives it names into a compiled level file.
#include "Compiler.h"

#include <iostream>

int main(int argc, char** argv) {
    Compiler compiler(std::cout, std::cerr);
    return compiler.Run(std::vector<std::string>(argv + 1, argv + argc));
}
