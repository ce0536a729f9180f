// The game application: the state machine from logo to menu, play, level sequence, win and
// game over; the device parts that draw it (screens, 3-D view, menus, console) and the shell's
// device resources (caches, clock); where input goes. The level in play is a LevelPlay of its
// own. One instance per run, reached through Game::Get(); the framework drives it through
// GameCallbacks.h.
#pragma once

#include "Console.h"
#include "DeviceParts.h"
#include "GameState.h"
#include "Hud.h"
#include "LevelPlay.h"
#include "Menus.h"
#include "PauseView.h"
#include "PlayView.h"
#include "Screens.h"
#include "Settings.h"

#include "behaviour/GameClock.h"
#include "behaviour/MessageRouter.h"
#include "objects/World.h"
#include "particles/LaserManager.h"
#include "particles/SimpleManager.h"
#include "particles/SparkManager.h"
#include "particles/VeltSparkManager.h"
#include "render/Camera.h"
#include "render/MeshCache.h"
#include "render/Reticle.h"
#include "render/TextureCache.h"

#include "platform/Color.h"
#include "platform/Device.h"
#include "platform/Replaceable.h"
#include "platform/WindowMessage.h"

#include <memory>
#include <optional>
#include <string>

namespace shell {

using behaviour::GameClock;
using objects::KindBlast;
using objects::KindBomb;
using objects::KindCoin;
using objects::KindCount;
using objects::KindEnemy;
using objects::KindGoal;
using objects::KindPlayer;
using objects::ObjectKind;
using objects::ObjectList;
using objects::World;

class Game : public platform::Replaceable<Game> {
  public:
    // The colour every frame starts from, but those of the full-screen pictures (the logo, the
    // title behind the menus, the win and game-over screens), whose bands are black.
    static constexpr platform::Color ClearColor = platform::MakeArgb(255, 0, 64, 128);
    static constexpr platform::Color PictureBandColor = platform::MakeArgb(255, 0, 0, 0);
    // Longer frames are simulated as this long, so a stall does not throw objects through walls.
    static constexpr float MaxElapsed = 0.04f;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Framework events.
    bool OnDeviceCreated(platform::Device& device, const platform::BackBufferDesc& desc);
    bool OnDeviceReset(platform::Device& device, const platform::BackBufferDesc& desc);
    void OnDeviceLost();
    void OnDeviceDestroyed();
    void FrameMove(double time, float elapsed);
    void FrameRender(platform::Device& device, double time, float elapsed);
    void OnKeyboard(int vk, bool down, bool altDown);
    long OnMessage(const platform::WindowMessage& msg, bool& noFurtherProcessing);

    // State operations. Each first ends play: deletes the level, removes every object, clears
    // the camera's target and the level-complete banner.
    void ReturnToMenu(int dialog);
    void AdvanceLevel(int n);
    void FinishGame();
    void LoseGame();
    // After the banner of a completed level: the next level, or the win screen after the last
    // one (or after a level file of the player's own).
    void LeaveCompletedLevel();
    // Loads the level of LevelNumber(); on failure goes back to the menu silently.
    void StartLevel();

    // The level being played: its loading, play frames, tally and pause.
    LevelPlay& Play() { return play; }
    const LevelPlay& Play() const { return play; }

    GameState State() const { return state; }
    // Changes the state and writes it to the trace.
    void SetState(GameState s);
    // Appends a line to the framework's trace file, if one is being written.
    void Trace(const std::string& what);

    // The level file of an index 0..2: "levels\new_level0.cmf" ...
    static std::string LevelFileName(int index);

    // Plays the compiled level at path straight after the logo, as the only level: its goal
    // leads to the win screen, death to the game-over screen, and either to the menus, whose
    // levels stay as they are. A level that does not load then ends the program with status 1.
    void PlayLevelFile(const std::string& path) { levelFile = path; }
    // Whether the level in play (or about to be) is such a file rather than one of the game's.
    bool PlayingLevelFile() const { return !levelFile.empty(); }

    // The player's settings as last read or saved, and where they are kept; what they choose is
    // applied: the volume to the sounds, the sensitivity and direction to the mouse in play.
    void UseSettings(const Settings& chosen, std::string path);
    const Settings& SavedSettings() const { return settings; }
    // Keeps the settings as the player chose them in the options and writes the file; a file
    // that cannot be written is said on standard error and play goes on.
    void SaveChosenSettings(const Settings& chosen);
    // The keys and buttons of play: the saved ones, or the defaults.
    const Bindings& KeyBindings() const;
    // The mouse's counts this frame as the player turns and looks: times the sensitivity, the
    // look's sign flipped for an inverted mouse.
    float TurnInput(int mouseDx) const;
    float LookInput(int mouseDy) const;
    // The right stick's turn and look this frame in the mouse's counts: past the dead zone, times
    // the pad's sensitivity; the stick pushed up looks up. The part of a stick's travel that does
    // nothing, 0..0.5.
    float PadTurnInput(float stickX) const;
    float PadLookInput(float stickY) const;
    float PadDeadZone() const;
    // Full screen or a window from the next frame on (the options' checkbox: the switch
    // rebuilds the dialogs, which must not happen while one of them handles a click).
    void RequestFullScreen(bool fullScreen) { fullScreenWanted = fullScreen; }

