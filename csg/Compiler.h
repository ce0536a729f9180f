// The compiler driver: command line, output name, the reader, the writer, the checks of the
// entities and of leaks, and the exit status.
#pragma once

#include "LeakCheck.h"
#include "MapEntity.h"

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Compiler {
  public:
    // `out` gets the user-facing lines, `err` the located diagnostics. `directory` stands for the
    // current folder: the map, its archives and the output all resolve there.
    Compiler(std::ostream& out, std::ostream& err, std::filesystem::path directory = ".")
        : out(out), err(err), directory(std::move(directory)) {}

    // Runs one compilation; `arguments` excludes the program name. Returns the exit status:
    // 0 on success, 1 on every failure, 3 after a polygon whose corners cannot be ordered.
    // A lone "--help" or "-h" prints the usage and returns 0.
    int Run(const std::vector<std::string>& arguments);

    // How much space the leak check may cut up before it gives up (LeakCheck::Find); the
    // compiler's own limit unless set. A fuzzer keeps it small, for speed.
    void LimitLeakCheck(std::size_t boxes) { leakCheckLimit = boxes; }

    // The part of the argument after its last '\' or '/'.
    static std::string BaseName(const std::string& argument);
    // The base name with its last three characters replaced by "cmf" (level.map -> level.cmf).
    static std::string OutputName(const std::string& baseName);
    // The same with "pts": where the way of a leak goes (level.map -> level.pts).
    static std::string PointFileName(const std::string& baseName);

  private:
    void Line(const std::string& text);
    // The two usage lines on `out`.
    void Usage();
    static bool IsHelpRequest(const std::string& argument);
    // The first step after a level is written: a located warning on `err` for every entity the
    // game will not make what the map seems to mean (EntityCheck). It never changes the exit
    // status or the level.
    void ReportEntities(const std::string& baseName, const std::vector<MapEntity>& entities);
    // The step after that: a warning on `err` and the point file for the first
    // entity that reaches the outside, or the removal of a point file an earlier compile left
    // when none does (with a warning when the map was too large to check in full). It never
    // changes the exit status or the level.
    void ReportLeak(const std::string& baseName, const std::vector<MapEntity>& entities);

    std::ostream& out;
    std::ostream& err;
    std::filesystem::path directory;
    std::size_t leakCheckLimit = LeakCheck::limit;
};
