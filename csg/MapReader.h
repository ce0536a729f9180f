// Reads a version-220 .MAP text into entities and a texture table. Every reading step returns
// 0 for success, 1 for failure and (the word reader only) 2 at the end of the file, and adds its
// own line on the way out of a failure, innermost first.
#pragma once

#include "BrushBuilder.h"
#include "BrushUnion.h"
#include "Face.h"
#include "MapEntity.h"
#include "TextureTable.h"
#include "WadArchive.h"

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class MapReader {
  public:
    struct Options {
        // Where the map and the archives its "wad" value names are looked for.
        std::filesystem::path directory = ".";
        // Keep each entity's brushes as read (before the union) in MapEntity::brushes.
        bool keepBrushes = false;
    };

    // `out` receives the compiler's messages exactly as the user sees them; `err` receives the
    // location of a failure and warnings about brushes that were skipped.
    MapReader(std::ostream& out, std::ostream& err, Options options);
    MapReader(std::ostream& out, std::ostream& err) : MapReader(out, err, Options{}) {}

    // Reads the map `fileName` (relative to the directory). On success prints the statistics
    // lines and fills `entities` and `textures`; on failure has printed the messages of the
    // failing steps and leaves both empty. A missing file fails without a message. The brushes of
    // an editor's groups and layers join the world's, and their entities are not handed over
    // (EditorGroups).
    // Throws CWADException when an archive cannot be mapped or is malformed, and
    // DegeneratePolygonError when a polygon's corners cannot be ordered.
    bool Load(const std::string& fileName, std::vector<MapEntity>& entities, TextureTable& textures);

    // Reads a map from memory; same contract as Load, `name` only labels diagnostics.
    bool LoadText(const std::string& name, std::string text, std::vector<MapEntity>& entities,
                  TextureTable& textures);

  private:
    int ReadWord();
    int ReadQuoted(std::string& text);
    int Peek();
    void SkipCommentLines();
    int ReadEntity(MapEntity& entity);
    int ReadPair(Property& property, bool& keep);
    int ReadBrush();
    int ReadFace(Face& face, bool& degenerate);
    int ReadPoint(Vector3& point);
    int ReadAxis(TextureAxis& axis);
    void MapArchives(const std::string& reducedValue);
    void FinishEntity(MapEntity& entity);
    // After the last entity: takes the brushes of the groups into the world, leaves out what the
    // editor marked to be omitted, drops the group entities and unites the world's brushes.
    void AssembleWorld(std::vector<MapEntity>& entities);
    void Message(const std::string& text);
    void Warning(std::size_t position, const std::string& text);
    int LineAt(std::size_t position) const;
    // LineAt for positions that only grow, as entities are read: it counts on from the last one
    // instead of from the start, so a map of many entities is not read over and over.
    int LineAtOnward(std::size_t position);

    std::ostream& out;
    std::ostream& err;
    Options options;
    BrushBuilder builder;
    BrushUnion brushUnion;

    std::string mapName;
    std::string text;
    std::size_t pos = 0;
    std::size_t mark = 0; // where the step being read began, for locations
    std::string word;
    char wordEnd = 0; // the separator that ended the last word (0 when it was cut)
    std::vector<WadArchive> archives;
    TextureTable* textures = nullptr;
    std::vector<Brush> brushes;
    std::size_t entityIndex = 0;
    std::size_t brushIndex = 0;
    std::size_t polygonCount = 0;
    std::size_t linesCountedTo = 0;
    int lineAtCounted = 1;
    // The innermost message of a failure and where it happened, for the located line on `err`.
    std::string firstError;
    std::size_t firstErrorPosition = 0;
};
