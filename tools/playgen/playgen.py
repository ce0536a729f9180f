#!/usr/bin/env python3
"""Turns high-level moves (turn to a heading, walk to a point, jump, fire) into the frame lines of
an input script for --play-input.

The numbers come from the game's rules: on a virtual clock of dt seconds a frame, motion sees
min(dt, 0.04) s; a mouse count along x turns the player by 0.6 x that many radians, along y
pitches the view by 0.5 x that many; the player walks 3 units a second. Headings are in degrees
in the world's horizontal plane: 0 looks along +z, 90 along +x. The script keeps the position
it expects the player at (it does not know about walls: plan paths that clear them; it is told
the floors' heights) and the heading and pitch exactly as the mouse counts make them.
"""

import math
import os
import sys

MAX_MOTION_DT = 0.04
YAW_RATE = 0.6
PITCH_RATE = 0.5
WALK_SPEED = 3.0
BLEND_FRAMES = 26  # frames of the one second in which the view turns and the mouse does not
WALL_STOP = 0.6035  # a player walking into a wall comes to rest with its centre this far off
# A standing player's centre rests this far above the floor it walks on (half its 1.6-unit box
# and the contact's skin), a crouching one's this far (half its 1-unit box and the skin).
STAND_HEIGHT = 0.9
CROUCH_HEIGHT = 0.6
JUMP_SPEED = 7.5  # units a second along up as a jump leaves the floor
GRAVITY = 9.8
TRACE_EVERY = 10  # the game's trace shows the player on every frame whose number is a multiple


class Script:
    def __init__(self, dt=0.05, seed=1):
        self.dt, self.seed = dt, seed
        self.motion_dt = min(dt, MAX_MOTION_DT)
        self.frame = 1
        self.lines = []
        self.heading = 0.0  # radians
        self.pitch = 0.0  # radians, up positive
        self.x = self.z = 0.0
        self.floor = 0.0  # the height of the floor under the player
        self.crouched = False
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
    def start_level(self, x, z, note=None, floor=0.0):
        """A new player at (x, z) on the floor at height `floor`, facing +z; its first second
        turns nothing."""
        self.x, self.z, self.heading, self.floor = x, z, 0.0, floor
        self.crouched = False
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

    def walk(self, units, keys=("W",), note=None, expect=True, floor=None):
        """Walks straight ahead, ending on the floor at height `floor` (the same floor unless
        given); returns the frames it took. With `expect`, notes where the walk ends (not when a
        wall ends it first)."""
        frames = int(round(units / (WALK_SPEED * self.motion_dt)))
        if frames <= 0:
            return 0
        self.hold(keys, frames, note)
        moved = frames * WALK_SPEED * self.motion_dt
        self.x += moved * math.sin(self.heading)
        self.z += moved * math.cos(self.heading)
        if floor is not None:
            self.floor = floor
        if expect:
            self.expect()
        return frames

    def crouch(self, note=None):
        """Left Shift held from now on; the box settles for a moment."""
        self.event(self.frame, "key down LeftShift", note)
        self.crouched = True
        self.wait(12)

    def stand(self, note=None):
        self.event(self.frame, "key up LeftShift", note)
        self.crouched = False
        self.wait(12)

    def expect(self):
        """Notes where the player should stand, for comparing with a trace (the end-to-end test of
        the playthrough does), while the script knows it: the player stands still until the next
        frame the trace shows it on, which the note names, and moves again only after it."""
        if self.known:
            self.frame = -(-self.frame // TRACE_EVERY) * TRACE_EVERY
            y = self.floor + (CROUCH_HEIGHT if self.crouched else STAND_HEIGHT)
            self.lines.append("# expect frame %d at %.2f %.2f %.2f" % (self.frame, self.x, y, self.z))
            self.frame += 1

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

    def go_to(self, x, z, note=None, keys=("W",), floor=None):
        """Turns toward (x, z) and walks there, onto the floor at height `floor` if given."""
        dx, dz = x - self.x, z - self.z
        if abs(dx) < 1e-6 and abs(dz) < 1e-6:
            return
        self.turn_to(math.degrees(math.atan2(dx, dz)), note)
        self.walk(math.hypot(dx, dz), keys, floor=floor)

    def jump_ahead(self, units, note=None, floor=None):
        """One jump (Space for a frame) while walking `units` ahead, landing on the floor at
        height `floor` (the same floor unless given)."""
        frames = int(round(units / (WALK_SPEED * self.motion_dt)))
        self.event(self.frame, "key down W", note)
        self.event(self.frame, "key down Space")
        self.event(self.frame + 1, "key up Space")
        self.event(self.frame + frames, "key up W")
        self.frame += frames + 1
        moved = frames * WALK_SPEED * self.motion_dt
        self.x += moved * math.sin(self.heading)
        self.z += moved * math.cos(self.heading)
        # Still in the air when W is let go: wait for the landing.
        rise = (floor - self.floor) if floor is not None else 0.0
        apex = JUMP_SPEED ** 2 / (2 * GRAVITY)
        airborne = JUMP_SPEED / GRAVITY + math.sqrt(2 * (apex - rise) / GRAVITY)
        self.wait(max(0, int(math.ceil(airborne / self.motion_dt)) - frames))
        if floor is not None:
            self.floor = floor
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
