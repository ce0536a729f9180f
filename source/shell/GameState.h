// The game's states. Even values from 2 on are one-frame passages into the odd value after.
#pragma once

namespace shell {

enum class GameState : int {
    Boot = 0,
    Logo = 1,
    EnterTitle = 2,
    Title = 3,
    EnterMenu = 4,
    Menu = 5,
    LoadLevel = 6,
    Playing = 7,
    EnterLevelComplete = 8,
    LevelComplete = 9,
    EnterWin = 10,
    Win = 11,
    EnterGameOver = 12,
    GameOver = 13,
};

// "Logo", "Playing", ...; "?" for a value outside the range.
const char* StateName(GameState s);

} // namespace shell
