// Game states, frame move and frame render, device events of the shell.
#include "Game.h"

#include "Input.h"
#include "SoundSystem.h"
#include "behaviour/BehaviourPass.h"
#include "behaviour/Watcher.h"
#include "objects/PhysicsWorld.h"
#include "objects/Player.h"
#include "render/SceneRenderer.h"

#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"

#include "platform/DisplayPath.h"
#include "platform/Framework.h"
#include "platform/Keys.h"
#include "platform/Random.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {

constexpr StateSet playStates{GameState::Playing, GameState::EnterLevelComplete, GameState::LevelComplete};
constexpr StateSet imageStates{GameState::Logo, GameState::Title, GameState::Menu, GameState::Win,
                               GameState::GameOver};
// The full-screen logo, title, win and game-over images show alone.
constexpr StateSet consoleStates{
    GameState::Boot,      GameState::EnterTitle,   GameState::EnterMenu,          GameState::Menu,
    GameState::LoadLevel, GameState::Playing,      GameState::EnterLevelComplete, GameState::LevelComplete,
    GameState::EnterWin,  GameState::EnterGameOver};

} // namespace

Game::Game() {
    parts.Add(screens, imageStates);
    parts.Add(playView, playStates);
    parts.Add(menus, {GameState::Menu});
    parts.Add(console, consoleStates);
    parts.Add(reticle, playStates);
    parts.Add(hud, playStates);
    // The particles draw after every other part of the play screen.
    particleView.view = &camera.view;
    particleView.projection = &camera.projection;
    particleView.effect = [] { return render::SceneRenderer::Get().GetEffect(render::EffectParticle); };
    for (particles::ParticleManager* m : std::initializer_list<particles::ParticleManager*>{
             &simpleParticles, &greenSparks, &veltSparkParticles, &greenLasers, &redSparks, &redLasers}) {
        m->SetView(&particleView);
    }
    parts.Add(simpleParticles, playStates);
    parts.Add(greenSparks, playStates);
    parts.Add(veltSparkParticles, playStates);
    parts.Add(greenLasers, playStates);
    parts.Add(redSparks, playStates);
    parts.Add(redLasers, playStates);
    // Over everything of the play screen while the game is paused.
    parts.Add(pauseView, {GameState::Playing});
}

Game::~Game() = default;

std::string Game::LevelFileName(int index) {
    return "levels\\new_level" + std::to_string(index) + ".cmf";
}

void Game::Trace(const std::string& what) {
    if (auto* fw = platform::Framework::Current()) {
        fw->Trace(what);
    }
}

void Game::SetState(GameState s) {
    if (s != state) {
        state = s;
        Trace(std::string("state ") + StateName(s));
    }
}

bool Game::OnDeviceCreated(platform::Device& dev, const platform::BackBufferDesc&) {
    device = &dev;
    textures.SetDevice(&dev);
    meshes.SetDevice(&dev);
    clock = std::make_unique<GameClock>();
    GameClock::SetCurrent(clock.get());
    router = std::make_unique<behaviour::MessageRouter>();
    behaviour::MessageRouter::SetCurrent(router.get());
    listenedWorld = &World::Get();
    listenedWorld->SetMeshLoader([this](const std::string& name) { return meshes.LoadMesh(name); });
    removalListener =
        listenedWorld->AddRemovalListener([this](const objects::GameObject& o) { ForgetRemovedObject(o); });
    if (platform::Failed(parts.Create(dev))) {
        return false;
    }
    if (platform::Failed(Input::Get().Create())) {
        return false;
    }
    World::Get().FillIdPool(1000);
    // A headless run keeps quiet unless an audio driver was asked for by name (a test that
    // records the mix with SDL's disk driver, say).
    auto* fw = platform::Framework::Current();
    SoundSystem::Get().Init(fw && fw->GetOptions().headless && !std::getenv("SDL_AUDIODRIVER"));
    return true;
}

