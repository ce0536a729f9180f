/*
 * Finds a corpus map and makes it compilable although some of its archives may be missing. The
 * constructor scans the map text for archive and texture names, links the archives the corpus has,
 * and then works out which textures are still lacking. Links come before substitutes, because a
 * name already present in the folder is not written again.
 */
#include "CorpusScratch.h"

#include "TextureTable.h"
#include "WadArchive.h"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Keeps empty pieces: "a;" gives "a" and "", and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

fs::path CorpusScratch::CorpusDir() {
    fs::path dir = VELTRANE_CORPUS_DIR;
    return fs::is_directory(dir) ? dir : fs::path();
}

fs::path CorpusScratch::FindMap(const std::string& relativeMap) {
    const fs::path corpus = CorpusDir();
    if (corpus.empty() || !fs::is_regular_file(corpus / relativeMap)) {
        return {};
    }
    return corpus / relativeMap;
}

CorpusScratch::CorpusScratch(const std::string& relativeMap) {
    const fs::path corpus = CorpusDir();
    const fs::path map = FindMap(relativeMap);
    if (map.empty()) {
        throw std::runtime_error("corpus map " + relativeMap + " is absent");
    }
    mapName = map.filename().string();
    fs::create_symlink(map, scratch.Path() / mapName);

    std::map<std::string, fs::path> corpusArchives;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() == ".wad") {
            // Archives are keyed by bare file name, and emplace keeps the first when two folders
            // hold the same name.
            corpusArchives.emplace(entry.path().filename().string(), entry.path());
        }
    }

    // Texture names in order of first use, and the first entity's archive names.
    std::istringstream lines(ReadBinaryFile(map));
    std::vector<std::string> used;
    std::set<std::string> seen;
    std::string wadValue;
    bool wadFound = false;
    for (std::string line; std::getline(lines, line);) {
        // The prefix is seven characters long, so the value starts at 7: in "wad" "a.wad" the
        // closing quote is at 12, and 12 - 7 = 5 characters are taken.
        if (!wadFound && line.rfind("\"wad\" \"", 0) == 0) {
            wadValue = line.substr(7, line.find('"', 7) - 7);
            wadFound = true;
        }
        if (line.empty() || line[0] != '(') {
            continue;
        }
        std::istringstream words(line);
        std::string word;
        // A face line has three points in brackets and then the texture, so the word after the
        // third ")" is the name.
        for (int brackets = 0; brackets < 3 && words >> word;) {
            brackets += word == ")";
        }
        // Spellings that differ only in case count as one texture, and the first is kept.
        if (words >> word && seen.insert(Lower(word)).second) {
            used.push_back(word);
        }
    }
    std::vector<std::string> names;
    for (const std::string& name : Split(wadValue, ';')) {
        // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        names.push_back(name.substr(name.find_last_of("\\/") + 1));
    }

    TextureTable present;
    std::vector<WadArchive> presentArchives;
    for (const std::string& name : names) {
        auto found = corpusArchives.find(name);
        // The second test skips a name listed twice, for which create_symlink would throw.
        if (found != corpusArchives.end() && !fs::exists(scratch.Path() / name)) {
            fs::create_symlink(found->second, scratch.Path() / name);
            presentArchives.emplace_back(found->second);
        }
    }
    std::vector<WadArchive> allArchives;
    for (const auto& [name, path] : corpusArchives) {
        allArchives.emplace_back(path);
    }
    std::vector<WadEntry> missing;
    for (const std::string& texture : used) {
        if (present.Lookup(texture, presentArchives) != nullptr) {
            continue;
        }
        TextureTable any;
        const TextureInfo* known = any.Lookup(texture, allArchives);
        missing.push_back({texture, known ? known->width : 64u, known ? known->height : 64u});
    }
    bool first = true;
    for (const std::string& name : names) {
        if (name.empty() || fs::exists(scratch.Path() / name)) {
            continue;
        }
        // The first substitute holds all the lacking textures; the others only need to exist, so
        // they stay empty.
        scratch.Write(name, TinyWad(first ? missing : std::vector<WadEntry>{}));
        first = false;
    }
}
