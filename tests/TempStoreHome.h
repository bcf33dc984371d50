#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// Points the player's store at a fresh folder ($XDG_DATA_HOME) for as long as
// it lives, so that no test reads or writes the real player's best.
class TempStoreHome {
public:
    TempStoreHome() {
        char pattern[] = "/tmp/coilrun-home-XXXXXX";
        root = mkdtemp(pattern);
        if (const char* was = std::getenv("XDG_DATA_HOME")) previous = was;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~TempStoreHome() {
        if (previous)
            setenv("XDG_DATA_HOME", previous->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::permissions(folder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    TempStoreHome(const TempStoreHome&) = delete;
    TempStoreHome& operator=(const TempStoreHome&) = delete;

    std::filesystem::path folder() const { return root / "coilrun"; }
    std::filesystem::path file() const { return folder() / "store.txt"; }

    // The store's text, or none when there is no such file.
    std::optional<std::string> text() const {
        std::ifstream in(file(), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& text) const {
        std::filesystem::create_directories(folder());
        std::ofstream(file(), std::ios::binary) << text;
    }

private:
    std::filesystem::path root;
    std::optional<std::string> previous;
};
