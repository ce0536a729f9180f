// The application framework: window, device and its events, main loop, clock, input event
// dispatch, cursor, media search, screenshots and trace. The game registers plain callback
// functions; the framework raises them in a fixed order: device created, then reset, then
// frames (move before render); lost before every later reset; lost and destroyed at shutdown.
// Backends: SDL2 + OpenGL (a window, or SDL's offscreen driver) and headless (null device).
#pragma once

#include "Device.h"
#include "InputEvent.h"
#include "Options.h"
#include "Pad.h"
#include "Rect.h"
#include "WindowMessage.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class WindowBackend;

struct Callbacks {
    // Return false to report failure: device creation then stops the program.
    bool (*deviceCreated)(Device&, const BackBufferDesc&) = nullptr;
    bool (*deviceReset)(Device&, const BackBufferDesc&) = nullptr;
    void (*deviceLost)() = nullptr;
    void (*deviceDestroyed)() = nullptr;
    void (*frameMove)(double time, float elapsed) = nullptr;
    void (*frameRender)(Device&, double time, float elapsed) = nullptr;
    // Virtual-key code; raised for key down and key up.
    void (*keyboard)(int vk, bool down, bool altDown) = nullptr;
    // Sets noFurtherProcessing when the game consumed the message.
    long (*message)(const WindowMessage&, bool& noFurtherProcessing) = nullptr;
};

class Framework {
  public:
    // The newest framework becomes the current one (Framework::Current) until it is destroyed.
    Framework();
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // Null when no framework exists.
    static Framework* Current();

    void SetCallbacks(const Callbacks& callbacks) { cb = callbacks; }
    // Parses the command line and starts the run. Returns nothing to go on, or the code the
    // program should exit with at once: 0 after printing the options for --help; 2 after a
    // one-line message for an option it does not know or options that do not go together,
    // or for an offscreen run that would never end; 1 when an input script cannot be read.
    // Without a display it says on standard error that the game runs offscreen.
    std::optional<int> Init(int argc, const char* const* argv);
    // Starts a run with these options. Returns 0 to go on; 1 when an input script cannot be
    // read or a trace or record file cannot be written.
    int Init(const Options& options);
    const Options& GetOptions() const { return opts; }

    // Opens the window (or nothing, headless). False when no video backend works.
    bool CreateAppWindow(const std::string& title);
    // Creates the device and raises created + reset. On failure prints the reason and
    // returns it; the program should then exit with MainLoop's code.
    Result CreateDevice(bool windowed, int width, int height);
    // Runs frames until Shutdown, a closed window or the --frames count; then raises lost
    // and destroyed and returns the exit code: that of Shutdown, or 1 when a screenshot
    // could not be saved.
    int MainLoop();
    // One frame: events, move, render, screenshot, present. False once the loop should end.
    bool Step();
    // Ends the main loop after the current frame with this exit code.
    void Shutdown(int exitCode);
    bool IsQuitting() const { return quitting; }

    // A lost + reset pair with the new back-buffer size.
    bool ToggleFullScreen();
    bool IsWindowed() const { return windowed; }
    // Asks for a window of `width` x `height` pixels, as a player dragging its border does: the
    // window system answers at a later frame, which then raises a lost + reset pair with the new
    // size. False for a size that is not positive or without a window.
    bool ResizeWindow(int width, int height);

    // Stops the clock from the next frame on (a paused game): Time() and TimeMs() stand where
    // they are; released, they go on from there, the held stretch left out. With --fixed-dt
    // the frames keep their elapsed time, so the first frame after the hold runs exactly as the
    // frame after the last one before it would have.
    void HoldClock(bool hold);
    bool ClockHeld() const { return clockHeld; }

    // Seconds since start (virtual with --fixed-dt) and the elapsed time of this frame.
    double Time() const { return time; }
    float ElapsedTime() const { return elapsed; }
    // Number of the frame being run; the first frame is 1.
    std::uint64_t FrameNumber() const { return frame; }
    float Fps() const { return fps; }

    Device* GetDevice() const { return device.get(); }
    BackBufferDesc BackBuffer() const;
    // The window's client rectangle in screen coordinates.
    Rect WindowRect() const;
    bool IsActive() const { return hasFocus; }
    void ShowCursor(bool show);
    // Screen coordinates. Ignored while the mouse is captured for play.
    void SetCursorPosition(int x, int y);
    // Relative mouse mode: the cursor stays put and only motion is reported.
    void SetMouseCaptured(bool captured);
    bool IsMouseCaptured() const { return mouseCaptured; }

