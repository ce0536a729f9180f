#!/usr/bin/python3
"""Makes the game's sounds in media/audio/: the laser zap (Laser1.mp3), the bomb
throw and bounce (Bounce2.mp3), the explosion (explosion.wav), the doughnut chime
(coins1.mp3), the enemy laser (AILaser1.mp3) and the music loop
("city lights mix.mp3").

Run from the repository root:  /usr/bin/python3 tools/sounds/make_sounds.py
(--out DIR writes elsewhere). Needs python3-numpy and lame.
Output is the same on every run: all noise comes from fixed generators.
"""

import argparse
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dsp  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402

MUSIC_FILE = "city lights mix.mp3"
MUSIC_PEAK_DBFS = -3.0


def make_effect(maker, fade_in, fade_out):
    x = maker()
    x = dsp.fade(x, fade_in, fade_out)
    return dsp.normalize_peak(x, effects.PEAK_DBFS)


def make_music():
    mix = music.render()
    return dsp.normalize_peak(mix, MUSIC_PEAK_DBFS)


def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description="Synthesises the game's sounds.")
    ap.add_argument("--out", default=os.path.join(root, "media", "audio"))
    ap.add_argument("--keep-wav", action="store_true",
                    help="also leave the uncompressed WAV of every MP3 beside it")
    args = ap.parse_args(argv)
    dsp.ensure_dir(args.out)
    jobs = [(name, lambda m=maker, a=fi, b=fo: make_effect(m, a, b), 128, True)
            for name, maker, fi, fo in effects.EFFECTS]
    jobs.append((MUSIC_FILE, make_music, 192, False))
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, kbps, mono in jobs:
            x = make()
            target = os.path.join(args.out, name)
            if name.endswith(".wav"):
                dsp.write_wav(target, x)
            else:
                wav = os.path.join(args.out if args.keep_wav else tmp,
                                   os.path.splitext(name)[0] + ".wav")
                dsp.write_wav(wav, x)
                dsp.encode_mp3(wav, target, kbps, mono)
            rms = np.sqrt(np.mean(np.asarray(x) ** 2))
            print("%-22s %6.2f s  peak %5.1f dBFS  rms %5.1f dBFS" % (
                name, len(x) / dsp.SR, dsp.dbfs(np.max(np.abs(x))), dsp.dbfs(rms)))


if __name__ == "__main__":
    main()
