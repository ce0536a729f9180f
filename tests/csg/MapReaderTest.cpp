// The MAP reader's grammar as the user sees it: the message lines of every failing step in order
// (with the driver's closing line), what current and older editors write, and brushes skipped
// with a warning.
#include "CmfFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Built during static initialisation. That works because BoxBrush uses no object from another
// source file. worldStart is such an object, so maps that use it are put together inside the test
// bodies, when its construction is sure to be over.
const std::string cube = BoxBrush(0, 0, 0, 64, 64, 64);

struct FailureCase {
    const char* label;
    std::string map;
    std::vector<std::string> lines; // after "Parsing level.map..."
};

// Ends each line with a break, the last one too, so the driver's closing line can be appended
// directly. An empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(CsgMapReader, FailureChainsPrintEachLevelsLineInOrder) {
    // The trailing space belongs to the fixture: the texture axes, or a broken form of them, are
    // appended directly. The three points span the plane x = 0.
    const std::string face = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) stone ";
    const std::string axes = "[ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n";
    // Each expected list runs from the innermost step outwards. At the start of an entity's
    // content the reader reports one character, so "/ note" is found as "/", while a wrong opening
    // brace is reported with the text after it, as "{x". At the end of the file the character
    // found is a real NUL, added as a char because a NUL inside a plain literal would end the
    // string there. The 600-letter name must be reported as its first 512 letters, and none of the
    // other 88 may show up in the output.
    const FailureCase cases[] = {
        {"texture axis without brackets",
         worldStart + "{\n" + face + "0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n}\n}\n",
         {"Error reading texture axis! (Wrong WorldCraft version?)", "Error parsing face!",
          "Error parsing brush!"}},
        {"pair line indented by a space",
         worldStart + " \"message\" \"hi\"\n}\n",
         {"Expected:\t\", {, or }", "Found:\t "}},
        {"pair line indented by a tab",
         worldStart + "\t\"message\" \"hi\"\n}\n",
         {"Expected:\t\", {, or }", "Found:\t\t"}},
        {"map version 100",
         "{\n\"mapversion\" \"100\"\n}\n",
         {"Wrong map version!", "Error parsing property!"}},
        {"texture in no archive",
         worldStart + "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) nosuch " + axes + "}\n}\n",
         {"Unable to find texture nosuch!", "Error parsing face!", "Error parsing brush!"}},
        {"texture of width 0",
         worldStart + "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) zero " + axes + "}\n}\n",
         {"Texture zero has a width or height of 0!", "Error parsing face!", "Error parsing brush!"}},
        {"brush before the wad pair",
         "{\n\"classname\" \"worldspawn\"\n" + cube + "\"wad\" \"tex.wad\"\n}\n",
         {"Unable to find texture stone!", "Error parsing face!", "Error parsing brush!"}},
        {"texture name cut after 512 characters",
         worldStart + "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) " + std::string(600, 'a') + " " + axes + "}\n}\n",
         {"Unable to find texture " + std::string(512, 'a') + "!", "Error parsing face!",
          "Error parsing brush!"}},
        {"point without closing bracket",
         worldStart + "{\n( 0 0 0 ( 0 1 0 ) ( 0 0 1 ) stone " + axes + "}\n}\n",
         {"Error reading plane definition!", "Error parsing face!", "Error parsing brush!"}},
        {"face line starting with a letter",
         worldStart + "{\nx\n}\n}\n",
         {"Expected:\t( or }", "Found:\tx", "Error parsing brush!"}},
        {"brush brace followed by text",
         worldStart + "{x\n}\n}\n",
         {"Expected:\t{", "Found:\t{x", "Error parsing brush!"}},
        {"entity brace followed by text", "{x\n}\n", {"Expected:\t{", "Found:\t{x"}},
        {"empty line after the last entity", worldStart + "}\n\n", {"Expected:\t{", "Found:\t"}},
        {"last brace without line break", worldStart + "}", {"Error reading entity!"}},
        {"end of file inside an entity",
         worldStart,
         {"Expected:\t\", {, or }", std::string("Found:\t") + '\0'}},
        {"end of file inside a key",
         worldStart + "\"message",
         {"Error reading property name!", "Error parsing property!"}},
        {"end of file inside a value",
         worldStart + "\"message\" \"unfinished\n}\n",
         {"Error reading value of message!", "Error parsing property!"}},
        {"end of file right after a value's quote",
         worldStart + "\"message\" \"done\"",
         {"Error reading value of message!", "Error parsing property!"}},
        {"end of file after a face line's trailing space",
         worldStart + "{\n" + face + "[ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1 ",
         {"Error reading face!", "Error parsing face!", "Error parsing brush!"}},
        {"missing V scale",
         worldStart + "{\n" + face + "[ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 ",
         {"Error reading V scale!", "Error parsing face!", "Error parsing brush!"}},
        {"single slash is no comment", worldStart + "/ note\n}\n", {"Expected:\t\", {, or }", "Found:\t/"}},
    };
    // A fresh folder for each case keeps one case's level.cmf from deciding another's result.
    // CompileLevel also puts the standard archive there, so a texture that is not found is due to
    // the map text and not to a lacking tex.wad.
    for (const FailureCase& c : cases) {
        ScratchDir dir;
        RunResult run = CompileLevel(dir, c.map);
        // The whole output is compared, so an extra, absent or reordered line fails the case.
        EXPECT_EQ(run.out, "Parsing level.map...\n" + Lines(c.lines) + "Error parsing level.map!\n")
            << c.label;
        EXPECT_EQ(run.status, 1) << c.label;
        // A map that fails to parse must not leave a level behind.
        EXPECT_FALSE(dir.Exists("level.cmf")) << c.label;
    }
}

