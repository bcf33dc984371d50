#!/bin/bash
# The Windows game heard: SDL's disk driver records what it plays, as the
# Linux game's test hears it; with Wine's own driver and no device behind it,
# the game plays on silently and says so once.
source "$(dirname "$0")/harness.sh"
needs_build "$zip" "$build/windows_probe_points.exe"
needs_tools unzip
needs_linux tests/sound_play_tests
wine_session
unzip_game
use_first_food

# Muted, the game reads its mute from the store it keeps in the prefix.
play "the Windows game heard through SDL's disk driver: the first move, the crash on the left, a new game; \
muted, silence" sound_play_tests \
    "HeardGame.FirstMoveThenTheCrashAtTheLeftThenANewGame HeardGame.MutedRecordsSilence" \
    COILRUN_STORE_FILE="$roaming/Coilrun/store.txt"
rm -rf "$roaming/Coilrun"
play "no sound device (Wine's own driver): the game plays a whole game, exits 0, says so once" \
    sound_play_tests "NoSound.TheGamePlaysOnAndSaysSoOnce"

summary
