// The point file brush editors load to draw a leak as a line (TrenchBroom: File > Load Point File;
// J.A.C.K. and Hammer-style editors: Map > Load Pointfile): one point a line, "x y z" in map units.
#pragma once

#include "Vector3.h"

#include <filesystem>
#include <string>
#include <vector>

class PointFile {
  public:
    // The lines of the file, each number rounded to a thousandth of a unit and written without
    // trailing zeros.
    static std::string Text(const std::vector<Vector3>& points);
    // Writes the file; false, with the system's text in `error`, when it cannot.
    static bool Write(const std::filesystem::path& path, const std::vector<Vector3>& points,
                      std::string& error);
    // Removes a point file an earlier compile left (none is fine); false, with the system's text in
    // `error`, when one is there and stays.
    static bool Remove(const std::filesystem::path& path, std::string& error);
};
