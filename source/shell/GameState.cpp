/*
 * Names a state by indexing a table with its enum value; table order and the bound 14 must follow
 * the enum.
 */
#include "GameState.h"

namespace shell {

const char* StateName(GameState s) {
    static const char* const names[] = {
        "Boot",          "Logo",    "EnterTitle",         "Title",         "EnterMenu", "Menu",
        "LoadLevel",     "Playing", "EnterLevelComplete", "LevelComplete", "EnterWin",  "Win",
        "EnterGameOver", "GameOver"};
    int i = static_cast<int>(s);
    return (i >= 0 && i < 14) ? names[i] : "?";
}

} // namespace shell
