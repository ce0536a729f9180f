/*
 * Runs one bake from the command line to the written light file. RunLightbake parses the
 * arguments, reads the level into memory, gathers its lights, fetches texture colours if some are
 * needed, bakes, and replaces the light file as the last step; a level without light ends early
 * and loses its stale light file. A step that fails returns its exit status at once. Parse reports
 * failure by throwing std::invalid_argument, while ReadBytes and WriteAtomically return an empty
 * or false result and fill `reason`. Results and progress go to `out`, warnings and errors to
 * `err`.
 */
#include "Program.h"

#include "Baker.h"
#include "TextureColors.h"

#include "levelfile/CmfFile.h"
#include "levelfile/FormatError.h"
#include "levelfile/LitFile.h"
#include "levelfile/Sha256.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace lightbake {

namespace {

namespace fs = std::filesystem;

// What Parse found. `level` stays empty only when help was asked for, and `bake` is completed
// later with the progress callback.
struct CommandLine {
    BakeOptions bake;
    std::vector<fs::path> wadFolders;
    std::string level;
    bool help = false;
};

// Throws std::invalid_argument with the message for the user.
CommandLine Parse(const std::vector<std::string>& args) {
    CommandLine line;
    // Steps the caller's index on to the value, so the main loop does not see it as an argument of
    // its own. The value is taken as it stands, even when it begins with a dash: "-threads -extra"
    // fails as a bad number.
    auto value = [&](std::size_t& i, const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(option + " needs a value");
        }
        return args[++i];
    };
    auto number = [](const std::string& option, const std::string& text, double low, double high) {
        double parsed = 0;
        // from_chars ignores the locale and skips no leading space. The test that `end` is the end
        // of the text refuses "4x", which would otherwise pass as 4.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The range test is written as a negation so that NaN, for which both comparisons are
        // false, is refused too.
        if (error != std::errc() || end != text.data() + text.size() || !(parsed >= low && parsed <= high)) {
            std::ostringstream message;
            message << option << " takes a number from " << low << " to " << high << ", not \"" << text
                    << "\"";
            throw std::invalid_argument(message.str());
        }
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help" || arg == "-help") {
            // Parsing goes on after a help option, so an unknown option later in the line still
            // ends in an error instead of the help text.
            line.help = true;
        } else if (arg == "-extra") {
            // The two -extra options set the same field, so the last one given counts.
            line.bake.supersample = 2;
        } else if (arg == "-extra4") {
            line.bake.supersample = 4;
        } else if (arg == "-threads") {
            // The number may have a fraction, which the cast drops: 2.5 gives 2 threads. The lower
            // limit of 1 keeps the result from becoming 0.
            line.bake.threads = static_cast<unsigned>(number(arg, value(i, arg), 1, 256));
        } else if (arg == "-lmscale") {
            line.bake.lightmapScale = static_cast<float>(number(arg, value(i, arg), 1, 4096));
        } else if (arg == "-dirt") {
            line.bake.dirt = true;
        } else if (arg == "-bounce") {
            line.bake.bounce = true;
        } else if (arg == "-wadpath") {
            // Folders are kept in the order given, which is the order they are handed on for the
            // archive search.
            line.wadFolders.emplace_back(value(i, arg));
        } else if (!arg.empty() && arg.front() == '-') {
            // This branch must come after all known options and before the level name, or a
            // mistyped option would be taken for a level.
            throw std::invalid_argument("unknown option " + arg);
        } else if (line.level.empty()) {
            line.level = arg;
        } else {
            throw std::invalid_argument("one level at a time: " + line.level + " and " + arg);
        }
    }
    if (!line.help && line.level.empty()) {
        throw std::invalid_argument("no level given");
    }
    // The test is case-sensitive and also applies when help was asked for. It ensures that
    // swapping the extension for .lit gives a path other than the level's own, so the bake cannot
    // overwrite its input.
    if (!line.level.empty() && fs::path(line.level).extension() != ".cmf") {
        throw std::invalid_argument(line.level + " is not a compiled level (NAME.cmf)");
    }
    return line;
}

// Reports the stage and its faces on one line, rewritten in place on a terminal; elsewhere (a
// log, an editor's output window) the line is written once, when the stage starts.
class ProgressLine {
  public:
    ProgressLine(std::ostream& out, bool inPlace) : out(out), inPlace(inPlace) {}

    void Show(const char* stage, std::size_t done, std::size_t total) {
        if (inPlace) {
            // A stage with no faces counts as complete, which also avoids dividing by zero. 50 of
            // 200 faces gives 25.
            const int percent = total ? static_cast<int>(100 * done / total) : 100;
            // The return character goes back to the start of the line, and the trailing spaces
            // cover what a slightly longer text left behind. With no line end to push the text
            // out, it has to be flushed.
            out << "\rlightbake: " << stage << ' ' << done << '/' << total << " faces (" << percent << "%)   "
                << std::flush;
            shown = true;
        } else if (stage != lastStage) {
            out << "lightbake: " << stage << ' ' << total << " faces" << std::endl;
        }
        lastStage = stage;
    }

