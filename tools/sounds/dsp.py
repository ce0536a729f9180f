"""Small synthesis toolkit for the sound generators: band-limited oscillators,
envelopes, FFT filters and file output. Everything is float64 at 44.1 kHz in
[-1, 1]; stereo arrays are shaped (samples, 2).
"""

import os
import subprocess
import wave

import numpy as np

SR = 44100


def midi_hz(n):
    return 440.0 * 2.0 ** ((np.asarray(n, dtype=float) - 69.0) / 12.0)


def lowpass_gain(f, fc, order=2):
    """Butterworth magnitude: used to weight partials, so sweeps cost no filter state."""
    return 1.0 / np.sqrt(1.0 + (np.asarray(f) / np.maximum(fc, 1.0)) ** (2 * order))


def additive(freq, n, shape="saw", cutoff=None, order=2, phase0=0.0, max_partials=200):
    """Band-limited oscillator: partials summed up to 18 kHz.

    freq and cutoff may be scalars or per-sample arrays (pitch sweeps, filter
    sweeps); a partial above 18 kHz at some instant is silent at that instant,
    so a downward sweep never aliases.
    """
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    phase = phase0 + 2 * np.pi * np.cumsum(f) / SR
    fc = None if cutoff is None else np.broadcast_to(np.asarray(cutoff, dtype=float), (n,))
    out = np.zeros(n)
    fmin = float(f.min())
    kmax = int(min(max_partials, 18000.0 / max(fmin, 1.0)))
    for k in range(1, kmax + 1):
        if shape == "saw":
            g = 1.0 / k
        elif shape == "square":
            if k % 2 == 0:
                continue
            g = 1.0 / k
        elif shape == "triangle":
            if k % 2 == 0:
                continue
            g = 1.0 / (k * k) * (1 if (k // 2) % 2 == 0 else -1)
        elif shape == "sine":
            if k > 1:
                break
            g = 1.0
        else:
            raise ValueError(shape)
        w = np.where(k * f < 18000.0, g, 0.0)
        if fc is not None:
            w = w * lowpass_gain(k * f, fc, order)
            if float(np.max(np.abs(w))) < 1e-4:
                if k * fmin > float(fc.max()):
                    break
                continue
        out += w * np.sin(k * phase)
    return out


def fft_filter(x, response):
    """Zero-phase static filter: response(freqs_hz) -> gain. For noise and one-shots."""
    spectrum = np.fft.rfft(x, axis=0)
    fr = np.fft.rfftfreq(x.shape[0], 1.0 / SR)
    g = response(fr)
    if spectrum.ndim == 2:
        g = g[:, None]
    return np.fft.irfft(spectrum * g, n=x.shape[0], axis=0)


def highpass(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def bandpass(lo, hi, order=2):
    hp = highpass(lo, order)
    return lambda f: hp(f) * lowpass_gain(f, hi, order)


def lowpass(fc, order=2):
    return lambda f: lowpass_gain(f, fc, order)


def seconds(t):
    return int(round(t * SR))


def time_axis(n):
    return np.arange(n) / SR


def adsr(n, attack, decay, sustain, release, gate):
    """Envelope over n samples; the note is held for gate seconds, then released."""
    t = time_axis(n)
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    held_level = (sustain + (1 - sustain) * np.exp(-(gate - attack) / max(decay, 1e-6))
                  if gate > attack else gate / max(attack, 1e-6))
    rel = held_level * np.exp(-(t - gate) / max(release, 1e-6))
    return np.where(t < gate, env, rel)


def fade(x, fade_in, fade_out):
    """Raised-cosine edges so a one-shot starts and ends on silence."""
    x = x.copy()
    a, b = seconds(fade_in), seconds(fade_out)
    if a:
        x[:a] *= (0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a)))[:, None] if x.ndim == 2 else \
            0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    if b:
        w = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, b))
        x[-b:] *= w[:, None] if x.ndim == 2 else w
    return x


def normalize_peak(x, dbfs):
    return x * (10 ** (dbfs / 20.0) / np.max(np.abs(x)))


def dbfs(v):
    return 20 * np.log10(max(float(v), 1e-12))


def write_wav(path, x):
    x = np.asarray(x)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, sr, n = w.getnchannels(), w.getframerate(), w.getnframes()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(float) / 32768.0
    return (data if ch == 1 else data.reshape(-1, ch)), sr


def encode_mp3(wav_path, mp3_path, kbps, mono):
    # CBR with lame's Info tag: decoders that read it (mpg123, which SDL2_mixer uses)
    # trim the encoder delay and padding, so the music loops without a gap.
    cmd = ["lame", "--quiet", "--noreplaygain", "-q", "2", "-b", str(kbps),
           "-m", "m" if mono else "j", wav_path, mp3_path]
    subprocess.run(cmd, check=True)


def decode_mp3(mp3_path, wav_path):
    subprocess.run(["lame", "--quiet", "--decode", mp3_path, wav_path], check=True)
    return read_wav(wav_path)


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)
