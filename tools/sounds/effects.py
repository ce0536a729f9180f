"""The five one-shot effects. Each function returns a mono float array, already
faded at both ends and scaled to the common peak level by the caller.
"""

import numpy as np

from dsp import SR, additive, bandpass, fft_filter, highpass, lowpass, seconds, time_axis

PEAK_DBFS = -3.0


def _exp_sweep(f0, f1, n, dur):
    t = time_axis(n)
    return f0 * (f1 / f0) ** np.clip(t / dur, 0, 1)


def laser():
    """The player's zap: a bright saw diving from 1.6 kHz, a little buzz, a click of air at the front."""
    dur = 0.32
    n = seconds(dur)
    t = time_axis(n)
    f = _exp_sweep(1600.0, 240.0, n, 0.3) * (1 + 0.025 * np.sin(2 * np.pi * 38 * t))
    cutoff = 1500.0 + 4500.0 * np.exp(-t / 0.06)
    tone = additive(f, n, "saw", cutoff)
    zing = 0.25 * additive(2 * f, n, "sine")
    env = np.minimum(t / 0.002, 1.0) * np.exp(-t / 0.1)
    rng = np.random.default_rng(11)
    click = fft_filter(rng.standard_normal(n), bandpass(2000, 6000)) * np.exp(-t / 0.006)
    return (tone + zing) * env + 0.3 * click / np.max(np.abs(click))


def _impact(n, t0, strength, pitch, rng):
    """One hit of the bomb on the floor: a falling thud and a short metal clank."""
    out = np.zeros(n)
    start = seconds(t0)
    m = n - start
    t = time_axis(m)
    thud = additive(_exp_sweep(170.0 * pitch, 60.0 * pitch, m, 0.12), m, "sine")
    thud *= np.minimum(t / 0.002, 1) * np.exp(-t / 0.09)
    clank = np.zeros(m)
    for f, tau, a in ((420, 0.12, 1.0), (1130, 0.08, 0.6), (1810, 0.06, 0.45), (2650, 0.045, 0.3)):
        clank += a * np.sin(2 * np.pi * f * pitch * t + rng.random() * 6.283) * np.exp(-t / tau)
    clank *= np.minimum(t / 0.001, 1)
    out[start:] = strength * (thud + 0.22 * clank)
    return out


def bounce():
    """The bomb leaving the hand and hitting the floor twice, the second time softer."""
    dur = 0.5
    n = seconds(dur)
    t = time_axis(n)
    rng = np.random.default_rng(12)
    whoosh = fft_filter(rng.standard_normal(n), bandpass(500, 2500)) * 0.04
    whoosh *= np.clip(t / 0.03, 0, 1) * np.exp(-t / 0.05)
    return whoosh + _impact(n, 0.03, 1.0, 1.0, rng) + _impact(n, 0.24, 0.5, 1.12, rng)


def explosion():
    """A bomb going off: deep boom under noise whose bright part dies first, with crackle."""
    dur = 1.45
    n = seconds(dur)
    t = time_axis(n)
    rng = np.random.default_rng(13)
    noise = rng.standard_normal(n)
    attack = np.minimum(t / 0.004, 1.0)
    high = fft_filter(noise, highpass(2500)) * np.exp(-t / 0.07)
    mid = fft_filter(noise, bandpass(250, 2500)) * np.exp(-t / 0.22)
    low = fft_filter(noise, lowpass(250, 3)) * np.exp(-t / 0.55)
    boom = additive(_exp_sweep(75.0, 30.0, n, 0.6), n, "sine") * np.exp(-t / 0.38)
    crackle = np.zeros(n)
    for _ in range(45):
        at = seconds(rng.random() ** 1.6 * 0.9)
        ln = seconds(0.004)
        if at + ln >= n:
            continue
        burst = rng.standard_normal(ln) * np.exp(-np.arange(ln) / (0.0012 * SR))
        crackle[at:at + ln] += burst * np.exp(-at / SR / 0.35)
    crackle = fft_filter(crackle, bandpass(800, 5000))

    def norm(x):
        return x / np.max(np.abs(x))
    return attack * (0.35 * norm(high) + 0.5 * norm(mid) + 0.7 * norm(low) + 0.9 * norm(boom)
                     + 0.25 * norm(crackle))


def coins():
    """The doughnut pickup: a quick rising E major arpeggio of soft bells."""
    dur = 0.75
    n = seconds(dur)
    out = np.zeros(n)
    for k, midi in enumerate((76, 80, 83, 88)):
        start = seconds(0.05 * k)
        m = n - start
        t = time_axis(m)
        f = 440.0 * 2 ** ((midi - 69) / 12.0)
        bell = np.zeros(m)
        for ratio, a, tau in ((1.0, 1.0, 0.22), (2.0, 0.3, 0.12), (3.0, 0.1, 0.07), (4.2, 0.06, 0.05)):
            for detune in (1.0, 1.0023):
                bell += 0.5 * a * np.sin(2 * np.pi * f * ratio * detune * t) * np.exp(-t / tau)
        gain = 0.7 if k < 3 else 1.0
        out[start:] += gain * bell * np.minimum(t / 0.002, 1.0)
    return out


def ai_laser():
    """An enemy shot: lower and rougher than the player's, a square wave with a throb and a sub."""
    dur = 0.45
    n = seconds(dur)
    t = time_axis(n)
    f = _exp_sweep(720.0, 110.0, n, 0.42)
    cutoff = 800.0 + 2400.0 * np.exp(-t / 0.08)
    body = additive(f, n, "square", cutoff)
    grit = 0.35 * additive(f * 1.498, n, "saw", cutoff * 0.8)
    sub = 0.4 * additive(0.5 * f, n, "sine")
    throb = 1.0 - 0.3 * (0.5 + 0.5 * np.sin(2 * np.pi * 55.0 * t))
    env = np.minimum(t / 0.003, 1.0) * np.exp(-t / 0.14)
    return (body + grit + sub) * throb * env


# (file name, maker, fade-in seconds, fade-out seconds)
EFFECTS = [
    ("Laser1.mp3", laser, 0.002, 0.03),
    ("Bounce2.mp3", bounce, 0.002, 0.05),
    ("explosion.wav", explosion, 0.001, 0.25),
    ("coins1.mp3", coins, 0.001, 0.08),
    ("AILaser1.mp3", ai_laser, 0.002, 0.05),
]
