#!/usr/bin/env python3
"""Turns high-level moves (turn to a heading, walk to a point, jump, fire) into the frame lines of
an input script for --play-input.

The numbers come from the game's rules: on a virtual clock of dt seconds a frame, motion sees
min(dt, 0.04) s; a mouse count along x turns the player by 0.6 x that many radians, along y
pitches the view by 0.5 x that many; the player walks 3 units a second. Headings are in degrees
in the world's horizontal plane: 0 looks along +z, 90 along +x. The script keeps the position
it expects the player at (it does not know about walls: plan paths that clear them) and the
heading and pitch exactly as the mouse counts make them.
"""

import math
import os
import sys

MAX_MOTION_DT = 0.04
YAW_RATE = 0.6
PITCH_RATE = 0.5
WALK_SPEED = 3.0
BLEND_FRAMES = 26
WALL_STOP = 0.6035  # a player walking into a wall comes to rest with its centre this far off  # frames of the one second in which the view turns and the mouse does not


class Script:
    def __init__(self, dt=0.05, seed=1):
        self.dt, self.seed = dt, seed
        self.motion_dt = min(dt, MAX_MOTION_DT)
        self.frame = 1
        self.lines = []
        self.heading = 0.0  # radians
        self.pitch = 0.0  # radians, up positive
        self.x = self.z = 0.0
        # Whether the script knows the player's place: not after the gravity beam, which drops the
        # player onto a wall and makes its walks climb (until the next level's start).
        self.known = True

    # -- bookkeeping
    def options(self):
        return "--fixed-dt=%g --seed=%d" % (self.dt, self.seed)

    def comment(self, text):
        self.lines.append("# " + text)

    def event(self, frame, text, note=None):
        self.lines.append("frame %d: %s%s" % (frame, text, "  # " + note if note else ""))

    def at(self, frame):
        """Moves on to a later frame number."""
        assert frame >= self.frame, (frame, self.frame)
        self.frame = frame

    def wait(self, frames):
        self.frame += frames

    def seconds(self, s):
        return int(math.ceil(s / self.dt))

    def text(self, title):
        return "# " + self.options() + "\n# " + title + "\n" + "\n".join(self.lines) + "\n"

    # -- keys and buttons
    def tap(self, key, note=None):
        self.event(self.frame, "key down " + key, note)
        self.event(self.frame + 1, "key up " + key)
        self.frame += 2

    def click(self, button="left", note=None):
        self.event(self.frame, "mouse down " + button, note)
        self.event(self.frame + 1, "mouse up " + button)
        self.frame += 2

    def hold(self, keys, frames, note=None):
        for k in keys:
            self.event(self.frame, "key down " + k, note)
            note = None
        for k in keys:
            self.event(self.frame + frames, "key up " + k)
        self.frame += frames + 1

    # -- the player
    def start_level(self, x, z, note=None):
        """A new player at (x, z) facing +z; its first second turns nothing."""
        self.x, self.z, self.heading = x, z, 0.0
        self.known = True
        if note:
            self.comment(note)

    def turn_to(self, degrees, note=None):
        step = YAW_RATE * self.motion_dt
        counts = int(round((math.radians(degrees) - self.heading) / step))
        if counts:
            self.event(self.frame, "mouse motion %d 0" % counts, note)
            self.heading += counts * step
            self.frame += 2

    def look_to(self, degrees, note=None):
        step = PITCH_RATE * self.motion_dt
        counts = int(round((self.pitch - math.radians(degrees)) / step))
        if counts:
            self.event(self.frame, "mouse motion 0 %d" % counts, note)
            self.pitch -= counts * step
            self.frame += 2

    def walk(self, units, keys=("W",), note=None, expect=True):
        """Walks straight ahead; returns the frames it took. With `expect`, notes where the walk
        ends (not when a wall ends it first)."""
        frames = int(round(units / (WALK_SPEED * self.motion_dt)))
        if frames <= 0:
            return 0
        self.hold(keys, frames, note)
        moved = frames * WALK_SPEED * self.motion_dt
        self.x += moved * math.sin(self.heading)
        self.z += moved * math.cos(self.heading)
        if expect:
            self.expect()
        return frames

    def expect(self):
        """Notes where the player should stand now, for comparing with a trace (the end-to-end
        test of the playthrough does, within 0.3 units), while the script knows it."""
        if self.known:
            self.lines.append("# expect frame %d at %.2f %.2f" % (self.frame, self.x, self.z))

    def bump(self, degrees, wall, extra=0.6, note=None):
        """Walks along a heading of 0, 90, 180 or -90 degrees into the wall at coordinate
        `wall` and some way beyond, and takes the place where a wall stops the player (its box
        and the contact's skin keep its centre WALL_STOP from it) as known from then on."""
        self.turn_to(degrees, note)
        ahead = {0: ("z", 1), 90: ("x", 1), 180: ("z", -1), -180: ("z", -1), -90: ("x", -1)}
        axis, sign = ahead[degrees]
        here = self.z if axis == "z" else self.x
        self.walk(abs(wall - here) + extra, expect=False)
        stop = wall - sign * WALL_STOP
        if axis == "z":
            self.z = stop
        else:
            self.x = stop
        self.expect()

    def go_to(self, x, z, note=None, keys=("W",)):
        """Turns toward (x, z) and walks there."""
        dx, dz = x - self.x, z - self.z
        if abs(dx) < 1e-6 and abs(dz) < 1e-6:
            return
        self.turn_to(math.degrees(math.atan2(dx, dz)), note)
        self.walk(math.hypot(dx, dz), keys)

    def jump_ahead(self, units, note=None):
        """One jump (Space for a frame) while walking `units` ahead."""
        frames = int(round(units / (WALK_SPEED * self.motion_dt)))
        self.event(self.frame, "key down W", note)
        self.event(self.frame, "key down Space")
        self.event(self.frame + 1, "key up Space")
        self.event(self.frame + frames, "key up W")
        self.frame += frames + 1
        moved = frames * WALK_SPEED * self.motion_dt
        self.x += moved * math.sin(self.heading)
        self.z += moved * math.cos(self.heading)
        self.expect()

    def beam(self, note=None):
        """The gravity beam; the view turns for a second in which the mouse does nothing."""
        self.click("right", note)
        self.known = False
        self.wait(BLEND_FRAMES + 2)


def from_logo_into_first_level():
    """A script at 0.05 s a frame that goes from the logo through the menus into the first level."""
    s = Script(dt=0.05, seed=1)
    s.comment("From the logo (the main menu is up from frame 42) into the first level.")
    s.at(50)
    s.tap("Return", '"Single Player"')
    s.at(55)
    s.tap("Return", '"Start": the first level loads at frame 57')
    return s


def write(script, name, generator):
    """Writes `script` as scripts/NAME, or to the path given as the first argument."""
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", name)
    if len(sys.argv) > 1:
        out = sys.argv[1]
    with open(out, "w", newline="\n") as f:
        f.write(script.text("Written by tools/playgen/%s; frames to play: %d." % (generator, script.frame)))
    print(out, script.frame)
