#include "SoundSystem.h"

namespace shell {

SoundSystem& SoundSystem::Get() {
    static SoundSystem system;
    return system;
}

const char* SoundSystem::EffectFile(int index) {
    static const char* const files[] = {"..\\media\\audio\\Laser1.mp3", "..\\media\\audio\\Bounce2.mp3",
                                        "..\\media\\audio\\explosion.wav", "..\\media\\audio\\coins1.mp3",
                                        "..\\media\\audio\\AILaser1.mp3"};
    return (index >= 0 && index < 5) ? files[index] : nullptr;
}

const char* SoundSystem::MusicFile() {
    return "..\\media\\audio\\city lights mix.mp3";
}

void SoundSystem::Play(int index) {
    if (index >= 0 && index < 5) {
        played.push_back(index);
    }
}

std::vector<int> SoundSystem::TakePlayed() {
    std::vector<int> out;
    out.swap(played);
    return out;
}

} // namespace shell
