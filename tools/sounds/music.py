"""The menu and level music: "city lights", a 38.4 s synth-wave loop in A minor.

100 BPM, 16 bars: Am F C G | Am F Dm E twice over. Pads, octave bass and drums
throughout; an arpeggio from bar 5, a lead melody over bars 9-16.

Every sound is written into a circular buffer of exactly one loop, so release
tails, delay taps and the reverb run over the end of the loop onto its start,
just as they do when the game plays it round and round: the seam is seamless
by construction, not by a crossfade.
"""

import numpy as np

from dsp import (SR, additive, adsr, bandpass, fft_filter, highpass, lowpass, midi_hz,
                 seconds, time_axis)

BPM = 100
STEP = seconds(60.0 / BPM / 4)          # a sixteenth note: 6615 samples
BAR = 16 * STEP
BARS = 16
LOOP = BARS * BAR                        # 1 693 440 samples = 38.4 s

# (pad voicing as MIDI notes, bass root)
CHORDS = {
    "Am": ((57, 60, 64), 33),
    "F": ((57, 60, 65), 29),
    "C": ((55, 60, 64), 36),
    "G": ((55, 59, 62), 31),
    "Dm": ((57, 62, 65), 38),
    "E": ((56, 59, 64), 28),
}
PROGRESSION = ["Am", "F", "C", "G", "Am", "F", "Dm", "E"] * 2

# Lead over bars 9-16: (MIDI note, length in sixteenths), 16 sixteenths a bar.
MELODY = [
    [(76, 6), (74, 2), (72, 4), (69, 4)],
    [(69, 4), (72, 4), (77, 8)],
    [(76, 8), (74, 4), (72, 4)],
    [(74, 12), (71, 4)],
    [(76, 6), (74, 2), (72, 4), (69, 4)],
    [(72, 4), (77, 4), (76, 4), (72, 4)],
    [(74, 8), (77, 4), (74, 4)],
    [(76, 8), (71, 4), (68, 4)],
]

# Sixteenth steps of the drums inside a bar.
KICKS = (0, 8)
SNARES = (4, 12)
HATS = tuple(range(0, 16, 2))


def _place(buf, start, sig, pan=0.0):
    """Adds sig at start, wrapping past the loop end; pan -1 left .. 1 right, equal power."""
    idx = (start + np.arange(len(sig))) % len(buf)
    a = (pan + 1) * np.pi / 4
    gains = np.array([np.cos(a), np.sin(a)]) * np.sqrt(2)
    buf[idx] += sig[:, None] * gains


def _wavetable(freq, n, weights, detune_cents=0.0, phase0=0.0):
    """Periodic oscillator from one band-limited cycle; cheap enough for long pad notes."""
    size = 4096
    x = np.arange(size) / size
    table = np.zeros(size)
    f = freq * 2 ** (detune_cents / 1200.0)
    for k, w in enumerate(weights, start=1):
        if k * f >= 18000.0:
            break
        table += w * np.sin(2 * np.pi * k * x)
    phase = (phase0 + f * np.arange(n) / SR) % 1.0
    pos = phase * size
    i0 = pos.astype(int)
    frac = pos - i0
    return table[i0] * (1 - frac) + table[(i0 + 1) % size] * frac


def _saw_weights(freq, cutoff, count=120):
    k = np.arange(1, count + 1)
    return (1.0 / k) * (1.0 / np.sqrt(1.0 + (k * freq / cutoff) ** 6))


def pad_chord(notes, rng):
    """One bar of chord with a slow swell; voices detuned apart and spread left and right."""
    n = BAR + seconds(1.2)
    t = time_axis(n)
    gate = BAR / SR
    env = adsr(n, 0.35, 1.5, 0.75, 0.6, gate)
    swell = np.clip(t / gate, 0, 1)
    left, right = np.zeros(n), np.zeros(n)
    for note in notes:
        f = float(midi_hz(note))
        for cents, pan in ((-9.0, -0.7), (0.0, 0.0), (9.0, 0.7)):
            ph = rng.random()
            dark = _wavetable(f, n, _saw_weights(f, 700.0), cents, ph)
            bright = _wavetable(f, n, _saw_weights(f, 2200.0), cents, ph)
            v = dark * (1 - 0.6 * swell) + bright * 0.6 * swell
            a = (pan + 1) * np.pi / 4
            left += v * np.cos(a)
            right += v * np.sin(a)
    return np.stack([left, right], axis=1) * env[:, None]


