// Main loop, event dispatch and device events. Backend specifics stay behind WindowBackend.
#include "Framework.h"

#include "DisplayPath.h"
#include "Keys.h"
#include "Random.h"
#include "Timer.h"
#include "VideoTarget.h"
#include "backend/WindowBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace platform {

namespace {

// Drives the game over a window backend: it takes options and an input script, opens the window
// and the device, and runs frames until something asks to quit. The expected order is Init,
// CreateAppWindow, CreateDevice, then MainLoop, which repeats Step and afterwards tears down the
// device and the backend. Each Step advances the clock, sends window and scripted input through
// Dispatch, calls the game's move and render callbacks, and presents. Dispatch keeps the key,
// mouse and pad state and forwards events as window messages. This pointer lets the free functions
// reach the current framework.
Framework* current = nullptr;

// True when the folder a file would be written to does not exist.
bool FolderMissing(const std::string& path) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder and counts as present. With the error code overload, a
    // folder that cannot be examined counts as missing instead of throwing.
    return !folder.empty() && !std::filesystem::is_directory(folder, ec);
}

// Follows the Linux link to the running program; the result is empty on failure, and
// MediaSearchFolders then leaves out the folders derived from it.
std::string ExecutableDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

} // namespace

// Remembers the framework that was current before, so that the destructor can put it back when one
// is created during another's lifetime.
Framework::Framework() : previous(current) {
    current = this;
}

Framework::~Framework() {
    // The virtual clock lies outside this object, so a fixed-step run has to give it up here.
    if (opts.fixedDt) {
        ClearVirtualTime();
    }
    if (current == this) {
        current = previous;
    }
}

Framework* Framework::Current() {
    return current;
}

// An empty result means carry on; a value is the exit code to end with: 0 after the help text, 2
// for bad options or a refused video target, 1 when a script, trace or record file fails.
std::optional<int> Framework::Init(int argc, const char* const* argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "Veltrane: %s (Veltrane --help lists the options)\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(OptionsUsage(), stdout);
        return 0;
    }
    // A command-line run turns draw records off; the overload taking Options keeps the caller's
    // choice.
    o.keepDrawRecords = false;
    std::vector<ScriptedEvent> script;
    if (int rc = ReadInputScript(o.playInputPath, script); rc != 0) {
        return rc;
    }
    // A scripted quit ends a run by itself just as a frame limit does, so either one is passed on
    // to the choice of video target.
    bool scriptQuits = std::any_of(script.begin(), script.end(), [](const ScriptedEvent& e) {
        return e.event.type == InputEvent::Type::Quit;
    });
    VideoTarget target = ChooseVideoTarget(o, o.frames || scriptQuits, DisplayEnvironment::OfProcess());
    // A note is only printed and the run goes on, whereas a refusal ends it.
    if (!target.note.empty()) {
        std::fprintf(stderr, "Veltrane: %s\n", target.note.c_str());
    }
    if (!target.refusal.empty()) {
        std::fprintf(stderr, "Veltrane: %s\n", target.refusal.c_str());
        return 2;
    }
    if (int rc = Start(o, script); rc != 0) {
        return rc;
    }
    return std::nullopt;
}

// For callers that already hold options: nothing is parsed and no video target is checked. Returns
// 0 on success, otherwise an exit code.
int Framework::Init(const Options& options) {
    std::vector<ScriptedEvent> script;
    if (int rc = ReadInputScript(options.playInputPath, script); rc != 0) {
        return rc;
    }
    return Start(options, script);
}

