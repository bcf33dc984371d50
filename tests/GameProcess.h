#pragma once

#include "FrameRateLine.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The game a test plays and where: `binary` in `folder`, the ones this build
// made, unless the environment names others. COILRUN_GAME: the game's binary;
// COILRUN_GAME_FOLDER: the folder it starts in; COILRUN_GAME_RUNNER: a program
// that runs it, such as wine for the Windows build. The same tests then play
// the Windows game under Wine.
inline std::string fromEnvironment(const char* name, const std::string& otherwise = "") {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}
inline std::vector<std::string> gameCommand(const std::string& binary) {
    std::vector<std::string> command;
    if (const std::string runner = fromEnvironment("COILRUN_GAME_RUNNER"); !runner.empty())
        command.push_back(runner);
    command.push_back(fromEnvironment("COILRUN_GAME", binary));
    return command;
}
inline std::string gameFolder(const std::string& folder) {
    return fromEnvironment("COILRUN_GAME_FOLDER", folder);
}

// A frame-rate line, without its line end: the frames of about the last
// second, which the game prints with "%d". The rule is tests/frame-rate-line.ere,
// which the shell and JavaScript tests read too.
inline bool isFrameRateLine(std::string_view line) {
    static const std::regex rule(kFrameRateLineRule, std::regex::extended);
    return std::regex_match(line.begin(), line.end(), rule);
}

// The whole lines of `text`, each without its line end; a last line not yet
// ended is left out.
inline std::vector<std::string_view> wholeLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// Whether `out` is frame-rate lines and nothing else, the last one ended.
inline bool onlyFrameRates(std::string_view out) {
    if (!out.empty() && out.back() != '\n') return false;
    for (const std::string_view line : wholeLines(out))
        if (!isFrameRateLine(line)) return false;
    return true;
}

// The real game, started in a folder that holds data/, with its standard
// output and standard error collected through pipes.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& command, const std::string& workingDirectory) {
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        int outPipe[2], errPipe[2];
        if (command.empty() || pipe(outPipe) != 0) return;
        if (pipe(errPipe) != 0) {
            close(outPipe[0]);
            close(outPipe[1]);
            return;
        }
        pid = fork();
        if (pid == 0) {
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
            if (chdir(workingDirectory.c_str()) != 0) _exit(127);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        out.fd = outPipe[0];
        err.fd = errPipe[0];
        fcntl(out.fd, F_SETFL, O_NONBLOCK);
        fcntl(err.fd, F_SETFL, O_NONBLOCK);
    }
    ~GameProcess() {
        if (running()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const int fd : {out.fd, err.fd})
            if (fd >= 0) close(fd);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running() {
        if (pid <= 0 || exited) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited;
    }

    // Standard output so far, with the Windows C runtime's CR LF line ends
    // read as LF. Standard error is read along with it, so a chatty driver
    // can never fill its pipe and stall the game.
    const std::string& output() {
        err.drain();
        return out.drain();
    }
    // Standard error so far, the same way.
    const std::string& errorOutput() {
        out.drain();
        return err.drain();
    }

    // Waits until the process ends; its exit status, or -1 if it is still
    // running after `seconds`.
    int waitExit(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        output();
        return running() ? -1 : exitStatus;
    }

    // Waits until the game's window exists; false at once if the game has
    // exited. Polls rather than trusting one `xdotool search --sync`, which
    // can give up at once when another window comes or goes during its search.
    bool waitForWindow(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < end) {
            if (std::system("xdotool search --name '^Coilrun$' >/dev/null 2>&1") == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until standard output holds a whole line for which `accept` is
    // true; false after `seconds`.
    template <typename Accept> bool waitForLine(double seconds, Accept accept) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (const std::string_view line : wholeLines(output()))
                if (accept(line)) return true;
            if (!running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Frame-rate lines printed so far, each about a second of frames.
    int rateLines() {
        int lines = 0;
        for (const std::string_view line : wholeLines(output())) lines += isFrameRateLine(line);
        return lines;
    }

    // Waits until `lines` more frame-rate lines have been printed: the second
    // one proves that whole frames ran after the call. False after `seconds`
    // or when the game has exited.
    bool waitForRateLines(int lines, double seconds) {
        const int target = rateLines() + lines;
        waitUntil(seconds, [&] { return rateLines() >= target || !running(); });
        return rateLines() >= target;
    }

    // Holds `key` down (an xdotool key name, sent through XTEST) until `done`
    // is true or `seconds` have passed, then lets it go; returns `done`'s last
    // answer. The game reads the keyboard once a frame and acts on a press
    // once however long it is held, so holding until the effect shows works
    // at any frame rate, where a fixed hold can fall between two reads.
    template <typename Done> bool holdKeyUntil(const std::string& key, double seconds, Done done) {
        if (std::system(("xdotool keydown " + key).c_str()) != 0) return false;
        const bool seen = waitUntil(seconds, done);
        const bool released = std::system(("xdotool keyup " + key).c_str()) == 0;
        return seen && released;
    }

    // Holds Escape until the game exits; its exit status, or -1 if it is
    // still running after `seconds`.
    int quitWithEscape(double seconds) {
        holdKeyUntil("Escape", seconds, [&] { return !running(); });
        return waitExit(1);
    }

    // Polls `done` until it is true; false once `seconds` have passed.
    template <typename Done> static bool waitUntil(double seconds, Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    // One of the game's output streams: the read end of its pipe, and what
    // has arrived so far.
    struct Stream {
        int fd = -1;
        std::string text;

        const std::string& drain() {
            char chunk[4096];
            bool more = false;
            for (ssize_t n; fd >= 0 && (n = read(fd, chunk, sizeof chunk)) > 0; more = true)
                text.append(chunk, static_cast<std::size_t>(n));
            if (!more) return text;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') text[kept++] = text[i];
            text.resize(kept);
            return text;
        }
    };

    pid_t pid = -1;
    Stream out, err;
    bool exited = false;
    int exitStatus = -1;
};
