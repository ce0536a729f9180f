#!/usr/bin/python3
"""Checks the committed sounds as a decoder hands them to the game, and the
generator that makes them.

Run from the repository root:
    /usr/bin/python3 -m unittest discover -s tools/sounds -p 'test_*.py'
Needs lame (decoding) and python3-numpy.
"""

import filecmp
import os
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import dsp  # noqa: E402
import music  # noqa: E402
import make_sounds  # noqa: E402

AUDIO = os.path.join(ROOT, "media", "audio")

# (file, shortest and longest duration in seconds)
DURATIONS = [
    ("Laser1.mp3", 0.1, 1.5),
    ("Bounce2.mp3", 0.1, 1.5),
    ("explosion.wav", 0.1, 1.5),
    ("coins1.mp3", 0.1, 1.5),
    ("AILaser1.mp3", 0.1, 1.5),
    ("city lights mix.mp3", 30.0, 120.0),
]

A_MINOR = {9, 11, 0, 2, 4, 5, 7, 8}   # pitch classes of A natural and harmonic minor


def load(name, _cache={}):
    if name not in _cache:
        path = os.path.join(AUDIO, name)
        if name.endswith(".mp3"):
            with tempfile.TemporaryDirectory() as d:
                x, sr = dsp.decode_mp3(path, os.path.join(d, "x.wav"))
        else:
            x, sr = dsp.read_wav(path)
        _cache[name] = (x, sr)
    return _cache[name]


def mono(x):
    return x.mean(axis=1) if x.ndim == 2 else x


def centroid(x):
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)))) ** 2
    f = np.fft.rfftfreq(len(x), 1.0 / dsp.SR)
    return float((spectrum * f).sum() / spectrum.sum())


class DecodedFilesTest(unittest.TestCase):
    def test_length_level_and_quiet_edges(self):
        for name, lo, hi in DURATIONS:
            with self.subTest(name):
                x, sr = load(name)
                self.assertEqual(sr, dsp.SR)
                dur = len(x) / sr
                self.assertTrue(lo <= dur <= hi, "%.3f s" % dur)
                peak = dsp.dbfs(np.max(np.abs(x)))
                self.assertTrue(-4.5 <= peak <= -2.0, "peak %.2f dBFS" % peak)
                if name.startswith("city"):
                    continue   # the loop has no edges: see the seam test
                m = mono(x)
                head, tail = m[:dsp.seconds(0.0005)], m[-dsp.seconds(0.005):]
                self.assertLess(np.max(np.abs(head)), 0.05, "starts with a click")
                self.assertLess(np.max(np.abs(tail)), 0.01, "ends before it has faded")

    def test_music_loop_has_no_seam(self):
        x, _ = load("city lights mix.mp3")
        # The decoder must trim the encoder's delay and padding to the exact loop,
        # or every pass round the loop would stumble by a few milliseconds.
        self.assertEqual(len(x), music.LOOP)
        m = mono(x)
        steps = np.abs(np.diff(m))
        seam = abs(m[0] - m[-1])
        self.assertLessEqual(seam, np.percentile(steps, 99.9))
        # No fade out at the end and none in at the start: both edges play at full level.
        win = dsp.seconds(0.02)
        whole = dsp.dbfs(np.sqrt(np.mean(m ** 2)))
        for edge in (m[:win], m[-win:]):
            self.assertGreater(dsp.dbfs(np.sqrt(np.mean(edge ** 2))), whole - 15.0)

    def test_music_loudness_leaves_headroom(self):
        x, _ = load("city lights mix.mp3")
        rms = dsp.dbfs(np.sqrt(np.mean(x ** 2)))
        self.assertTrue(-22.0 <= rms <= -14.0, "rms %.1f dBFS" % rms)
        self.assertEqual(x.ndim, 2)

    def test_music_is_in_tune(self):
        # The strongest spectral peaks of the whole loop sit on A440 equal temperament.
        # 25 cents leaves room for the pads' chorus and the lead's vibrato, and still
        # catches a wrong reference pitch (A = 432 Hz is 32 cents flat) or a quarter tone.
        x, _ = load("city lights mix.mp3")
        m = mono(x)
        spectrum = np.abs(np.fft.rfft(m))
        f = np.fft.rfftfreq(len(m), 1.0 / dsp.SR)
        band = (f > 150) & (f < 2000)   # below 150 Hz the kick's sweep smears the spectrum
        fb, sb = f[band], spectrum[band]
        local = (sb[1:-1] > sb[:-2]) & (sb[1:-1] > sb[2:])
        cand = np.nonzero(local)[0] + 1
        top = cand[np.argsort(sb[cand])[-25:]]
        for freq in fb[top]:
            midi = 69 + 12 * np.log2(freq / 440.0)
            self.assertLess(abs(midi - round(midi)) * 100, 25.0, "%.1f Hz" % freq)
            self.assertIn(int(round(midi)) % 12, A_MINOR, "%.1f Hz" % freq)

    def test_effect_character(self):
        laser = mono(load("Laser1.mp3")[0])
        enemy = mono(load("AILaser1.mp3")[0])
        boom = mono(load("explosion.wav")[0])
        chime = mono(load("coins1.mp3")[0])
        w = dsp.seconds(0.05)
        cases = [
            ("laser falls in pitch", centroid(laser[:w]) > 1.5 * centroid(laser[-4 * w:-w])),
            ("enemy laser lower than the player's", centroid(enemy) < 0.7 * centroid(laser)),
            ("explosion mostly below 500 Hz",
             np.sum(np.abs(np.fft.rfft(boom))[np.fft.rfftfreq(len(boom), 1 / dsp.SR) < 500] ** 2)
             > 0.5 * np.sum(np.abs(np.fft.rfft(boom)) ** 2)),
            ("chime rises", centroid(chime[dsp.seconds(0.16):dsp.seconds(0.3)])
             > centroid(chime[:dsp.seconds(0.045)])),
        ]
        for label, ok in cases:
            with self.subTest(label):
                self.assertTrue(ok)


class CompositionTest(unittest.TestCase):
    def test_every_note_in_key(self):
        notes = [n for chord, root in music.CHORDS.values() for n in chord + (root,)]
        notes += [n for bar in music.MELODY for n, _ in bar]
        self.assertEqual(sorted({n % 12 for n in notes} - A_MINOR), [])

    def test_melody_fills_its_bars(self):
        for k, bar in enumerate(music.MELODY):
            with self.subTest(bar=k + 9):
                self.assertEqual(sum(steps for _, steps in bar), 16)

    def test_place_wraps_past_the_loop_end(self):
        buf = np.zeros((10, 2))
        music._place(buf, 8, np.array([1.0, 2.0, 3.0, 4.0]))
        np.testing.assert_allclose(buf[:, 0], [3, 4, 0, 0, 0, 0, 0, 0, 1, 2])
        np.testing.assert_allclose(buf[:, 0], buf[:, 1])


class RegenerationTest(unittest.TestCase):
    def test_generator_reproduces_committed_files(self):
        with tempfile.TemporaryDirectory() as d:
            make_sounds.main(["--out", d])
            for name, _, _ in DURATIONS:
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(d, name), os.path.join(AUDIO, name),
                                                shallow=False))


if __name__ == "__main__":
    unittest.main()