    // Leaves a paused level for the main menu.
    void LeavePausedLevel();

    // The level the next start loads, 0..2 (the setup dialog's slider sets it).
    int LevelNumber() const { return levelIndex; }
    void SelectLevel(int index) { levelIndex = index; }
    // How the gravity beam picks the new up: 0 the wall's normal, 1 against the aim.
    int OrientationMode() const { return orientationMode; }
    void SetOrientationMode(int mode) { orientationMode = mode; }
    // Whether the tutorial pages show; F1 in play toggles it.
    bool TutorialShown() const { return tutorialFlag; }
    void ToggleTutorial() { tutorialFlag = !tutorialFlag; }
    // When the one-second banner, win and game-over states end, in framework seconds.
    float StateDeadline() const { return stateDeadline; }
    // Holds a timed state until then (tests that look at a banner or a screen for longer).
    void SetStateDeadline(float seconds) { stateDeadline = seconds; }

    Console& GetConsole() { return console; }
    Menus& GetMenus() { return menus; }
    const Menus& GetMenus() const { return menus; }
    Screens& GetScreens() { return screens; }
    PlayView& GetPlayView() { return playView; }
    render::Reticle& GetReticle() { return reticle; }
    Hud& GetHud() { return hud; }
    // The device between its creation and destruction, else null.
    platform::Device* GetDevice() const { return device; }
    render::TextureCache& Textures() { return textures; }
    render::MeshCache& Meshes() { return meshes; }
    render::Camera& GetCamera() { return camera; }
    // The behaviour clock between device creation and destruction, else null.
    GameClock* Clock() const { return clock.get(); }
    // The six particle managers, where bursts are added: puffs of destroyed objects and bombs
    // (simple), the gravity beam (veltspark), the player's laser (green) and the enemies' (red).
    particles::SimpleManager& SimpleParticles() { return simpleParticles; }
    particles::VeltSparkManager& VeltSparkParticles() { return veltSparkParticles; }
    particles::SparkManager& GreenSparks() { return greenSparks; }
    particles::LaserManager& GreenLasers() { return greenLasers; }
    particles::SparkManager& RedSparks() { return redSparks; }
    particles::LaserManager& RedLasers() { return redLasers; }

  private:
    // The level-complete banner, a level's load, the logo before a level of the player's own: the
    // next frames of play are coming.
    bool OnTheWayIntoPlay() const;
    void CursorStep();
    void ForgetRemovedObject(const objects::GameObject& object);

    GameState state = GameState::Boot;
    int levelIndex = 0;
    std::string levelFile; // a level of the player's own, played instead of the game's
    int orientationMode = 0;
    bool tutorialFlag = false;
    float stateDeadline = 0;
    bool appInactive = false; // another application has the focus: the cursor is left alone
    // The focus went while play was about to start (the level-complete banner, a level load):
    // the next level starts paused, so it does not play unattended.
    bool pauseWhenPlayStarts = false;
    Settings settings;
    std::optional<bool> fullScreenWanted;
    std::string settingsPath;

    platform::Device* device = nullptr;
    render::TextureCache textures;
    render::MeshCache meshes;
    render::Camera camera;
    std::unique_ptr<GameClock> clock;
    std::unique_ptr<behaviour::MessageRouter> router; // the current router while the device lives
    // While the device lives, the World tells ForgetRemovedObject of every object it deletes.
    World* listenedWorld = nullptr;
    int removalListener = -1;

    // Device parts, drawn in this order: add a new one in the constructor, one line.
    Screens screens{*this, textures};
    PlayView playView{*this};
    Menus menus{*this};
    Console console;
    render::Reticle reticle{textures, camera};
    Hud hud{*this, textures};
    particles::ParticleView particleView; // the camera and effect the managers draw with
    particles::SimpleManager simpleParticles;
    particles::VeltSparkManager veltSparkParticles;
    particles::SparkManager greenSparks{platform::MakeArgb(255, 50, 255, 50)};
    particles::LaserManager greenLasers{platform::MakeArgb(255, 50, 255, 50)};
    particles::SparkManager redSparks{platform::MakeArgb(255, 255, 50, 50)};
    particles::LaserManager redLasers{platform::MakeArgb(255, 255, 50, 50)};
    PauseView pauseView{*this, menus};
    DeviceParts parts;

    LevelPlay play{*this};
};

// Makes a Game the current one for the lifetime of this object (tests).
using ScopedGame = platform::ScopedCurrent<Game>;

} // namespace shell
