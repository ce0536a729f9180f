/*
 * Builds one shell command line out of a launch description, runs it to its end and reads the exit
 * status and both output streams back into strings. Arguments, variables and paths pass through
 * the quoting helper, so spaces or quotes in them cannot split the command. Scratch folders live
 * as long as their objects, so results are copied out before a folder goes. A shared run adds a
 * layer on top: under a file lock, one process plays the game and stores the results, and later
 * ones load them.
 */
#include "E2eRunner.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

// Inside single quotes the shell treats no character specially except the closing quote, so only
// that one needs work: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

namespace {

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// An exclusive lock on a file for as long as the object lives; other processes asking for it wait.
class FileLock {
  public:
    // Close-on-exec keeps the descriptor out of the shell and game started while the lock is held;
    // a child that inherited it and lived on would keep the lock after this object closed its own
    // copy.
    explicit FileLock(const fs::path& path) : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd < 0) {
            throw std::runtime_error("cannot open the lock " + path.string());
        }
        // A signal can interrupt the wait without the lock being granted, so only that error is
        // retried.
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                throw std::runtime_error("cannot lock " + path.string());
            }
        }
    }
    ~FileLock() { ::close(fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd;
};

} // namespace

fs::path GameFolder() {
    return VELTRANE_GAME_DIR;
}
fs::path BuiltGameFolder() {
    return VELTRANE_BUILT_GAME_DIR;
}
fs::path GameBinary() {
    return VELTRANE_BINARY;
}
fs::path Script(const std::string& name) {
    return fs::path(VELTRANE_SCRIPTS) / name;
}
fs::path RepositoryScript(const std::string& name) {
    return fs::path(VELTRANE_SOURCE_DIR) / "scripts" / name;
}

// The first line must begin with a # standing alone as a word. Options are split at white space,
// so none can contain a space.
std::vector<std::string> ScriptOptions(const std::string& scriptText) {
    std::istringstream in(scriptText);
    std::string line, word;
    std::getline(in, line);
    std::istringstream words(line);
    std::vector<std::string> options;
    if (!(words >> word) || word != "#") {
        return options;
    }
    while (words >> word) {
        options.push_back(word);
    }
    return options;
}

int ScriptFrames(const std::string& scriptText) {
    const std::string marker = "frames to play: ";
    const std::size_t at = scriptText.find(marker);
    return at == std::string::npos ? 0 : std::atoi(scriptText.c_str() + at + marker.size());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ScratchFolder::ScratchFolder(const std::string& label, const fs::path& parent) {
    // mkdtemp picks a name that no other test, process or run holds at this moment.
    fs::path base = parent.empty() ? fs::temp_directory_path() : parent;
    std::string pattern = (base / ("veltrane_e2e_" + label + "_XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so afterwards the pattern holds the real folder
    // name.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    }
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ignored);
}

bool CanRunPrivateXServer(bool windowManager) {
    return std::system("command -v xvfb-run > /dev/null 2>&1") == 0 &&
           (!windowManager || std::system("command -v openbox > /dev/null 2>&1") == 0);
}

GameRun Run(const GameLaunch& launch) {
    ScratchFolder streams("streams");
    const fs::path out = streams / "stdout.txt", err = streams / "stderr.txt";
    // The && matters: when the folder cannot be entered the game is not started, and the exit
    // status is that of cd. Relative paths in the launch are resolved after this change of folder.
    std::string cmd =
        "cd " + Quote((launch.workingFolder.empty() ? GameFolder() : launch.workingFolder).string()) + " && ";
    if (launch.screen == Screen::XServer && !std::getenv("DISPLAY") &&
        std::system("command -v xvfb-run > /dev/null 2>&1") == 0) {
        cmd += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
    }
    if (launch.screen == Screen::PrivateXServer) {
        cmd += "xvfb-run -a -s " +
               Quote("-screen 0 " + std::to_string(launch.screenWidth) + "x" +
                     std::to_string(launch.screenHeight) + "x24") +
               " ";
        // The first word after the quoted script is env, which becomes $0; the assignments,
        // program and options become $@.
        if (launch.windowManager) {
            // The window manager first, given a second to take the screen; the game then replaces
            // the shell, with the arguments that follow.
            cmd += "sh -c " + Quote("openbox > /dev/null 2>&1 & sleep 1; exec \"$0\" \"$@\"") + " ";
        }
    }
    // xvfb-run and exec expect a command, not shell assignments, so env carries the variables.
    cmd += "env";
    if (launch.screen == Screen::Offscreen) {
        cmd += " SDL_VIDEODRIVER=offscreen";
    }
    // The player's own settings file never reaches a test: each run starts from a configuration
    // folder of its own, empty unless the launch names another.
    cmd += " " + Quote("XDG_CONFIG_HOME=" + (streams / "config").string());
    // These follow the defaults above, and env lets the later assignment of a name win, so a
    // launch can replace either.
    for (const auto& [name, value] : launch.environment) {
        cmd += " " + Quote(name + "=" + value);
    }
    cmd += " " + Quote((launch.binary.empty() ? GameBinary() : launch.binary).string());
    for (const std::string& arg : launch.args) {
        cmd += " " + Quote(arg);
    }
    cmd += " > " + Quote(out.string()) + " 2> " + Quote(err.string());

    int status = std::system(cmd.c_str());
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(out);
    run.errors = ReadFile(err);
    return run;
}

SharedRun::SharedRun(const std::string& name, const std::function<GameLaunch(const fs::path&)>& launch) {
    const char* shared = std::getenv("VELTRANE_E2E_SHARED");
    // An empty variable counts as unset.
    if (!shared || !*shared) {
        own = std::make_unique<ScratchFolder>(name);
        folder = own->Path();
        result = Run(launch(folder));
        return;
    }
    const fs::path root = shared;
    fs::create_directories(root);
    folder = root / name;
    const fs::path exitFile = root / (name + ".exit"), outFile = root / (name + ".stdout"),
                   errFile = root / (name + ".stderr");
    // Taken before looking for the exit file and held until the constructor ends, so two processes
    // cannot both find it absent and play.
    FileLock lock(root / (name + ".lock"));
    // The exit file is written last, by a rename, so its presence means the run is complete; a test
    // killed in the middle of the run leaves none, and the next one starts over.
    if (fs::exists(exitFile)) {
        result.exitCode = std::stoi(ReadFile(exitFile));
        result.output = ReadFile(outFile);
        result.errors = ReadFile(errFile);
        return;
    }
    // Clears what an interrupted run left, so its files cannot mix with the new ones.
    fs::remove_all(folder);
    fs::create_directories(folder);
    result = Run(launch(folder));
    WriteFile(outFile, result.output);
    WriteFile(errFile, result.errors);
    WriteFile(root / (name + ".exit.tmp"), std::to_string(result.exitCode));
    fs::rename(root / (name + ".exit.tmp"), exitFile);
}

// Only a private run's folder is removed here, through its owner; with a shared folder that
// pointer is null and the files stay for other processes.
SharedRun::~SharedRun() = default;

} // namespace e2e
