#!/usr/bin/python3
"""Draws a waveform and a spectrogram of each sound in media/audio as it decodes,
for looking at what make_sounds.py made.

Run from the repository root:  /usr/bin/python3 tools/sounds/plot_audio.py [OUT_DIR]
(default /tmp/sound-views).
"""

import os
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dsp  # noqa: E402


def picture(x, title, width=900, wave_h=120, spec_h=260, max_seconds=None):
    if x.ndim == 2:
        x = x.mean(axis=1)
    if max_seconds:
        x = x[:dsp.seconds(max_seconds)]
    img = Image.new("RGB", (width, wave_h + spec_h + 20), (16, 16, 22))
    d = ImageDraw.Draw(img)
    d.text((4, 3), "%s  %.2f s  peak %.1f dBFS" % (title, len(x) / dsp.SR,
                                                  dsp.dbfs(np.max(np.abs(x)))), fill=(255, 255, 170))
    cols = np.array_split(x, width)
    mid = 20 + wave_h // 2
    for i, c in enumerate(cols):
        if len(c):
            d.line((i, mid - c.max() * wave_h / 2, i, mid - c.min() * wave_h / 2), fill=(120, 200, 255))
    # Log-frequency spectrogram, 40 Hz to 18 kHz bottom to top.
    win = 2048
    hop = max(1, (len(x) - win) // width)
    frames = [x[i:i + win] * np.hanning(win) for i in range(0, max(1, len(x) - win), hop)][:width]
    mag = np.abs(np.fft.rfft(np.array(frames), axis=1))
    freqs = np.fft.rfftfreq(win, 1 / dsp.SR)
    rows = np.geomspace(40, 18000, spec_h)[::-1]
    idx = np.clip(np.searchsorted(freqs, rows), 0, len(freqs) - 1)
    db = 20 * np.log10(mag[:, idx].T + 1e-9)
    db = np.clip((db - db.max() + 80) / 80, 0, 1)
    heat = np.stack([db ** 0.7, db ** 1.6, 0.3 + 0.0 * db], axis=-1)
    spectrogram = Image.fromarray((heat * 255).astype(np.uint8), "RGB").resize((width, spec_h))
    img.paste(spectrogram, (0, 20 + wave_h))
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/sound-views"
    os.makedirs(out, exist_ok=True)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "media", "audio")
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.endswith(".mp3"):
                x, _ = dsp.decode_mp3(path, os.path.join(tmp, "d.wav"))
            elif name.endswith(".wav"):
                x, _ = dsp.read_wav(path)
            else:
                continue
            target = os.path.join(out, os.path.splitext(name)[0].replace(" ", "_") + ".png")
            picture(x, name).save(target)
            print(target)


if __name__ == "__main__":
    main()
