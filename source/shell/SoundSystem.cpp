#include "SoundSystem.h"

#include "platform/Framework.h"

#include <algorithm>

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
        effects[index] = audio->CreateSound(platform::DataRelativePath(EffectFile(index)), false);
    }
    music = audio->CreateSound(platform::DataRelativePath(MusicFile()), true);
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
    std::fill(std::begin(effects), std::end(effects), -1);
    music = musicChannel = effectChannel = -1;
    effectChannels.clear();
}

} // namespace shell
