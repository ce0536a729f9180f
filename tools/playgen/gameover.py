#!/usr/bin/env python3
"""Writes scripts/gameover.txt: into the tutorial, out into its long corridor, a jump, and at the
top of it the gravity beam on the corridor's far end, 35 units away: the player falls the whole
corridor along and dies on landing; the game-over screen, then the menu.

    python3 tools/playgen/gameover.py [OUTPUT]
"""

import os
import sys

from playgen import Script

JUMP_TOP_FRAMES = 19  # a jump at 7.5 units a second rises for 7.5 / 9.8 s


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "gameover.txt")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    s = Script(dt=0.05, seed=1)
    s.comment("From the logo (the main menu is up from frame 42) into the first level.")
    s.at(50)
    s.tap("Return", '"Single Player"')
    s.at(55)
    s.tap("Return", '"Start": the first level loads at frame 57')
    s.start_level(13.25, -22)
    s.at(85)
    s.go_to(13.25, -24, "to the door in the west wall")
    s.go_to(8, -24, "through it into the corridor")
    s.turn_to(-90)
    s.event(s.frame, "key down Space", "a jump")
    s.event(s.frame + 1, "key up Space")
    s.wait(JUMP_TOP_FRAMES)
    s.click("right", "at its top the beam on the corridor's far end: it becomes the floor")
    s.comment("The fall of 35 units along the corridor kills; the game-over screen, then the menu.")
    s.wait(140)
    with open(out, "w", newline="\n") as f:
        f.write(s.text("Written by tools/playgen/gameover.py; frames to play: %d." % s.frame))
    print(out, s.frame)


if __name__ == "__main__":
    main()