bool Game::OnDeviceReset(platform::Device& dev, const platform::BackBufferDesc& desc) {
    parts.Reset(dev, desc);
    using platform::RenderState;
    using platform::TextureStageState;
    dev.SetRenderState(RenderState::FillMode, platform::FillMode::Solid);
    dev.SetRenderState(RenderState::AlphaBlendEnable, 1);
    dev.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
    dev.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
    dev.SetRenderState(RenderState::Lighting, 0);
    dev.SetRenderState(RenderState::ZWriteEnable, 1);
    dev.SetRenderState(RenderState::ZEnable, 1);
    dev.SetTextureStageState(0, TextureStageState::ColorOp, platform::TextureOp::Modulate);
    dev.SetTextureStageState(0, TextureStageState::ColorArg1, platform::TextureArg::Texture);
    dev.SetTextureStageState(0, TextureStageState::ColorArg2, platform::TextureArg::Diffuse);
    dev.SetTextureStageState(0, TextureStageState::AlphaOp, platform::TextureOp::Modulate);
    dev.SetTextureStageState(0, TextureStageState::AlphaArg1, platform::TextureArg::Texture);
    dev.SetTextureStageState(0, TextureStageState::AlphaArg2, platform::TextureArg::Diffuse);
    return true;
}

void Game::OnDeviceLost() {
    parts.Lost();
}

void Game::OnDeviceDestroyed() {
    World& world = World::Get();
    // Objects may look at the level while they go, so they go first.
    world.RemoveAll();
    DeleteLevel();
    camera.target = nullptr;
    Input::Get().Shutdown();
    parts.Destroy();
    textures.ReleaseAll();
    meshes.ReleaseAll();
    GameClock::SetCurrent(nullptr);
    clock.reset();
    behaviour::MessageRouter::SetCurrent(nullptr);
    router.reset();
    SoundSystem::Get().Close();
    if (listenedWorld) {
        listenedWorld->SetMeshLoader({});
        listenedWorld->RemoveRemovalListener(removalListener);
        listenedWorld = nullptr;
    }
    textures.SetDevice(nullptr);
    meshes.SetDevice(nullptr);
    device = nullptr;
}

void Game::ForgetRemovedObject(const objects::GameObject& object) {
    if (camera.target == &object) {
        camera.target = nullptr;
    }
}

void Game::FrameMove(double time, float elapsed) {
    if (fullScreenWanted) {
        if (auto* fw = platform::Framework::Current(); fw && fw->IsWindowed() == *fullScreenWanted) {
            fw->ToggleFullScreen();
        }
        fullScreenWanted.reset();
    }
    const float frameElapsed = elapsed;
    if (elapsed > MaxElapsed) {
        elapsed = MaxElapsed;
    }
    HandInPlayFrame(time, frameElapsed, elapsed);
    switch (state) {
    case GameState::Boot:
        SetState(GameState::Logo);
        break;
    case GameState::Logo:
        if (time > 1.0) {
            SetState(levelFile.empty() ? GameState::EnterTitle : GameState::LoadLevel);
        }
        break;
    case GameState::EnterTitle:
        SetState(GameState::Title);
        break;
    case GameState::Title:
        if (time > 2.0) {
            SetState(GameState::EnterMenu);
        }
        break;
    case GameState::EnterMenu:
        SetState(GameState::Menu);
        // The music plays from the first menu on and loops for the rest of the run.
        SoundSystem::Get().StartMusic();
        break;
    case GameState::Menu:
        break;
    case GameState::LoadLevel:
        StartLevel();
        break;
    case GameState::Playing:
        if (!paused) {
            levelTime = time - levelStartTime;
            UpdatePlaying(time, elapsed);
            TracePlay();
            CursorStep();
        }
        break;
    case GameState::EnterLevelComplete:
        render::SceneRenderer::Get().levelCompleteBanner = true;
        SetState(GameState::LevelComplete);
        stateDeadline = static_cast<float>(time) + 1.0f;
        break;
    case GameState::LevelComplete:
        UpdateLevelComplete(time, elapsed);
        CursorStep();
        break;
    case GameState::EnterWin:
        SetState(GameState::Win);
        stateDeadline = static_cast<float>(time) + 1.0f;
        break;
    case GameState::Win:
        if (stateDeadline <= time) {
            ReturnToMenu(0);
        }
        break;
    case GameState::EnterGameOver:
        SetState(GameState::GameOver);
        stateDeadline = static_cast<float>(time) + 1.0f;
        break;
    case GameState::GameOver:
        if (stateDeadline <= time) {
            ReturnToMenu(0);
        }
        break;
    }
    // The mouse steers the player in play and moves the arrow everywhere else.
    if (auto* fw = platform::Framework::Current()) {
        fw->SetMouseCaptured((state == GameState::Playing && !paused) || state == GameState::LevelComplete);
    }
}

