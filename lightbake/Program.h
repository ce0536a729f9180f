// The lightbake program: its command line, reading the level and its archives, the bake, and
// writing NAME.lit beside NAME.cmf. main() only calls RunLightbake.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lightbake {

// Runs the program with its arguments (without the program's name). Returns the exit status:
// 0 when the light was baked (or the level has none), 1 when the level or an archive could not
// be read or the light could not be written, 2 for a command line it does not understand.
int RunLightbake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool progressInPlace);

// The --help text.
std::string HelpText();

} // namespace lightbake
