// Turns the faces of one brush into its polygons: corners from plane triples, corner order,
// planes, texture coordinates and the bounding box.
#pragma once

#include "Brush.h"
#include "Face.h"
#include "Polygon.h"

#include <ostream>
#include <vector>

class BrushBuilder {
  public:
    // `out` receives the compiler's progress lines ("Polygon has less than 3 vertices!", ...).
    explicit BrushBuilder(std::ostream& out) : out(out) {}

    // One polygon per face, in face order, holding every corner of the brush that lies on the face
    // (a corner shared by more than three faces appears once per triple). Corners are unordered and
    // carry no texture coordinates yet.
    static std::vector<Polygon> BuildBrushPolygons(const std::vector<Face>& faces);
    // Orders the corners round the polygon's plane normal, then recomputes the plane. Prints
    // "Error: Degenerate polygon!" and throws DegeneratePolygonError when no corner can follow.
    void SortVertices(Polygon& polygon) const;
    // Texture coordinates in texture repeats, shifted by whole repeats toward zero where possible.
    static void ComputeTextureCoordinates(Polygon& polygon, const Face& face);
    // Box around every corner of every polygon. Returns false when the brush has no corner at all.
    static bool ComputeBounds(Brush& brush);
    // The per-brush steps in order, on polygons already built by BuildBrushPolygons.
    void FinishBrush(Brush& brush, const std::vector<Face>& faces) const;

  private:
    std::ostream& out;
};