TEST(CsgMapReader, FailureLocationGoesToStandardErrorOnly) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    dir.Write("level.map",
              worldStart + cube +
                  "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) nosuch [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n}\n}\n");
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    EXPECT_EQ(run.err, "level.map:13: Unable to find texture nosuch!\n");
    // The colon matters here, because standard output does name the file in "Parsing level.map..."
    // and in the closing error line.
    EXPECT_EQ(run.out.find("level.map:"), std::string::npos);
}

// The same two-brush level written as old editors (a space before each face line's break),
// current editors (no space, comment lines), and with Windows line breaks must compile to the
// same bytes.
TEST(CsgMapReader, LineEndingsOfOldAndCurrentEditorsGiveTheSameLevel) {
    // The comment lines stand before, inside and between entities and brushes. The two boxes
    // overlap from x = 32 to 64, so one end face of each lies within the other.
    const std::string current =
        "// Game: Half-Life\n// entity 0\n{\n\"classname\" \"worldspawn\"\n// a comment\n"
        "\"wad\" \"tex.wad\"\n// brush 0\n" +
        BoxBrush(0, 0, 0, 64, 64, 64) + "// brush 1\n" + BoxBrush(32, 0, 0, 96, 64, 64, "metal") +
        "}\n// entity 1\n{\n\"classname\" \"light\"\n}\n";
    std::string old;
    std::string crlf;
    std::string plain;
    // Splits the text at its line breaks. The text must end with one: otherwise find returns npos,
    // end + 1 wraps to 0 and the loop starts again from the beginning.
    for (std::size_t start = 0; start < current.size();) {
        std::size_t end = current.find('\n', start);
        std::string line = current.substr(start, end - start);
        start = end + 1;
        // The variants drop the comment lines while the reference keeps them, so equal bytes also
        // show that comments leave no trace in the level.
        if (line.rfind("//", 0) == 0) {
            continue;
        }
        plain += line + "\n";
        // Face lines are the ones starting with a bracket, and they alone get the extra space;
        // braces and pairs end directly at the break.
        old += line + (line[0] == '(' ? " \n" : "\n");
        crlf += line + (line[0] == '(' ? " \r\n" : "\r\n");
    }
    std::string crlfNoSpace;
    // The fourth combination: Windows line breaks with nothing between a face's last number and
    // the carriage return.
    for (char ch : plain) {
        crlfNoSpace += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    const std::string variants[] = {plain, old, crlf, crlfNoSpace};
    std::string reference;
    {
        ScratchDir dir;
        RunResult run = CompileLevel(dir, current);
        ASSERT_EQ(run.status, 0) << run.out;
        // Two boxes have 12 faces. The face of the first at x = 64 and that of the second at x =
        // 32 are hidden inside the other box, which leaves 10.
        EXPECT_EQ(run.out, "Parsing level.map...\nEntities:\t2\nPolygons:\t10\nTextures:\t2\n");
        // Copied into a string here because the folder is deleted when this block ends.
        reference = dir.Read("level.cmf");
    }
    for (const std::string& variant : variants) {
        ScratchDir dir;
        RunResult run = CompileLevel(dir, variant);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(dir.Read("level.cmf"), reference);
    }
}

TEST(CsgMapReader, LongQuotedTextsAreReadWholeAndEveryArchiveNameIsReduced) {
    // Both directories are longer than the 512 characters at which a texture name is cut, so they
    // show that quoted texts have no such limit. One is written with backslashes and the other
    // with slashes, and both must shrink to the bare file name.
    const std::string longDirectory = "C:\\" + std::string(700, 'd') + "\\";
    const std::string message(2000, 'm');
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    dir.Write("more.wad", TinyWad({{"extra", 16, 16}}));
    // The first brush uses a texture from the second archive, so a wrongly split list would
    // already fail while parsing.
    dir.Write("level.map", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + longDirectory + "tex.wad;/usr/" +
                               std::string(700, 'e') + "/more.wad\"\n\"message\" \"" + message + "\"\n" +
                               BoxBrush(0, 0, 0, 64, 64, 64, "extra") + BoxBrush(0, 0, 128, 64, 64, 192) +
                               "}\n");
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    ASSERT_EQ(run.status, 0) << run.out;
    CmfFile file = CmfFile::Parse(dir.Read("level.cmf"));
    EXPECT_EQ(file.wads, (std::vector<std::string>{"tex.wad", "more.wad"}));
    ASSERT_EQ(file.entities.size(), 1u);
    // Three pairs are written but two are kept: classname is not among the stored pairs, so the
    // index 0 below is the wad pair.
    ASSERT_EQ(file.entities[0].pairs.size(), 2u);
    EXPECT_EQ(file.entities[0].pairs[0], (std::pair<std::string, std::string>{"wad", "tex.wad;more.wad"}));
    EXPECT_EQ(file.entities[0].pairs[1].second, message);
    // The order is that of first use by the brushes, not that of the archives: "extra" comes from
    // the archive listed second.
    EXPECT_EQ(file.textures, (std::vector<std::string>{"extra", "stone"}));
}

struct SkipCase {
    const char* label;
    std::string brush;
    std::string warning;
};

TEST(CsgMapReader, DegenerateBrushesAreSkippedWithAWarning) {
    // Unlike the constant of the same name in the first test, this one starts with the texture
    // name, so it can follow the third point directly.
    const std::string axes = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
    // In the first case substr(2) removes the box's own "{\n", so its six good faces follow the
    // bad one and its brace closes the brush. Those six alone would form a solid box, yet the
    // whole brush must go. In the last case the planes x = 0 and x = 64 are parallel and never
    // meet.
    const SkipCase cases[] = {
        {"face points on one line",
         "{\n( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 )" + axes + BoxBrush(200, 0, 0, 264, 64, 64).substr(2),
         "a face's three points lie on one line"},
        {"no faces", "{\n}\n", "brush has no faces"},
        {"faces enclosing no corner",
         "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 )" + axes + "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 )" + axes + "}\n",
         "faces enclose no corner"},
    };
    for (const SkipCase& c : cases) {
        ScratchDir dir;
        RunResult run = CompileLevel(dir, worldStart + BoxBrush(-128, 0, 0, -64, 64, 64) + c.brush + "}\n");
        EXPECT_EQ(run.status, 0) << c.label;
        // Six polygons are those of the sound box alone, so the skipped brush adds nothing, and
        // the run still counts as a success.
        EXPECT_EQ(run.out, "Parsing level.map...\nEntities:\t1\nPolygons:\t6\nTextures:\t1\n") << c.label;
        EXPECT_NE(run.err.find("level.map:12: warning: entity 0 brush 1: " + c.warning), std::string::npos)
            << c.label << ": " << run.err;
        EXPECT_TRUE(dir.Exists("level.cmf")) << c.label;
    }
}

} // namespace
