// Damaged compiled levels: every fault is refused with the loader's Exception, and a refused
// level leaves the World with no level and no objects.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"

#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <limits>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

// A small level that exercises every part of the layout: two WADs, two textures, a world of
// a triangle and a square, a brush entity, and entities that spawn objects.
CmfBuilder SmallLevel() {
    // The tests below address entities by their place here: 0 the world, 1 the door, 2 the
    // player's spawn, 3 the coin, 4 the level's end. Adding or moving one changes what the damage
    // cases hit and the counts they rely on.
    CmfBuilder b;
    b.wadNames = {"a.wad", "b.wad"};
    b.textureNames = {"floor_metal", "wall_panel"};
    testing_support::CmfPolygon triangle = CmfBuilder::FloorQuad(0, 1);
    // Three vertices are left, so that world polygons of different sizes are covered and one more
    // removal gives a polygon of two.
    triangle.vertices.pop_back();
    b.entities.push_back(CmfBuilder::World({triangle, CmfBuilder::FloorQuad(1)}));
    testing_support::CmfEntity door = CmfBuilder::Point("func_door", {{"speed", "100"}});
    // The door's polygon is outside the world entity, so it must not add a vertex buffer.
    door.polygons.push_back(CmfBuilder::FloorQuad(2, 1));
    b.entities.push_back(door);
    b.entities.push_back(CmfBuilder::Point("player_spawn", {{"origin", "0 0 128"}}));
    b.entities.push_back(CmfBuilder::Point("coin", {{"origin", "128 0 0"}}));
    b.entities.push_back(CmfBuilder::Point("level_end", {}));
    return b;
}

class DamagedLevel : public ::testing::Test {
  protected:
    // Objects are created by class name through the factory registry; without the registration the
    // spawning entities would have no factory to make them.
    void SetUp() override { datamod::RegisterObjectFactories(); }

    // Loads the bytes and expects a refusal that leaves nothing behind; returns the message.
    std::string ExpectRefused(const std::vector<std::uint8_t>& bytes) {
        // This helper returns a value, so it can use only checks that do not return early: EXPECT
        // and ADD_FAILURE, not ASSERT. If the level is accepted, the message stays empty and a
        // caller's search in it fails as well.
        testing_support::WriteBytes(path, bytes);
        std::string message;
        try {
            h.game().Play().LoadLevelFile(path.string());
            ADD_FAILURE() << "a damaged level of " << bytes.size() << " bytes was accepted";
        } catch (const datamod::Exception& e) {
            message = e.message;
            // The exception must name a source file under DataMod and a real line, which ties the
            // refusal to the loader.
            EXPECT_NE(e.file.find("DataMod"), std::string::npos) << e.file;
            EXPECT_GT(e.line, 0);
        }
        EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
        for (int k = 0; k < KindCount; ++k) {
            EXPECT_TRUE(h.world().Objects(k)->empty()) << "kind " << k;
        }
        // Empty lists alone would not show an id that was taken and never given back; the full
        // count of 1000 does.
        EXPECT_EQ(h.world().FreeIds(), 1000u);
        return message;
    }

    testing_support::GameHarness h;
    testing_support::ScratchFolder dir;
    // Initialised from dir, so it has to be declared after it.
    std::filesystem::path path = dir / "damaged.cmf";
};

// The control for the damage cases: since the unchanged level loads, each refusal below comes from
// the damage applied to it.
TEST_F(DamagedLevel, TheUndamagedLevelLoads) {
    SmallLevel().Write(path);
    datamod::Level* level = h.game().Play().LoadLevelFile(path.string());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Entities().size(), 5u);
    // Five entities but two buffers: only the world's two polygons get one. The first is the
    // triangle, 3 vertices of 32 bytes, 96 in all.
    EXPECT_EQ(level->VertexBuffers().size(), 2u);
    EXPECT_EQ(level->VertexBuffers()[0]->Size(), 3u * 32u);
    EXPECT_EQ(h.world().Objects(KindPlayer)->size(), 1u);
    EXPECT_EQ(h.world().Objects(KindCoin)->size(), 1u);
    EXPECT_EQ(h.world().Objects(KindGoal)->size(), 1u);
}

TEST_F(DamagedLevel, EveryCutIsRefused) {
    const std::vector<std::uint8_t> whole = SmallLevel().Bytes();
    // Tries every proper prefix, from the empty file to one byte short. The full length is left
    // out because that level is valid.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(whole.size()));
        ExpectRefused({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)});
        // Stops at the first bad cut, whose trace gives its length; otherwise one fault could
        // repeat its failures for every later cut.
        if (HasFailure()) {
            return;
        }
    }
}

// One row of the fault table. The name becomes part of the test's name, so it must be unique and
// hold only letters and digits; the message part is matched as an exact, case-sensitive substring.
struct Damage {
    const char* name;
    std::function<void(CmfBuilder&)> apply;
    const char* messagePart; // the message must name the fault
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

class DamagedCounts : public DamagedLevel, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCounts, AreRefusedWithTheirReason) {
    CmfBuilder b = SmallLevel();
    // Each case damages its own fresh builder, before the bytes are made, so no fault carries over
    // to the next.
    GetParam().apply(b);
    EXPECT_NE(ExpectRefused(b.Bytes()).find(GetParam().messagePart), std::string::npos);
}

