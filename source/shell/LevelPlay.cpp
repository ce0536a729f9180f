// The play of one level: loading, the play frame's order, the drain, the banner's second and
// the pause.
#include "LevelPlay.h"

#include "Game.h"
#include "Input.h"
#include "SoundSystem.h"

#include "behaviour/BehaviourPass.h"
#include "behaviour/Watcher.h"
#include "render/SceneRenderer.h"

#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"

#include "platform/Framework.h"
#include "platform/Keys.h"
#include "platform/Random.h"

#include <cstdio>

namespace shell {

LevelPlay::LevelPlay(Game& game) : game(game) {}

LevelPlay::~LevelPlay() = default;

// The steps build on each other: clock, removal of the old level, construction, then the two views
// of the polygons. The level constructor gets a callback that fetches textures through the game's
// cache, which it borrows by reference.
datamod::Level* LevelPlay::LoadLevelFile(const std::string& path) {
    // The clock stands still outside play; brought up to date here, the time-outs that the
    // level's enemies post as they spawn count from the level's start, not from the last frame
    // of play (or from device creation, for the first level).
    if (GameClock* clock = game.Clock()) {
        clock->Tick();
    }
    // The old level goes before the new one is read, so when the constructor below throws, the
    // level pointer is null and both views of its polygons are empty.
    DeleteLevel();
    render::TextureCache& textures = game.Textures();
    level = std::make_unique<datamod::Level>(
        path, game.GetDevice(), [&textures](const std::string& name) { return textures.LoadTexture(name); });
    // This view and the one in the frame look into polygons that the level owns, so they are set
    // only once the level stands.
    World::Get().SetGeometry(level->WorldPolygons());
    frame.level = level->WorldPolygons();
    return level.get();
}

// Both views are emptied before the level is freed, because they look into its polygons. The
// objects are not removed here; End does that with RemoveAll.
void LevelPlay::DeleteLevel() {
    World::Get().SetGeometry({});
    frame.level = {};
    level.reset();
}

bool LevelPlay::Start(const std::string& path, std::string& error) {
    try {
        LoadLevelFile(path);
    } catch (const datamod::Exception& e) {
        // Only the load stands inside the try, so on this path Start has set neither the tally nor
        // the camera, while the level before is already gone.
        error = e.message;
        return false;
    }
    if (auto* fw = platform::Framework::Current()) {
        tally.StartLevel(fw->Time());
    } else {
        tally.StartLevel(0);
    }
    render::Camera& camera = game.GetCamera();
    // The camera follows the first player in the list, or nothing when the level brought none. The
    // target is a bare pointer that owns nothing, so End clears it when the objects go.
    auto& players = *World::Get().Objects(KindPlayer);
    camera.target = players.empty() ? nullptr : players.front().get();
    if (const platform::Device* device = game.GetDevice()) {
        // Both sides are made float before dividing: 1024 by 768 gives 1.333, where whole numbers
        // would give 1.
        camera.SetAspect(static_cast<float>(device->BackBuffer().width) /
                         static_cast<float>(device->BackBuffer().height));
    }
    return true;
}

// EndPause comes first, so that a level left from the pause menu does not leave the clock held and
// the effects silent. Without a pause it does nothing.
void LevelPlay::End() {
    EndPause();
    DeleteLevel();
    World::Get().RemoveAll();
    game.GetCamera().target = nullptr;
    // A banner still up when play ends must not greet the next game.
    render::SceneRenderer::Get().levelCompleteBanner = false;
}

// UpdatePlaying does not call this itself, so it has to run earlier in the same frame. Otherwise
// the objects, the behaviours and the burst lights would work with the time of the frame before.
void LevelPlay::HandInPlayFrame(double time, float elapsed, float dt) {
    World& world = World::Get();
    frame.world = &world;
    frame.level = world.Geometry();
    frame.time = time;
    frame.frameElapsed = elapsed;
    frame.dt = dt;
}

void LevelPlay::HandInViewer() {
    // The camera's right and up axes in world space are the first and second columns of the view
    // matrix. For an unturned camera they come out as (1, 0, 0) and (0, 1, 0).
    const platform::Matrix& view = game.GetCamera().view;
    frame.viewerRight = {view.m[0][0], view.m[1][0], view.m[2][0]};
    frame.viewerUp = {view.m[0][1], view.m[1][1], view.m[2][1]};
    // Each bool counts as 0 or 1, so the sum is the number of the two keys held, from 0 to 2.
    frame.watcherKeysHeld =
        int{DeveloperKeyDown(platform::Dik::Key1)} + int{DeveloperKeyDown(platform::Dik::Key2)};
}

bool LevelPlay::DeveloperKeyDown(int code) const {
    return Input::Get().IsDown(code) && !game.KeyBindings().ActionOf(code);
}

bool LevelPlay::DeveloperKeyPressed(int code) const {
    return Input::Get().WasPressed(code) && !game.KeyBindings().ActionOf(code);
}

namespace {

// Makes a burst's particle system from the random numbers it took when it happened, and leaves
// the random sequence where it stands now.
template <class System, class... Args>
std::unique_ptr<System> MakeBurst(const objects::PlayEvent& e, Args&&... args) {
    const std::uint32_t now = platform::RandState();
    // The system takes its random numbers while it is constructed, so the seed must be set before
    // and put back after. The burst then does not depend on how late it is drained, and later
    // draws do not depend on the burst.
    platform::SeedRand(e.random);
    auto system = std::make_unique<System>(std::forward<Args>(args)...);
    platform::SeedRand(now);
    return system;
}

} // namespace

void LevelPlay::DrainPlayEvents() {
    using Kind = objects::PlayEventKind;
    // Blasts and laser hits light the walls of a level with baked light for their burst.
    render::BurstLights& burstLights = render::SceneRenderer::Get().bursts;
    for (const objects::PlayEvent& e : frame.Drain()) {
        switch (e.kind) {
        case Kind::Puff:
            game.SimpleParticles().AddSystem(MakeBurst<particles::SimpleSystem>(e, e.at));
            burstLights.Add(render::BurstKind::Blast, e.at, frame.time);
            break;
        case Kind::GreenSparks:
            game.GreenSparks().AddSystem(MakeBurst<particles::SparkSystem>(e, e.at));
            burstLights.Add(render::BurstKind::GreenLaser, e.at, frame.time);
            break;
        case Kind::RedSparks:
            game.RedSparks().AddSystem(MakeBurst<particles::SparkSystem>(e, e.at));
            burstLights.Add(render::BurstKind::RedLaser, e.at, frame.time);
            break;
        // Beams need both ends, and they add no light to the walls; only the puffs and the two
        // kinds of sparks above do.
        case Kind::GreenBeam:
            game.GreenLasers().AddSystem(MakeBurst<particles::LaserSystem>(e, e.at, e.to));
            break;
        case Kind::RedBeam:
            game.RedLasers().AddSystem(MakeBurst<particles::LaserSystem>(e, e.at, e.to));
            break;
        case Kind::VeltSparks:
            game.VeltSparkParticles().AddSystem(MakeBurst<particles::VeltSparkSystem>(e, e.at, e.to));
            break;
        // What e.value means depends on the kind: here the sound to play, for Score the points to
        // add.
        case Kind::Sound:
            SoundSystem::Get().Play(e.value);
            break;
        case Kind::Score:
            tally.AddScore(e.value);
            break;
        case Kind::Doughnut:
            tally.AddDoughnut();
            break;
        // The loop goes on after the state is set, so a score or a sound queued behind the goal
        // still counts.
        case Kind::GoalReached:
            game.SetState(GameState::EnterLevelComplete);
            break;
        case Kind::Tutorial:
            game.ToggleTutorial();
            break;
        }
    }
}

// Walking and jumping follow keys that are held, the other actions the edge of one poll. Update
// therefore has to poll the input before it calls this.
objects::PlayerControls LevelPlay::PlayerControlsNow() const {
    const Input& input = Input::Get();
    const Bindings& keys = game.KeyBindings();
    auto down = [&](Action a) { return input.IsDown(keys.Code(a)); };
    auto pressed = [&](Action a) { return input.WasPressed(keys.Code(a)); };
    objects::PlayerControls c;
    c.forward = down(Action::Forward);
    c.back = down(Action::Back);
    c.left = down(Action::Left);
    c.right = down(Action::Right);
    c.jump = down(Action::Jump);
    c.crouchPressed = pressed(Action::Crouch);
    c.crouchReleased = input.WasReleased(keys.Code(Action::Crouch));
    c.tutorialPressed = pressed(Action::Help);
    c.firePressed = pressed(Action::Fire);
    c.beamPressed = pressed(Action::GravityBeam);
    c.killPressed = DeveloperKeyPressed(platform::Dik::K);
    c.mouseDx = game.TurnInput(input.mouseDx);
    // Pad and keyboard are joined with "or", so either can act at any time, and a pad that is not
    // connected changes nothing.
    if (input.PadConnected()) {
        // The left stick walks past its dead zone, the right one turns; the face and shoulder
        // buttons and the triggers do what the keys do.
        namespace PadAxis = platform::PadAxis;
        namespace PadButton = platform::PadButton;
        // A stick's down is positive, so forward is a negative y. With a dead zone of 0.15, y =
        // -0.1 does nothing and y = -0.2 walks forward.
        const float deadZone = game.PadDeadZone();
        const float x = input.PadAxis(PadAxis::LeftX), y = input.PadAxis(PadAxis::LeftY);
        c.forward = c.forward || y < -deadZone;
        c.back = c.back || y > deadZone;
        c.left = c.left || x < -deadZone;
        c.right = c.right || x > deadZone;
        c.jump = c.jump || input.PadDown(PadButton::A);
        c.crouchPressed = c.crouchPressed || input.PadPressed(PadButton::B);
        c.crouchReleased = c.crouchReleased || input.PadReleased(PadButton::B);
        c.tutorialPressed = c.tutorialPressed || input.PadPressed(PadButton::Back);
        // A trigger that goes from 0.4 to 0.6 between two polls fires once; held at 0.6 it does
        // not fire again until it has come back to half way or less.
        c.firePressed = c.firePressed || input.TriggerPulled(PadAxis::RightTrigger);
        c.beamPressed = c.beamPressed || input.TriggerPulled(PadAxis::LeftTrigger);
        c.mouseDx += game.PadTurnInput(input.PadAxis(PadAxis::RightX));
    }
    return c;
}

void LevelPlay::SwitchWeapons(objects::Player& player) const {
    const Input& input = Input::Get();
    const Bindings& keys = game.KeyBindings();
    if (input.WasPressed(keys.Code(Action::NextWeapon)) ||
        input.PadPressed(platform::PadButton::RightShoulder)) {
        player.SelectNextWeapon();
    }
    // This is no "else": when both are pressed in one frame, both are carried out, the next weapon
    // first.
    if (input.WasPressed(keys.Code(Action::PreviousWeapon)) ||
        input.PadPressed(platform::PadButton::LeftShoulder)) {
        player.SelectPreviousWeapon();
    }
}

objects::PlayerView LevelPlay::PlayerViewNow() {
    objects::PlayerView view;
    view.aim = game.GetCamera().aim;
    view.orientationMode = game.OrientationMode();
    view.bombs = World::Get().Objects(KindBomb);
    return view;
}

// The tally's time is brought up to date before the updates, and the trace is written after them,
// so that its line shows the outcome of this frame.
void LevelPlay::UpdatePlaying(double time, float elapsed) {
    tally.PlayedUntil(time);
    Update(time, elapsed);
    TracePlay();
}

void LevelPlay::Update(double time, float elapsed) {
    World& world = World::Get();
    Input& input = Input::Get();
    // The camera moves before the poll, so looking up and down uses the movement of the poll
    // before, while the player's turning below reads the new one.
    game.GetCamera().Update(elapsed, game.LookInput(input.mouseDy) +
                                         game.PadLookInput(input.PadAxis(platform::PadAxis::RightY)));
    input.Poll();
    // Needs the view matrix that the camera has just made and the keys of the new poll, so it
    // cannot move above either of them.
    HandInViewer();
    if (GameClock* clock = game.Clock()) {
        clock->Tick();
    }
    for (auto& o : *world.Objects(KindPlayer)) {
        // A Player gets its controls and view through Control instead of the plain Update that
        // anything else in the list gets.
        if (auto* player = dynamic_cast<objects::Player*>(o.get())) {
            // Typed into the open console, the weapon keys are letters.
            if (!game.GetConsole().IsOpen()) {
                SwitchWeapons(*player);
            }
            player->Control(frame, PlayerControlsNow(), PlayerViewNow());
        } else {
            o->Update(frame);
        }
    }
    behaviour::UpdateBehaviours(frame);
    // The players move only after Control and the behaviours have run, so this step works with
    // what both decided in this frame.
    objects::Player::MotionStep(world.Geometry(), *world.Objects(KindPlayer), elapsed);
    physics.Step(world.Geometry(), *world.Objects(KindBomb), elapsed);
    // The first drain stands before the particle updates, so bursts from the players, the
    // behaviours and the motion get their first update in this same frame.
    DrainPlayEvents();
    game.GetReticle().Spin(elapsed);
    game.SimpleParticles().Update(time, elapsed);
    game.GreenSparks().Update(time, elapsed);
    game.VeltSparkParticles().Update(time, elapsed);
    game.GreenLasers().Update(time, elapsed);
    game.RedSparks().Update(time, elapsed);
    game.RedLasers().Update(time, elapsed);
    // The points of the first drain are in the tally by now; those of the second wait for the next
    // frame's Climb.
    tally.Climb();
    for (int kind : {KindEnemy, KindBomb, KindCoin, KindGoal, KindBlast}) {
        for (auto& o : *world.Objects(kind)) {
            o->Update(frame);
        }
    }
    // This catches what the object updates above caused. Its bursts are first updated in the next
    // frame, and anything caused after this line stays in the frame until the next drain.
    DrainPlayEvents();
    if (input.WasPressed(game.KeyBindings().Code(Action::Flock))) {
        behaviour::SpawnWatcher(frame);
    }
    // Only the position is set back; the player's health and motion stay as they are. The test for
    // an empty list is needed because front() must not be called on one.
    if (DeveloperKeyPressed(platform::Dik::P) && !world.Objects(KindPlayer)->empty()) {
        auto& player = world.Objects(KindPlayer)->front();
        player->position = player->respawnPoint;
    }
    SoundSystem::Get().Update();
    if (DeveloperKeyPressed(platform::Dik::L)) {
        game.SetState(GameState::EnterLevelComplete);
    }
    if (world.Objects(KindPlayer)->empty()) {
        game.LoseGame();
    }
    // Comes last, once no loop above walks an object list any more.
    world.Sweep();
}

void LevelPlay::UpdateLevelComplete(double time, float elapsed) {
    // The rest of the function still runs in the frame that reaches the deadline, on whatever the
    // World holds after the call.
    if (game.StateDeadline() <= time) {
        game.LeaveCompletedLevel();
    }
    World& world = World::Get();
    objects::Player::MotionStep(world.Geometry(), *world.Objects(KindPlayer), elapsed);
    physics.Step(world.Geometry(), *world.Objects(KindBomb), elapsed);
    game.GetReticle().Spin(elapsed);
    // The lasers and the red sparks hold still during the banner.
    game.SimpleParticles().Update(time, elapsed);
    game.GreenSparks().Update(time, elapsed);
    game.VeltSparkParticles().Update(time, elapsed);
    tally.Climb();
    // Of the objects only the bombs are updated here, and the drain below takes what they cause.
    // Climb has already run, so points from that drain show in it one frame later.
    for (auto& o : *world.Objects(KindBomb)) {
        o->Update(frame);
    }
    DrainPlayEvents();
}

void LevelPlay::TracePlay() {
    auto* fw = platform::Framework::Current();
    if (!fw || fw->FrameNumber() % 10 != 0) {
        return;
    }
    World& world = World::Get();
    // The framework puts "frame N time T:" in front of every trace line.
    char line[400];
    // n is where the second part of the line starts, and stays 0 without a player. Seven numbers
    // of at most 13 characters and 24 characters of text make 115, so n stays well inside the 400.
    int n = 0;
    if (auto& players = *world.Objects(KindPlayer); !players.empty()) {
        const objects::GameObject& p = *players.front();
        const platform::Vec3& up = p.body.up;
        n = std::snprintf(line, sizeof line, "player %g %g %g up %g %g %g health %g ", p.position.x,
                          p.position.y, p.position.z, up.x, up.y, up.z, p.health);
    }
    std::snprintf(line + n, sizeof line - n, "score %d doughnuts %d enemies %zu bombs %zu", tally.Score(),
                  tally.Doughnuts(), world.Objects(KindEnemy)->size(), world.Objects(KindBomb)->size());
    game.Trace(line);
}

void LevelPlay::Pause() {
    // A second Pause during a pause does nothing, so each pause holds the clock once and EndPause
    // lets it go once.
    if (game.State() != GameState::Playing || paused) {
        return;
    }
    paused = true;
    if (auto* fw = platform::Framework::Current()) {
        fw->HoldClock(true);
    }
    SoundSystem::Get().PauseEffects(true);
    game.GetMenus().ShowDialog(Menus::PauseDialog);
    game.Trace("paused");
}

void LevelPlay::Resume() {
    // Without this test, a Resume outside a pause would still throw away mouse movement and write
    // a trace line.
    if (!paused) {
        return;
    }
    EndPause();
    // What the mouse did over the pause menu does not turn the player.
    Input::Get().DiscardMotion();
    game.Trace("resumed");
}

void LevelPlay::EndPause() {
    if (!paused) {
        return;
    }
    paused = false;
    if (auto* fw = platform::Framework::Current()) {
        fw->HoldClock(false);
    }
    SoundSystem::Get().PauseEffects(false);
    game.GetMenus().ShowDialog(0);
    // Cleared so that the next pause does not show the reason of this one.
    game.GetMenus().SetPauseNote("");
}

} // namespace shell
