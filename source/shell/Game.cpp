// Game states, frame move and frame render, device events and input routing of the shell.
#include "Game.h"

#include "Input.h"
#include "PadSticks.h"
#include "SoundSystem.h"
#include "objects/Player.h"
#include "render/SceneRenderer.h"

#include "platform/DisplayPath.h"
#include "platform/Framework.h"
#include "platform/Keys.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace shell {

namespace {

// EnterLevelComplete is included so that a frame drawn in that passing state still shows the
// level.
constexpr StateSet playStates{GameState::Playing, GameState::EnterLevelComplete, GameState::LevelComplete};
// FrameRender also uses this set, to choose the colour that clears the screen around the pictures.
constexpr StateSet imageStates{GameState::Logo, GameState::Title, GameState::Menu, GameState::Win,
                               GameState::GameOver};
// The full-screen logo, title, win and game-over images show alone.
constexpr StateSet consoleStates{
    GameState::Boot,      GameState::EnterTitle,   GameState::EnterMenu,          GameState::Menu,
    GameState::LoadLevel, GameState::Playing,      GameState::EnterLevelComplete, GameState::LevelComplete,
    GameState::EnterWin,  GameState::EnterGameOver};

} // namespace

Game::Game() {
    // The order of these calls is the drawing order: pictures and the play view lie lowest, with
    // the menus and the console over them.
    parts.Add(screens, imageStates);
    parts.Add(playView, playStates);
    parts.Add(menus, {GameState::Menu});
    parts.Add(console, consoleStates);
    parts.Add(reticle, playStates);
    parts.Add(hud, playStates);
    // The particles draw after every other part of the play screen.
    particleView.view = &camera.view;
    // The view holds pointers into the camera, so the particles see its current matrices without
    // being told of a change.
    particleView.projection = &camera.projection;
    // Looked up at each call instead of being stored, so it follows whatever effect the renderer
    // holds at that moment.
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
    // Index 2 gives "levels\new_level2.cmf".
    return "levels\\new_level" + std::to_string(index) + ".cmf";
}

void Game::Trace(const std::string& what) {
    if (auto* fw = platform::Framework::Current()) {
        fw->Trace(what);
    }
}

void Game::SetState(GameState s) {
    // Setting the state it already has leaves no line in the trace.
    if (s != state) {
        state = s;
        Trace(std::string("state ") + StateName(s));
    }
}

// Sets up the caches, clock, message router and world hooks before it creates the parts, so these
// can be used while parts are created. A failure of the parts or the input returns at once and
// leaves the earlier steps in place; OnDeviceDestroyed is the counterpart that takes them down.
bool Game::OnDeviceCreated(platform::Device& dev, const platform::BackBufferDesc&) {
    device = &dev;
    textures.SetDevice(&dev);
    meshes.SetDevice(&dev);
    clock = std::make_unique<GameClock>();
    GameClock::SetCurrent(clock.get());
    router = std::make_unique<behaviour::MessageRouter>();
    behaviour::MessageRouter::SetCurrent(router.get());
    // Remembered so that the hooks are later taken off the same world they were put on; null means
    // none are installed.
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
    // Unlike the parts and the input, sound has no failure check here and cannot make this method
    // return false.
    SoundSystem::Get().Init(fw && fw->GetOptions().headless && !std::getenv("SDL_AUDIODRIVER"));
    return true;
}

