// Game pads, frame by frame: which of the game's keys the pads hold. The
// frame loop's fresh-press rule, tested with the keys, does the rest.
#include "app/PadInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Slots = std::vector<std::optional<PadReading>>;

// The keys held, as letters: U R D L, S for Space and P; "" for none. Then
// "-" in the frame the last pad went.
std::string heldKeys(const PadInput& pads) {
    std::string s;
    for (const auto& [key, letter] :
         {std::pair{kKeyUp, 'U'}, std::pair{kKeyRight, 'R'}, std::pair{kKeyDown, 'D'},
          std::pair{kKeyLeft, 'L'}, std::pair{kKeySpace, 'S'}, std::pair{kKeyP, 'P'}})
        if (pads.holds(key)) s += letter;
    if (pads.lastPadRemoved()) s += '-';
    return s;
}

PadReading stick(float x, float y) { return {.stickX = x, .stickY = y}; }
PadReading dpad(bool up, bool right, bool down, bool left) {
    return {.up = up, .right = right, .down = down, .left = left};
}

struct PadCase {
    const char* name;
    std::vector<Slots> frames;
    std::vector<std::string> held; // after each frame
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class PadInputTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadInputTest, HoldsTheKeysFrameByFrame) {
    const PadCase& c = GetParam();
    ASSERT_EQ(c.frames.size(), c.held.size());
    PadInput pads;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        pads.update(c.frames[f]);
        EXPECT_EQ(heldKeys(pads), c.held[f]) << "frame " << f;
    }
}

const PadReading kNothing{};

INSTANTIATE_TEST_SUITE_P(
    Pads, PadInputTest,
    testing::Values(
        PadCase{"NoPadHoldsNothing", {{}, {std::nullopt, std::nullopt}}, {"", ""}},
        PadCase{"DpadPressedAndReleased",
                {{dpad(false, false, false, true)},
                 {dpad(false, false, false, true)},
                 {kNothing},
                 {dpad(true, false, false, false)}},
                {"L", "L", "", "U"}},
        PadCase{"DpadTwoDirectionsHoldBoth", {{dpad(true, true, false, false)}}, {"UR"}},
        // Start is Space and P: it pauses and resumes a game under way, and
        // starts a new one after a game over; the frame loop tells which.
        PadCase{"AHoldsSpaceStartSpaceAndP",
                {{PadReading{.a = true}}, {kNothing}, {PadReading{.start = true}}},
                {"S", "", "SP"}},
        // The stick: held past 0.5, let go below 0.3, nothing in between changes.
        PadCase{"StickRestingNeverSteers",
                {{stick(0.2f, -0.25f)}, {stick(-0.29f, 0.1f)}, {stick(0.49f, 0.0f)}},
                {"", "", ""}},
        PadCase{"StickThresholdAndHysteresis",
                {{stick(0.5f, 0)},
                 {stick(0.45f, 0)},
                 {stick(0.31f, 0)},
                 {stick(0.29f, 0)},
                 {stick(0.45f, 0)},
                 {stick(0.55f, 0)}},
                {"R", "R", "R", "", "", "R"}},
        PadCase{"StickNearTheThresholdDoesNotChatter",
                {{stick(-0.52f, 0)}, {stick(-0.48f, 0)}, {stick(-0.51f, 0)}, {stick(-0.47f, 0)}},
                {"L", "L", "L", "L"}},
        PadCase{"StickUpAndDownAreYUpwardsNegative", {{stick(0, -0.9f)}, {stick(0, 0.9f)}}, {"U", "D"}},
        // A diagonal takes its larger axis, and keeps it while pushed firmly.
        PadCase{"DiagonalTakesTheLargerAxis",
                {{stick(-0.6f, -0.7f)}, {kNothing}, {stick(-0.7f, -0.6f)}},
                {"U", "", "L"}},
        PadCase{"DiagonalDoesNotFlipWhileHeldFirmly",
                {{stick(-0.7f, 0)}, {stick(-0.6f, -0.65f)}, {stick(-0.65f, -0.6f)}, {stick(-0.2f, -0.8f)}},
                {"L", "L", "L", "U"}},
        PadCase{
            "StickAndDpadTogether", {{PadReading{.left = true, .stickX = 0.0f, .stickY = -0.9f}}}, {"UL"}},
        // Several pads: each holds its own, the game sees them all.
        PadCase{"TwoPads",
                {{dpad(false, false, false, true), stick(0.9f, 0)}, {kNothing, PadReading{.a = true}}},
                {"RL", "S"}},
        PadCase{"SecondSlotAlone", {{std::nullopt, dpad(true, false, false, false)}}, {"U"}},
        // Removed mid-press: nothing stays held, and its stick starts afresh
        // when a pad comes back in its slot.
        PadCase{"RemovedMidPress",
                {{dpad(false, false, false, true)}, {std::nullopt}, {stick(0.4f, 0)}},
                {"L", "-", ""}},
        PadCase{"StickRemovedMidPush", {{stick(0.9f, 0)}, {std::nullopt}, {stick(0.4f, 0)}}, {"R", "-", ""}},
        // The player's last pad gone: said in that frame alone. One of two
        // gone is not the player gone.
        PadCase{"LastPadUnplugged", {{kNothing}, {std::nullopt}, {std::nullopt}}, {"", "-", ""}},
        PadCase{"OneOfTwoUnplugged", {{kNothing, kNothing}, {std::nullopt, kNothing}}, {"", ""}},
        PadCase{"BothUnpluggedOneByOne",
                {{kNothing, kNothing}, {kNothing, std::nullopt}, {std::nullopt, std::nullopt}},
                {"", "", "-"}},
        PadCase{"NeverAPad", {{}, {}}, {"", ""}}),
    [](const testing::TestParamInfo<PadCase>& info) { return info.param.name; });

} // namespace