void Game::TracePlay() {
    auto* fw = platform::Framework::Current();
    if (!fw || fw->FrameNumber() % 10 != 0) {
        return;
    }
    World& world = World::Get();
    // The framework puts "frame N time T:" in front of every trace line.
    char line[400];
    int n = 0;
    if (auto& players = *world.Objects(KindPlayer); !players.empty()) {
        const objects::GameObject& p = *players.front();
        const platform::Vec3& up = p.body.up;
        n = std::snprintf(line, sizeof line, "player %g %g %g up %g %g %g health %g ", p.position.x,
                          p.position.y, p.position.z, up.x, up.y, up.z, p.health);
    }
    std::snprintf(line + n, sizeof line - n, "score %d doughnuts %d enemies %zu bombs %zu", score, doughnuts,
                  world.Objects(KindEnemy)->size(), world.Objects(KindBomb)->size());
    Trace(line);
}

void Game::HandInPlayFrame(double time, float elapsed, float dt) {
    World& world = World::Get();
    frame.world = &world;
    frame.level = world.Geometry();
    frame.time = time;
    frame.frameElapsed = elapsed;
    frame.dt = dt;
}

void Game::HandInViewer() {
    const platform::Matrix& view = camera.view;
    frame.viewerRight = {view.m[0][0], view.m[1][0], view.m[2][0]};
    frame.viewerUp = {view.m[0][1], view.m[1][1], view.m[2][1]};
    const Input& input = Input::Get();
    frame.watcherKeysHeld = int{input.IsDown(platform::Dik::Key1)} + int{input.IsDown(platform::Dik::Key2)};
}

namespace {

// Makes a burst's particle system from the random numbers it took when it happened, and leaves
// the random sequence where it stands now.
template <class System, class... Args>
std::unique_ptr<System> MakeBurst(const objects::PlayEvent& e, Args&&... args) {
    const std::uint32_t now = platform::RandState();
    platform::SeedRand(e.random);
    auto system = std::make_unique<System>(std::forward<Args>(args)...);
    platform::SeedRand(now);
    return system;
}

} // namespace

void Game::DrainPlayEvents() {
    using Kind = objects::PlayEventKind;
    for (const objects::PlayEvent& e : frame.Drain()) {
        switch (e.kind) {
        case Kind::Puff:
            simpleParticles.AddSystem(MakeBurst<particles::SimpleSystem>(e, e.at));
            break;
        case Kind::GreenSparks:
            greenSparks.AddSystem(MakeBurst<particles::SparkSystem>(e, e.at));
            break;
        case Kind::RedSparks:
            redSparks.AddSystem(MakeBurst<particles::SparkSystem>(e, e.at));
            break;
        case Kind::GreenBeam:
            greenLasers.AddSystem(MakeBurst<particles::LaserSystem>(e, e.at, e.to));
            break;
        case Kind::RedBeam:
            redLasers.AddSystem(MakeBurst<particles::LaserSystem>(e, e.at, e.to));
            break;
        case Kind::VeltSparks:
            veltSparkParticles.AddSystem(MakeBurst<particles::VeltSparkSystem>(e, e.at, e.to));
            break;
        case Kind::Sound:
            SoundSystem::Get().Play(e.value);
            break;
        case Kind::Score:
            AddScore(e.value);
            break;
        case Kind::Doughnut:
            AddDoughnut();
            break;
        case Kind::GoalReached:
            SetState(GameState::EnterLevelComplete);
            break;
        case Kind::Tutorial:
            ToggleTutorial();
            break;
        }
    }
}

