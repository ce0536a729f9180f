#!/usr/bin/env python3
"""Writes scripts/gameover.txt: into the tutorial, out into its long corridor, a jump, and at the
top of it the gravity beam on the corridor's far end, 35 units away: the player falls the whole
corridor along and dies on landing; the game-over screen, then the menu.

    python3 tools/playgen/make_gameover.py [OUTPUT]
"""


from playgen import Script, from_logo_into_first_level, write

JUMP_TOP_FRAMES = 19  # a jump at 7.5 units a second rises for 7.5 / 9.8 s


def main():
    s = from_logo_into_first_level()
    s.start_level(13.25, -22, floor=20.0)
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
    write(s, "gameover.txt", "make_gameover.py")


if __name__ == "__main__":
    main()