    // Turns '\' into '/' and looks in the working folder, beside the executable, in an
    // installation's share/veltrane beside the executable's folder, then in game/ in any of them
    // or up to three folders above. On success stores the path found in
    // `found`. A folder that cannot be searched counts as one without the file.
    bool FindMediaFile(const std::string& name, std::string& found) const;
    // The folders FindMediaFile looks in, in its order.
    std::vector<std::string> MediaSearchFolders() const;
    // Empty when the media search finds `marker`, a file the game's data folder always holds;
    // otherwise "the game's data folder was not found; looked in: " and the folders searched.
    // The folder found is remembered as the data folder (see DataRelativePath).
    std::string MissingDataFolderMessage(const std::string& marker);
    // The data folder the last MissingDataFolderMessage found; empty before or when none.
    const std::string& DataFolder() const { return dataFolder; }
    // Replaces the folders searched by FindMediaFile (an empty list restores the default).
    void SetMediaSearchRoots(std::vector<std::string> roots) { mediaRoots = std::move(roots); }

    // Device input as the input devices read it.
    const std::array<bool, 256>& KeyState() const { return keys; }
    const std::array<bool, 8>& MouseButtons() const { return mouseButtons; }
    // Mouse motion since the last call, then zero.
    void TakeMouseMotion(int& dx, int& dy);
    // What the keyboard's layout calls the key at a scan code's position ("Z" for W's place on a
    // French keyboard, "Left Shift"); empty without a window or for a key the layout does not name.
    std::string KeyLabel(int dik) const;
    // The gamepad plugged in last, as its events left it.
    const PadState& Pad() const { return pad; }

    // Queues an event for the start of a frame (the current one if already past).
    void ScheduleInput(std::uint64_t frame, const InputEvent& e);
    // Dispatches an event at once, as if it came from the window.
    void Dispatch(const InputEvent& e);

    // Appends "frame N time T: what" to the trace file of --trace.
    void Trace(const std::string& what);

  private:
    // Reads an input script (none for an empty path); 1 after a message when it cannot.
    static int ReadInputScript(const std::string& path, std::vector<ScriptedEvent>& out);
    int Start(const Options& options, const std::vector<ScriptedEvent>& script);
    void RaiseLostAndReset(const BackBufferDesc& size);
    // True when the game's message handler consumed the message.
    bool SendMessage(std::uint32_t id, std::uint64_t wparam, std::int64_t lparam);
    void UpdateClock();

    Callbacks cb;
    Options opts;
    std::unique_ptr<WindowBackend> backend;
    std::unique_ptr<Device> device;
    bool deviceReady = false;
    bool windowed = true;
    bool quitting = false;
    int exitCode = 0;
    bool screenshotFailed = false;
    double time = 0;
    float elapsed = 0;
    std::uint64_t frame = 0;
    bool clockHeld = false;
    std::uint64_t heldFrames = 0; // frames of --fixed-dt run while the clock was held
    std::uint32_t startMs = 0;
    std::uint32_t lastMs = 0;
    float fps = 0;
    std::uint32_t fpsWindowStart = 0;
    int fpsFrames = 0;
    std::array<bool, 256> keys{};
    std::array<bool, 8> mouseButtons{};
    PadState pad;
    int motionX = 0, motionY = 0;
    int cursorX = 0, cursorY = 0;
    bool hasFocus = true;
    bool mouseCaptured = false;
    std::multimap<std::uint64_t, InputEvent> scripted;
    std::ofstream trace;
    std::ofstream record;
    std::vector<std::string> mediaRoots;
    std::string dataFolder;
    Framework* previous = nullptr;
};

// The media search of the current framework; without one, the name itself (with '/' for
// '\\') if that file exists.
bool FindMediaFile(const std::string& name, std::string& found);

// A file the game names relative to its working folder ("..\\media\\audio\\..."), with '/' for
// '\\': as named when it exists from the working folder, else the same name taken from the data
// folder of the current framework, so that a game started elsewhere (an installed one) still
// finds it. Unchanged when neither holds it.
std::string DataRelativePath(const std::string& name);

} // namespace platform
