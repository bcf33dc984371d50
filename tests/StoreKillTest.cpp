// Nothing the player kept is lost, shown by force: games killed with SIGKILL
// in the middle of saving, again and again, and games saving at the same
// time. Each save runs the game's own store code in a child process, which
// the test kills; the store is then read as the next run of the game would.
#include "app/Store.h"

#include "TempStoreHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Set in a child that is to die between writing its new file and renaming it
// over the store: the moment a save is most exposed.
volatile sig_atomic_t gKillAtRename = 0;

// The best the store holds, as the next game would read it; -1 when there is
// no store, -2 when it cannot be read.
int storedBest() {
    const StoreRead read = readStore();
    if (read.state == StoreRead::State::Missing) return -1;
    if (read.state == StoreRead::State::Failed) return -2;
    const ParsedStore parsed = parseStore(read.text);
    return parsed.verdict == ParsedStore::Verdict::Good ? parsed.values.best.value_or(0) : -2;
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process; its wait status.
template <typename Body> pid_t spawn(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}
int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// One game's save, as the game makes it at Game Over.
void saveBest(int score) {
    Store store;
    store.load();
    store.recordScore(score);
}

TEST(StoreUnderKills, KilledBetweenWritingAndRenamingLeavesTheOldStore) {
    TempStoreHome home;
    saveBest(100);
    constexpr int kKills = 50;
    for (int i = 1; i <= kKills; ++i) {
        const int before = storedBest();
        const pid_t pid = spawn([&] {
            gKillAtRename = 1;
            saveBest(before + 100);
        });
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << i << ": status " << status;
        // The old store, whole; beside it the killed save's new file.
        EXPECT_EQ(storedBest(), before) << "kill " << i;
        EXPECT_EQ(filesIn(home.folder()).size(), 2u) << "kill " << i;
        // The next save, not killed, clears it away.
        saveBest(before + 50);
        EXPECT_EQ(storedBest(), before + 50);
        EXPECT_EQ(filesIn(home.folder()), std::vector<std::string>{"store.txt"}) << "after kill " << i;
    }
}

TEST(StoreUnderKills, KilledAtRandomMomentsNeverLosesOrLowersTheBest) {
    TempStoreHome home;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pause(0, 4000); // microseconds before the kill
    constexpr int kKills = 300;
    int best = -1, leftovers = 0, missing = 0;
    for (int i = 0; i < kKills; ++i) {
        const int from = std::max(best, 0) + 1;
        const pid_t pid = spawn([&] {
            // Save after save, each a new best, until killed.
            Store store;
            store.load();
            for (int score = from;; ++score) store.recordScore(score);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(pid, SIGKILL);
        waitFor(pid);
        const int now = storedBest();
        if (now == -1) {
            ++missing; // killed before its first save finished: allowed only while there is no store
            ASSERT_EQ(best, -1) << "the store vanished at kill " << i;
            continue;
        }
        ASSERT_NE(now, -2) << "kill " << i << " left a store that cannot be read";
        ASSERT_GE(now, best) << "kill " << i << " lowered the best";
        best = now;
        leftovers += filesIn(home.folder()).size() > 1;
    }
    saveBest(best + 1);
    EXPECT_EQ(filesIn(home.folder()), std::vector<std::string>{"store.txt"});
    std::printf("%d kills at random moments: the store was whole every time, its best rising to %d; "
                "%d kills left a new file beside it, %d came before the first save\n",
                kKills, best, leftovers, missing);
    // The kills landed in the middle of saves, not only between them.
    EXPECT_GT(leftovers, 0);
}

// Two games that save at once, many times, with scores in no order: the
// store always ends with the largest, and is never lowered on the way.
TEST(StoreUnderRaces, TwoGamesSavingAtOnceKeepTheLarger) {
    TempStoreHome home;
    constexpr int kSaves = 300; // each
    std::vector<int> scores[2];
    std::mt19937 random(7);
    std::uniform_int_distribution<int> score(0, 50000);
    for (auto& list : scores)
        for (int i = 0; i < kSaves; ++i) list.push_back(score(random));
    pid_t games[2];
    for (int g = 0; g < 2; ++g)
        games[g] = spawn([&, g] {
            // A save as the game makes it, without skipping a score its own
            // run has beaten: the other game's saves are what it races.
            for (const int s : scores[g])
                updateStore([&](const StoreRead& now) -> std::optional<std::string> {
                    const auto merged = mergedStore(now, {.best = s, .muted = std::nullopt});
                    return merged ? std::optional(formatStore(*merged)) : std::nullopt;
                });
        });
    int seen = -1;
    for (int done = 0; done < 2;) {
        const int now = storedBest();
        ASSERT_NE(now, -2) << "a store that cannot be read, mid-race";
        ASSERT_GE(now, seen) << "the best was lowered mid-race";
        seen = now;
        done = 0;
        for (const pid_t pid : games) done += waitpid(pid, nullptr, WNOHANG) != 0;
    }
    int largest = 0;
    for (const auto& list : scores) largest = std::max(largest, *std::max_element(list.begin(), list.end()));
    EXPECT_EQ(storedBest(), largest);
    EXPECT_EQ(filesIn(home.folder()), std::vector<std::string>{"store.txt"});
}

} // namespace

// The store's rename, seen first by this program: a child marked to die
// there is killed with its new file written and flushed but not yet in place.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    if (gKillAtRename) raise(SIGKILL);
    using Rename = int (*)(int, const char*, int, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat"));
    return real(fromFolder, from, toFolder, to);
}