def bass_note(midi):
    n = STEP * 2 + seconds(0.05)
    t = time_axis(n)
    f = float(midi_hz(midi))
    cutoff = 260.0 + 1100.0 * np.exp(-t / 0.07)
    v = additive(f, n, "saw", cutoff) + 0.5 * additive(f, n, "sine")
    return v * adsr(n, 0.003, 0.15, 0.6, 0.025, 2 * STEP / SR * 0.85)


def arp_note(midi):
    n = STEP + seconds(0.2)
    t = time_axis(n)
    v = additive(float(midi_hz(midi)), n, "square", 2000.0 + 1500.0 * np.exp(-t / 0.04))
    return v * adsr(n, 0.002, 0.09, 0.0, 0.05, STEP / SR * 0.9)


def lead_note(midi, steps):
    gate = steps * STEP / SR * 0.92
    n = seconds(gate + 0.35)
    t = time_axis(n)
    vib = 1 + (2 ** (0.22 / 12) - 1) * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.18) / 0.2, 0, 1)
    f = float(midi_hz(midi)) * vib
    v = 0.6 * additive(f, n, "saw", 2600.0) + 0.8 * additive(f, n, "triangle")
    return v * adsr(n, 0.03, 0.4, 0.7, 0.18, gate)


def kick(rng):
    n = seconds(0.45)
    t = time_axis(n)
    body = additive(48.0 + 95.0 * np.exp(-t / 0.03), n, "sine") * np.exp(-t / 0.25)
    click = fft_filter(rng.standard_normal(n), lowpass(4000)) * np.exp(-t / 0.003)
    return np.minimum(t / 0.001, 1) * (body + 0.15 * click / np.max(np.abs(click)))


def snare(rng):
    n = seconds(0.4)
    t = time_axis(n)
    tone = (np.sin(2 * np.pi * 190 * t) + 0.5 * np.sin(2 * np.pi * 330 * t)) * np.exp(-t / 0.05)
    noise = fft_filter(rng.standard_normal(n), bandpass(1200, 7000)) * np.exp(-t / 0.12)
    return np.minimum(t / 0.001, 1) * (0.5 * tone + noise / np.max(np.abs(noise)))


def hat(rng, open_):
    n = seconds(0.4 if open_ else 0.09)
    t = time_axis(n)
    # Rolled off above 12 kHz: a bright hat sizzles over a long session.
    noise = fft_filter(rng.standard_normal(n), lambda f: highpass(7000, 3)(f) * lowpass(12000)(f))
    v = noise / np.max(np.abs(noise)) * np.exp(-t / (0.11 if open_ else 0.022))
    return v * np.minimum(t / 0.0005, 1) * (0.5 + 0.5 * np.cos(np.pi * t / t[-1]))


def _reverb_ir(rng):
    n = seconds(2.4)
    t = time_axis(n)
    ir = rng.standard_normal((n, 2)) * np.exp(-t / 0.42)[:, None]
    ir = fft_filter(ir, lambda f: highpass(250)(f) * lowpass(4500)(f))
    pre = seconds(0.025)
    out = np.zeros((n + pre, 2))
    out[pre:] = ir
    return out / np.sqrt(np.sum(out ** 2, axis=0))


def _circular_convolve(x, ir):
    out = np.zeros_like(x)
    padded = np.zeros_like(x)
    padded[:len(ir)] = ir
    for ch in range(2):
        out[:, ch] = np.fft.irfft(np.fft.rfft(x[:, ch]) * np.fft.rfft(padded[:, ch]), n=len(x))
    return out


