// Game states, frame move and frame render, device events of the shell.
#include "Game.h"

#include "Input.h"
#include "SoundSystem.h"
#include "World.h"
#include "render/SceneRenderer.h"

#include "platform/Framework.h"

#include <cstdlib>
#include <cstring>

namespace shell {

namespace {

Game* current = nullptr;

// A pre-transformed vertex with a colour and one texture coordinate pair: 28 bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    platform::Color color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

constexpr std::uint32_t ScreenFvf = platform::Fvf::XyzRhw | platform::Fvf::Diffuse | platform::Fvf::Tex1;

} // namespace

Game::Game() = default;
Game::~Game() = default;

Game& Game::Get() {
    if (!current) {
        static Game game;
        current = &game;
    }
    return *current;
}

void Game::SetCurrent(Game* game) {
    current = game;
}

ScopedGame::ScopedGame() : previous(current) {
    Game::SetCurrent(&instance);
}
ScopedGame::~ScopedGame() {
    Game::SetCurrent(previous);
}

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

bool Game::OnDeviceCreated(platform::Device& dev, const platform::BackBufferDesc& desc) {
    device = &dev;
    textures.SetDevice(&dev);
    meshes.SetDevice(&dev);
    clock = std::make_unique<GameClock>();
    GameClock::SetCurrent(clock.get());
    dialogResources.OnCreateDevice(dev);
    // A face that is missing falls back to another; the game runs on without complaint.
    gameFont = platform::Font::Create(dev, "comic sans ms bold", 36, 12, 400, false);
    screenQuad = dev.CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, 0, platform::Pool::Managed);
    if (!screenQuad) {
        return false;
    }
    FillScreenQuad(desc);
    logoTexture = textures.LoadTexture("QuorvLogo.png");
    titleTexture = textures.LoadTexture("Title.png");
    gameOverTexture = textures.LoadTexture("GameOver.png");
    winTexture = textures.LoadTexture("Win.png");
    console.Create(dev);
    cursorBuffer = dev.CreateVertexBuffer(9 * 20, 0, platform::Fvf::XyzRhw | platform::Fvf::Diffuse,
                                          platform::Pool::Managed);
    if (platform::Failed(Input::Get().Create())) {
        return false;
    }
    if (platform::Failed(render::SceneRenderer::Get().Create(dev))) {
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
    camera.SetAspect(static_cast<float>(desc.width) / static_cast<float>(desc.height));
    FillScreenQuad(desc);
    LayoutDialogs(desc);
    if (gameFont) {
        gameFont->OnResetDevice();
    }
    dialogResources.OnResetDevice();
    console.Reset();
    render::SceneRenderer::Get().Reset();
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
    if (gameFont) {
        gameFont->OnLostDevice();
    }
    dialogResources.OnLostDevice();
    console.Lost();
    render::SceneRenderer::Get().Lost();
}

void Game::OnDeviceDestroyed() {
    World& world = World::Get();
    world.RemoveAll();
    world.DeleteLevel();
    camera.target = nullptr;
    Input::Get().Shutdown();
    render::SceneRenderer::Get().Destroy();
    gameFont.reset();
    textures.ReleaseAll();
    meshes.ReleaseAll();
    logoTexture = titleTexture = gameOverTexture = winTexture = nullptr;
    GameClock::SetCurrent(nullptr);
    clock.reset();
    screenQuad.reset();
    dialogResources.OnDestroyDevice();
    console.Destroy();
    cursorBuffer.reset();
    SoundSystem::Get().Close();
    textures.SetDevice(nullptr);
    meshes.SetDevice(nullptr);
    device = nullptr;
}

void Game::FillScreenQuad(const platform::BackBufferDesc& desc) {
    if (!screenQuad) {
        return;
    }
    auto w = static_cast<float>(desc.width), h = static_cast<float>(desc.height);
    const platform::Color white = platform::MakeArgb(255, 255, 255, 255);
    const ScreenVertex quad[4] = {{0, 0, 0, 1, white, 0, 0},
                                  {w, 0, 0, 1, white, 1, 0},
                                  {w, h, 0, 1, white, 1, 1},
                                  {0, h, 0, 1, white, 0, 1}};
    void* data = nullptr;
    if (platform::Succeeded(screenQuad->Lock(0, 0, &data))) {
        std::memcpy(data, quad, sizeof quad);
        screenQuad->Unlock();
    }
}

void Game::DrawScreenImage(platform::Device& dev, platform::Texture* texture) {
    dev.SetTexture(0, texture);
    dev.SetStreamSource(screenQuad.get(), 0, sizeof(ScreenVertex));
    dev.SetFvf(ScreenFvf);
    dev.DrawPrimitive(platform::PrimitiveType::TriangleFan, 0, 2);
    dev.SetTexture(0, nullptr);
}

void Game::FrameMove(double time, float elapsed) {
    if (elapsed > MaxElapsed) {
        elapsed = MaxElapsed;
    }
    switch (state) {
    case GameState::Boot:
        SetState(GameState::Logo);
        break;
    case GameState::Logo:
        if (time > 1.0) {
            SetState(GameState::EnterTitle);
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
        UpdatePlaying(time, elapsed);
        CursorStep();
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
        fw->SetMouseCaptured(state == GameState::Playing || state == GameState::LevelComplete);
    }
}

void Game::UpdatePlaying(double time, float elapsed) {
    World& world = World::Get();
    Input& input = Input::Get();
    camera.Update(elapsed, input.mouseDy);
    input.Poll();
    if (clock) {
        clock->Tick();
    }
    for (auto& o : *world.Objects(KindPlayer)) {
        o->Update(time, elapsed);
    }
    if (shownScore < score) {
        ++shownScore;
    }
    for (int kind : {KindEnemy, KindBomb, KindCoin, KindGoal, KindBlast}) {
        for (auto& o : *world.Objects(kind)) {
            o->Update(time, elapsed);
        }
    }
    if (input.WasPressed(Code::P) && !world.Objects(KindPlayer)->empty()) {
        auto& player = world.Objects(KindPlayer)->front();
        player->position = player->respawnPoint;
    }
    SoundSystem::Get().Update();
    if (input.WasPressed(Code::L)) {
        SetState(GameState::EnterLevelComplete);
    }
    if (world.Objects(KindPlayer)->empty()) {
        LoseGame();
    }
    world.Sweep();
}

void Game::UpdateLevelComplete(double time, float elapsed) {
    if (stateDeadline <= time) {
        render::SceneRenderer::Get().levelCompleteBanner = false;
        if (levelIndex == 2) {
            FinishGame();
        } else {
            AdvanceLevel(levelIndex + 1);
        }
    }
    if (shownScore < score) {
        ++shownScore;
    }
    for (auto& o : *World::Get().Objects(KindBomb)) {
        o->Update(time, elapsed);
    }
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
    auto clear = [&dev] {
        dev.Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, ClearColor, 1.0f, 0);
    };
    auto screen = [&](platform::Texture* texture) {
        clear();
        if (platform::Succeeded(dev.BeginScene())) {
            DrawScreenImage(dev, texture);
            dev.EndScene();
        }
    };
    switch (state) {
    case GameState::Logo:
        screen(logoTexture);
        break;
    case GameState::Title:
        screen(titleTexture);
        break;
    case GameState::Win:
        screen(winTexture);
        break;
    case GameState::GameOver:
        screen(gameOverTexture);
        break;
    case GameState::Menu:
        clear();
        if (platform::Succeeded(dev.BeginScene())) {
            if (activeDialog == 0) {
                DrawScreenImage(dev, titleTexture);
            }
            dialogs[activeDialog].OnRender(elapsed);
            DrawCursor(dev);
            console.Render(dev);
            dev.EndScene();
        }
        break;
    case GameState::Playing:
    case GameState::EnterLevelComplete:
    case GameState::LevelComplete:
        if (platform::Succeeded(dev.BeginScene())) {
            render::SceneText text;
            text.font = gameFont.get();
            text.shownScore = shownScore;
            text.doughnuts = doughnuts;
            text.levelIndex = levelIndex;
            auto* fw = platform::Framework::Current();
            text.fps = fw ? fw->Fps() : 0.0f;
            render::SceneRenderer::Get().Render(dev, time, elapsed, camera, text);
            console.Render(dev);
            dev.EndScene();
        }
        break;
    default:
        clear();
        if (platform::Succeeded(dev.BeginScene())) {
            console.Render(dev);
            dev.EndScene();
        }
        break;
    }
}

void Game::OnKeyboard(int vk, bool down, bool) {
    if (!down) {
        return;
    }
    switch (vk) {
    case 116: // F5
        if (auto* fw = platform::Framework::Current()) {
            fw->ToggleFullScreen();
        }
        break;
    case 81: // Q
    case 69: // E
        // With the console closed these switch the player's weapon once weapons exist.
        if (console.IsOpen()) {
            console.Key(vk);
        }
        break;
    case 192: // the key left of 1
        console.Toggle();
        break;
    default:
        console.Key(vk);
        break;
    }
}

long Game::OnMessage(const platform::WindowMessage& msg, bool& noFurtherProcessing) {
    if (msg.id == platform::Msg::MouseMove) {
        cursorX = static_cast<float>(platform::PointParamX(msg.lparam));
        cursorY = static_cast<float>(platform::PointParamY(msg.lparam));
    } else if (msg.id == platform::Msg::ActivateApp) {
        appInactive = msg.wparam == 0;
    }
    bool handled = dialogResources.MsgProc(msg);
    // While the console is open the keyboard types into it; Enter would otherwise also press
    // the dialog's default button behind it.
    bool keyForConsole =
        console.IsOpen() && (msg.id == platform::Msg::KeyDown || msg.id == platform::Msg::KeyUp);
    if (!handled && state == GameState::Menu && !keyForConsole) {
        handled = dialogs[activeDialog].MsgProc(msg);
    }
    noFurtherProcessing = handled;
    return 0;
}

void Game::EndLevel() {
    World& world = World::Get();
    world.DeleteLevel();
    world.RemoveAll();
    camera.target = nullptr;
}

void Game::ReturnToMenu(int dialog) {
    EndLevel();
    levelIndex = 0;
    SetState(GameState::EnterMenu);
    activeDialog = dialog;
    score = shownScore = doughnuts = 0;
    SetLevelSlider(levelIndex);
}

void Game::AdvanceLevel(int n) {
    EndLevel();
    levelIndex = n % 3;
    SetState(GameState::LoadLevel);
    SetLevelSlider(levelIndex);
}

void Game::FinishGame() {
    EndLevel();
    levelIndex = 0;
    SetState(GameState::EnterWin);
    score = shownScore = doughnuts = 0;
    SetLevelSlider(0);
}

void Game::LoseGame() {
    EndLevel();
    levelIndex = 0;
    SetState(GameState::EnterGameOver);
    score = shownScore = doughnuts = 0;
    SetLevelSlider(0);
}

void Game::StartLevel() {
    std::string name = LevelFileName(levelIndex);
    std::string path = name;
    std::string found;
    if (platform::FindMediaFile(name, found)) {
        path = found;
    }
    try {
        World::Get().LoadLevel(path);
    } catch (const datamod::Exception& e) {
        Trace("level load failed " + name + ": " + e.message);
        SetState(GameState::EnterMenu);
        return;
    }
    Trace("level loaded " + name);
    auto& players = *World::Get().Objects(KindPlayer);
    camera.target = players.empty() ? nullptr : players.front().get();
    if (device) {
        camera.SetAspect(static_cast<float>(device->BackBuffer().width) /
                         static_cast<float>(device->BackBuffer().height));
    }
    SetState(GameState::Playing);
}

} // namespace shell
