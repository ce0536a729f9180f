// A player's hands on the harness's framework: a key struck, a click, a click on a control of
// the menus' visible dialog. Events go through the framework as the window's would.
#pragma once

#include "GameHarness.h"

namespace testing_support {

// Down, then up.
void StrikeKey(GameHarness& h, int dik);
// The arrow moved to (x, y), then the left button down and up.
void Click(GameHarness& h, int x, int y);
// Clicks the middle of a control of the menus' visible dialog; false without such a control.
bool ClickControl(GameHarness& h, int id);

} // namespace testing_support