bool Game::OnDeviceReset(platform::Device& dev, const platform::BackBufferDesc& desc) {
    parts.Reset(dev, desc);
    using platform::RenderState;
    using platform::TextureStageState;
    // The common drawing state, set on each reset and not once at creation. Blending weighs the
    // new colour by its alpha and the old one by the rest: alpha 0.25 gives a quarter of the new
    // colour over three quarters of what is behind.
    dev.SetRenderState(RenderState::FillMode, platform::FillMode::Solid);
    dev.SetRenderState(RenderState::AlphaBlendEnable, 1);
    dev.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
    dev.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
    dev.SetRenderState(RenderState::Lighting, 0);
    dev.SetRenderState(RenderState::ZWriteEnable, 1);
    dev.SetRenderState(RenderState::ZEnable, 1);
    // Colour and alpha are both the texture's value times the vertex's, so a vertex colour can
    // tint a texture and a vertex alpha can fade it.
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

// Takes things down from their users to what they use: objects, level, parts, then the caches with
// the textures and meshes. The caches lose their device pointer after they have released what was
// made with it.
void Game::OnDeviceDestroyed() {
    World& world = World::Get();
    // Objects may look at the level while they go, so they go first.
    world.RemoveAll();
    play.DeleteLevel();
    camera.target = nullptr;
    Input::Get().Shutdown();
    parts.Destroy();
    textures.ReleaseAll();
    meshes.ReleaseAll();
    // The current pointer is cleared before the clock is freed, so that it never points at a
    // destroyed object. The router goes the same way.
    GameClock::SetCurrent(nullptr);
    clock.reset();
    behaviour::MessageRouter::SetCurrent(nullptr);
    router.reset();
    SoundSystem::Get().Close();
    // The loader and the listener both capture this game, so the world must not keep them. The
    // check covers a call without a device created before it.
    if (listenedWorld) {
        listenedWorld->SetMeshLoader({});
        listenedWorld->RemoveRemovalListener(removalListener);
        listenedWorld = nullptr;
    }
    textures.SetDevice(nullptr);
    meshes.SetDevice(nullptr);
    device = nullptr;
}

// Called by the world's removal listener. The camera holds a plain pointer, which would dangle
// once its target is gone.
void Game::ForgetRemovedObject(const objects::GameObject& object) {
    if (camera.target == &object) {
        camera.target = nullptr;
    }
}

void Game::FrameMove(double time, float elapsed) {
    if (fullScreenWanted) {
        // The two flags have opposite senses, so equal values mean the window is in the wrong
        // mode: windowed and full screen wanted, or full screen and a window wanted. The wish is
        // dropped afterwards whether or not a toggle was needed.
        if (auto* fw = platform::Framework::Current(); fw && fw->IsWindowed() == *fullScreenWanted) {
            fw->ToggleFullScreen();
        }
        fullScreenWanted.reset();
    }
    // The true frame time is kept beside the capped one, because HandInPlayFrame is given both.
    // The cap keeps one long frame from moving the game by a large step.
    const float frameElapsed = elapsed;
    if (elapsed > MaxElapsed) {
        elapsed = MaxElapsed;
    }
    play.HandInPlayFrame(time, frameElapsed, elapsed);
    // Each call handles the state it finds, so a state set here gets its own case on the next
    // frame at the earliest. The Enter states do their work once and hand over to the state that
    // lasts.
    switch (state) {
    case GameState::Boot:
        SetState(GameState::Logo);
        break;
    case GameState::Logo:
        if (time > 1.0) {
            // A level file given for this run skips the title and the menu. The limits here and in
            // Title are compared with `time` itself, not with the time spent in the state.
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
        // While paused neither the level nor the cursor is touched, which leaves the pointer free
        // for the pause menu.
        if (!play.Paused()) {
            play.UpdatePlaying(time, elapsed);
            CursorStep();
        }
        break;
    case GameState::EnterLevelComplete:
        render::SceneRenderer::Get().levelCompleteBanner = true;
        SetState(GameState::LevelComplete);
        stateDeadline = static_cast<float>(time) + 1.0f;
        break;
    case GameState::LevelComplete:
        play.UpdateLevelComplete(time, elapsed);
        CursorStep();
        break;
    case GameState::EnterWin:
        SetState(GameState::Win);
        // Entered at time 12.5, the picture stays until 13.5 and then gives way to the menu.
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
        // Worked out after the switch, so a state changed in this frame already counts.
        fw->SetMouseCaptured((state == GameState::Playing && !play.Paused()) ||
                             state == GameState::LevelComplete);
    }
}

void Game::CursorStep() {
    // Moving the cursor now would pull it away from the program the player switched to.
    if (appInactive) {
        return;
    }
    if (auto* fw = platform::Framework::Current()) {
        platform::Rect r = fw->WindowRect();
        // Puts the cursor in the window's middle: a window from 100 to 900 across gives x 500.
        fw->SetCursorPosition(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
    }
}

void Game::FrameRender(platform::Device& dev, double time, float elapsed) {
    const platform::Color clear = imageStates.Has(state) ? PictureBandColor : ClearColor;
    dev.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, clear, 1.0f, 0);
    // EndScene is paired with a successful BeginScene; after a failed one the frame is cleared but
    // nothing is drawn.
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
        // Escape goes to the first taker. An open console comes first and ignores it, so the game
        // behind neither pauses nor resumes; next the menus may step back one dialog, and only
        // when they have no step to take does a paused game resume.
        if (console.IsOpen()) {
            console.Key(vk);
        } else if ((state == GameState::Menu || play.Paused()) && menus.Back()) {
            // a step back through the menus: out of the controls, the options, the setup...
        } else if (play.Paused()) {
            play.Resume();
        } else {
            play.Pause();
        }
        break;
    case platform::Vk::Oem3: // the key left of 1
        console.Toggle();
        break;
    default:
        // Sent whether the console is open or not; the console itself drops keys while closed.
        console.Key(vk);
        break;
    }
}

// True where play is going to start without a choice in the menu. A finished level counts because
// another may follow, and the logo counts only when a level file will be started from it.
bool Game::OnTheWayIntoPlay() const {
    return state == GameState::EnterLevelComplete || state == GameState::LevelComplete ||
           state == GameState::LoadLevel || (state == GameState::Logo && !levelFile.empty());
}

long Game::OnMessage(const platform::WindowMessage& msg, bool& noFurtherProcessing) {
    if (msg.id == platform::Msg::MouseMove) {
        menus.SetCursor(static_cast<float>(platform::PointParamX(msg.lparam)),
                        static_cast<float>(platform::PointParamY(msg.lparam)));
    } else if (msg.id == platform::Msg::ActivateApp) {
        appInactive = msg.wparam == 0;
        // A player who switches away finds the game waiting, also when they left on the way
        // into play.
        if (appInactive && OnTheWayIntoPlay()) {
            // There is no running play to pause yet, so the wish is kept until StartLevel takes it
            // up.
            pauseWhenPlayStarts = true;
        } else if (appInactive) {
            play.Pause();
        }
    }
    // Read after the activation step, so a pause made there counts, and before the controller's
    // buttons. A Start press that resumes play therefore still reaches MsgProc below with the old
    // value.
    const bool menusTakeInput = state == GameState::Menu || play.Paused();
    if (msg.id == platform::Msg::PadAdded) {
        Trace("controller connected");
    } else if (msg.id == platform::Msg::PadRemoved) {
        Trace("controller disconnected");
        // Pulled out in play, or on the way into it: the player finds the game waiting and
        // told why.
        if (state == GameState::Playing || OnTheWayIntoPlay()) {
            menus.SetPauseNote("Controller disconnected");
            if (state == GameState::Playing) {
                play.Pause();
            } else {
                pauseWhenPlayStarts = true;
            }
        }
    } else if (msg.id == platform::Msg::PadButtonDown && !console.IsOpen()) {
        const int button = static_cast<int>(msg.wparam);
        // Read before the menus handle the button and perhaps change dialog, so a B pressed in a
        // deeper dialog cannot also resume play.
        const bool onPauseMenu = play.Paused() && menus.ActiveDialog() == Menus::PauseDialog;
        if (menusTakeInput && button == platform::PadButton::Start && onPauseMenu) {
            play.Resume();
        } else if (menusTakeInput) {
            // The menus get the button first; B resumes play only if they had no use for it.
            if (!menus.PadButton(button) && button == platform::PadButton::B && onPauseMenu) {
                play.Resume();
            }
        } else if (state == GameState::Playing && button == platform::PadButton::Start) {
            play.Pause();
        }
    } else if (msg.id == platform::Msg::PadAxis && menusTakeInput && !console.IsOpen()) {
        menus.PadAxis(static_cast<int>(msg.wparam), static_cast<int>(msg.lparam));
    }
    // While the console is open the keyboard types into it; Enter would otherwise also press
    // the dialog's default button behind it.
    bool keyForConsole =
        console.IsOpen() && (msg.id == platform::Msg::KeyDown || msg.id == platform::Msg::KeyUp);
    noFurtherProcessing = menus.MsgProc(msg, menusTakeInput && !keyForConsole);
    return 0;
}

void Game::UseSettings(const Settings& chosen, std::string path) {
    settings = chosen;
    // `path` is a copy of its own, so SaveChosenSettings can pass `settingsPath` itself and the
    // move still has the full text.
    settingsPath = std::move(path);
    // A volume of 40 becomes 0.4. Without a chosen volume the sound system is left as it is, while
    // a missing field of view is passed on as such.
    if (settings.volume) {
        SoundSystem::Get().SetVolume(static_cast<float>(*settings.volume) / 100.0f);
    }
    camera.SetHorizontalFieldOfView(settings.fieldOfView ? std::optional<float>(*settings.fieldOfView)
                                                         : std::nullopt);
}

void Game::SaveChosenSettings(const Settings& chosen) {
    if (chosen == settings) {
        return;
    }
    // The choices take effect before they are written, so they hold for this run even if saving
    // fails.
    UseSettings(chosen, settingsPath);
    Trace("settings saved");
    if (std::string error; !SaveSettings(settingsPath, settings, error)) {
        std::fprintf(stderr, "Veltrane: the settings were not saved: %s\n", error.c_str());
    }
}

// The reference may point into `settings`, so it shows the new keys after UseSettings and should
// not be kept when the bindings may be dropped. Without a choice of the player's, one shared set
// of defaults serves.
const Bindings& Game::KeyBindings() const {
    static const Bindings defaults;
    return settings.bindings ? *settings.bindings : defaults;
}

float Game::TurnInput(int mouseDx) const {
    return static_cast<float>(mouseDx) * settings.mouseSensitivity.value_or(1.0f);
}

float Game::PadDeadZone() const {
    // The setting is a percentage: 20 becomes 0.2.
    return static_cast<float>(settings.padDeadZone.value_or(Settings::DefaultPadDeadZone)) / 100.0f;
}

float Game::PadTurnInput(float stickX) const {
    // The dead zone is applied to the raw stick position first; the player's sensitivity scales
    // the result and so does not change where the stick begins to act.
    return StickResponse(stickX, PadDeadZone()) * PadTurnCounts * settings.padSensitivity.value_or(1.0f);
}

float Game::PadLookInput(float stickY) const {
    return StickResponse(stickY, PadDeadZone()) * PadLookCounts * settings.padSensitivity.value_or(1.0f);
}

float Game::LookInput(int mouseDy) const {
    const float look = static_cast<float>(mouseDy) * settings.mouseSensitivity.value_or(1.0f);
    // 10 counts at sensitivity 0.5 give 5, or -5 when inverted. Only this mouse path reads the
    // invert setting.
    return settings.invertMouse.value_or(false) ? -look : look;
}

void Game::LeavePausedLevel() {
    ReturnToMenu(0);
}

// Ends play and wipes what belonged to the game just left. The waiting pause is dropped too, or it
// would stop a later game at its start; clearing the level file makes the next start use a
// numbered level.
void Game::ReturnToMenu(int dialog) {
    play.End();
    pauseWhenPlayStarts = false;
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterMenu);
    menus.ShowDialog(dialog);
    play.GetTally().ClearGame();
    menus.SetLevelSlider(levelIndex);
}

