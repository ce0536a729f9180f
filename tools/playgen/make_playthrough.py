#!/usr/bin/env python3
"""Writes scripts/playthrough.txt: from the logo through the menus and all three levels to the
win screen and back to the menu, played on the virtual clock.

    python3 tools/playgen/make_playthrough.py [OUTPUT]

The routes follow the rooms that tools/mapgen/make_maps.py lays out (world units, headings in
degrees from +z toward +x).
"""


from playgen import Script, from_logo_into_first_level, write

AFTER_GOAL = 70  # frames from the last step toward a goal to the next level's settled player
# Floor heights of the levels (make_maps.py): the tutorial stands higher than the rest, and the
# second level's ledge rises a unit from its floor.
TUTORIAL_FLOOR = 20.0
LEDGE = 1.0


def bomb_at_feet(s, note):
    """Q for the bomb, look down, throw it at the floor, look up again, E for the laser."""
    s.tap("Q", note)
    s.look_to(-90)
    s.click("left", "the bomb, at the feet")
    s.look_to(0)
    s.tap("E", "the laser again")


def shots_while_waiting(s, seconds, every, note):
    """Stands still and fires every few frames: turrets come at the player along a line of sight
    and sit on it, where the shot ahead meets them."""
    end = s.frame + s.seconds(seconds)
    while s.frame < end:
        s.click("left", note)
        note = None
        s.wait(every)


def tutorial(s):
    s.comment("Level 1, the tutorial: the start room, page 1 of the tutorial with F1.")
    s.start_level(13.25, -22, floor=TUTORIAL_FLOOR)
    s.at(62)
    s.tap("F1", "the tutorial's first page: moving")
    s.at(90)
    s.tap("F1", "and away")
    s.go_to(13.25, -24, "walk to the door in the west wall")
    s.go_to(-2.5, -24, "west along the corridor, over two doughnuts")
    s.turn_to(-90)
    s.jump_ahead(5.0, "jump over the low step")
    s.go_to(-24.5, -24, "on west, two more doughnuts; the F1 hint shows here")
    s.go_to(-24.5, -13, "north, a doughnut")
    s.go_to(-18.5, -13, "east to the low ceiling")
    s.crouch("crouch")
    s.go_to(-10.5, -13, "crouched under it, a doughnut on the way")
    s.stand("stand up")
    s.go_to(0, -13, "a doughnut in the next room")
    s.go_to(0, -6, "north into the weapons hall")
    s.go_to(4, -2, "to the second page's place")
    s.turn_to(-30)
    s.tap("F1", "page 2: weapons")
    shots_while_waiting(s, 12, 8, "the hall's turret comes at the player: the laser")
    s.tap("F1")
    s.go_to(8, -3)
    s.go_to(15, -1.5, "to the guard's niche")
    s.go_to(17.5, 0, "into the guard's orbiters")
    s.bump(90, 19, note="into the niche's corner, where the guard is")
    s.bump(0, 2)
    bomb_at_feet(s, "the bomb")
    s.wait(30)
    s.go_to(17, 0)
    s.go_to(14.5, -1)
    s.go_to(6, -3)
    s.go_to(0, 1.5, "to the door of the goal shaft")
    s.go_to(0, 11, "into the shaft, three units before the gravity wall")
    s.turn_to(0)
    s.beam("the gravity beam: the wall becomes the floor")
    s.walk(6, note="up the wall over two doughnuts to the goal")
    s.wait(AFTER_GOAL)


def second(s):
    s.start_level(0, 0, "Level 2: a turret straight ahead wakes after two seconds and comes.")
    shots_while_waiting(s, 3, 6, "the laser, at the turret on its way")
    s.go_to(-4, 12, "a doughnut behind the crates")
    s.go_to(0, 12.5)
    s.go_to(0, 23, "up the corridor, a doughnut, into the hall")
    s.turn_to(0)
    shots_while_waiting(s, 9, 8, "the hall's turret comes at the player")
    s.go_to(6.5, 24, "to the ledge")
    s.turn_to(90)
    s.jump_ahead(2.5, "up onto it", floor=LEDGE)
    s.go_to(9, 23, "three doughnuts")
    s.go_to(11, 23)
    s.go_to(10, 25)
    s.go_to(6, 28, "down again", floor=0.0)
    s.go_to(-6, 34.5, "toward the guard's niche")
    s.go_to(-6, 37.5, "into the orbiters")
    s.bump(0, 39, note="into the niche's corner, where the guard is")
    s.bump(-90, -8)
    bomb_at_feet(s, "the bomb")
    s.wait(30)
    s.go_to(-6, 34.5)
    s.go_to(6, 34.5, "to the shaft")
    s.go_to(6, 41)
    s.turn_to(0)
    s.beam("the gravity beam on the far wall")
    s.walk(6, note="up the wall, two doughnuts, the goal")
    s.wait(AFTER_GOAL)


def third(s):
    s.start_level(0, 0, "Level 3: three turrets and a guard in the hall, a guard by the goal.")
    s.go_to(0, 12, "a doughnut in the corridor")
    s.go_to(0, 25, "into the middle of the hall")
    s.turn_to(0)
    shots_while_waiting(s, 12, 6, "the turrets come at the player")
    s.go_to(-8.5, 26, "to the west niche")
    s.go_to(-11.5, 26, "into the orbiters")
    s.bump(-90, -13, note="into the niche's corner, where the guard is")
    s.bump(0, 28)
    bomb_at_feet(s, "the bomb")
    s.wait(30)
    s.go_to(-11.5, 26)
    s.go_to(8.5, 26, "across to the east niche")
    s.turn_to(90)
    s.jump_ahead(3.5, "over its lip")
    s.go_to(12, 25, "three doughnuts")
    s.go_to(12, 27)
    s.turn_to(-90)
    s.jump_ahead(4.0, "back over the lip")
    s.go_to(2, 27, "between the crates")
    s.go_to(0, 32, "to the door of the goal hall")
    s.go_to(0, 35.5)
    s.go_to(3.5, 35.5, "straight into the guard's orbiters")
    s.bump(90, 6, note="into the corner, where the guard is")
    s.bump(180, 34.25)
    bomb_at_feet(s, "the bomb")
    s.wait(30)
    s.go_to(0, 43, "three units before the far wall")
    s.turn_to(0)
    s.beam("the gravity beam: onto the wall")
    s.walk(9, note="up the wall to the ceiling, a doughnut")
    s.beam("the gravity beam again, straight ahead: the ceiling becomes the floor")
    s.walk(4, note="along the ceiling, a doughnut, the goal hanging from it")
    s.wait(AFTER_GOAL)


def main():
    s = from_logo_into_first_level()
    tutorial(s)
    second(s)
    third(s)
    s.comment("The win screen for a second, then the menu.")
    s.wait(40)
    write(s, "playthrough.txt", "make_playthrough.py")


if __name__ == "__main__":
    main()
