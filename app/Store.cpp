/*
 * Reads, writes and merges the player's store text, and keeps one run's best score and mute.
 * parseStore walks the text line by line: the format line first, then each "key value" line, with
 * unknown keys kept aside. formatStore writes the same lines back, and mergedStore lays one change
 * over the store as it is when a save runs. Store::load parses once at start. recordScore and
 * setMuted update the known values, then call save, which runs mergedStore inside updateStore, so
 * each write starts from what is stored at that moment. Once a newer version's store is seen,
 * leftAlone stops every later write.
 */
#include "app/Store.h"

#include "game/World.h"

#include <algorithm>
#include <cstdio>

namespace {

// More than any game can score: a food in every cell of the board.
constexpr int kMostPoints = World::cellCount * World::kPointsPerFood;

// A whole number written with digits alone, as formatStore writes it; -1 for
// anything else or more than `most`.
int wholeNumber(std::string_view text, int most) {
    // Nine digits at most keep the value within int: 999999999 is the largest. An empty text is
    // refused here too.
    if (text.empty() || text.size() > 9) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        // Leading zeros are accepted, so "042" gives 42.
        value = value * 10 + (c - '0');
    }
    return value <= most ? value : -1;
}

// What is wrong, in words for standard error; `%q` in `format` stands for
// `text`, quoted, cut short, and with its control characters shown as '?'.
ParsedStore bad(const char* format, std::string_view text = {}, int number = 0) {
    char shown[48];
    // Forty characters plus the terminator fit in `shown`; longer text is cut and "..." is passed
    // after it.
    const std::size_t length = std::min<std::size_t>(text.size(), 40);
    for (std::size_t i = 0; i < length; ++i)
        shown[i] = static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f ? '?' : text[i];
    shown[length] = '\0';
    char why[160];
    // Every format gets the same three arguments in this order: the shown text, the ellipsis or
    // nothing, then `number`. A format must use them in that order, and one that uses fewer
    // ignores the rest.
    std::snprintf(why, sizeof why, format, shown, text.size() > length ? "..." : "", number);
    ParsedStore parsed;
    parsed.verdict = ParsedStore::Verdict::Bad;
    parsed.why = why;
    return parsed;
}

} // namespace

ParsedStore parseStore(std::string_view text) {
    // readStore hands over at most kStoreMaxBytes + 1 bytes, so a larger file is caught by this
    // check without being read whole.
    if (text.size() > kStoreMaxBytes) return bad("it is larger than any store Coilrun writes");
    if (text.empty()) return bad("it is empty");

    ParsedStore parsed;
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        // When there is no further newline, find gives npos and the line runs to the end. A text
        // ending in '\n' gives no empty last line: for "a\n", end is 1 and start becomes 2, which
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A store saved again by a Windows editor.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        // The value is everything after the first space, so "best 1 2" gives "1 2", which
        // wholeNumber refuses.
        const std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (lineNumber == 1) {
            // wholeNumber's -1 for a non-number also fails the `version < 1` test.
            const int version = wholeNumber(value, 999999);
            if (key != kStoreFormat || version < 1)
                return bad("its first line is \"%s%s\", not \"coilrun-store %d\"", line, kStoreVersion);
            // Checked before the cut-short test, so a newer store is never judged Bad, and never
            // replaced as a Bad one would be.
            if (version > kStoreVersion) {
                char why[96];
                std::snprintf(why, sizeof why, "a newer Coilrun wrote it (format %d; this one reads %d)",
                              version, kStoreVersion);
                parsed.verdict = ParsedStore::Verdict::Newer;
                parsed.why = why;
                return parsed;
            }
            // Every line the game writes ends; a last line without its end
            // was cut short, whatever it seems to say.
            if (text.back() != '\n') return bad("it ends in the middle of a line, as if cut short");
            continue;
        }
        // A blank line has no space and makes the whole store Bad.
        if (space == std::string_view::npos || key.empty() || value.empty())
            return bad("a line is \"%s%s\", not \"key value\" (line %d)", line, lineNumber);
        if (key == "best") {
            const int best = wholeNumber(value, kMostPoints);
            if (best < 0)
                return bad("its best score \"%s%s\" is not a whole number from 0 to %d", value, kMostPoints);
            if (parsed.values.best) return bad("it names its best score twice");
            parsed.values.best = best;
        } else if (key == "muted") {
            if (value != "0" && value != "1") return bad("its mute \"%s%s\" is neither 0 nor 1", value);
            if (parsed.values.muted) return bad("it names its mute twice");
            parsed.values.muted = value == "1";
        } else {
            // Unknown keys are kept with their line end; formatStore writes them back after best
            // and muted.
            parsed.values.otherLines.append(line).push_back('\n');
        }
    }
    return parsed;
}

