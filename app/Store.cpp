#include "app/Store.h"

#include "game/World.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// More than any game can score: a food in every cell of the board.
constexpr int kMostPoints = World::cellCount * World::kPointsPerFood;

// A whole number written with digits alone, as formatStore writes it.
std::optional<int> wholeNumber(std::string_view text, int most) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > most) return std::nullopt;
    return value;
}

ParsedStore bad(std::string why) {
    ParsedStore parsed;
    parsed.verdict = ParsedStore::Verdict::Bad;
    parsed.why = std::move(why);
    return parsed;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

} // namespace

ParsedStore parseStore(std::string_view text) {
    if (text.size() > kStoreMaxBytes) return bad("it is larger than any store Coilrun writes");
    if (text.empty()) return bad("it is empty");

    ParsedStore parsed;
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A store saved again by a Windows editor.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (lineNumber == 1) {
            const std::optional<int> version = wholeNumber(value, 999999);
            if (key != kStoreFormat || !version || *version < 1)
                return bad("its first line is " + quoted(line) + ", not \"" + std::string(kStoreFormat) +
                           " " + std::to_string(kStoreVersion) + "\"");
            if (*version > kStoreVersion) {
                parsed.verdict = ParsedStore::Verdict::Newer;
                parsed.why = "a newer Coilrun wrote it (format " + std::to_string(*version) +
                             "; this one reads " + std::to_string(kStoreVersion) + ")";
                return parsed;
            }
            // Every line the game writes ends; a last line without its end
            // was cut short, whatever it seems to say.
            if (text.back() != '\n') return bad("it ends in the middle of a line, as if cut short");
            continue;
        }
        if (space == std::string_view::npos || key.empty() || value.empty())
            return bad("line " + std::to_string(lineNumber) + " is " + quoted(line) + ", not \"key value\"");
        if (key == "best") {
            const std::optional<int> best = wholeNumber(value, kMostPoints);
            if (!best)
                return bad("its best score " + quoted(value) + " is not a whole number from 0 to " +
                           std::to_string(kMostPoints));
            if (parsed.values.best) return bad("it names its best score twice");
            parsed.values.best = best;
        } else if (key == "muted") {
            if (value != "0" && value != "1") return bad("its mute " + quoted(value) + " is neither 0 nor 1");
            if (parsed.values.muted) return bad("it names its mute twice");
            parsed.values.muted = value == "1";
        } else {
            parsed.values.otherLines.emplace_back(line);
        }
    }
    return parsed;
}

std::string formatStore(const StoreValues& values) {
    std::string text = std::string(kStoreFormat) + " " + std::to_string(kStoreVersion) + "\n";
    if (values.best) text += "best " + std::to_string(*values.best) + "\n";
    if (values.muted) text += std::string("muted ") + (*values.muted ? "1" : "0") + "\n";
    for (const std::string& line : values.otherLines) text += line + "\n";
    return text;
}

std::optional<std::string> mergedStore(const StoreRead& now, const StoreChange& change) {
    StoreValues values;
    if (now.state == StoreRead::State::Failed) return std::nullopt;
    if (now.state == StoreRead::State::Read) {
        const ParsedStore parsed = parseStore(now.text);
        if (parsed.verdict == ParsedStore::Verdict::Newer) return std::nullopt;
        if (parsed.verdict == ParsedStore::Verdict::Good) values = parsed.values;
    }
    if (change.best) values.best = std::max(values.best.value_or(0), *change.best);
    if (change.muted) values.muted = change.muted;
    return formatStore(values);
}

void Store::load() {
    const StoreRead read = readStore();
    if (read.state == StoreRead::State::Missing) return;
    if (read.state == StoreRead::State::Failed) {
        std::fprintf(stderr, "Coilrun: cannot read %s (%s); playing without the best score it keeps\n",
                     storeLocation().c_str(), read.why.c_str());
        return;
    }
    const ParsedStore parsed = parseStore(read.text);
    switch (parsed.verdict) {
    case ParsedStore::Verdict::Good:
        knownBest = parsed.values.best.value_or(0);
        knownMuted = parsed.values.muted.value_or(false);
        break;
    case ParsedStore::Verdict::Bad:
        std::fprintf(stderr,
                     "Coilrun: %s cannot be read (%s); playing without the best score it keeps, and "
                     "the next save replaces it\n",
                     storeLocation().c_str(), parsed.why.c_str());
        break;
    case ParsedStore::Verdict::Newer:
        leftAlone = true;
        std::fprintf(stderr, "Coilrun: %s is left as it is: %s; playing without the best score it keeps\n",
                     storeLocation().c_str(), parsed.why.c_str());
        break;
    }
}

BestScore Store::recordScore(int score) {
    if (score <= knownBest) return {knownBest, false};
    const int before = knownBest;
    knownBest = score;
    if (leftAlone) return {knownBest, true};
    // Another game running at once may have stored a higher one meanwhile:
    // the save keeps the larger, and that is the best to show.
    if (const std::optional<int> stored = save({.best = score, .muted = std::nullopt}))
        knownBest = std::max(score, *stored);
    return {knownBest, score > before && score == knownBest};
}

void Store::setMuted(bool muted) {
    if (muted == knownMuted) return;
    knownMuted = muted;
    if (!leftAlone) save({.best = std::nullopt, .muted = muted});
}

std::optional<int> Store::save(const StoreChange& change) {
    std::string refused;
    std::optional<int> saved;
    std::string why = updateStore([&](const StoreRead& now) {
        std::optional<std::string> text = mergedStore(now, change);
        if (!text) {
            refused = now.state == StoreRead::State::Failed ? "cannot read it: " + now.why
                                                            : parseStore(now.text).why;
            return text;
        }
        saved = parseStore(*text).values.best;
        return text;
    });
    if (why.empty()) why = refused;
    if (why.empty()) return saved;
    if (!saidSaveFailure)
        std::fprintf(stderr, "Coilrun: cannot save in %s (%s); playing on without saving\n",
                     storeLocation().c_str(), why.c_str());
    saidSaveFailure = true;
    return std::nullopt;
}
