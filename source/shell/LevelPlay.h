// The level being played: its loading and start, the play frame's updates in the game's fixed
// order, the drain of what they caused into the particles, the sound, the tally and the game's
// state, the one second of the level-complete banner, and the pause. The Game above it keeps
// the states, the device parts and the routing of input, and asks this class to play.
#pragma once

#include "Tally.h"

#include "DataMod/Level.h"
#include "objects/PhysicsWorld.h"
#include "objects/PlayFrame.h"
#include "objects/Player.h"

#include <memory>
#include <string>

namespace shell {

class Game;

class LevelPlay {
  public:
    // Plays on this game's device, camera, reticle, particles and state.
    explicit LevelPlay(Game& game);
    ~LevelPlay();
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    // Loads a compiled level onto the game's device, with textures from its cache, after
    // bringing the behaviour clock up to date: its entities become objects of the World, and the
    // World gets the view of its polygons. Any level before goes first. Throws
    // datamod::Exception when the file does not load; there is then no level.
    datamod::Level* LoadLevelFile(const std::string& path);
    // Deletes the current level; the World's view of it becomes empty.
    void DeleteLevel();
    // The level being played, or null.
    datamod::Level* CurrentLevel() const { return level.get(); }

    // Loads the level at `path` and makes it the one played from now: the camera rides on its
    // player and the tally counts the level from the framework's time. False with the loader's
    // message when the file does not load; nothing is played then.
    bool Start(const std::string& path, std::string& error);
    // Ends play: the pause, the level, every object, the camera's target and the banner go.
    void End();

    // Fills in what every update of this frame reads: the World and the level, the time.
    void HandInPlayFrame(double time, float elapsed, float dt);
    // One frame of play (the game runs none while paused): the level's time, the updates in
    // their order, the trace line of every tenth frame.
    void UpdatePlaying(double time, float elapsed);
    // One frame of the level-complete banner: at its deadline the next level or the win screen;
    // the player's and the bombs' motion go on, the rest stands still.
    void UpdateLevelComplete(double time, float elapsed);

    // Takes what the play frame's updates caused since the last drain into the particles, the
    // sound, the tally and the state, in the order it happened. The play frame calls it at its
    // fixed places.
    void DrainPlayEvents();
    // The frame the objects' and behaviours' updates are handed: what they read and what they
    // caused since the last drain.
    objects::PlayFrame& Frame() { return frame; }

    Tally& GetTally() { return tally; }
    const Tally& GetTally() const { return tally; }

    // In play only: everything stands still (the framework's clock and with it the game clock,
    // the objects, the particles, the effects' sounds), the mouse is free and the pause menu
    // shows. Resume goes on exactly where play stopped. Both write a trace line.
    void Pause();
    void Resume();
    bool Paused() const { return paused; }
    // Lets the clock and the sounds go again without a trace line (the level is left).
    void EndPause();

  private:
    void Update(double time, float elapsed);
    // What play reads of the viewer and the developer keys, once the camera has moved and the
    // input is polled.
    void HandInViewer();
    // What the player reads this frame: the keys and mouse as plain values, and the camera's aim
    // with the beam's mode.
    objects::PlayerControls PlayerControlsNow() const;
    // The weapon keys pressed this frame.
    void SwitchWeapons(objects::Player& player) const;
    // The developer keys (K, P, L, 1 and 2) count only while no action of play is bound to them.
    bool DeveloperKeyDown(int code) const;
    bool DeveloperKeyPressed(int code) const;
    objects::PlayerView PlayerViewNow();
    // Every tenth frame of play, a line of the player's place, up and health, the score and the
    // enemy and bomb counts into the trace (playthroughs and end-to-end tests read it).
    void TracePlay();

    Game& game;
    std::unique_ptr<datamod::Level> level; // its polygons are the World's geometry
    objects::PhysicsWorld physics;         // the bombs' rigid-body world
    objects::PlayFrame frame;              // handed to every update of a play frame
    Tally tally;
    bool paused = false;
};

} // namespace shell
