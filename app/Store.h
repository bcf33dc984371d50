#pragma once

// What the game keeps for its player between runs: one small text file (in
// a page, one local-storage item), a first line naming the format and its
// version, then one "key value" line each:
//
//     coilrun-store 1
//     best 1200
//     muted 1
//
// Where it lives and how it is written safely is the platform's
// (app/StoreFile.h); what it says, how it is read and how two saves merge is
// here, the same on every platform. Nothing the player kept is ever lowered
// or lost: a save merges with what is stored at that moment, a store it
// cannot read is never taken for an empty one, and a newer version's store
// is never written over.
#include "app/StoreFile.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kStoreFormat = "coilrun-store";
inline constexpr int kStoreVersion = 1;

// A store's contents, as far as this version knows them.
struct StoreValues {
    std::optional<int> best;   // points; none before the first game worth keeping
    std::optional<bool> muted; // none until the player first mutes
    std::string otherLines; // keys a later release of this version added, kept as they were, each line ended
};

// A store's text, judged.
struct ParsedStore {
    enum class Verdict { Good, Bad, Newer };
    Verdict verdict = Verdict::Good;
    StoreValues values;
    std::string why; // for Bad and Newer: what is wrong, in words for standard error
};
ParsedStore parseStore(std::string_view text);
std::string formatStore(const StoreValues& values);

// What one save asks for. The best only ever rises: the store keeps the
// larger of the two. The mute is what the player last chose.
struct StoreChange {
    std::optional<int> best;
    std::optional<bool> muted;
};
// What a save writes over the store as it is now, or none when it must be
// left alone: a newer version's store, or one the platform could not read
// (which may be perfectly good). A store read but not understood gives way to
// a fresh one: what it held could not be used by any version.
std::optional<StoreValues> mergedStore(const StoreRead& now, const StoreChange& change);

// The best score as the Game Over screen shows it.
struct BestScore {
    int points = 0;
    bool isNew = false; // this game beat the best stored before it
};

// The player's store for one run: read once at start, saved when something
// worth keeping changes, never in between. Failures are said once each on
// standard error; the game plays on.
class Store {
public:
    // Reads the store. One that cannot be read counts as no best.
    void load();

    int best() const { return knownBest; }
    bool muted() const { return knownMuted; }
    // M: kept at once, for the next run.
    void setMuted(bool muted);
    // A game ended on `score`: saves it if it beats the best, and says what
    // the Game Over screen shows. A first game that scores 0 saves nothing.
    BestScore recordScore(int score);

private:
    // The best the store holds after the save, or none when it failed.
    std::optional<int> save(const StoreChange& change);

    int knownBest = 0;
    bool knownMuted = false;
    bool leftAlone = false; // a newer version's store: never written
    bool saidSaveFailure = false;
};