void Game::AdvanceLevel(int n) {
    play.End();
    // Keeps the index within 0 to 2, so 3 starts again at 0. The tally's game is not cleared here,
    // unlike on the ways out of a game.
    levelIndex = n % 3;
    SetState(GameState::LoadLevel);
    menus.SetLevelSlider(levelIndex);
}

void Game::FinishGame() {
    play.End();
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterWin);
    play.GetTally().ClearGame();
    menus.SetLevelSlider(0);
}

void Game::LeaveCompletedLevel() {
    // Index 2 is the last numbered level, and a level file is played alone, so both end the game.
    // After level 0 the next is 1.
    if (levelIndex == 2 || !levelFile.empty()) {
        FinishGame();
    } else {
        AdvanceLevel(levelIndex + 1);
    }
}

// The same clearing as in FinishGame, but by way of the game-over picture. Both pictures end in
// ReturnToMenu.
void Game::LoseGame() {
    play.End();
    levelFile.clear();
    levelIndex = 0;
    SetState(GameState::EnterGameOver);
    play.GetTally().ClearGame();
    menus.SetLevelSlider(0);
}

void Game::StartLevel() {
    // Read and cleared in one step, so a level that fails to load does not leave the pause waiting
    // for another one.
    const bool startPaused = std::exchange(pauseWhenPlayStarts, false);
    std::string name = levelFile.empty() ? LevelFileName(levelIndex) : levelFile;
    std::string path = name;
    std::string found;
    // A numbered level is looked for among the media files, while the player's own file is used
    // exactly as given. If the search finds nothing, the plain name goes to Start.
    if (levelFile.empty() && platform::FindMediaFile(name, found)) {
        path = found;
    }
    if (std::string error; !play.Start(path, error)) {
        Trace("level load failed " + platform::DisplayPath(name) + ": " + error);
        if (!levelFile.empty()) {
            // The player asked for this level alone: say why it cannot be played and stop.
            std::fprintf(stderr, "Veltrane: %s: cannot play this level: %s\n", levelFile.c_str(),
                         error.c_str());
            if (auto* fw = platform::Framework::Current()) {
                fw->Shutdown(1);
            }
            // From here on a start from the menu would take a numbered level, not the file that
            // just failed.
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
    SetState(GameState::Playing);
    // Before the clock of its first play frame runs.
    if (startPaused) {
        play.Pause();
    }
}

} // namespace shell