    // Closes the line rewritten in place so that the next output starts on a fresh one. It does
    // nothing when no such line is open, so a second call is harmless.
    void End() {
        if (shown) {
            out << '\n';
            shown = false;
        }
    }

  private:
    std::ostream& out;
    bool inPlace;
    bool shown = false;
    std::string lastStage;
};

// Returns the whole file, or nothing with `reason` filled. An empty file is a success with no
// bytes and is left for the parser to judge.
std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "it could not be read";
        return std::nullopt;
    }
    return bytes;
}

// Writes through a temporary file in the same folder and renames it into place, so a reader
// never sees half a light file and a failed write leaves the old one as it was.
bool WriteAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& reason) {
    fs::path temporary = path;
    // The process number keeps two bakes of one level from writing to the same temporary file.
    // Staying in the same folder keeps the rename within one file system.
    temporary += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk shows up in the test below;
        // testing before the close could miss it. A failed open also ends up there.
        out.close();
        if (!out) {
            // errno is read before the clean-up, which may change it.
            reason = std::strerror(errno);
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        // The message is taken first because the remove below reuses `error`.
        reason = error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so a comma put in does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. A value of three digits or fewer skips the loop.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

} // namespace

std::string HelpText() {
    return R"(Usage: lightbake [options] NAME.cmf

Bakes the light of a level compiled by csg into NAME.lit beside NAME.cmf (the .cmf is only
read). The game draws every wall, floor and ceiling as its texture x this light x 2, so light
can brighten a surface beyond its texture's own colour. A level with no light at all (no light
entity, no lamp panel, no _minlight) gets no NAME.lit, and a stale one is removed.

Options:
  -extra          each luxel is the mean of 2 x 2 sample points (the default): soft shadow edges
  -extra4         4 x 4 sample points: softer edges, four times the shadow rays
  -threads N      work on N threads (default: one a processor core)
  -lmscale N      map units per luxel, over the worldspawn's _lightmap_scale
  -dirt           dirt (ambient occlusion) on, whatever the worldspawn says
  -bounce         one bounce of light on, whatever the worldspawn says
  -wadpath DIR    look for the level's WAD archives in DIR too (after the level's own folder);
                  they give the textures' colours for bounced light and lamp panels
  -h, --help      this text

Light entities (class "light"), keys as other light compilers read them:
  light "N"          brightness, default 300; negative takes light away
  _color "R G B"     colour, 0-255 each (or 0-1), default white
  wait "N"           fade distance scale: above 1 fades sooner, below 1 reaches further; default 1
  delay "N"          falloff with distance: 0 linear (default: light - distance), 1 inverse,
                     2 inverse square, 3 none, 5 soft inverse square (no hot spot near the light)
  mangle "Y P R"     makes it a spotlight: yaw about the vertical, pitch from the horizon (90
                     straight up, -90 straight down), in degrees; roll is ignored
  target "NAME"      makes it a spotlight shining at the entity whose targetname is NAME
                     (an info_null, say)
  _cone "N"          a spotlight's cone, degrees across, default 40
  _softangle "N"     an inner cone (degrees across) of full light; between it and _cone the
                     light fades; default 0: a hard edge
  _anglescale "N"    0 to 1: how much a surface turned away from the light is dimmed, default 0.5

Worldspawn keys:
  _minlight "N"        the darkest any surface gets, default 0 (on the light scale above)
  _minlight_color "R G B"  its colour, default white
  _dirt "1"            dirt: creases, corners and the floor under a crate's edge get darker
  _dirtdepth "N"       how far dirt rays look, map units, default 512
  _dirtscale "N"       how dark dirt gets, default 1 (2 is twice as dark)
  _dirtgain "N"        exponent of the dirt, default 1 (below 1 spreads it further)
  _bounce "1"          one bounce of light off every surface, coloured by its texture's average
                       colour (grey where the texture is in none of the level's archives)
  _bouncescale "N"     brightness of the bounced light, default 1
  _lightmap_scale "N"  map units per luxel, default 32 (a quarter of a world unit)
  _surflight "N"       brightness of a lamp panel per square world unit (128 x 128 map units) of
                       it, default 300: a smaller panel is dimmer, a larger one lights more

Lamp panels: a face whose texture name starts with "light" glows and lights the room in the
texture's average colour, from points one world unit (128 map units) apart across it.

Distances are map units as the editor shows them. Our maps are about four times the size of
other games' maps in those units (128 to a world unit; the player stands 205 tall), so every
falloff divides distance by 4: a light with default keys lights a room of ours as it would a
room of theirs. A "light" "300" with linear falloff reaches 1200 map units.

Exit status: 0 baked (or no light), 1 the level or an archive could not be read or the light
file could not be written (nothing is written then), 2 a command line it does not understand.
)";
}

