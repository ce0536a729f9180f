// The game application: the state machine from logo to menu, play, level sequence, win and
// game over; what every frame updates and draws in each state; the device-dependent
// resources of the shell (screen images, caches, clock). One instance per run, reached
// through Game::Get(); the framework drives it through the callbacks of GameCallbacks.h.
#pragma once

#include "Console.h"
#include "GameClock.h"
#include "GameState.h"
#include "render/Camera.h"
#include "render/MeshCache.h"
#include "render/TextureCache.h"

#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Gui.h"
#include "platform/WindowMessage.h"

#include <array>
#include <memory>
#include <string>

namespace shell {

class Game {
  public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The running game (tests may put another in its place with SetCurrent).
    static Game& Get();
    static void SetCurrent(Game* game);

    // Framework events.
    bool OnDeviceCreated(platform::Device& device, const platform::BackBufferDesc& desc);
    bool OnDeviceReset(platform::Device& device, const platform::BackBufferDesc& desc);
    void OnDeviceLost();
    void OnDeviceDestroyed();
    void FrameMove(double time, float elapsed);
    void FrameRender(platform::Device& device, double time, float elapsed);
    void OnKeyboard(int vk, bool down, bool altDown);
    long OnMessage(const platform::WindowMessage& msg, bool& noFurtherProcessing);

    // State operations. Each first deletes the level, removes every object and clears the
    // camera's target.
    void ReturnToMenu(int dialog);
    void AdvanceLevel(int n);
    void FinishGame();
    void LoseGame();
    // Loads the level of levelIndex; on failure goes back to the menu silently.
    void StartLevel();

    GameState State() const { return state; }
    // Changes the state and writes it to the trace.
    void SetState(GameState s);
    // Appends a line to the framework's trace file, if one is being written.
    void Trace(const std::string& what);

    // The level file of an index 0..2: "levels\new_level0.cmf" ...
    static std::string LevelFileName(int index);

    // Menus: the four dialogs (0 main, 1 setup, 2 credits, 3 options) laid out for a back
    // buffer, their event handler, and the arrow cursor.
    void LayoutDialogs(const platform::BackBufferDesc& desc);
    static void OnGuiEvent(unsigned event, int controlId, platform::Control* control, void* userContext);
    void DrawCursor(platform::Device& device);
    platform::Dialog& GetDialog(int index) { return dialogs[index]; }
    Console& GetConsole() { return console; }
    platform::Font* GameFont() const { return gameFont.get(); }

    // The device between its creation and destruction, else null.
    platform::Device* GetDevice() const { return device; }
    render::TextureCache& Textures() { return textures; }
    render::Camera& GetCamera() { return camera; }
    render::MeshCache& Meshes() { return meshes; }
    GameClock* Clock() const { return clock.get(); }
    platform::VertexBuffer* ScreenQuad() const { return screenQuad.get(); }

    int activeDialog = 0;
    bool tutorialFlag = false;
    int levelIndex = 0;
    int orientationMode = 0;
    int doughnuts = 0;
    float stateDeadline = 0;
    int score = 0;
    int shownScore = 0;
    bool appInactive = false;
    float cursorX = 0, cursorY = 0;

    platform::Texture* logoTexture = nullptr;
    platform::Texture* titleTexture = nullptr;
    platform::Texture* gameOverTexture = nullptr;
    platform::Texture* winTexture = nullptr;

    static constexpr platform::Color ClearColor = platform::MakeArgb(255, 0, 64, 128);
    static constexpr float MaxElapsed = 0.04f;

  private:
    void EndLevel();
    void UpdatePlaying(double time, float elapsed);
    void UpdateLevelComplete(double time, float elapsed);
    void CursorStep();
    void FillScreenQuad(const platform::BackBufferDesc& desc);
    void DrawScreenImage(platform::Device& device, platform::Texture* texture);
    void SetLevelSlider(int value);

    render::Camera camera;
    platform::DialogResourceManager dialogResources;
    std::array<platform::Dialog, 4> dialogs;
    std::unique_ptr<platform::Font> gameFont;
    Console console;
    std::unique_ptr<platform::VertexBuffer> cursorBuffer;

    GameState state = GameState::Boot;
    platform::Device* device = nullptr;
    render::TextureCache textures;
    render::MeshCache meshes;
    std::unique_ptr<GameClock> clock;
    std::unique_ptr<platform::VertexBuffer> screenQuad;
};

// Makes a Game the current one for the lifetime of this object (tests).
class ScopedGame {
  public:
    ScopedGame();
    ~ScopedGame();
    Game& game() { return instance; }

  private:
    Game instance;
    Game* previous;
};

} // namespace shell
