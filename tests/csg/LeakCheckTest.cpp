// The leak check through the compiler: small rooms that are sealed or open, the warning on
// standard error, the point file and its way through open space, what is left of an earlier
// point file, the level and messages a leak leaves unchanged, and the build's gate over csg.
#include "LeakCheck.h"
#include "CmfWriter.h"
#include "ReachableSpace.h"
#include "TestSupport.h"
#include "WayChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <utility>

namespace {

struct Point2 {
    double x;
    double y;
};

std::string Number(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

std::string MapPoint(double x, double y, double z) {
    return "( " + Number(x) + " " + Number(y) + " " + Number(z) + " )";
}

// An upright prism over a convex footprint (corners in either order), from z0 to z1. Each face's
// three points are written so that its normal points out of the brush, as editors write them.
std::string PrismBrush(std::vector<Point2> footprint, double z0, double z1) {
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < footprint.size(); ++i) {
        const Point2& a = footprint[i];
        const Point2& b = footprint[(i + 1) % footprint.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0.0) {
        std::reverse(footprint.begin(), footprint.end());
    }
    const std::string tail = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
    std::string text = "{\n";
    for (std::size_t i = 0; i < footprint.size(); ++i) {
        const Point2& a = footprint[i];
        const Point2& b = footprint[(i + 1) % footprint.size()];
        text += MapPoint(b.x, b.y, z0) + " " + MapPoint(a.x, a.y, z0) + " " + MapPoint(a.x, a.y, z1) + tail;
    }
    const Point2& c = footprint.front();
    text +=
        MapPoint(c.x, c.y + 1, z0) + " " + MapPoint(c.x, c.y, z0) + " " + MapPoint(c.x + 1, c.y, z0) + tail;
    text +=
        MapPoint(c.x + 1, c.y, z1) + " " + MapPoint(c.x, c.y, z1) + " " + MapPoint(c.x, c.y + 1, z1) + tail;
    return text + "}\n";
}

// Six boxes around the hollow from (x0 y0 z0) to (x1 y1 z1), `t` units thick.
std::string Room(double x0, double y0, double z0, double x1, double y1, double z1, double t) {
    return BoxBrush(x0 - t, y0 - t, z0 - t, x1 + t, y1 + t, z0) +
           BoxBrush(x0 - t, y0 - t, z1, x1 + t, y1 + t, z1 + t) +
           BoxBrush(x0 - t, y0 - t, z0, x0, y1 + t, z1) + BoxBrush(x1, y0 - t, z0, x1 + t, y1 + t, z1) +
           BoxBrush(x0, y0 - t, z0, x1, y0, z1) + BoxBrush(x0, y1, z0, x1, y1 + t, z1);
}

// The room from (0 0 0) to (256 256 128) with 16-unit walls, its wall at x = 256 pierced by a
// square hole `size` wide whose low corner is at (y, z). With `floorSeam`, the floor is two
// brushes that meet at x = 128.
std::string RoomWithHole(double y, double z, double size, bool floorSeam = false) {
    const std::string floor =
        floorSeam ? BoxBrush(-16, -16, -16, 128, 272, 0) + BoxBrush(128, -16, -16, 272, 272, 0)
                  : BoxBrush(-16, -16, -16, 272, 272, 0);
    return floor + BoxBrush(-16, -16, 128, 272, 272, 144) + BoxBrush(-16, -16, 0, 0, 272, 128) +
           BoxBrush(0, -16, 0, 256, 0, 128) + BoxBrush(0, 256, 0, 256, 272, 128) +
           BoxBrush(256, -16, 0, 272, 272, z) + BoxBrush(256, -16, z + size, 272, 272, 128) +
           BoxBrush(256, -16, z, 272, y, z + size) + BoxBrush(256, y + size, z, 272, 272, z + size);
}

// Walls along the edges of an upright polygon round (0 0): each a prism between the edge of
// `inner` and the same edge of `outer` (the polygon grown outward), from z 0 to 128, with a floor
// and a ceiling 16 thick over `outer`'s box. A `gap` leaves out that fraction of the first wall's
// length in its middle.
std::string SlantedRoom(const std::vector<Point2>& inner, const std::vector<Point2>& outer,
                        double gap = 0.0) {
    double reach = 0.0;
    for (const Point2& p : outer) {
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    }
    std::string text =
        BoxBrush(-reach, -reach, -16, reach, reach, 0) + BoxBrush(-reach, -reach, 128, reach, reach, 144);
    auto along = [](const Point2& a, const Point2& b, double t) {
        return Point2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const std::size_t j = (i + 1) % inner.size();
        if (gap > 0.0 && i == 0) {
            const double before = 0.5 - gap / 2;
            const double after = 0.5 + gap / 2;
            text += PrismBrush(
                {inner[i], along(inner[i], inner[j], before), along(outer[i], outer[j], before), outer[i]}, 0,
                128);
            text += PrismBrush(
                {along(inner[i], inner[j], after), inner[j], outer[j], along(outer[i], outer[j], after)}, 0,
                128);
            continue;
        }
        text += PrismBrush({inner[i], inner[j], outer[j], outer[i]}, 0, 128);
    }
    return text;
}

std::vector<Point2> Diamond(double r) {
    return {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
}

// A square turned by atan(1/2) from the axes, `k` / 100 times the size of the one with a corner
// at (200 100).
std::vector<Point2> TurnedSquare(double k) {
    return {{2 * k, k}, {-k, 2 * k}, {-2 * k, -k}, {k, -2 * k}};
}

std::string Entity(const std::string& className, const std::string& origin) {
    return "{\n\"classname\" \"" + className + "\"\n\"origin\" \"" + origin + "\"\n}\n";
}

std::string Map(const std::string& worldBrushes, const std::string& entities) {
    return worldStart + worldBrushes + "}\n" + entities;
}

Vector3 Origin(const std::string& text) {
    std::istringstream numbers(text);
    Vector3 p;
    numbers >> p.x >> p.y >> p.z;
    return p;
}

// The leak check's part of standard error: without the warnings about single entities, which
// point at a line of the map (the leak's warning does not) and have tests of their own
// (EntityCheckTest.cpp).
std::string LeakPart(const std::string& err) {
    static const std::regex located(R"(level\.map:\d+: warning: .*\n)");
    return std::regex_replace(err, located, "");
}

struct Case {
    const char* label;
    std::string map;
    // The class and origin the warning names; empty when the level is sealed.
    std::string className;
    std::string origin;
};

// Far enough for an origin in a box that is not open to start from a neighbouring one.
constexpr double startReach = 32.0;

TEST(CsgLeakCheck, WarnsAndWritesTheWayOutExactlyWhenTheLevelLeaks) {
    const std::string spawn = Entity("player_spawn", "128 128 64");
    const Case cases[] = {
        {"sealed room", Map(Room(0, 0, 0, 256, 256, 128, 16), spawn), "", ""},
        {"two rooms joined by a doorway",
         Map(Room(0, 0, 0, 528, 256, 128, 16) + BoxBrush(256, 0, 96, 272, 256, 128) +
                 BoxBrush(256, 0, 0, 272, 96, 96) + BoxBrush(256, 160, 0, 272, 256, 96),
             spawn + Entity("coin", "400 128 64")),
         "", ""},
        {"16 x 16 hole on the 8-unit grid", Map(RoomWithHole(120, 40, 16), spawn), "player_spawn",
         "128 128 64"},
        {"16 x 16 hole off the grid by 4", Map(RoomWithHole(124, 44, 16), spawn), "player_spawn",
         "128 128 64"},
        {"16 x 16 hole off the grid by 3", Map(RoomWithHole(123, 37, 16), spawn), "player_spawn",
         "128 128 64"},
        // Straight down from the entity runs along the face the floor's brushes share.
        {"a hole, and a floor of two brushes under the entity", Map(RoomWithHole(120, 40, 16, true), spawn),
         "player_spawn", "128 128 64"},
        {"a crack 2 units wide", Map(RoomWithHole(100, 20, 2), spawn), "player_spawn", "128 128 64"},
        {"walls 1 unit thick, off the grid",
         Map(Room(3, 5, 1, 259, 261, 129, 1), Entity("player_spawn", "131 133 65")), "", ""},
        {"slanted walls at 45 degrees",
         Map(SlantedRoom(Diamond(256), Diamond(280)), Entity("player_spawn", "0 0 64")), "", ""},
        {"slanted walls 1.4 units thick",
         Map(SlantedRoom(Diamond(256), Diamond(258)), Entity("player_spawn", "0 0 64")), "", ""},
        {"slanted walls at atan(1/2)",
         Map(SlantedRoom(TurnedSquare(100), TurnedSquare(110)), Entity("watcher", "0 0 64")), "", ""},
        {"a gap 16 units wide in a slanted wall",
         Map(SlantedRoom(Diamond(256), Diamond(280), 0.045), Entity("watcher", "0 0 64")), "watcher",
         "0 0 64"},
        // Too narrow for the first pass's boxes, and its way out crosses the slanted wall's own planes.
        {"a gap 1 unit wide in a slanted wall",
         Map(SlantedRoom(Diamond(256), Diamond(280), 1 / (256 * std::sqrt(2.0))),
             Entity("watcher", "0 0 64")),
         "watcher", "0 0 64"},
        {"the first leaking entity in file order is named",
         Map(RoomWithHole(120, 40, 16), Entity("coin", "64 200 32") + spawn), "coin", "64 200 32"},
        {"an entity in the void leaks where it stands",
         Map(Room(0, 0, 0, 256, 256, 128, 16), spawn + Entity("target", "1000 -2000 3000")), "target",
         "1000 -2000 3000"},
        {"an origin that is not three finite numbers is passed over",
         Map(Room(0, 0, 0, 256, 256, 128, 16),
             spawn + Entity("coin", "nan 0 0") + Entity("coin", "0 inf 0") + Entity("coin", "12 34")),
         "", ""},
        {"an entity inside a wall is passed over",
         Map(Room(0, 0, 0, 256, 256, 128, 16), spawn + Entity("coin", "264 128 64")), "", ""},
        {"a brush entity's origin is no point entity's",
         Map(Room(0, 0, 0, 256, 256, 128, 16),
             spawn + "{\n\"classname\" \"func_rotating\"\n\"origin\" \"1000 0 0\"\n" +
                 BoxBrush(100, 100, 0, 120, 120, 16) + "}\n"),
         "", ""},
        {"a brush entity does not seal a hole",
         Map(RoomWithHole(120, 40, 16),
             spawn + "{\n\"classname\" \"func_wall\"\n" + BoxBrush(256, 120, 40, 272, 136, 56) + "}\n"),
         "player_spawn", "128 128 64"},
    };
    const std::regex warning(
        R"(level\.map: warning: leak: (\S+) at \(([^)]*)\) can reach the outside near \((-?\d+) (-?\d+) (-?\d+)\)\n)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        RunResult run = CompileLevel(dir, c.map);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(dir.Exists("level.cmf"));
        const std::string leakPart = LeakPart(run.err);
        if (c.className.empty()) {
            EXPECT_EQ(leakPart, "") << run.err;
            EXPECT_FALSE(dir.Exists("level.pts"));
            continue;
        }
        std::smatch found;
        ASSERT_TRUE(std::regex_match(leakPart, found, warning)) << run.err;
        EXPECT_EQ(found[1], c.className);
        EXPECT_EQ(found[2], c.origin);
        ASSERT_TRUE(dir.Exists("level.pts"));
        const std::vector<Vector3> way = ParsePointFile(dir.Read("level.pts"));
        ASSERT_FALSE(way.empty());
        const Vector3 near{std::stod(found[3]), std::stod(found[4]), std::stod(found[5])};
        EXPECT_LE((near - way.back()).Length(), 1.0) << "the warning names where the way leaves";
        LoadedMap model = LoadMapText(dir.Path(), c.map);
        ASSERT_TRUE(model.ok);
        ExpectWayThroughOpenSpace(way, model.entities[0].brushes, Origin(c.origin), startReach);
    }
}

// The footprint of the rectangle from (x0 y0) to (x1 y1) on the side of the line through `through`
// along `along` where `side` * (the line's left normal . (p - through)) >= offset, counter-clockwise.
std::vector<Point2> RectangleBeside(double x0, double y0, double x1, double y1, Point2 through, Point2 along,
                                    double side, double offset) {
    const double length = std::hypot(along.x, along.y);
    const Point2 normal{-along.y / length * side, along.x / length * side};
    auto value = [&](const Point2& p) {
        return normal.x * (p.x - through.x) + normal.y * (p.y - through.y) - offset;
    };
    const std::vector<Point2> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Point2> kept;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point2& a = corners[i];
        const Point2& b = corners[(i + 1) % corners.size()];
        const double va = value(a), vb = value(b);
        if (va >= 0) {
            kept.push_back(a);
        }
        if ((va < 0) != (vb < 0)) {
            const double t = va / (va - vb);
            kept.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return kept;
}

// A room from (0 0 0) to (512 512 128) whose north wall, 32 units thick, is two slabs with a straight
// channel between them, `width` units across, from the room's side to the outside, at `degrees`
// from the wall's line (along +x); a width of 0 makes the slabs touch.
std::string RoomWithSlantedCrack(double degrees, double width) {
    const double radians = degrees * std::acos(-1.0) / 180;
    const Point2 along{std::cos(radians), std::sin(radians)};
    const Point2 middle{256, 528};
    std::string text = BoxBrush(-16, -16, -16, 528, 560, 0) + BoxBrush(-16, -16, 128, 528, 560, 144) +
                       BoxBrush(-16, -16, 0, 0, 512, 128) + BoxBrush(512, -16, 0, 528, 512, 128) +
                       BoxBrush(0, -16, 0, 512, 0, 128);
    for (double side : {1.0, -1.0}) {
        text += PrismBrush(RectangleBeside(-16, 512, 528, 544, middle, along, side, width / 2), 0, 128);
    }
    return text;
}

// Any opening, of any width and slant, is a leak: a crack one unit across at 45 degrees or nearly
// along the wall, that a grid of boxes cuts into boxes that all touch a slab, is found as surely as
// a channel 32 wide; the same slabs touching seal the room.
TEST(CsgLeakCheck, EverySlantedCrackLeaksAndTouchingSlabsSeal) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string spawn = Entity("player_spawn", "256 256 64");
    for (double degrees : {45.0, 14.0, 76.0}) {
        for (double width : {0.0, 1.0, 1.5, 2.0, 4.0, 8.0, 11.3, 16.0, 17.0, 32.0}) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, " + std::to_string(width) + " across");
            LoadedMap model = LoadMapText(dir.Path(), Map(RoomWithSlantedCrack(degrees, width), spawn));
            ASSERT_TRUE(model.ok) << model.out << model.err;
            ASSERT_EQ(model.entities[0].brushes.size(), 7u);
            const LeakCheck::Result result = LeakCheck::Find(model.entities);
            EXPECT_TRUE(result.complete);
            EXPECT_EQ(result.leak.has_value(), width > 0);
            if (result.leak) {
                EXPECT_EQ(result.leak->className, "player_spawn");
                ExpectWayThroughOpenSpace(result.leak->path, model.entities[0].brushes, {256, 256, 64}, 0.0);
            }
        }
    }
}

// Past its limit of pieces of space (boxes, cells, portals) the check stops: it says it is
// incomplete rather than call a level sealed that it did not look at in full.
TEST(CsgLeakCheck, ALimitOfBoxesMakesTheCheckIncompleteNotWrong) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string sealed = Map(SlantedRoom(Diamond(256), Diamond(280)), Entity("player_spawn", "0 0 64"));
    const std::string leaking =
        Map(SlantedRoom(Diamond(256), Diamond(280), 0.1), Entity("player_spawn", "0 0 64"));
    struct LimitCase {
        const char* label;
        std::string map;
        std::size_t limit;
        bool complete;
        bool leaks;
    } cases[] = {
        {"sealed, within the limit", sealed, LeakCheck::limit, true, false},
        {"sealed, past the limit", sealed, 100, false, false},
        {"leaking, within the limit", leaking, LeakCheck::limit, true, true},
        {"leaking, past the limit", leaking, 100, false, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedMap model = LoadMapText(dir.Path(), c.map);
        ASSERT_TRUE(model.ok);
        const LeakCheck::Result result = LeakCheck::Find(model.entities, c.limit);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(result.leak.has_value(), c.leaks);
    }
}

// A leak only adds its warning and the point file: the messages and the level are those of the
// same map compiled without the check.
TEST(CsgLeakCheck, LeavesTheMessagesAndTheLevelAsTheyWere) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string map = Map(RoomWithHole(120, 40, 16), Entity("player_spawn", "128 128 64"));
    dir.Write("level.map", map);
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    ASSERT_EQ(run.status, 0);
    ASSERT_NE(run.err, "");
    LoadedMap model = LoadMapText(dir.Path(), map);
    ASSERT_TRUE(model.ok);
    EXPECT_EQ(run.out, "Parsing level.map...\n" + model.out);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(CmfWriter::Serialize(model.entities, model.textures, bytes));
    EXPECT_EQ(dir.Read("level.cmf"), std::string(bytes.begin(), bytes.end()));
}

// A point file describes the level beside it: a sealed compile removes an earlier one, a leaking
// one replaces it, and a compile that fails keeps it with the earlier level it belongs to.
TEST(CsgLeakCheck, AnEarlierPointFileFollowsTheLevel) {
    const std::string spawn = Entity("player_spawn", "128 128 64");
    struct PointFileCase {
        const char* label;
        std::string map;
        bool kept;
        bool replaced;
    } cases[] = {
        {"sealed", Map(Room(0, 0, 0, 256, 256, 128, 16), spawn), false, false},
        {"leaking", Map(RoomWithHole(120, 40, 16), spawn), true, true},
        {"failing", Map(Room(0, 0, 0, 256, 256, 128, 16), spawn).substr(0, 200), true, false},
    };
    for (const PointFileCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        dir.Write("tex.wad", StandardWad());
        dir.Write("level.map", c.map);
        dir.Write("level.pts", "1 2 3\n4 5 6\n");
        RunCompiler(dir.Path(), {"level.map"});
        ASSERT_EQ(dir.Exists("level.pts"), c.kept);
        if (c.kept) {
            EXPECT_EQ(dir.Read("level.pts") != "1 2 3\n4 5 6\n", c.replaced);
        }
    }
}

// The space a flood from one point reaches, which tests of the game hold a player to: the room
// it starts in, not the room beside it behind a wall, nor a wall, nor the void; the void too when
// the room leaks.
TEST(CsgLeakCheck, TheReachableSpaceIsTheRoomAFloodFromAPointReaches) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    // Two rooms side by side, 0..256 and 288..544 along x, with a 32-unit wall between them.
    const std::string twoRooms = Room(0, 0, 0, 256, 256, 128, 16) + Room(288, 0, 0, 544, 256, 128, 16);
    struct Probe {
        Vector3 at;
        bool held;
    };
    struct SpaceCase {
        const char* label;
        std::string brushes;
        bool leaks;
        std::vector<Probe> probes;
    } cases[] = {
        {"two sealed rooms",
         twoRooms,
         false,
         {{{128, 128, 64}, true},
          {{8, 248, 120}, true},
          {{400, 128, 64}, false},
          {{272, 128, 64}, false},
          {{128, 128, -8}, false},
          {{-100, 128, 64}, false}}},
        {"a room with a hole",
         RoomWithHole(120, 40, 16),
         true,
         {{{128, 128, 64}, true}, {{600, 128, 64}, true}}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedMap model = LoadMapText(dir.Path(), Map(c.brushes, ""));
        ASSERT_TRUE(model.ok) << model.out << model.err;
        const std::unique_ptr<ReachableSpace> space = ReachableSpace::From(model.entities, {128, 128, 64});
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->Leaks(), c.leaks);
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(space->Holds(probe.at), probe.held)
                << probe.at.x << " " << probe.at.y << " " << probe.at.z;
        }
    }
    LoadedMap walled = LoadMapText(dir.Path(), Map(twoRooms, ""));
    ASSERT_TRUE(walled.ok);
    EXPECT_EQ(ReachableSpace::From(walled.entities, {272, 128, 64}), nullptr) << "from inside a wall";
    EXPECT_EQ(ReachableSpace::From(walled.entities, {-500, 128, 64}), nullptr) << "from the void";
}

