// Prepares a scratch folder in which a corpus map compiles: the map, the archives its "wad" value
// names that the corpus has, and archives of our own for the names it lacks, holding every
// texture the map uses that no present archive has (with its real size when some other corpus
// archive knows it, 64 x 64 otherwise). Corpus files are linked, never changed.
#pragma once

#include "TestSupport.h"

#include <filesystem>
#include <string>

class CorpusScratch {
  public:
    // The corpus folder, or an empty path when it is absent.
    static std::filesystem::path CorpusDir();

    // Sets up the folder for `relativeMap` (for example "ericw-tools/hl_basic.map").
    explicit CorpusScratch(const std::string& relativeMap);

    const std::filesystem::path& Path() const { return scratch.Path(); }
    const std::string& MapName() const { return mapName; }
    // The map's text, for tests that load it in-process.
    std::string MapText() const;

  private:
    ScratchDir scratch;
    std::string mapName;
};
