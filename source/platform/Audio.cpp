// SDL2_mixer decodes WAV and MP3 into memory chunks and mixes them on its own thread.
#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

// Works on its own copy of the path: "a\b.wav" becomes "a/b.wav", since a backslash is no
// separator outside Windows.
std::string LocalPath(std::string p) {
    for (char& c : p) {
        if (c == '\\') {
            c = '/';
        }
    }
    return p;
}

// Keeps the state of an audio system without making a sound: it hands out sound handles and
// channels, remembers volumes and pauses, and logs each play in `played`, so callers need not care
// which kind they hold.
class SilentAudio : public AudioSystem {
  public:
    explicit SilentAudio(int channels)
        : AudioSystem(channels), volumes(channels, 1.0f), looping(channels, false), paused(channels, false) {}

    int CreateSound(const std::string& path, bool loop) override {
        std::string p = LocalPath(path);
        std::error_code ec;
        // A missing file gives -1, as a failed load does in the mixer, but the content is not
        // decoded. With the error code passed in, a file system error also ends here instead of
        // throwing.
        if (!std::filesystem::is_regular_file(p, ec)) {
            return -1;
        }
        sounds.push_back({p, loop});
        return static_cast<int>(sounds.size()) - 1;
    }
    int Play(int sound) override {
        if (sound < 0 || sound >= static_cast<int>(sounds.size()) || channels == 0) {
            return -1;
        }
        // Channels are handed out in turn, passing over the ones a looping sound holds; a
        // silent one-shot sound never ends on its own, so the oldest gives its channel up first.
        for (int tries = 0; tries < channels; ++tries) {
            // With three channels and a loop on channel 1, one-shot sounds go to 0, 2, 0 and so
            // on. The loop tries each channel once, so it ends even when loops hold them all.
            int ch = next;
            next = (next + 1) % channels;
            if (looping[ch]) {
                continue;
            }
            // A looping sound marks its channel as held; later plays pass over it.
            looping[ch] = sounds[sound].loop;
            played.push_back({sounds[sound].file, ch});
            return ch;
        }
        return -1;
    }
    void SetChannelVolume(int channel, float volume) override {
        if (channel >= 0 && channel < channels) {
            volumes[channel] = volume;
        }
    }
    float ChannelVolume(int channel) const override {
        // Gives back the value exactly as set, while the mixer clamps and rounds it.
        return (channel >= 0 && channel < channels) ? volumes[channel] : 0.0f;
    }
    void SetChannelPaused(int channel, bool pause) override {
        if (channel >= 0 && channel < channels) {
            paused[channel] = pause;
        }
    }
    bool ChannelPaused(int channel) const override {
        return channel >= 0 && channel < channels && paused[channel];
    }
    void Update() override {}
    // Emptying the list makes the old handles fail the range check in Play.
    void Close() override { sounds.clear(); }
    bool IsSilent() const override { return true; }

  private:
    struct Sound {
        std::string file;
        bool loop;
    };
    std::vector<Sound> sounds;
    std::vector<float> volumes;
    std::vector<bool> looping;
    std::vector<bool> paused;
    int next = 0;
};

// Plays through SDL_mixer. Open must succeed before sounds are loaded or played; `open` then
// guards the channel calls, and Close, which the destructor also runs, undoes it all.
class MixerAudio : public AudioSystem {
  public:
    explicit MixerAudio(int channels) : AudioSystem(channels) {}
    ~MixerAudio() override { Close(); }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        // The result is not checked, so lacking MP3 support does not stop the device from opening.
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // Undoes the steps already taken, because Close does nothing while `open` is false.
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open = true;
        Mix_AllocateChannels(channels);
        return true;
    }

    int CreateSound(const std::string& path, bool loop) override {
        std::string p = LocalPath(path);
        Mix_Chunk* chunk = Mix_LoadWAV(p.c_str());
        if (!chunk) {
            return -1;
        }
        sounds.push_back({chunk, loop, p});
        // The handle is the index in `sounds`; entries are only appended until Close, so it stays
        // valid till then.
        return static_cast<int>(sounds.size()) - 1;
    }
    int Play(int sound) override {
        if (!open || sound < 0 || sound >= static_cast<int>(sounds.size())) {
            return -1;
        }
        // Channel -1 asks for the first free one, and a loop count of -1 repeats for ever while 0
        // plays once. When no channel is free the answer is -1 and nothing is logged.
        int ch = Mix_PlayChannel(-1, sounds[sound].chunk, sounds[sound].loop ? -1 : 0);
        if (ch >= 0) {
            played.push_back({sounds[sound].file, ch});
        }
        return ch;
    }
    void SetChannelVolume(int channel, float volume) override {
        if (open && channel >= 0 && channel < channels) {
            // The clamp matters below zero, where Mix_Volume would only query. Adding 0.5 rounds
            // to the nearest step: 0.7 x 128 + 0.5 = 90.1 becomes 90.
            Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        }
    }
    float ChannelVolume(int channel) const override {
        if (!open || channel < 0 || channel >= channels) {
            return 0.0f;
        }
        // Passing -1 reads the volume without changing it; a volume set to 0.7 comes back as 90 /
        // 128, about 0.703.
        return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    }
    void SetChannelPaused(int channel, bool pause) override {
        if (open && channel >= 0 && channel < channels) {
            pause ? Mix_Pause(channel) : Mix_Resume(channel);
        }
    }
    bool ChannelPaused(int channel) const override {
        return open && channel >= 0 && channel < channels && Mix_Paused(channel) != 0;
    }
    void Update() override {} // the mixer runs on its own thread
    void Close() override {
        // Lets the destructor follow an explicit Close, and covers an Open that failed or never
        // ran.
        if (!open) {
            return;
        }
        // Playback stops before the chunks are freed, since a channel may still be reading one,
        // and the chunks go before the mixer that loaded them is shut down.
        Mix_HaltChannel(-1);
        for (auto& s : sounds) {
            Mix_FreeChunk(s.chunk);
        }
        sounds.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
    bool IsSilent() const override { return false; }

  private:
    struct Sound {
        Mix_Chunk* chunk;
        bool loop;
        std::string file;
    };
    std::vector<Sound> sounds;
    bool open = false;
};

} // namespace

namespace {
// Without a sound card or a sound server there is nothing to open; asking SDL anyway only
// fills the terminal with the sound library's complaints.
bool AudioOutputLikely() {
    std::error_code ec;
    // Either variable counts by being set, whatever its value. The error code keeps an unreadable
    // path from throwing; it simply counts as absent.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER") ||
        std::filesystem::exists("/dev/snd", ec)) {
        return true;
    }
    // PulseAudio and PipeWire put their sockets in the user's runtime directory, so a server can
    // be found there even without /dev/snd.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        return std::filesystem::exists(std::string(run) + "/pulse/native", ec) ||
               std::filesystem::exists(std::string(run) + "/pipewire-0", ec);
    }
    return false;
}
} // namespace

// Falls back to the silent kind when no output is likely or the mixer fails to open, so the caller
// gets a usable object either way, never null.
std::unique_ptr<AudioSystem> AudioSystem::Create(int channels) {
    if (!AudioOutputLikely()) {
        return CreateSilent(channels);
    }
    auto mixer = std::make_unique<MixerAudio>(channels);
    if (mixer->Open()) {
        return mixer;
    }
    return CreateSilent(channels);
}

std::unique_ptr<AudioSystem> AudioSystem::CreateSilent(int channels) {
    return std::make_unique<SilentAudio>(channels);
}

} // namespace platform
