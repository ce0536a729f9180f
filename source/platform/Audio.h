// Sound playback: a system with a fixed number of channels, sounds loaded from WAV or MP3
// files with a loop mode, play on a free channel, per-channel volume and a per-frame update.
// Backends: SDL2_mixer, and a silent one that plays nothing and records every call (tests,
// and machines without an audio device).
#pragma once

#include "Result.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioSystem {
  public:
    struct PlayRecord {
        std::string file;
        int channel;
    };

    virtual ~AudioSystem() = default;

    // The SDL2_mixer backend when an audio device opens, otherwise the silent one.
    static std::unique_ptr<AudioSystem> Create(int channels);
    static std::unique_ptr<AudioSystem> CreateSilent(int channels);

    // A handle >= 0, or -1 when the file cannot be read or decoded ('\' counts as '/').
    virtual int CreateSound(const std::string& path, bool loop) = 0;
    // Starts the sound on a free channel; returns the channel, or -1 (bad sound, no channel).
    virtual int Play(int sound) = 0;
    // 0 silent to 1 full; ignored for channels that do not exist.
    virtual void SetChannelVolume(int channel, float volume) = 0;
    virtual float ChannelVolume(int channel) const = 0;
    // A paused channel holds its sound where it was until it is resumed; ignored for channels
    // that do not exist.
    virtual void SetChannelPaused(int channel, bool paused) = 0;
    virtual bool ChannelPaused(int channel) const = 0;
    virtual void Update() = 0;
    virtual void Close() = 0;
    virtual bool IsSilent() const = 0;
    int Channels() const { return channels; }
    // What was played since creation, in order.
    const std::vector<PlayRecord>& Played() const { return played; }

  protected:
    explicit AudioSystem(int channels) : channels(channels) {}
    int channels;
    std::vector<PlayRecord> played;
};

} // namespace platform