def _pingpong(x, delay, taps=4, feedback=0.45):
    out = np.zeros_like(x)
    mono = x.mean(axis=1)
    for k in range(1, taps + 1):
        side = 0 if k % 2 else 1
        out[:, side] += np.roll(mono, k * delay) * feedback ** k
    return out


def _rms(x):
    return float(np.sqrt(np.mean(x ** 2)))


def render():
    rng = np.random.default_rng(21)
    stems = {name: np.zeros((LOOP, 2)) for name in ("pad", "bass", "arp", "lead", "drums", "hats")}

    pads = {name: pad_chord(CHORDS[name][0], rng) for name in CHORDS}
    bass_cache, arp_cache = {}, {}
    for bar, name in enumerate(PROGRESSION):
        start = bar * BAR
        notes, root = CHORDS[name]
        _place(stems["pad"], start, pads[name][:, 0], -1.0)
        _place(stems["pad"], start, pads[name][:, 1], 1.0)
        for eighth in range(8):
            midi = root + (12 if eighth % 2 else 0)
            if midi not in bass_cache:
                bass_cache[midi] = bass_note(midi)
            _place(stems["bass"], start + eighth * 2 * STEP, bass_cache[midi])
        if bar >= 4:
            tones = list(notes) + [notes[0] + 12]
            pattern = [0, 1, 2, 3, 2, 1, 2, 3] * 2
            for step, idx in enumerate(pattern):
                midi = tones[idx] + 12
                if midi not in arp_cache:
                    arp_cache[midi] = arp_note(midi)
                level = 0.8 if step % 4 == 0 else 0.55
                _place(stems["arp"], start + step * STEP, level * arp_cache[midi], 0.25)
        if bar >= 8:
            pos = start
            for midi, steps in MELODY[bar - 8]:
                _place(stems["lead"], pos, lead_note(midi, steps), -0.1)
                pos += steps * STEP

    k, s = kick(rng), snare(rng)
    closed, opened = hat(rng, False), hat(rng, True)
    duck = np.ones(LOOP)
    tk = time_axis(seconds(0.3))
    for bar in range(BARS):
        start = bar * BAR
        for st in KICKS:
            _place(stems["drums"], start + st * STEP, k)
            seg = slice(start + st * STEP, start + st * STEP + len(tk))
            duck[seg] = np.minimum(duck[seg], 1 - 0.35 * np.exp(-tk / 0.11))
        for st in SNARES:
            _place(stems["drums"], start + st * STEP, 0.9 * s)
        for st in HATS:
            if bar >= 8 and st == 14:
                _place(stems["hats"], start + st * STEP, 0.7 * opened, 0.3)
            else:
                _place(stems["hats"], start + st * STEP, (0.75 if st % 4 else 0.45) * closed, 0.3)

    # Level each part by its loudness over the loop, then build the sends.
    targets = {"pad": -23.0, "bass": -20.0, "arp": -29.0, "lead": -24.0, "drums": -20.0, "hats": -35.0}
    for name, db in targets.items():
        stems[name] *= 10 ** (db / 20) / _rms(stems[name])
    stems["pad"] *= duck[:, None]
    stems["bass"] *= (0.5 + 0.5 * duck)[:, None]
    delay = 3 * STEP
    stems["arp"] += _pingpong(stems["arp"], delay)
    stems["lead"] += 0.6 * _pingpong(stems["lead"], delay, taps=3, feedback=0.35)
    sends = {"pad": 0.35, "arp": 0.45, "lead": 0.5, "drums": 0.12, "hats": 0.08}
    wet = sum(stems[name] * g for name, g in sends.items())
    wet = _circular_convolve(wet, _reverb_ir(rng))
    # Kick and bass would only muddy the room; the snare and the synths are what should ring.
    wet = fft_filter(wet, highpass(300))
    mix = sum(stems.values()) + 0.5 * wet
    return mix
