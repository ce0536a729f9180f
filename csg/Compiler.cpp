/*
 * Drives one compilation from argument to exit status. Run checks the argument, derives the file
 * names from its base name, loads the map with MapReader and passes the entities and textures to
 * CmfWriter. Only after the level is written do ReportEntities and ReportLeak look at the same
 * entities, so their warnings cannot hold the level back. User-facing lines go through Line to
 * `out`, and diagnostics go to `err`.
 */
#include "Compiler.h"

#include "CWADException.h"
#include "CmfWriter.h"
#include "DegeneratePolygonError.h"
#include "EntityCheck.h"
#include "LeakCheck.h"
#include "MapReader.h"
#include "PointFile.h"

#include <cmath>

namespace {

// OutputName and PointFileName subtract 3 from the length, which would wrap around for a shorter
// name: "ab" would become "abcmf". Both limits are inclusive and apply to the base name, without
// its folder.
constexpr std::size_t shortestBaseName = 3;
constexpr std::size_t longestBaseName = 511;

} // namespace

// Both separators count on every platform: "maps\level.map" gives "level.map". An argument ending
// in a separator gives an empty name, which Run rejects as too short.
std::string Compiler::BaseName(const std::string& argument) {
    std::size_t slash = argument.find_last_of("\\/");
    return slash == std::string::npos ? argument : argument.substr(slash + 1);
}

// Cuts by length without looking for a dot: "level.map" has 9 characters, keeps 6 and gains "cmf".
// Needs at least three characters, which Run checks first.
std::string Compiler::OutputName(const std::string& baseName) {
    return baseName.substr(0, baseName.size() - 3) + "cmf";
}

std::string Compiler::PointFileName(const std::string& baseName) {
    return baseName.substr(0, baseName.size() - 3) + "pts";
}

// Flushed line by line, so that the output keeps its order with `err` when both end up in the same
// place.
void Compiler::Line(const std::string& text) {
    out << text << '\n' << std::flush;
}

void Compiler::Usage() {
    Line("csg in out");
    Line("in\t- MAP file");
}

// Run asks this before it checks the length, as "-h" has only two characters and would be refused
// as too short.
bool Compiler::IsHelpRequest(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

int Compiler::Run(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        Usage();
        return 1;
    }
    const std::string& argument = arguments.front();
    // Asked for, the usage is the answer rather than a failure.
    if (IsHelpRequest(argument)) {
        Usage();
        return 0;
    }
    const std::string baseName = BaseName(argument);
    if (baseName.size() < shortestBaseName) {
        Line("Map name too short: " + argument + "!");
        return 1;
    }
    if (baseName.size() > longestBaseName) {
        Line("Map name too long: " + argument + "!");
        return 1;
    }
    const std::string outputName = OutputName(baseName);
    Line("Parsing " + baseName + "...");
    try {
        // The leak check needs the world's brushes as solids, not only their united polygons.
        MapReader reader(out, err, {directory, true});
        std::vector<MapEntity> entities;
        TextureTable textures;
        if (!reader.Load(baseName, entities, textures)) {
            Line("Error parsing " + argument + "!");
            return 1;
        }
        std::string error;
        // Each result returns from its own case, so the return at the end of the function serves
        // only a value outside the three.
        switch (CmfWriter::Write(entities, textures, directory / outputName, error)) {
        case CmfWriter::Result::Written:
            ReportEntities(baseName, entities);
            ReportLeak(baseName, entities);
            return 0;
        case CmfWriter::Result::NoWadPair:
            Line("Unable to find WAD files used in map!");
            // That line blames the archives; for a map without a single entity the real cause
            // is elsewhere, so say it where diagnostics go.
            if (entities.empty()) {
                err << baseName << ": the map holds no entity\n" << std::flush;
            }
            return 1;
        case CmfWriter::Result::WriteFailed:
            err << outputName << ": cannot write: " << error << '\n' << std::flush;
            return 1;
        }
    } catch (const CWADException& e) {
        Line(e.Text());
        return 1;
    } catch (const DegeneratePolygonError&) {
        // The geometry has already printed its line; nothing is written.
        return 3;
    }
    return 1;
}

void Compiler::ReportEntities(const std::string& baseName, const std::vector<MapEntity>& entities) {
    for (const EntityWarning& warning : EntityCheck::Find(entities)) {
        err << baseName << ':' << warning.line << ": warning: " << warning.text << '\n' << std::flush;
    }
}

void Compiler::ReportLeak(const std::string& baseName, const std::vector<MapEntity>& entities) {
    const std::string pointFileName = PointFileName(baseName);
    std::string error;
    // `leak` and, further down, `near` refer into `result`, which therefore has to stay a named
    // local until the point file is written.
    const LeakCheck::Result result = LeakCheck::Find(entities, leakCheckLimit);
    const std::optional<Leak>& leak = result.leak;
    if (!leak) {
        if (!result.complete) {
            err << baseName << ": warning: the leak check gave up: the map is too large to check\n"
                << std::flush;
        }
        // Also reached after the check gave up, so that a point file from an earlier compile is
        // not taken for this map's.
        if (!PointFile::Remove(directory / pointFileName, error)) {
            err << pointFileName << ": cannot remove: " << error << '\n' << std::flush;
        }
        return;
    }
    // The last point of the path is the one reported as near the outside, so a leak must come with
    // a non-empty path. Rounding affects the message only; the point file gets the path as found.
    const Vector3& near = leak->path.back();
    err << baseName << ": warning: leak: " << leak->className << " at (" << leak->origin
        << ") can reach the outside near (" << std::lround(near.x) << ' ' << std::lround(near.y) << ' '
        << std::lround(near.z) << ")\n"
        << std::flush;
    if (!PointFile::Write(directory / pointFileName, leak->path, error)) {
        err << pointFileName << ": cannot write: " << error << '\n' << std::flush;
    }
}