// The largest 32-bit value: a count no file here can back, and an index past any list in it.
const std::uint32_t Huge = 0xFFFFFFFFu;

// Most count cases change only the declared number and leave the contents alone, so the two
// disagree. With five entities written, a count of 6 makes the loader run out of data, while 4
// leaves the last entity unread behind the end. Two texture names allow indices 0 and 1, so 2 is
// the first one past the list. Each message part is specific to its fault, so a refusal for
// another reason fails the case.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedCounts,
    ::testing::Values(
        Damage{"WadCountTooLarge", [](CmfBuilder& b) { b.wadCount = Huge; }, "WAD names"},
        Damage{"TextureCountTooLarge", [](CmfBuilder& b) { b.textureCount = Huge; }, "texture names"},
        Damage{"EntityCountTooLarge", [](CmfBuilder& b) { b.entityCount = 1000000; }, "entities"},
        Damage{"EntityCountOneTooMany", [](CmfBuilder& b) { b.entityCount = 6; }, "ends early"},
        Damage{"EntityCountTooSmall", [](CmfBuilder& b) { b.entityCount = 4; }, "after its last entity"},
        Damage{"NoEntities", [](CmfBuilder& b) { b.entities.clear(); }, "no entities"},
        Damage{"PairCountTooLarge", [](CmfBuilder& b) { b.entities[2].propertyCount = Huge; }, "pairs"},
        Damage{"PolygonCountTooLarge", [](CmfBuilder& b) { b.entities[0].polygonCount = Huge; }, "polygons"},
        Damage{"VertexCountTooLarge", [](CmfBuilder& b) { b.entities[0].polygons[1].vertexCount = Huge; },
               "vertices"},
        Damage{"TextureIndexPastTheList", [](CmfBuilder& b) { b.entities[0].polygons[1].textureIndex = 2; },
               "uses texture 2"},
        Damage{"TextureIndexOfABrushEntity",
               [](CmfBuilder& b) { b.entities[1].polygons[0].textureIndex = Huge; }, "of entity 1"},
        Damage{"WorldPolygonOfTwoVertices",
               [](CmfBuilder& b) {
                   // Taken by reference, so the removal reaches the builder. This polygon is the
                   // triangle, and 3 - 1 = 2 vertices no longer enclose an area.
                   auto& v = b.entities[0].polygons[0].vertices;
                   v.pop_back();
               },
               "World polygon 0 has 2 vertices"},
        Damage{"WorldPolygonOfNoVertices", [](CmfBuilder& b) { b.entities[0].polygons[1].vertices.clear(); },
               "World polygon 1 has 0 vertices"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

struct UnitScale {
    const char* name;
    float value;
};

void PrintTo(const UnitScale& u, std::ostream* os) {
    *os << u.name;
}

// Every origin is divided by the unit scale: one that is not a finite number above 0 would put
// the level's objects at infinity or nowhere.
class DamagedUnitScale : public DamagedLevel, public ::testing::WithParamInterface<UnitScale> {};

// The message must speak of the unit scale, and ExpectRefused also checks that no object and no
// used id remains.
TEST_P(DamagedUnitScale, IsRefusedBeforeAnyObjectIsMade) {
    CmfBuilder b = SmallLevel();
    b.unitScale = GetParam().value;
    EXPECT_NE(ExpectRefused(b.Bytes()).find("unit scale"), std::string::npos);
}

// The values sit where a simple test can slip: -0.0 equals 0 and so is not below it, the smallest
// denormal is the negative float nearest to 0, infinity does pass a test for above 0, and NaN
// makes every ordered comparison false, so a check for "0 or less" would let it through.
INSTANTIATE_TEST_SUITE_P(
    Scales, DamagedUnitScale,
    ::testing::Values(UnitScale{"Zero", 0.0f}, UnitScale{"NegativeZero", -0.0f},
                      UnitScale{"Negative", -128.0f},
                      UnitScale{"SmallestNegative", -std::numeric_limits<float>::denorm_min()},
                      UnitScale{"Infinite", std::numeric_limits<float>::infinity()},
                      UnitScale{"MinusInfinite", -std::numeric_limits<float>::infinity()},
                      UnitScale{"NotANumber", std::numeric_limits<float>::quiet_NaN()}),
    [](const ::testing::TestParamInfo<UnitScale>& info) { return std::string(info.param.name); });

// The accepting side of the scale check: a value below 1 is valid and enlarges the level. The
// coin's origin of 128 divided by 0.5 gives 256.
TEST_F(DamagedLevel, ASmallPositiveUnitScaleIsAScale) {
    CmfBuilder b = SmallLevel();
    b.unitScale = 0.5f;
    b.Write(path);
    ASSERT_NE(h.game().Play().LoadLevelFile(path.string()), nullptr);
    ASSERT_EQ(h.world().Objects(KindCoin)->size(), 1u);
    EXPECT_EQ(h.world().Objects(KindCoin)->front()->position, (platform::Vec3{256, 0, 0}));
}

TEST_F(DamagedLevel, ABrushEntityMayHoldAPolygonTooSmallToDraw) {
    // Only the world is drawn and collided with; other entities' polygons are only kept.
    CmfBuilder b = SmallLevel();
    // Entity 1 is the door. One vertex is fewer than the two for which a world polygon is refused,
    // yet here the level must load and keep the polygon as it was written.
    b.entities[1].polygons[0].vertices.resize(1);
    b.Write(path);
    datamod::Level* level = h.game().Play().LoadLevelFile(path.string());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Entities()[1].polygons[0].vertexCount, 1u);
}

TEST_F(DamagedLevel, AMissingFileIsRefusedByName) {
    // Makes sure that nothing is at the path; removing a file that does not exist is not an error.
    std::filesystem::remove(path);
    try {
        h.game().Play().LoadLevelFile(path.string());
        ADD_FAILURE() << "a missing file loaded";
    } catch (const datamod::Exception& e) {
        // The whole message is compared here, not a part of it, so any change of wording in the
        // loader has to be made here too.
        EXPECT_EQ(e.message, "Could not open cmf file");
    }
    EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
}

// A device whose vertex buffers can be made to fail after start-up.
class BufferFailingDevice : public platform::NullDevice {
  public:
    BufferFailingDevice() : NullDevice({640, 480}) {}
    std::unique_ptr<platform::VertexBuffer> CreateVertexBuffer(std::size_t size, std::uint32_t usage,
                                                               std::uint32_t fvf,
                                                               platform::Pool pool) override {
        // The failure is reported by a null pointer, not an exception, so the loader itself has to
        // notice it and throw.
        if (fail) {
            return nullptr;
        }
        return NullDevice::CreateVertexBuffer(size, usage, fvf, pool);
    }
    // Off at first, so that the game can start on this device; the test turns it on just before
    // loading.
    bool fail = false;
};

// Puts a World of its own in place for the test's lifetime.
TEST(LevelWithoutGeometrySupport, TakesBackTheObjectsItSpawned) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder dir;
    SmallLevel().Write(dir / "level.cmf");
    // Declared before the game, so it is destroyed after it and outlives whatever the game still
    // holds of it.
    BufferFailingDevice device;
    ScopedGame scoped;
    platform::ScopedCurrent<World> own;
    World& world = own.get();
    // Without a framework the device's resources (effects, the cube map) are looked up from
    // the working folder: the game's own.
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(testing_support::GameFolder());
    bool created = scoped.get().OnDeviceCreated(device, device.BackBuffer());
    // The working folder belongs to the whole process. It is put back before the ASSERT, which
    // returns at once on failure and would otherwise leave later tests in the wrong folder.
    std::filesystem::current_path(saved);
    ASSERT_TRUE(created);

    device.fail = true;
    // The file itself is sound, so the throw comes from the failing buffers; the checks after it
    // show that no level, object or used id is left behind.
    EXPECT_THROW(scoped.get().Play().LoadLevelFile((dir / "level.cmf").string()), datamod::Exception);
    EXPECT_EQ(scoped.get().Play().CurrentLevel(), nullptr);
    EXPECT_TRUE(world.Geometry().empty());
    for (int k = 0; k < KindCount; ++k) {
        EXPECT_TRUE(world.Objects(k)->empty()) << "kind " << k;
    }
    EXPECT_EQ(world.FreeIds(), 1000u);

    // The same game, World and file are used again: a refused load must leave them fit for the
    // next one.
    device.fail = false;
    EXPECT_NE(scoped.get().Play().LoadLevelFile((dir / "level.cmf").string()), nullptr);
    EXPECT_EQ(world.Objects(KindPlayer)->size(), 1u);
    // Called while the device still exists, before the locals are destroyed.
    scoped.get().OnDeviceDestroyed();
}

TEST(LevelWithoutGeometrySupport, NoDeviceMeansNoLevelAndNoObjects) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder dir;
    SmallLevel().Write(dir / "level.cmf");
    ScopedGame scoped; // never given a device
    platform::ScopedCurrent<World> own;
    // A World starts with an empty pool, and with no device started here the test fills it itself.
    // Otherwise a lack of ids could be what keeps objects from appearing, and the count of 1000
    // below would not hold.
    own->FillIdPool(1000);
    // Builds the Level directly instead of through the World, so the exception and the absence of
    // objects are down to its constructor alone.
    EXPECT_THROW(datamod::Level((dir / "level.cmf").string(), nullptr, {}), datamod::Exception);
    EXPECT_TRUE(own->Objects(KindPlayer)->empty());
    EXPECT_EQ(own->FreeIds(), 1000u);
}

} // namespace
