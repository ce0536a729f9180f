// The entity classes of a level that the game knows and the keys read of each: the spawner makes
// its objects from these names (lights and their aiming points are lightbake's: the spawner makes
// nothing of them), the editor's entity definitions (editor/veltrane.fgd) offer exactly these,
// and csg warns about any other class. csg keeps a list of its own (it shares no
// code with the game); tests hold the three equal.
#pragma once

#include <span>
#include <string_view>

namespace datamod {

namespace entity_class {
// The first entity: its brushes are the level's geometry; the spawner makes nothing of it.
inline constexpr std::string_view world = "worldspawn";
// The player, standing where the box of the player's object is centred.
inline constexpr std::string_view playerSpawn = "player_spawn";
// A doughnut to collect.
inline constexpr std::string_view coin = "coin";
// The goal: touching it completes the level.
inline constexpr std::string_view levelEnd = "level_end";
// A red turret.
inline constexpr std::string_view target = "target";
// A guard cluster: a shielded guard with its rings of blue orbiters. Not the flock of watchers a
// developer key releases, despite the name.
inline constexpr std::string_view watcher = "watcher";
// A light for lightbake to bake; nothing in play.
inline constexpr std::string_view light = "light";
// A point a spotlight aims at through its `target`; nothing in play.
inline constexpr std::string_view infoNull = "info_null";
} // namespace entity_class

namespace entity_key {
// Where a point entity stands: three numbers in map units and map axes (x, y, height).
inline constexpr std::string_view origin = "origin";
// Degrees about the up axis, as brush editors write it: the way a player_spawn faces.
inline constexpr std::string_view angle = "angle";
// The world's texture archives, for csg; the game never opens them.
inline constexpr std::string_view wad = "wad";
// The world's title, for the editor and whoever reads the map.
inline constexpr std::string_view message = "message";
// What the light entities and the worldspawn say to lightbake (its --help explains each).
inline constexpr std::string_view targetName = "targetname";
inline constexpr std::string_view worldLight[] = {
    "_minlight", "_minlight_color", "_dirt",        "_dirtdepth",      "_dirtscale",
    "_dirtgain", "_bounce",         "_bouncescale", "_lightmap_scale", "_surflight"};
inline constexpr std::string_view light[] = {"light",  "_color", "wait",  "delay",     "_anglescale",
                                             "mangle", "target", "_cone", "_softangle"};
} // namespace entity_key

struct EntityClass {
    std::string_view name;
    std::span<const std::string_view> keys;
};

namespace entity_keys_of {
inline constexpr std::string_view world[] = {
    entity_key::wad,           entity_key::message,       entity_key::worldLight[0],
    entity_key::worldLight[1], entity_key::worldLight[2], entity_key::worldLight[3],
    entity_key::worldLight[4], entity_key::worldLight[5], entity_key::worldLight[6],
    entity_key::worldLight[7], entity_key::worldLight[8], entity_key::worldLight[9]};
inline constexpr std::string_view light[] = {entity_key::origin,   entity_key::light[0], entity_key::light[1],
                                             entity_key::light[2], entity_key::light[3], entity_key::light[4],
                                             entity_key::light[5], entity_key::light[6], entity_key::light[7],
                                             entity_key::light[8]};
inline constexpr std::string_view infoNull[] = {entity_key::origin, entity_key::targetName};
inline constexpr std::string_view playerSpawn[] = {entity_key::origin, entity_key::angle};
inline constexpr std::string_view placed[] = {entity_key::origin};
} // namespace entity_keys_of

// Every class the game knows, with the keys it reads of it.
inline constexpr EntityClass entityClasses[] = {
    {entity_class::world, entity_keys_of::world},   {entity_class::playerSpawn, entity_keys_of::playerSpawn},
    {entity_class::coin, entity_keys_of::placed},   {entity_class::levelEnd, entity_keys_of::placed},
    {entity_class::target, entity_keys_of::placed}, {entity_class::watcher, entity_keys_of::placed},
    {entity_class::light, entity_keys_of::light},   {entity_class::infoNull, entity_keys_of::infoNull},
};

} // namespace datamod
