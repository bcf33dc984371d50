#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

// Collects everything written to standard output (or error), at the
// descriptor level, so output from printf and fputs alike is caught.
class OutputCapture {
public:
    explicit OutputCapture(std::FILE* stream = stdout) : stream(stream), fd(fileno(stream)) {
        std::fflush(stream);
        file = std::tmpfile();
        saved = dup(fd);
        dup2(fileno(file), fd);
    }
    ~OutputCapture() {
        if (saved >= 0) text();
        std::fclose(file);
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Stops capturing and returns what was written.
    std::string text() {
        if (saved >= 0) {
            std::fflush(stream);
            dup2(saved, fd);
            close(saved);
            saved = -1;
        }
        std::string out;
        std::rewind(file);
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) out.append(chunk, n);
        return out;
    }

private:
    std::FILE* stream = nullptr;
    int fd = -1;
    std::FILE* file = nullptr;
    int saved = -1;
};
