#include "app/StoreFile.h"

#include <emscripten.h>

#include <cstring>

namespace {

// The store's text from the site's local storage into `buffer` (its bytes
// in UTF-8, `size` at most with the closing zero); returns the bytes it
// needs, or -1 when there is none, or when the browser refuses storage (a
// private window, storage blocked for the site), which is no fault of the
// player's and nothing to warn about: the game plays on without a best.
EM_JS(int, loadStoreItem, (char* buffer, int size), {
    let text = null;
    try {
        text = localStorage.getItem('coilrun-store');
    } catch (e) {
        return -1;
    }
    if (text == null) return -1;
    if (size > 0) stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text) + 1;
});

// Whether the browser kept it. A page's script runs on one thread, and the
// read, the merge and this write follow each other in one task: another tab
// cannot save in between.
EM_JS(bool, saveStoreItem, (const char* text), {
    try {
        localStorage.setItem('coilrun-store', UTF8ToString(text));
        return true;
    } catch (e) {
        return false;
    }
});

} // namespace

std::string storeLocation() { return "this site's local storage"; }

StoreRead readStore() {
    StoreRead read;
    const int size = loadStoreItem(nullptr, 0);
    if (size < 0) return read;
    read.state = StoreRead::State::Read;
    std::string text(static_cast<std::size_t>(size), '\0');
    loadStoreItem(text.data(), size);
    text.resize(std::strlen(text.c_str())); // to the closing zero, wherever another tab's save left it
    read.text = std::move(text);
    return read;
}

// A browser that refuses storage (or is full) keeps nothing, and says
// nothing: there is nothing a player could do about it from the page.
std::string updateStore(const std::function<std::optional<std::string>(const StoreRead&)>& update) {
    if (const std::optional<std::string> text = update(readStore())) saveStoreItem(text->c_str());
    return {};
}
