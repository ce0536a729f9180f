// Groups and layers as TrenchBroom saves them: each a func_group entity holding its brushes, its
// members naming it. A map drawn that way compiles to exactly the level of the same map with the
// brushes standing in the world (and no warning about the group's class); a layer marked to be
// omitted from export compiles to nothing, with everything in it.
#include "CmfFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The walls of a room from (0 0 0) to (512 512 256), 16 thick, one brush each.
const std::string floorSlab = BoxBrush(-16, -16, -16, 528, 528, 0);
const std::string ceilingSlab = BoxBrush(-16, -16, 256, 528, 528, 272);
const std::string westWall = BoxBrush(-16, -16, 0, 0, 528, 256);
const std::string eastWall = BoxBrush(512, -16, 0, 528, 528, 256, "metal");
const std::string southWall = BoxBrush(0, -16, 0, 512, 0, 256);
const std::string northWall = BoxBrush(0, 512, 0, 512, 528, 256, "BRICK");
// A sunkStep sunk into the floor and against the west wall, its top level with nothing: its faces
// are cut where they lie in the floor and the wall, and theirs where they lie in it.
const std::string sunkStep = BoxBrush(-8, 64, -8, 96, 192, 24, "metal");
// A roomBlock that would stand in the room and bury the player, and one outsideBlock the room that would
// widen the world's box.
const std::string roomBlock = BoxBrush(64, 64, 0, 256, 256, 200);
const std::string outsideBlock = BoxBrush(900, 900, 0, 1000, 1000, 100);

const std::string worldHead = "// entity 0\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n";

std::string PointEntity(const std::string& className, const std::string& origin,
                        const std::string& extra = "") {
    return "{\n\"classname\" \"" + className + "\"\n\"origin\" \"" + origin + "\"\n" + extra + "}\n";
}

const std::string spawnInRoom = PointEntity("player_spawn", "384 384 104");
const std::string goalInRoom = PointEntity("level_end", "400 100 64");

// A group or layer entity the way the editor writes it: its keys, then its brushes.
std::string GroupEntity(const std::string& keys, const std::vector<std::string>& brushes) {
    std::string text = "{\n\"classname\" \"func_group\"\n" + keys;
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        text += "// brush " + std::to_string(i) + "\n" + brushes[i];
    }
    return text + "}\n";
}

std::string LayerEntity(const std::string& name, const std::string& id, const std::string& extra,
                        const std::vector<std::string>& brushes) {
    return GroupEntity("\"_tb_type\" \"_tb_layer\"\n\"_tb_name\" \"" + name + "\"\n\"_tb_id\" \"" + id +
                           "\"\n\"_tb_layer_sort_index\" \"0\"\n" + extra,
                       brushes);
}

std::string GroupIn(const std::string& name, const std::string& id, const std::string& parent,
                    const std::vector<std::string>& brushes) {
    return GroupEntity("\"_tb_type\" \"_tb_group\"\n\"_tb_name\" \"" + name + "\"\n\"_tb_id\" \"" + id +
                           "\"\n\"_tb_linked_group_id\" \"{5e2c-" + id + "}\"\n" + parent,
                       brushes);
}

std::string WorldOf(const std::vector<std::string>& brushes) {
    std::string text = worldHead;
    for (const std::string& brush : brushes) {
        text += brush;
    }
    return text + "}\n";
}

