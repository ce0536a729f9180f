// The entity classes three parties must agree on: the game's spawner (its list beside it), the
// compiler's warnings and the editor's entity definitions (editor/veltrane.fgd).
#include "EntityClasses.h"

#include "DataMod/EntityClasses.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the definitions say of one class.
struct FgdClass {
    std::string kind; // SolidClass, PointClass, ...
    // Kept with its quotes, as Tokens() leaves them; empty when the class gives none.
    std::string description;
    bool size = false;
    bool color = false;
    // In the order of the file, with duplicates kept so that the test can find a key declared
    // twice.
    std::vector<std::string> keys;
};

// The words, quoted texts and punctuation of an FGD file, comments left out.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            // A comment on the last line may have no newline after it: find() then gives npos,
            // which is past the size and ends the loop.
            i = text.find('\n', i);
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                ADD_FAILURE() << "a quoted text without its closing quote";
                break;
            }
            // The quotes stay on the token, so a quoted "[" or "@" is not taken for punctuation.
            tokens.push_back(text.substr(i, end + 1 - i));
            i = end + 1;
        } else if (std::string("@=:[](),").find(c) != std::string::npos) {
            tokens.push_back(std::string(1, c));
            ++i;
        } else {
            const std::size_t start = i;
            // The branches above have ruled out a space, quote or punctuation here, so a word
            // takes at least one character and the outer loop moves on.
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
                   std::string("@=:[](),\"").find(text[i]) == std::string::npos) {
                ++i;
            }
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

// The classes of an FGD by name; a class defined twice fails the test.
std::map<std::string, FgdClass> ReadFgd(const std::string& text) {
    const std::vector<std::string> t = Tokens(text);
    std::map<std::string, FgdClass> classes;
    std::size_t i = 0;
    // Past the end it gives an empty string, which equals no punctuation, so looking ahead needs
    // no bounds check.
    auto at = [&](std::size_t k) { return k < t.size() ? t[k] : std::string(); };
    while (i < t.size()) {
        if (t[i] != "@") {
            ADD_FAILURE() << "expected @ before " << at(i);
            return classes;
        }
        FgdClass entry;
        entry.kind = at(i + 1);
        i += 2;
        // Helpers such as size(...) and color(...) up to the "=".
        while (i < t.size() && t[i] != "=") {
            // For size(-8 -8 -8, 8 8 8) this skips to the ")", and the step after it goes past
            // that, so the arguments are not looked at as helpers.
            if (at(i + 1) == "(") {
                entry.size = entry.size || t[i] == "size";
                entry.color = entry.color || t[i] == "color";
                while (i < t.size() && t[i] != ")") {
                    ++i;
                }
            }
            ++i;
        }
        const std::string name = at(i + 1);
        i += 2;
        if (at(i) == ":") {
            entry.description = at(i + 1);
            i += 2;
        }
        if (at(i) != "[") {
            ADD_FAILURE() << name << ": expected [ for its keys";
            return classes;
        }
        // The "[" that opens the keys raises this to 1. A list of choices inside a key raises it
        // to 2, where a word before a "(" is no key, and its "]" brings it back to 1.
        int depth = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == "[") {
                ++depth;
            } else if (t[i] == "]" && --depth == 0) {
                ++i;
                break;
            } else if (depth == 1 && at(i + 1) == "(" && at(i - 1) != ":") {
                // In speed(integer) : "Speed" : 10 the name speed is taken, being the word before
                // the "("; a token right after a ":" is a value, not a key.
                entry.keys.push_back(t[i]);
            }
        }
        EXPECT_TRUE(classes.emplace(name, entry).second) << name << " is defined twice";
    }
    return classes;
}

// A file that can't be opened gives an empty text, which the caller has to check for.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's classes by name, with the keys it reads. A class without keys still gets an entry;
// one listed twice has its keys merged, so duplicates don't show here.
std::map<std::string, std::set<std::string>> GameClasses() {
    std::map<std::string, std::set<std::string>> classes;
    for (const datamod::EntityClass& entityClass : datamod::entityClasses) {
        std::set<std::string>& keys = classes[std::string(entityClass.name)];
        for (std::string_view key : entityClass.keys) {
            keys.emplace(key);
        }
    }
    return classes;
}

TEST(CsgEntityClasses, TheCompilerKnowsTheClassesTheGameKnows) {
    std::set<std::string> compiler;
    for (std::string_view name : EntityClasses::known) {
        compiler.emplace(name);
    }
    std::set<std::string> game;
    for (const auto& [name, keys] : GameClasses()) {
        game.insert(name);
    }
    EXPECT_EQ(compiler, game);
    // The set drops repeats: a list of nine names with one repeated would give eight against nine.
    EXPECT_EQ(compiler.size(), EntityClasses::known.size()) << "each class once";
}

// Each class of the game is defined once, nothing else is, and each declares exactly the keys the
// game reads of it but "origin", which editors write for every point entity themselves.
TEST(CsgEntityClasses, TheEditorsDefinitionsAreTheGamesClassesAndKeys) {
    const std::string text = ReadText(std::filesystem::path(VELTRANE_SOURCE_DIR) / "editor/veltrane.fgd");
    ASSERT_FALSE(text.empty());
    const std::map<std::string, FgdClass> fgd = ReadFgd(text);
    std::map<std::string, std::set<std::string>> game = GameClasses();
    std::set<std::string> fgdNames;
    for (const auto& [name, entry] : fgd) {
        fgdNames.insert(name);
    }
    std::set<std::string> gameNames;
    for (const auto& [name, keys] : game) {
        gameNames.insert(name);
    }
    EXPECT_EQ(fgdNames, gameNames);
    for (const auto& [name, entry] : fgd) {
        SCOPED_TRACE(name);
        std::set<std::string> declared(entry.keys.begin(), entry.keys.end());
        EXPECT_EQ(declared.size(), entry.keys.size()) << "a key declared twice";
        // For a class the game lacks this adds an empty set, so its declared keys then differ. The
        // names were compared above, before any could be added here.
        std::set<std::string> read = game[name];
        read.erase("origin");
        EXPECT_EQ(declared, read);
        EXPECT_EQ(entry.kind, name == "worldspawn" ? "SolidClass" : "PointClass");
        if (entry.kind == "PointClass") {
            EXPECT_TRUE(entry.size) << "a point class shows its size";
        }
        EXPECT_TRUE(entry.color);
        // The two quotes count, so the text itself needs at least 11 characters.
        EXPECT_GT(entry.description.size(), 12u) << "what it becomes in the game";
        EXPECT_EQ(entry.description.find('\n'), std::string::npos);
    }
}

} // namespace