std::string formatStore(const StoreValues& values) {
    char line[32];
    std::snprintf(line, sizeof line, "coilrun-store %d\n", kStoreVersion);
    std::string text = line;
    if (values.best) {
        std::snprintf(line, sizeof line, "best %d\n", *values.best);
        text += line;
    }
    if (values.muted) text += std::string("muted ") + (*values.muted ? "1" : "0") + "\n";
    text += values.otherLines;
    return text;
}

std::optional<StoreValues> mergedStore(const StoreRead& now, const StoreChange& change) {
    StoreValues values;
    // Missing and Bad both start from empty values, so the change alone is written over them.
    if (now.state == StoreRead::State::Failed) return std::nullopt;
    if (now.state == StoreRead::State::Read) {
        const ParsedStore parsed = parseStore(now.text);
        if (parsed.verdict == ParsedStore::Verdict::Newer) return std::nullopt;
        if (parsed.verdict == ParsedStore::Verdict::Good) values = parsed.values;
    }
    // A stored 900 with a change of 700 keeps 900. With no stored best, the change's best is kept
    // as it is.
    if (change.best) values.best = std::max(values.best.value_or(0), *change.best);
    if (change.muted) values.muted = change.muted;
    return values;
}

void Store::load() {
    const StoreRead read = readStore();
    // A missing store leaves the best at 0 and the mute off.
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
    // A score at or below the known best saves nothing, so a first game that ends on 0 writes no
    // file.
    if (score <= knownBest) return {knownBest, false};
    const int before = knownBest;
    knownBest = score;
    if (leftAlone) return {knownBest, true};
    // Another game running at once may have stored a higher one meanwhile:
    // the save keeps the larger, and that is the best to show.
    if (const std::optional<int> stored = save({.best = score, .muted = std::nullopt}))
        knownBest = std::max(score, *stored);
    // Here `score > before` always holds, so isNew depends only on whether the score is still the
    // best.
    return {knownBest, score > before && score == knownBest};
}

void Store::setMuted(bool muted) {
    if (muted == knownMuted) return;
    knownMuted = muted;
    // The mute changes for this run even when the store is left alone.
    if (!leftAlone) save({.best = std::nullopt, .muted = muted});
}

std::optional<int> Store::save(const StoreChange& change) {
    std::string refused;
    std::optional<int> saved;
    std::string why = updateStore([&](const StoreRead& now) -> std::optional<std::string> {
        const std::optional<StoreValues> merged = mergedStore(now, change);
        // Returning none leaves the store as it is; `refused` keeps the reason so save can report
        // it.
        if (!merged) {
            refused = now.state == StoreRead::State::Failed ? "cannot read it: " + now.why
                                                            : parseStore(now.text).why;
            return std::nullopt;
        }
        saved = merged->best;
        return formatStore(*merged);
    });
    // updateStore's own reason comes first; a refusal by mergedStore is reported only when there
    // is none.
    if (why.empty()) why = refused;
    // Success can still give none: a mute-only save onto a store with no best.
    if (why.empty()) return saved;
    // Said once per run; later failures stay quiet.
    if (!saidSaveFailure)
        std::fprintf(stderr, "Coilrun: cannot save in %s (%s); playing on without saving\n",
                     storeLocation().c_str(), why.c_str());
    saidSaveFailure = true;
    return std::nullopt;
}