struct GroupCase {
    const char* name;
    // As the editor saves it, and the same level with every kept brush in the world, in map order.
    std::string saved;
    std::string flat;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(EditorGroups, CompilesToTheLevelOfTheFlatMap) {
    const GroupCase& c = GetParam();
    ScratchDir savedDir;
    ScratchDir flatDir;
    const RunResult saved = CompileLevel(savedDir, c.saved);
    const RunResult flat = CompileLevel(flatDir, c.flat);
    ASSERT_EQ(flat.status, 0) << flat.out;
    ASSERT_EQ(flat.err, "") << "the flat map is a sealed, complete level";
    EXPECT_EQ(saved.status, 0) << saved.out;
    EXPECT_EQ(saved.out, flat.out);
    EXPECT_EQ(saved.err, "") << "no warning: not the group's class, no leak through a grouped wall";
    const std::string level = savedDir.Read("level.cmf");
    EXPECT_EQ(level, flatDir.Read("level.cmf"));
    // A level the same as the flat one could still be empty; it is a room.
    const CmfFile file = CmfFile::Parse(level);
    ASSERT_FALSE(file.entities.empty());
    EXPECT_GE(file.entities.front().polygons.size(), 6u);
}

const std::string defaultGroup = "";

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorGroups,
    ::testing::Values(
        // Two walls and the sunkStep in a group of the default layer, the walls sealing the room.
        GroupCase{"Group",
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall}) + "// entity 1\n" +
                      GroupIn("Walls", "4", defaultGroup, {eastWall, sunkStep, northWall}) + spawnInRoom +
                      goalInRoom,
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, sunkStep, northWall}) +
                      spawnInRoom + goalInRoom},
        // A layer holding a wall, a group in the layer holding another and a group nested in it
        // holding the sunkStep; the goalInRoom stands in the layer and keeps its key.
        GroupCase{"Layer",
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall}) + spawnInRoom +
                      LayerEntity("Details", "2", "", {eastWall}) +
                      GroupIn("North", "5", "\"_tb_layer\" \"2\"\n", {northWall}) +
                      GroupIn("Step", "7", "\"_tb_group\" \"5\"\n", {sunkStep}) +
                      PointEntity("level_end", "400 100 64", "\"_tb_layer\" \"2\"\n"),
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall, sunkStep}) +
                      spawnInRoom + PointEntity("level_end", "400 100 64", "\"_tb_layer\" \"2\"\n")},
        // A layer left out of the export with a roomBlock, a group in it with a roomBlock outsideBlock the
        // room, a group nested in that one with a coin and a turret in the layer: none of it
        // reaches the level, nor does a group of the default layer that holds no brush.
        GroupCase{"OmittedLayer",
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) + spawnInRoom +
                      goalInRoom +
                      LayerEntity("Sketch", "3", "\"_tb_layer_omit_from_export\" \"1\"\n", {roomBlock}) +
                      GroupIn("Far", "8", "\"_tb_layer\" \"3\"\n", {outsideBlock}) +
                      GroupIn("Inner", "9", "\"_tb_group\" \"8\"\n", {sunkStep}) +
                      PointEntity("coin", "128 128 32", "\"_tb_group\" \"9\"\n") +
                      PointEntity("target", "300 300 128", "\"_tb_layer\" \"3\"\n") +
                      GroupIn("Empty", "11", "", {}),
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) + spawnInRoom +
                      goalInRoom},
        // Members written before the layer that leaves them out are left out all the same.
        GroupCase{"OmittedLayerAfterItsMembers",
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) + spawnInRoom +
                      PointEntity("coin", "128 128 32", "\"_tb_group\" \"6\"\n") +
                      GroupIn("Far", "6", "\"_tb_layer\" \"3\"\n", {outsideBlock}) +
                      LayerEntity("Sketch", "3", "\"_tb_layer_omit_from_export\" \"1\"\n", {roomBlock}) +
                      goalInRoom,
                  WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) + spawnInRoom +
                      goalInRoom},
        // Only "1" marks a layer to be left out, as the editor reads it.
        GroupCase{
            "LayerMarkedOtherwise",
            WorldOf({floorSlab, ceilingSlab, westWall, southWall}) + spawnInRoom + goalInRoom +
                LayerEntity("Walls", "3", "\"_tb_layer_omit_from_export\" \"0\"\n", {eastWall, northWall}),
            WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) + spawnInRoom +
                goalInRoom}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// The layer and group ids of one map say nothing of another's: a layer left out names only its
// own members, and a group's brushes go to the world even when an id like its own is left out.
TEST(EditorGroupsIds, ALayerLeftOutTakesOnlyWhatNamesIt) {
    ScratchDir dir;
    const std::string map =
        WorldOf({floorSlab, ceilingSlab, westWall, southWall}) + spawnInRoom + goalInRoom +
        LayerEntity("Sketch", "3", "\"_tb_layer_omit_from_export\" \"1\"\n", {roomBlock}) +
        GroupIn("Walls", "3", "", {eastWall, northWall});
    const RunResult result = CompileLevel(dir, map);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.err, "");
    ScratchDir flatDir;
    const RunResult flat =
        CompileLevel(flatDir, WorldOf({floorSlab, ceilingSlab, westWall, southWall, eastWall, northWall}) +
                                  spawnInRoom + goalInRoom);
    ASSERT_EQ(flat.status, 0);
    EXPECT_EQ(dir.Read("level.cmf"), flatDir.Read("level.cmf"));
}

} // namespace
