// Thrown when the corners of a polygon cannot be put in order; the compilation stops at once.
#pragma once

#include <stdexcept>

class DegeneratePolygonError : public std::runtime_error {
  public:
    DegeneratePolygonError() : std::runtime_error("degenerate polygon") {}
};