// No path means no script, which is a success that leaves out untouched.
int Framework::ReadInputScript(const std::string& path, std::vector<ScriptedEvent>& out) {
    if (path.empty()) {
        return 0;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "Veltrane: cannot read the input script '%s'\n", path.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseInputScript(text.str(), out, error)) {
        std::fprintf(stderr, "Veltrane: %s:%s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// Shared by both Init overloads. Returns 0, or 1 when the trace or record file cannot be opened.
int Framework::Start(const Options& options, const std::vector<ScriptedEvent>& script) {
    opts = options;
    // A fixed-step run starts virtual time at 0; otherwise virtual time left by an earlier run is
    // cleared so the real clock counts.
    if (opts.fixedDt) {
        SetVirtualTimeMs(0);
    } else {
        ClearVirtualTime();
    }
    SeedRand(opts.randomStart);
    if (!opts.tracePath.empty()) {
        trace.open(opts.tracePath, std::ios::out | std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "Veltrane: cannot write the trace file '%s'\n", opts.tracePath.c_str());
            return 1;
        }
    }
    for (const auto& e : script) {
        ScheduleInput(e.frame, e.event);
    }
    if (!opts.recordInputPath.empty()) {
        record.open(opts.recordInputPath, std::ios::out | std::ios::trunc);
        if (!record) {
            std::fprintf(stderr, "Veltrane: cannot write the input record '%s'\n",
                         opts.recordInputPath.c_str());
            return 1;
        }
        record
            << "# Veltrane input record: replay with --play-input=FILE (and the same --fixed-dt, --seed)\n";
    }
    return 0;
}

// On failure the backend is dropped again, so a later CreateDevice returns Fail instead of using a
// half-made window.
bool Framework::CreateAppWindow(const std::string& title) {
    if (opts.headless) {
        backend = MakeHeadlessBackend(opts);
    } else {
        // The driver choice must be in the environment before the SDL backend starts video,
        // because SDL reads it then.
        if (ChooseVideoTarget(opts, true, DisplayEnvironment::OfProcess()).noDisplay) {
            // A server without a display still renders for real, into an invisible surface.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        backend = MakeSdlBackend();
    }
    windowed = !opts.fullscreen;
    if (!backend->CreateWindow(title, opts.width, opts.height, opts.fullscreen)) {
        backend.reset();
        return false;
    }
    return true;
}

// Needs the backend from CreateAppWindow. The size arguments are ignored, since the window already
// has its size from the options. Each failure after that check also sets the exit code that
// MainLoop returns.
Result Framework::CreateDevice(bool wantWindowed, int width, int height) {
    if (!backend) {
        return Result::Fail;
    }
    (void)width;
    (void)height;
    // Switches from a window to full screen when asked, but not the other way: a full-screen start
    // from the options stays.
    if (!wantWindowed && windowed) {
        backend->SetFullScreen(true);
        windowed = false;
    }
    device = backend->CreateDevice();
    if (!device) {
        std::fprintf(stderr, "Veltrane: could not create the 3-D device (OpenGL 3.3 core is required)\n");
        exitCode = 1;
        return Result::NotAvailable;
    }
    BackBufferDesc desc = device->BackBuffer();
    // A failed creation is undone with deviceDestroyed alone, as no reset has happened yet; a
    // failed reset below also needs deviceLost first.
    if (cb.deviceCreated && !cb.deviceCreated(*device, desc)) {
        std::fprintf(stderr, "Veltrane: the game could not set up its device resources\n");
        if (cb.deviceDestroyed) {
            cb.deviceDestroyed();
        }
        device.reset();
        exitCode = 1;
        return Result::Fail;
    }
    if (cb.deviceReset && !cb.deviceReset(*device, desc)) {
        std::fprintf(stderr, "Veltrane: the game could not reset its device resources\n");
        if (cb.deviceLost) {
            cb.deviceLost();
        }
        if (cb.deviceDestroyed) {
            cb.deviceDestroyed();
        }
        device.reset();
        exitCode = 1;
        return Result::Fail;
    }
    // From here on Step, ToggleFullScreen, ResizeWindow and the lost/reset pair do their work;
    // before this they return at once.
    deviceReady = true;
    // The clock starts after the callbacks, so time spent loading resources does not count as game
    // time.
    startMs = lastMs = TimeMs();
    return Result::Ok;
}

// The game releases its size-dependent resources before the device is resized and makes them again
// afterwards, so the order of the three steps matters.
void Framework::RaiseLostAndReset(const BackBufferDesc& size) {
    if (!deviceReady) {
        return;
    }
    if (cb.deviceLost) {
        cb.deviceLost();
    }
    device->Resize(size);
    Trace("back buffer " + std::to_string(size.width) + " x " + std::to_string(size.height));
    if (cb.deviceReset) {
        cb.deviceReset(*device, size);
    }
}

bool Framework::ToggleFullScreen() {
    if (!backend || !deviceReady) {
        return false;
    }
    // The current windowed flag is also the wanted full-screen state: true means go full screen.
    // The flag flips only once the backend has agreed.
    if (!backend->SetFullScreen(windowed)) {
        return false;
    }
    windowed = !windowed;
    RaiseLostAndReset(backend->DrawableSize());
    return true;
}

// Only asks the backend for the new size. The device follows in Step, when polling reports the
// change.
bool Framework::ResizeWindow(int width, int height) {
    if (!backend || !deviceReady || width <= 0 || height <= 0) {
        return false;
    }
    return backend->ResizeWindow(width, height);
}

// Real time is paused through HoldTime. In a fixed-step run the flag makes UpdateClock count held
// frames instead.
void Framework::HoldClock(bool hold) {
    clockHeld = hold;
    if (!opts.fixedDt) {
        HoldTime(hold);
    }
}

void Framework::UpdateClock() {
    if (opts.fixedDt) {
        if (clockHeld) {
            ++heldFrames;
        }
        // Held frames are subtracted, so time stands still during a hold and resumes without a
        // jump: at frame 10 with 3 held and a step of 0.02, time is 7 * 0.02 = 0.14, or 140 ms.
        time = static_cast<double>(frame - heldFrames) * *opts.fixedDt;
        elapsed = static_cast<float>(*opts.fixedDt);
        SetVirtualTimeMs(static_cast<std::uint32_t>(time * 1000.0 + 0.5));
    } else {
        std::uint32_t now = TimeMs();
        // The unsigned difference stays right when the 32-bit counter wraps: from 4294967000 to
        // 704 is 1000 ms, so 1.0 second.
        time = static_cast<std::uint32_t>(now - startMs) / 1000.0;
        // The first frame has no predecessor and reports no elapsed time.
        elapsed = frame == 1 ? 0.0f : static_cast<std::uint32_t>(now - lastMs) / 1000.0f;
        lastMs = now;
    }
}

// Runs one frame, counted from 1, and returns false when the loop should stop. A quit that arrives
// during the frame does not cut it short: it is still moved, rendered and presented.
bool Framework::Step() {
    if (quitting || !deviceReady) {
        return false;
    }
    ++frame;
    UpdateClock();

    // A script's pad events of this frame go to the backend's pad first, and come back with the
    // window's events.
    for (auto it = scripted.begin(); it != scripted.end() && it->first <= frame;) {
        if (IsPadEvent(it->second.type)) {
            backend->FeedPad(it->second);
            // Erasing invalidates the iterator, so the loop goes on from the one returned and must
            // not step forward as well.
            it = scripted.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<InputEvent> events;
    bool resized = false;
    backend->PollEvents(events, resized);
    // Decided by the option and not by what is left of the script, so live input stays ignored
    // after the last scripted event.
    bool replaying = !opts.playInputPath.empty();
    for (const auto& e : events) {
        // A replay owns the input; only closing the window, and its own pad, still count.
        if (!replaying || e.type == InputEvent::Type::Quit || e.fromScript) {
            Dispatch(e);
        }
    }
    if (resized) {
        // The full-screen toggle has already raised its pair for the new size.
        BackBufferDesc size = backend->DrawableSize();
        // Comparing with the device's own size keeps a resize that was already handled from
        // releasing and rebuilding the resources a second time.
        if (size.width != device->BackBuffer().width || size.height != device->BackBuffer().height) {
            RaiseLostAndReset(size);
        }
    }
    while (!scripted.empty() && scripted.begin()->first <= frame) {
        // The event is copied and removed before it is dispatched, because a handler may call
        // ScheduleInput and change the container. Something it schedules for this frame is still
        // picked up by this loop.
        InputEvent e = scripted.begin()->second;
        scripted.erase(scripted.begin());
        Dispatch(e);
    }

    if (cb.frameMove) {
        cb.frameMove(time, elapsed);
    }
    if (cb.frameRender) {
        cb.frameRender(*device, time, elapsed);
    }
    // Saved after rendering but before Present and Swap, while the back buffer still holds this
    // frame. Several entries may name the same frame.
    for (const auto& [shotFrame, path] : opts.screenshots) {
        if (shotFrame == frame) {
            if (Failed(device->SaveBackBuffer(path))) {
                std::fprintf(stderr, "Veltrane: could not save the screenshot '%s'%s\n", path.c_str(),
                             FolderMissing(path) ? " (its folder does not exist)" : "");
                // A failed save does not stop the run; MainLoop turns it into exit code 1 if the
                // run otherwise ended with 0.
                screenshotFailed = true;
            } else {
                Trace("screenshot " + path);
            }
        }
    }
    device->Present();
    backend->Swap();

    ++fpsFrames;
    if (frame == 1) {
        fpsWindowStart = static_cast<std::uint32_t>(time * 1000.0);
    } else if (double span = time - fpsWindowStart / 1000.0; span >= 1.0) {
        fps = static_cast<float>(fpsFrames / span);
        fpsFrames = 0;
        fpsWindowStart = static_cast<std::uint32_t>(time * 1000.0);
    }

    // The limit is tested after presenting, so the last frame is complete. A quit already under
    // way keeps its own exit code.
    if (opts.frames && frame >= *opts.frames && !quitting) {
        quitting = true;
        exitCode = 0;
    }
    return !quitting;
}

// Returns the process exit code. Without a ready device the first Step returns false, so a failed
// CreateDevice leads straight to its exit code.
int Framework::MainLoop() {
    while (Step()) {
    }
    if (deviceReady) {
        // Cleared before the callbacks, so a handler that tries to toggle or resize the window
        // during teardown is turned away. The device is released before the backend that made it.
        deviceReady = false;
        if (cb.deviceLost) {
            cb.deviceLost();
        }
        if (cb.deviceDestroyed) {
            cb.deviceDestroyed();
        }
        device.reset();
    }
    backend.reset();
    // A run asked for its screenshots; without them it did not do its job.
    return exitCode == 0 && screenshotFailed ? 1 : exitCode;
}

// The first call decides the exit code and later ones are ignored. The loop ends once the current
// Step is done.
void Framework::Shutdown(int code) {
    if (!quitting) {
        quitting = true;
        exitCode = code;
    }
}

// Without a device, before CreateDevice or after MainLoop, this is a default description.
BackBufferDesc Framework::BackBuffer() const {
    return device ? device->BackBuffer() : BackBufferDesc{};
}

Rect Framework::WindowRect() const {
    return backend ? backend->ClientRect() : Rect{};
}

void Framework::ShowCursor(bool show) {
    if (backend) {
        backend->ShowCursor(show);
    }
}

void Framework::SetCursorPosition(int x, int y) {
    // A captured mouse reports relative motion, so the pointer is left alone until it is released.
    if (backend && !mouseCaptured) {
        backend->WarpCursor(x, y);
    }
}

void Framework::SetMouseCaptured(bool captured) {
    // Repeating the current state must not reach the reset below, or motion gathered since the
    // last read would be lost.
    if (captured == mouseCaptured) {
        return;
    }
    mouseCaptured = captured;
    // Motion from before the capture (the arrow's travel across a menu) is not a turn of the
    // player's head.
    motionX = motionY = 0;
    if (backend) {
        backend->SetRelativeMouse(captured);
    }
}

std::string Framework::KeyLabel(int dik) const {
    return backend ? backend->KeyLabel(dik) : std::string();
}

// Hands over the motion summed since the last call and clears it, so each movement is counted once
// and one reader should own it.
void Framework::TakeMouseMotion(int& dx, int& dy) {
    dx = motionX;
    dy = motionY;
    motionX = motionY = 0;
}

// Lists the folders in order of preference. Configured media roots replace the whole search;
// otherwise the working directory and the program's folders come first, followed by the "game"
// folders in and above them.
std::vector<std::string> Framework::MediaSearchFolders() const {
    namespace fs = std::filesystem;
    if (!mediaRoots.empty()) {
        return mediaRoots;
    }
    std::error_code ec;
    std::vector<fs::path> roots;
    if (fs::path cwd = fs::current_path(ec); !ec && !cwd.empty()) {
        roots.push_back(cwd);
    }
    if (std::string exe = ExecutableDir(); !exe.empty()) {
        roots.emplace_back(exe);
        // An installation keeps the data in PREFIX/share/veltrane beside PREFIX/bin.
        roots.push_back(fs::path(exe).parent_path() / "share" / "veltrane");
    }
    std::vector<fs::path> folders = roots;
    for (const auto& r : roots) {
        fs::path dir = r;
        // Looks in each root and up to three levels above it: /a/b/c/d/e gives game folders
        // beneath e, d, c and b.
        for (int up = 0; up < 4 && !dir.empty(); ++up) {
            folders.push_back(dir / "game");
            // The file system root is its own parent, so going on would add the same folder again.
            if (dir == dir.parent_path()) {
                break;
            }
            dir = dir.parent_path();
        }
    }
    std::vector<std::string> out;
    for (const auto& f : folders) {
        std::string s = f.lexically_normal().string();
        // Roots often overlap, for instance when the program is started from its own folder.
        // Keeping the first occurrence preserves the order of preference.
        if (std::find(out.begin(), out.end(), s) == out.end()) {
            out.push_back(s);
        }
    }
    return out;
}

// The first folder holding a regular file of that name wins; found is left unchanged when there is
// none.
bool Framework::FindMediaFile(const std::string& name, std::string& found) const {
    namespace fs = std::filesystem;
    std::string rel = DisplayPath(name);
    for (const auto& folder : MediaSearchFolders()) {
        // The error code overload: a folder that cannot be searched or a name too long for
        // the file system only means the file is not there.
        std::error_code ec;
        if (fs::path c = fs::path(folder) / rel; fs::is_regular_file(c, ec)) {
            found = c.lexically_normal().string();
            return true;
        }
    }
    return false;
}

// Returns an empty string when the marker is found and records the data folder for
// DataRelativePath; otherwise clears that folder and returns a message listing the places
// searched.
std::string Framework::MissingDataFolderMessage(const std::string& marker) {
    namespace fs = std::filesystem;
    std::string found;
    if (FindMediaFile(marker, found)) {
        // The marker's own folders lie between the data folder and the file.
        fs::path folder = fs::path(found);
        for (const auto& part : fs::path(DisplayPath(marker))) {
            (void)part;
            // Strips one level for each part of the marker: /opt/x/media/a.txt with the marker
            // media/a.txt becomes /opt/x/media and then /opt/x.
            folder = folder.parent_path();
        }
        // A relative match can be stripped down to nothing, which means the working directory.
        dataFolder = folder.empty() ? std::string(".") : folder.string();
        return {};
    }
    dataFolder.clear();
    std::string message = "the game's data folder was not found; looked in: ";
    std::vector<std::string> folders = MediaSearchFolders();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        message += (i ? ", " : "") + DisplayPath(folders[i]);
    }
    return message;
}

// Uses the current framework's search folders; without a framework only the path itself is tried.
bool FindMediaFile(const std::string& name, std::string& found) {
    if (Framework* fw = Framework::Current()) {
        return fw->FindMediaFile(name, found);
    }
    std::string path = DisplayPath(name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        found = path;
        return true;
    }
    return false;
}

// Prefers the path as given, then the same path under the data folder. When neither exists the
// path comes back as given, so the result is no proof that the file is there.
std::string DataRelativePath(const std::string& name) {
    namespace fs = std::filesystem;
    std::string path = DisplayPath(name);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        return path;
    }
    if (Framework* fw = Framework::Current(); fw && !fw->DataFolder().empty()) {
        fs::path beside = (fs::path(fw->DataFolder()) / path).lexically_normal();
        if (fs::exists(beside, ec)) {
            return beside.string();
        }
    }
    return path;
}

// An event for a frame already past goes out in the next Step, which takes everything due up to
// its own frame.
void Framework::ScheduleInput(std::uint64_t atFrame, const InputEvent& e) {
    scripted.emplace(atFrame, e);
}

// Calls the handler at once and tells whether it consumed the message; without a handler the
// answer is false.
bool Framework::SendMessage(std::uint32_t id, std::uint64_t wparam, std::int64_t lparam) {
    bool done = false;
    if (cb.message) {
        cb.message(WindowMessage{id, wparam, lparam}, done);
    }
    return done;
}

void Framework::Dispatch(const InputEvent& e) {
    // Written before any check below, so events that are then ignored are recorded too. Nothing is
    // recorded before the first Step, when the frame is still 0.
    if (record.is_open() && frame > 0) {
        record << FormatScriptLine(frame, e) << '\n';
    }
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
    case T::KeyRepeat: {
        // Guards the index into the key state; 0 is not accepted as a key.
        if (e.key <= 0 || e.key >= static_cast<int>(keys.size())) {
            break;
        }
        bool repeat = e.type == T::KeyRepeat;
        bool down = e.type != T::KeyUp;
        // Must be read before the state is overwritten. A repeat counts as already down even if a
        // loss of focus has cleared the key.
        bool wasDown = keys[e.key] || repeat;
        // A held key's repeats are further key events, not changes of the keyboard state.
        if (!repeat) {
            keys[e.key] = down;
        }
        const KeyInfo* k = KeyByDik(e.key);
        int vk = k ? k->vk : 0;
        // A key without a virtual key code still changes the key state but sends no message.
        if (vk == 0) {
            break;
        }
        // Bit 30 of lparam: the key was already down (auto-repeat).
        std::int64_t lparam = (static_cast<std::int64_t>(e.key) << 16) | (wasDown ? (1LL << 30) : 0);
        // For key 30, lparam is 0x1E0000 on the first press and 0x401E0000 on a repeat. A normal
        // release carries bit 30 as well, since the key was down.
        bool consumed = SendMessage(down ? Msg::KeyDown : Msg::KeyUp, static_cast<std::uint64_t>(vk), lparam);
        // A key the window's message handler consumed (a dialog's hot key, say) is not
        // reported again as a key event.
        if (cb.keyboard && !consumed) {
            cb.keyboard(vk, down, keys[Dik::LAlt] || keys[Dik::RAlt]);
        }
        break;
    }
    case T::MouseMove:
        // Absolute positions become motion by subtracting the last one, which is why the cursor is
        // updated afterwards. MouseMotion below is already relative, so it leaves the cursor alone
        // and sends no message.
        motionX += e.x - cursorX;
        motionY += e.y - cursorY;
        cursorX = e.x;
        cursorY = e.y;
        SendMessage(Msg::MouseMove, 0, MakePointParam(e.x, e.y));
        break;
    case T::MouseMotion:
        motionX += e.x;
        motionY += e.y;
        break;
    case T::MouseDown:
    case T::MouseUp: {
        if (e.button < 0 || e.button > 7) {
            break;
        }
        bool down = e.type == T::MouseDown;
        mouseButtons[e.button] = down;
        if (e.button == 0) {
            SendMessage(down ? Msg::LButtonDown : Msg::LButtonUp, down ? 1 : 0,
                        MakePointParam(cursorX, cursorY));
        } else if (e.button == 1) {
            SendMessage(down ? Msg::RButtonDown : Msg::RButtonUp, down ? 2 : 0,
                        MakePointParam(cursorX, cursorY));
        } else if (e.button == 2) {
            SendMessage(down ? Msg::MButtonDown : Msg::MButtonUp, 0, MakePointParam(cursorX, cursorY));
        } else {
            SendMessage(down ? Msg::XButtonDown : Msg::XButtonUp,
                        static_cast<std::uint64_t>(e.button + 1) << 16, MakePointParam(cursorX, cursorY));
        }
        break;
    }
    case T::Wheel:
        // The wheel step sits in the upper half of the low 32 bits. The cast through 32 bits keeps
        // a negative step from spreading its sign: -120 gives 0xFF880000.
        SendMessage(Msg::MouseWheel, static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.wheel << 16)),
                    MakePointParam(cursorX, cursorY));
        break;
    case T::FocusLost:
        hasFocus = false;
        // Releases happen elsewhere while the window is in the background; forget the keys.
        keys.fill(false);
        mouseButtons.fill(false);
        // The pad is set to rest but stays connected. No release messages go out; the game learns
        // of the loss through ActivateApp.
        pad.axes.fill(0);
        pad.buttons.fill(false);
        SendMessage(Msg::ActivateApp, 0, 0);
        break;
    case T::FocusGained:
        hasFocus = true;
        SendMessage(Msg::ActivateApp, 1, 0);
        break;
    case T::WindowSize:
        ResizeWindow(e.x, e.y);
        break;
    case T::PadAdded:
        // Starts from a blank state, so nothing held on an earlier pad carries over.
        pad = PadState{};
        pad.connected = true;
        SendMessage(Msg::PadAdded, 0, 0);
        break;
    case T::PadRemoved:
        // A removal with no pad connected is dropped, so the game gets no message for it.
        if (pad.connected) {
            pad = PadState{};
            SendMessage(Msg::PadRemoved, 0, 0);
        }
        break;
    case T::PadAxis:
        if (pad.connected && e.padControl >= 0 && e.padControl < PadAxis::Count) {
            // Clamped before narrowing; otherwise a value of 40000 would wrap to -25536.
            pad.axes[e.padControl] = static_cast<std::int16_t>(std::clamp(e.padValue, -32768, 32767));
            SendMessage(Msg::PadAxis, static_cast<std::uint64_t>(e.padControl), e.padValue);
        }
        break;
    case T::PadButtonDown:
    case T::PadButtonUp:
        if (pad.connected && e.padControl >= 0 && e.padControl < PadButton::Count) {
            const bool down = e.type == T::PadButtonDown;
            pad.buttons[e.padControl] = down;
            SendMessage(down ? Msg::PadButtonDown : Msg::PadButtonUp,
                        static_cast<std::uint64_t>(e.padControl), 0);
        }
        break;
    case T::Quit:
        Shutdown(0);
        break;
    }
}

// Does nothing unless a trace file was opened by Start, so callers need not check.
void Framework::Trace(const std::string& what) {
    if (!trace.is_open()) {
        return;
    }
    char head[64];
    std::snprintf(head, sizeof head, "frame %llu time %.3f: ", static_cast<unsigned long long>(frame), time);
    trace << head << what << '\n';
    // Flushed after each line so that the trace is complete up to the point where a run crashes.
    trace.flush();
}

} // namespace platform
