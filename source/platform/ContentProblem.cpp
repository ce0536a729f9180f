/*
 * Keeps one process-wide list of display paths; a report prints only when its path is new to the
 * list, and the query returns a copy.
 */
#include "ContentProblem.h"

#include "DisplayPath.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

std::vector<std::string>& Reported() {
    static std::vector<std::string> files;
    return files;
}

} // namespace

bool ReportContentProblem(const std::string& file, const std::string& why) {
    // Compared in display form, so spellings that DisplayPath maps to one text count as one file.
    const std::string shown = DisplayPath(file);
    std::vector<std::string>& files = Reported();
    if (std::find(files.begin(), files.end(), shown) != files.end()) {
        return false;
    }
    files.push_back(shown);
    std::fprintf(stderr, "Veltrane: cannot use %s: %s; playing on without it\n", shown.c_str(), why.c_str());
    return true;
}

std::vector<std::string> ReportedContentProblems() {
    return Reported();
}

} // namespace platform
