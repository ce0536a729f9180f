/*
 * Loads five effects and one music track into a 32-channel audio system, and keeps the channel
 * numbers they start on so that a later volume change or pause can reach sounds already started.
 * Init comes first: before it, and again after Close, there is no audio system, and requests to
 * play or pause do nothing. In the stored sounds and channels -1 means none.
 */
#include "SoundSystem.h"

#include "platform/ContentProblem.h"
#include "platform/Framework.h"

#include <algorithm>
#include <filesystem>

namespace shell {

const char* SoundSystem::EffectFile(int index) {
    static const char* const files[] = {"..\\media\\audio\\Laser1.mp3", "..\\media\\audio\\Bounce2.mp3",
                                        "..\\media\\audio\\explosion.wav", "..\\media\\audio\\coins1.mp3",
                                        "..\\media\\audio\\AILaser1.mp3"};
    return (index >= 0 && index < 5) ? files[index] : nullptr;
}

const char* SoundSystem::MusicFile() {
    return "..\\media\\audio\\city lights mix.mp3";
}

void SoundSystem::Init(bool silent) {
    Close();
    audio = silent ? platform::AudioSystem::CreateSilent(32) : platform::AudioSystem::Create(32);
    for (int index : {SoundLaser, SoundBounce, SoundCoin, SoundEnemyLaser, SoundExplosion}) {
        effects[index] = Load(EffectFile(index), false);
    }
    music = Load(MusicFile(), true);
}

int SoundSystem::Load(const char* file, bool loop) {
    const std::string path = platform::DataRelativePath(file);
    const int sound = audio->CreateSound(path, loop);
    // The error_code overload keeps a failed lookup from throwing; it only picks the wording, and
    // the negative handle is returned either way.
    if (sound < 0) {
        std::error_code ec;
        platform::ReportContentProblem(path, std::filesystem::is_regular_file(path, ec)
                                                 ? "it cannot be decoded as a sound"
                                                 : "not found");
    }
    return sound;
}

void SoundSystem::Play(int index) {
    if (!audio || index < 0 || index >= 5) {
        return;
    }
    int channel = audio->Play(effects[index]);
    if (channel < 0) {
        return;
    }
    effectChannel = channel;
    audio->SetChannelVolume(channel, volume);
    // A channel may be handed out again for a later effect, so its number is kept only once.
    if (std::find(effectChannels.begin(), effectChannels.end(), channel) == effectChannels.end()) {
        effectChannels.push_back(channel);
    }
}

void SoundSystem::StartMusic() {
    if (!audio || musicChannel >= 0) {
        return;
    }
    musicChannel = audio->Play(music);
    if (musicChannel >= 0) {
        audio->SetChannelVolume(musicChannel, volume);
    }
}

void SoundSystem::SetVolume(float v) {
    // Stored before the audio check, so a volume chosen before Init still applies to sounds
    // started later; 1.5 becomes 1.
    volume = std::clamp(v, 0.0f, 1.0f);
    if (!audio) {
        return;
    }
    for (int ch : effectChannels) {
        if (ch != musicChannel) {
            audio->SetChannelVolume(ch, volume);
        }
    }
    if (musicChannel >= 0) {
        audio->SetChannelVolume(musicChannel, volume);
    }
}

void SoundSystem::PauseEffects(bool paused) {
    if (!audio) {
        return;
    }
    for (int ch : effectChannels) {
        // The list also keeps channels whose effect is over, and the music may since have been
        // given one of them; without this test it would be paused too.
        if (ch != musicChannel) {
            audio->SetChannelPaused(ch, paused);
        }
    }
}

void SoundSystem::Update() {
    if (audio) {
        audio->Update();
    }
}

void SoundSystem::Close() {
    if (audio) {
        audio->Close();
        audio.reset();
    }
    // These numbers belong to the system just closed, so none may survive into the next Init. The
    // volume is kept.
    std::fill(std::begin(effects), std::end(effects), -1);
    music = musicChannel = effectChannel = -1;
    effectChannels.clear();
}

} // namespace shell