// The build's gate (csg/RequireSealed.cmake) over one compile in `dir`, with `csg` standing for
// the compiler: its exit status and what it printed.
RunResult RunGate(const ScratchDir& dir, const std::string& csg) {
    const std::string command = "'" CMAKE_EXECUTABLE "' -DCSG='" + csg + "' -DMAP=level.map -DWORK='" +
                                dir.Path().string() +
                                "' -P '" VELTRANE_SOURCE_DIR "/csg/RequireSealed.cmake' > '" +
                                (dir.Path() / "gate.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = dir.Read("gate.txt");
    return run;
}

// A stand-in for csg that writes the level, prints `err` on standard error and ends with `status`.
std::string StandInCompiler(const ScratchDir& dir, const std::string& err, int status) {
    dir.Write("stand-in-csg", "#!/bin/sh\ntouch level.cmf\nprintf '%s\\n' '" + err + "' >&2\nexit " +
                                  std::to_string(status) + "\n");
    std::filesystem::permissions(dir.Path() / "stand-in-csg", std::filesystem::perms::owner_all);
    return (dir.Path() / "stand-in-csg").string();
}

// The build ships a level only when csg compiled it and its leak check looked at all of it and
// found no way out. A check that gave up (a map too large to look at in full) is made by a
// stand-in: no map of a size a test can afford makes the real one give up.
TEST(CsgLeakCheck, TheBuildGatePassesOnlyALevelKnownToBeSealed) {
    const std::string spawn = Entity("player_spawn", "128 128 64");
    struct GateCase {
        const char* label;
        std::string map;
        // Empty for the real csg; else what the stand-in prints, and its exit status.
        std::string standInErr;
        int standInStatus;
        bool passes;
        const char* says;
    } cases[] = {
        {"sealed", Map(Room(0, 0, 0, 256, 256, 128, 16), spawn), "", 0, true, ""},
        {"sealed, with a warning about an entity",
         Map(Room(0, 0, 0, 256, 256, 128, 16), spawn + Entity("turret", "64 64 64")), "", 0, true, ""},
        {"leaking", Map(RoomWithHole(120, 40, 16), spawn), "", 0, false,
         "level.map is not sealed: load .*level.pts in the editor"},
        {"the leak check gave up", "",
         "level.map: warning: the leak check gave up: the map is too large to check", 0, false,
         "level.map was not checked for leaks in full"},
        {"csg failed", "", "level.map:3: no texture", 1, false,
         "csg could not compile level.map \\(exit status 1\\)"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        dir.Write("tex.wad", StandardWad());
        dir.Write("level.map", c.map);
        const RunResult run = RunGate(dir, c.map.empty() ? StandInCompiler(dir, c.standInErr, c.standInStatus)
                                                         : std::string(CSG_EXECUTABLE));
        EXPECT_EQ(run.status == 0, c.passes) << run.out;
        EXPECT_TRUE(dir.Exists("level.cmf")) << "csg ran";
        EXPECT_TRUE(std::regex_search(run.out, std::regex(c.says))) << run.out;
    }
}

} // namespace
