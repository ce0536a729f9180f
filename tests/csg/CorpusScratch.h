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
    // The corpus map `relativeMap` (for example "ericw-tools/hl_basic.map"), or an empty path
    // when the corpus or that map is absent: tests skip then.
    static std::filesystem::path FindMap(const std::string& relativeMap);

    // Sets up the folder for `relativeMap`, which FindMap must have found.
    explicit CorpusScratch(const std::string& relativeMap);

    const std::filesystem::path& Path() const { return scratch.Path(); }
    const std::string& MapName() const { return mapName; }

  private:
    ScratchDir scratch;
    std::string mapName;
};
