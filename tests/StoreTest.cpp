// The player's store as the game reads and writes it, in a private
// $XDG_DATA_HOME: each kind of file a player's disk may hold, what the game
// then plays with, what it says, and what the file is after a new best.
#include "app/Store.h"

#include "OutputCapture.h"
#include "TempStoreHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

const std::string kHeader = "coilrun-store 1\n";

struct StoreCase {
    const char* name;
    std::optional<std::string> file;  // the store's text before the run; none: no store
    int best;                         // what the game plays with
    const char* said;                 // part of the one line on standard error; "" for none
    std::optional<std::string> after; // the file after a game scored 500; none: left as it was
};

class StoreFiles : public testing::TestWithParam<StoreCase> {
protected:
    TempStoreHome home;
};

TEST_P(StoreFiles, GiveTheBestAndAreReplacedOnlyWhenSafe) {
    const StoreCase& c = GetParam();
    if (c.file) home.write(*c.file);
    Store store;
    OutputCapture err(stderr);
    store.load();
    const std::string said = err.text();
    EXPECT_EQ(store.best(), c.best);
    if (*c.said) {
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(home.file().string()), std::string::npos) << "names the file: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
        EXPECT_EQ(said, "");
    }

    const BestScore shown = store.recordScore(500);
    EXPECT_EQ(shown.points, std::max(500, c.best));
    EXPECT_EQ(shown.isNew, 500 > c.best);
    EXPECT_EQ(home.text(), c.after ? c.after : c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreFiles,
    testing::Values(
        StoreCase{"NoStore", std::nullopt, 0, "", kHeader + "best 500\n"},
        StoreCase{"Lower", kHeader + "best 300\n", 300, "", kHeader + "best 500\n"},
        StoreCase{"Higher", kHeader + "best 900\n", 900, "", std::nullopt},
        StoreCase{"NoBestYet", kHeader, 0, "", kHeader + "best 500\n"},
        StoreCase{"SavedByAWindowsEditor", "coilrun-store 1\r\nbest 300\r\n", 300, "",
                  kHeader + "best 500\n"},
        StoreCase{"Muted", kHeader + "best 300\nmuted 1\n", 300, "", kHeader + "best 500\nmuted 1\n"},
        StoreCase{"MuteNeitherZeroNorOne", kHeader + "best 300\nmuted yes\n", 0, "neither 0 nor 1",
                  kHeader + "best 500\n"},
        StoreCase{"KeysOfALaterRelease", kHeader + "best 300\nvolume 7\n", 300, "",
                  kHeader + "best 500\nvolume 7\n"},
        StoreCase{"Garbage", "\x89PNG\r\n\x1a\n\x01\x02", 0, "its first line is", kHeader + "best 500\n"},
        StoreCase{"Empty", "", 0, "it is empty", kHeader + "best 500\n"},
        StoreCase{"CutShort", kHeader + "best 30", 0, "cut short", kHeader + "best 500\n"},
        StoreCase{"Negative", kHeader + "best -300\n", 0, "not a whole number from 0",
                  kHeader + "best 500\n"},
        StoreCase{"OutOfRange", kHeader + "best 99999999999\n", 0, "not a whole number from 0",
                  kHeader + "best 500\n"},
        StoreCase{"NotANumber", kHeader + "best 3e2\n", 0, "not a whole number from 0",
                  kHeader + "best 500\n"},
        StoreCase{"BestTwice", kHeader + "best 300\nbest 900\n", 0, "twice", kHeader + "best 500\n"},
        StoreCase{"NoValue", kHeader + "best\n", 0, "not \"key value\"", kHeader + "best 500\n"},
        StoreCase{"Huge", kHeader + "best 300\n" + std::string(1 << 20, '#') + "\n", 0, "larger than",
                  kHeader + "best 500\n"},
        // A newer game's store is never written over: its player gets it
        // back whole when they return to that version.
        StoreCase{"NewerVersion", "coilrun-store 2\nbest 300\n", 0, "newer Coilrun", std::nullopt}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// Where the file or its folder should be, something else is: the game plays
// with no best, says so once when it starts and once when it cannot save,
// and leaves what is there.
TEST(StoreInTheWay, AFolderWhereTheFileShouldBe) {
    TempStoreHome home;
    std::filesystem::create_directories(home.file());
    Store store;
    OutputCapture err(stderr);
    store.load();
    EXPECT_EQ(store.recordScore(500).points, 500); // shown, though not kept
    EXPECT_EQ(store.recordScore(600).points, 600);
    const std::string said = err.text();
    EXPECT_NE(said.find("it is a folder"), std::string::npos) << said;
    EXPECT_NE(said.find("cannot save in " + home.file().string()), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(std::filesystem::is_directory(home.file()));
}

TEST(StoreInTheWay, AFileWhereTheFolderShouldBe) {
    TempStoreHome home;
    std::ofstream(home.folder()) << "not a folder";
    Store store;
    OutputCapture err(stderr);
    store.load();
    const BestScore shown = store.recordScore(500);
    EXPECT_EQ(shown.points, 500);
    EXPECT_TRUE(shown.isNew);
    const std::string said = err.text();
    EXPECT_NE(said.find("cannot read " + home.file().string()), std::string::npos) << said;
    EXPECT_NE(said.find("cannot save in"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(std::filesystem::is_regular_file(home.folder()));
}

// The folder is made when something is first saved, with its parents: a new
// user's home has no ~/.local/share yet.
TEST(StoreFolder, MadeByTheFirstSaveWithItsParents) {
    TempStoreHome home;
    const std::string deeper = home.folder().parent_path().string() + "/zoë/.local/share";
    setenv("XDG_DATA_HOME", deeper.c_str(), 1);
    Store store;
    store.load();
    EXPECT_FALSE(std::filesystem::exists(deeper));
    store.recordScore(0);
    EXPECT_FALSE(std::filesystem::exists(deeper));
    store.recordScore(100);
    EXPECT_TRUE(std::filesystem::is_regular_file(deeper + "/coilrun/store.txt"));
    Store again;
    again.load();
    EXPECT_EQ(again.best(), 100);
}

// M: the mute is kept at once, beside the best, which it never touches; the
// next run starts muted.
TEST(StoreMute, KeptAtOnceAndReadByTheNextRun) {
    TempStoreHome home;
    Store first;
    first.load();
    EXPECT_FALSE(first.muted());
    first.recordScore(300);
    Store other; // another game, which scores more meanwhile
    other.load();
    other.recordScore(800);
    first.setMuted(true);
    EXPECT_EQ(home.text(), kHeader + "best 800\nmuted 1\n");
    Store next;
    next.load();
    EXPECT_TRUE(next.muted());
    next.setMuted(false);
    EXPECT_EQ(home.text(), kHeader + "best 800\nmuted 0\n");
}

// The best shown at Game Over: "New best" only for a game that beat what
// was stored, and the larger of the two when another game saved meanwhile.
TEST(StoreBest, AnotherGamesHigherSaveIsShownNotOurs) {
    TempStoreHome home;
    Store ours;
    ours.load();
    Store theirs;
    theirs.load();
    EXPECT_TRUE(theirs.recordScore(700).isNew);
    const BestScore shown = ours.recordScore(400);
    EXPECT_EQ(shown.points, 700);
    EXPECT_FALSE(shown.isNew);
    EXPECT_EQ(home.text(), kHeader + "best 700\n");
}

} // namespace
