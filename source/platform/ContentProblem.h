// Data files the game could not use. The game plays on without them (a surface without its
// texture, an object without its mesh, a silent effect), and says so once, so that a player or a
// designer sees which file is missing or damaged without a flood of repeats: caches that do not
// remember failures ask again every time the file is wanted.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Writes "Veltrane: cannot use FILE: WHY; playing on without it" to standard error the first
// time FILE is reported in this process; later reports of FILE say nothing. Returns whether
// this call wrote the line.
bool ReportContentProblem(const std::string& file, const std::string& why);

// The files reported so far, in the order they were first reported.
std::vector<std::string> ReportedContentProblems();

} // namespace platform
