// The parts of the build that some of these tests need beyond the game: csg and the shipped
// levels it compiles. A build without them (VELTRANE_CSG=OFF) still compiles those tests, and each
// reports itself skipped with the reason, so that what was not checked shows in the summary.
#pragma once

namespace datamod_tests {

#ifdef VELTRANE_CSG_PATH
inline constexpr const char* CsgPath = VELTRANE_CSG_PATH;
#else
inline constexpr const char* CsgPath = "";
#endif

#if defined(VELTRANE_LEVELS_BUILT) && defined(VELTRANE_MAPS_DIR)
inline constexpr bool LevelsBuilt = true;
inline constexpr const char* MapsDir = VELTRANE_MAPS_DIR;
#else
inline constexpr bool LevelsBuilt = false;
inline constexpr const char* MapsDir = "";
#endif

inline constexpr const char* WithoutCsg = "csg is not part of this build (VELTRANE_CSG=OFF)";
inline constexpr const char* WithoutLevels = "the shipped levels are not built: csg compiles them, and it is "
                                             "not part of this build (VELTRANE_CSG=OFF)";

} // namespace datamod_tests