objects::PlayerControls Game::PlayerControlsNow() const {
    const Input& input = Input::Get();
    namespace Dik = platform::Dik;
    objects::PlayerControls c;
    c.forward = input.IsDown(Dik::W);
    c.back = input.IsDown(Dik::S);
    c.left = input.IsDown(Dik::A);
    c.right = input.IsDown(Dik::D);
    c.jump = input.IsDown(Dik::Space);
    c.crouchPressed = input.WasPressed(Dik::LShift);
    c.crouchReleased = input.WasReleased(Dik::LShift);
    c.tutorialPressed = input.WasPressed(Dik::F1);
    c.firePressed = input.WasPressed(Dik::MouseLeft);
    c.beamPressed = input.WasPressed(Dik::MouseRight);
    c.killPressed = input.WasPressed(Dik::K);
    c.mouseDx = TurnInput(input.mouseDx);
    return c;
}

objects::PlayerView Game::PlayerViewNow() {
    objects::PlayerView view;
    view.aim = camera.aim;
    view.orientationMode = orientationMode;
    view.bombs = World::Get().Objects(KindBomb);
    return view;
}

void Game::UpdateScore() {
    if (shownScore < score) {
        ++shownScore;
    }
}

void Game::UpdatePlaying(double time, float elapsed) {
    World& world = World::Get();
    Input& input = Input::Get();
    camera.Update(elapsed, LookInput(input.mouseDy));
    input.Poll();
    HandInViewer();
    if (clock) {
        clock->Tick();
    }
    for (auto& o : *world.Objects(KindPlayer)) {
        if (auto* player = dynamic_cast<objects::Player*>(o.get())) {
            player->Control(frame, PlayerControlsNow(), PlayerViewNow());
        } else {
            o->Update(frame);
        }
    }
    behaviour::UpdateBehaviours(frame);
    objects::Player::MotionStep(world.Geometry(), *world.Objects(KindPlayer), elapsed);
    physics.Step(world.Geometry(), *world.Objects(KindBomb), elapsed);
    DrainPlayEvents();
    reticle.Spin(elapsed);
    simpleParticles.Update(time, elapsed);
    greenSparks.Update(time, elapsed);
    veltSparkParticles.Update(time, elapsed);
    greenLasers.Update(time, elapsed);
    redSparks.Update(time, elapsed);
    redLasers.Update(time, elapsed);
    UpdateScore();
    for (int kind : {KindEnemy, KindBomb, KindCoin, KindGoal, KindBlast}) {
        for (auto& o : *world.Objects(kind)) {
            o->Update(frame);
        }
    }
    DrainPlayEvents();
    if (input.WasPressed(platform::Dik::LControl)) {
        behaviour::SpawnWatcher(frame);
    }
    if (input.WasPressed(platform::Dik::P) && !world.Objects(KindPlayer)->empty()) {
        auto& player = world.Objects(KindPlayer)->front();
        player->position = player->respawnPoint;
    }
    SoundSystem::Get().Update();
    if (input.WasPressed(platform::Dik::L)) {
        SetState(GameState::EnterLevelComplete);
    }
    if (world.Objects(KindPlayer)->empty()) {
        LoseGame();
    }
    world.Sweep();
}

void Game::UpdateLevelComplete(double time, float elapsed) {
    if (stateDeadline <= time) {
        if (levelIndex == 2 || !levelFile.empty()) {
            FinishGame();
        } else {
            AdvanceLevel(levelIndex + 1);
        }
    }
    World& world = World::Get();
    objects::Player::MotionStep(world.Geometry(), *world.Objects(KindPlayer), elapsed);
    physics.Step(world.Geometry(), *world.Objects(KindBomb), elapsed);
    reticle.Spin(elapsed);
    // The lasers and the red sparks hold still during the banner.
    simpleParticles.Update(time, elapsed);
    greenSparks.Update(time, elapsed);
    veltSparkParticles.Update(time, elapsed);
    UpdateScore();
    for (auto& o : *world.Objects(KindBomb)) {
        o->Update(frame);
    }
    DrainPlayEvents();
}