int RunLightbake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool progressInPlace) {
    CommandLine line;
    try {
        line = Parse(args);
    } catch (const std::invalid_argument& e) {
        err << "lightbake: " << e.what()
            << "\nUsage: lightbake [options] NAME.cmf (lightbake --help lists them)\n";
        return 2;
    }
    if (line.help) {
        out << HelpText();
        return 0;
    }
    // From here on there is a level name ending in .cmf, as Parse ensures.
    const fs::path levelPath = line.level;
    fs::path litPath = levelPath;
    litPath.replace_extension(".lit");

    std::string reason;
    const auto bytes = ReadBytes(levelPath, reason);
    if (!bytes) {
        err << "lightbake: cannot open " << levelPath.string() << ": " << reason << '\n';
        return 1;
    }
    levelfile::CmfLevel level;
    try {
        level = levelfile::ReadCmf(*bytes);
    } catch (const levelfile::FormatError& e) {
        err << "lightbake: " << levelPath.string() << " is damaged: " << e.what() << '\n';
        return 1;
    }
    const LightSetup setup = ReadLights(level);
    // Warnings do not stop the bake or change the exit status; the defaults are already in place
    // in `setup`.
    for (const std::string& warning : setup.warnings) {
        err << "lightbake: warning: " << warning << '\n';
    }
    if (!HasLight(level, setup)) {
        out << "lightbake: " << levelPath.string()
            << " has no light (no light entity, no lamp panel, no _minlight); no light file written\n";
        std::error_code error;
        // remove returns false both when there was no file and when it failed; only `error` tells
        // them apart. A missing file is the normal case and ends with status 0, but a stale file
        // that stays behind gives 1.
        if (fs::remove(litPath, error)) {
            out << "lightbake: removed the stale " << litPath.string() << '\n';
        } else if (error) {
            err << "lightbake: could not remove the stale " << litPath.string() << ": " << error.message()
                << '\n';
            return 1;
        }
        return 0;
    }

    // Colours: lamp panels always need theirs; bounced light needs every texture's.
    const bool bounce = setup.world.bounce || line.bake.bounce;
    // Names are put in lower case so that different spellings of one texture count once, and the
    // set makes `missing` below a count of textures, not of polygons.
    std::set<std::string> wanted;
    for (const auto& polygon : level.WorldPolygons()) {
        const std::string& name = level.textureNames[polygon.textureIndex];
        if (bounce || IsLampTexture(name)) {
            wanted.insert(LowerCase(name));
        }
    }
    ColorTable colors;
    // With no lamp panels and no bounce, no colours are looked up, so a missing or damaged archive
    // cannot stop such a bake.
    if (!wanted.empty()) {
        // A bare file name has an empty parent path, so "." stands in for the current folder. The
        // level's own folder comes before those from -wadpath.
        std::vector<fs::path> folders{levelPath.has_parent_path() ? levelPath.parent_path() : fs::path(".")};
        folders.insert(folders.end(), line.wadFolders.begin(), line.wadFolders.end());
        std::vector<std::string> warnings;
        try {
            colors = ReadTextureColors(level.wadNames, folders, wanted, warnings);
        } catch (const std::runtime_error& e) {
            err << "lightbake: cannot read the archive " << e.what() << '\n';
            return 1;
        }
        for (const std::string& warning : warnings) {
            err << "lightbake: warning: " << warning << '\n';
        }
        std::size_t missing = 0;
        for (const std::string& name : wanted) {
            missing += colors.contains(name) ? 0 : 1;
        }
        // Textures without a colour are only warned about, and the bake goes on with an incomplete
        // table.
        if (missing > 0) {
            err << "lightbake: warning: " << missing << " of the level's " << wanted.size()
                << " textures are in none of its archives; they reflect grey\n";
        }
    }

    ProgressLine progress(out, progressInPlace);
    // The callback refers to `progress`, which is declared before the bake and lives until the
    // function returns.
    line.bake.progress = [&](const char* stage, std::size_t done, std::size_t total) {
        progress.Show(stage, done, total);
    };
    BakeResult result;
    try {
        // The hash is taken from the same bytes that were parsed, so it matches the baked level
        // even if the file on disk changes meanwhile.
        result = Bake(level, levelfile::Sha256(*bytes), setup, colors, line.bake);
    } catch (const std::runtime_error& e) {
        // Ends the line in place before the error is printed, or the message would follow on from
        // the progress text.
        progress.End();
        err << "lightbake: " << levelPath.string() << ": " << e.what() << '\n';
        return 1;
    }
    progress.End();
    // Nothing has touched an existing light file up to here, so any earlier failure leaves it as
    // it was.
    if (!WriteAtomically(litPath, levelfile::WriteLit(result.lit), reason)) {
        err << "lightbake: cannot write " << litPath.string() << ": " << reason << '\n';
        return 1;
    }
    const BakeStats& s = result.stats;
    out << "lightbake: " << litPath.string() << ": " << s.lights << " lights, " << Grouped(s.luxels)
        << " luxels, " << Grouped(s.rays) << " rays in " << std::fixed << std::setprecision(2) << s.seconds
        << " s (" << std::setprecision(1)
        << (s.seconds > 0 ? static_cast<double>(s.rays) / s.seconds / 1e6 : 0.0) << " M rays/s)\n";
    return 0;
}

} // namespace lightbake
