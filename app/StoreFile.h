#pragma once

// Where the player's store lives, and how it is read and replaced: the
// platform's part of app/Store.h.
//   Linux: $XDG_DATA_HOME/coilrun/store.txt, ~/.local/share when unset
//     (app/desktop/StoreFilePosix.cpp);
//   Windows: %APPDATA%\Coilrun\store.txt, found with the known-folder call
//     (app/desktop/StoreFileWindows.cpp);
//   a page: the site's local storage (app/web/StoreFileWeb.cpp).
// The folder is made by the first save, never before.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// No store the game writes comes near this size; a larger one is not ours,
// and is not read whole.
inline constexpr std::size_t kStoreMaxBytes = 64 * 1024;

// The store's place, as a player would look for it: for messages.
std::string storeLocation();

struct StoreRead {
    enum class State { Missing, Read, Failed };
    State state = State::Missing;
    std::string text; // Read: at most kStoreMaxBytes + 1 bytes of it
    std::string why;  // Failed: what the system said
};
StoreRead readStore();

// One save: takes the store's lock (two games running at once save one after
// the other), reads the store as it is then, and replaces it with what
// `update` makes of it, if anything. The new text goes to a new file in the
// same folder, is flushed to the disk, then renamed over the old one: a
// crash or a kill at any moment leaves the old store or the new one whole.
// Files a killed save left behind are removed first. Returns an empty string,
// or why the save failed.
std::string updateStore(const std::function<std::optional<std::string>(const StoreRead&)>& update);