void Game::CursorStep() {
    if (appInactive) {
        return;
    }
    if (auto* fw = platform::Framework::Current()) {
        platform::Rect r = fw->WindowRect();
        fw->SetCursorPosition(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
    }
}

void Game::FrameRender(platform::Device& dev, double time, float elapsed) {
    dev.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, ClearColor, 1.0f, 0);
    if (platform::Succeeded(dev.BeginScene())) {
        parts.Render(dev, state, time, elapsed);
        dev.EndScene();
    }
}

void Game::OnKeyboard(int vk, bool down, bool) {
    if (!down) {
        return;
    }
    switch (vk) {
    case platform::Vk::F5:
        if (auto* fw = platform::Framework::Current()) {
            fw->ToggleFullScreen();
        }
        break;
    case platform::Vk::Escape:
        if (console.IsOpen()) {
            console.Key(vk);
        } else if (paused && menus.ActiveDialog() != Menus::PauseDialog) {
            menus.CloseOptions(); // out of the options, back to the pause menu
        } else if (paused) {
            Resume();
        } else {
            Pause();
        }
        break;
    case platform::Vk::Q:
    case platform::Vk::E:
        if (console.IsOpen()) {
            console.Key(vk);
        } else if (paused) {
            break;
        } else if (auto& players = *World::Get().Objects(KindPlayer); !players.empty()) {
            if (auto* player = dynamic_cast<objects::Player*>(players.front().get())) {
                player->SelectNextWeapon();
            }
        }
        break;
    case platform::Vk::Oem3: // the key left of 1
        console.Toggle();
        break;
    default:
        console.Key(vk);
        break;
    }
}

long Game::OnMessage(const platform::WindowMessage& msg, bool& noFurtherProcessing) {
    if (msg.id == platform::Msg::MouseMove) {
        menus.SetCursor(static_cast<float>(platform::PointParamX(msg.lparam)),
                        static_cast<float>(platform::PointParamY(msg.lparam)));
    } else if (msg.id == platform::Msg::ActivateApp) {
        appInactive = msg.wparam == 0;
        // A player who switches away finds the game waiting.
        if (appInactive) {
            Pause();
        }
    }
    // While the console is open the keyboard types into it; Enter would otherwise also press
    // the dialog's default button behind it.
    bool keyForConsole =
        console.IsOpen() && (msg.id == platform::Msg::KeyDown || msg.id == platform::Msg::KeyUp);
    noFurtherProcessing = menus.MsgProc(msg, (state == GameState::Menu || paused) && !keyForConsole);
    return 0;
}

void Game::UseSettings(const Settings& chosen, std::string path) {
    settings = chosen;
    settingsPath = std::move(path);
    if (settings.volume) {
        SoundSystem::Get().SetVolume(static_cast<float>(*settings.volume) / 100.0f);
    }
}

void Game::SaveChosenSettings(const Settings& chosen) {
    if (chosen == settings) {
        return;
    }
    UseSettings(chosen, settingsPath);
    Trace("settings saved");
    if (std::string error; !SaveSettings(settingsPath, settings, error)) {
        std::fprintf(stderr, "Veltrane: the settings were not saved: %s\n", error.c_str());
    }
}

float Game::TurnInput(int mouseDx) const {
    return static_cast<float>(mouseDx) * settings.mouseSensitivity.value_or(1.0f);
}

float Game::LookInput(int mouseDy) const {
    const float look = static_cast<float>(mouseDy) * settings.mouseSensitivity.value_or(1.0f);
    return settings.invertMouse.value_or(false) ? -look : look;
}

void Game::Pause() {
    if (state != GameState::Playing || paused) {
        return;
    }
    paused = true;
    if (auto* fw = platform::Framework::Current()) {
        fw->HoldClock(true);
    }
    SoundSystem::Get().PauseEffects(true);
    menus.ShowDialog(Menus::PauseDialog);
    Trace("paused");
}

void Game::Resume() {
    if (!paused) {
        return;
    }
    EndPause();
    // What the mouse did over the pause menu does not turn the player.
    Input::Get().DiscardMotion();
    Trace("resumed");
}

void Game::EndPause() {
    if (!paused) {
        return;
    }
    paused = false;
    if (auto* fw = platform::Framework::Current()) {
        fw->HoldClock(false);
    }
    SoundSystem::Get().PauseEffects(false);
    menus.ShowDialog(0);
}

void Game::LeavePausedLevel() {
    EndPause();
    ReturnToMenu(0);
}

void Game::EndLevel() {
    EndPause();
    DeleteLevel();
    World::Get().RemoveAll();
    camera.target = nullptr;
    // A banner still up when play ends must not greet the next game.
    render::SceneRenderer::Get().levelCompleteBanner = false;
}

void Game::ReturnToMenu(int dialog) {
    EndLevel();
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterMenu);
    menus.ShowDialog(dialog);
    score = shownScore = doughnuts = 0;
    menus.SetLevelSlider(levelIndex);
}

void Game::AdvanceLevel(int n) {
    EndLevel();
    levelIndex = n % 3;
    SetState(GameState::LoadLevel);
    menus.SetLevelSlider(levelIndex);
}

void Game::FinishGame() {
    EndLevel();
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterWin);
    score = shownScore = doughnuts = 0;
    menus.SetLevelSlider(0);
}

void Game::LoseGame() {
    EndLevel();
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterGameOver);
    score = shownScore = doughnuts = 0;
    menus.SetLevelSlider(0);
}

datamod::Level* Game::LoadLevelFile(const std::string& path) {
    // The clock stands still outside play; brought up to date here, the time-outs that the
    // level's enemies post as they spawn count from the level's start, not from the last frame
    // of play (or from device creation, for the first level).
    if (clock) {
        clock->Tick();
    }
    DeleteLevel();
    level = std::make_unique<datamod::Level>(
        path, device, [this](const std::string& name) { return textures.LoadTexture(name); });
    World::Get().SetGeometry(level->WorldPolygons());
    frame.level = level->WorldPolygons();
    return level.get();
}

void Game::DeleteLevel() {
    World::Get().SetGeometry({});
    frame.level = {};
    level.reset();
}

void Game::StartLevel() {
    std::string name = levelFile.empty() ? LevelFileName(levelIndex) : levelFile;
    std::string path = name;
    std::string found;
    if (levelFile.empty() && platform::FindMediaFile(name, found)) {
        path = found;
    }
    try {
        LoadLevelFile(path);
    } catch (const datamod::Exception& e) {
        Trace("level load failed " + platform::DisplayPath(name) + ": " + e.message);
        if (!levelFile.empty()) {
            // The player asked for this level alone: say why it cannot be played and stop.
            std::fprintf(stderr, "Veltrane: %s: cannot play this level: %s\n", levelFile.c_str(),
                         e.message.c_str());
            if (auto* fw = platform::Framework::Current()) {
                fw->Shutdown(1);
            }
            levelFile.clear();
        }
        SetState(GameState::EnterMenu);
        return;
    }
    if (!levelFile.empty()) {
        // No menu came first to start the music.
        SoundSystem::Get().StartMusic();
    }
    Trace("level loaded " + platform::DisplayPath(name));
    doughnutsAtLevelStart = doughnuts;
    levelTime = 0;
    if (auto* fw = platform::Framework::Current()) {
        levelStartTime = fw->Time();
    }
    auto& players = *World::Get().Objects(KindPlayer);
    camera.target = players.empty() ? nullptr : players.front().get();
    if (device) {
        camera.SetAspect(static_cast<float>(device->BackBuffer().width) /
                         static_cast<float>(device->BackBuffer().height));
    }
    SetState(GameState::Playing);
}

} // namespace shell
