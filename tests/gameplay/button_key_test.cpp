// Key bindings of a part's pads: numbering, settings keys, rebinding through the labels.
#include "gameplay/button_key.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/clock_and_input.h"
#include "data/user_data.h"
#include "gameplay/ball_director.h"
#include "gameplay/sound_button.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "support/part_screen.h"
#include "support/temp_dir.h"

namespace {

using testsupport::LevelFixture;

// Placements out of x order; by x then y they are numbered 1 to 8 as kNumber says.
const int kX[8] = {500, 100, 300, 100, 700, 200, 900, 800};
const int kY[8] = {300, 400, 300, 300, 300, 300, 300, 300};
// Two pads share x 100, so y decides: index 3 at y 300 gets number 1 and index 1 at y 400 gets
// number 2. Index 5 at x 200 follows as 3.
const int kNumber[8] = {5, 2, 4, 1, 6, 3, 8, 7};

struct KeyBindingTest : ::testing::Test {
    testsupport::TempDocuments docs;
    std::unique_ptr<testsupport::GameHarness> harness;
    testsupport::PartScreen* screen = nullptr;
    // Indexed by pad number from 1 to 8; slot 0 stays unused.
    SoundButton* byNumber[9] = {};

    void SetUp() override { start(12); }
    // Can be called again within a test. The level becomes part of each settings key, so a level
    // not used before starts with default bindings.
    void start(int level) {
        LevelFixture f = testsupport::timingFixture();
        f.scene.placements.clear();
        for (int i = 0; i < 8; ++i) f.scene.placements.push_back(testsupport::placementAt(kX[i], kY[i]));
        f.install();
        // The table holds plain pointers to labels that live inside pads, so entries left by an
        // earlier screen are cleared before the new one runs.
        std::fill(std::begin(g_keyBindingOwners), std::end(g_keyBindingOwners), nullptr);
        g_keyCaptureActive = 0;
        harness = std::make_unique<testsupport::GameHarness>();
        screen = new testsupport::PartScreen(f, {0, 0, level, 1000});
        harness->runScreen(screen);
        // The director keeps its pads in placement order, not in number order, hence this lookup.
        for (SoundButton* p : screen->director_.pads_) byNumber[p->padNumber_] = p;
        harness->tick(1);
    }
    // Keys pressed together in one tick.
    void tap(std::initializer_list<int> keys) {
        for (int k : keys) harness->key(k, true);
        harness->frame(0);
        harness->tick(1);
        // Releases the keys and runs another frame, so that they do not count as held in the next
        // tap.
        for (int k : keys) harness->key(k, false);
        harness->frame(0);
    }
    // Keys as the frame loop leaves them for one tick (Escape would also pause the screen).
    void press(std::initializer_list<int> keys) {
        for (int k : keys) g_keyPressed[k] = 1;
        harness->tick(1);
    }
    // Reads the saved setting and not the label, so tests see what would persist.
    int stored(int n) { return g_userData->getInt(byNumber[n]->keyName_.c_str()); }
    ButtonKey& label(int n) { return byNumber[n]->keyLabel_; }
};

TEST_F(KeyBindingTest, PadsAreNumberedByXThenYWithDigitDefaults) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(screen->director_.pads_[i]->padNumber_, kNumber[i]) << i;
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(byNumber[n]->keyName_, "player_one_pad_" + std::to_string(n) + "_12");
        EXPECT_EQ(stored(n), '0' + n);
        EXPECT_EQ(g_keyBindingOwners['0' + n], &label(n));
        EXPECT_EQ(label(n).labelString(), std::string(1, static_cast<char>('0' + n)));
    }
    // Only numbers 1 to 7 get the long name; pad 8 is saved under the level suffix alone, yet
    // still defaults to its digit.
    EXPECT_EQ(byNumber[8]->keyName_, "_12");
    EXPECT_EQ(stored(8), '8');
}

TEST_F(KeyBindingTest, TakingAKeyAnotherLabelHoldsSwapsThem) {
    label(1).touchBegan(0, 0);
    EXPECT_EQ(g_keyCaptureActive, 1);
    EXPECT_EQ(label(1).labelString(), "_");
    tap({'2'});
    EXPECT_EQ(stored(1), '2');
    // Pad 2 receives the key pad 1 gave up, so no pad is left without a binding.
    EXPECT_EQ(stored(2), '1');
    EXPECT_EQ(g_keyBindingOwners['2'], &label(1));
    EXPECT_EQ(g_keyBindingOwners['1'], &label(2));
    EXPECT_EQ(g_keyCaptureActive, 0);
    EXPECT_EQ(label(1).waiting_, 0);
    // the key it already holds changes nothing
    label(1).touchBegan(0, 0);
    tap({'2'});
    EXPECT_EQ(stored(1), '2');
    EXPECT_EQ(stored(2), '1');
    EXPECT_EQ(g_keyBindingOwners['2'], &label(1));
}

TEST_F(KeyBindingTest, AKeyNobodyHoldsLeavesTheOldOneUnowned) {
    label(3).touchBegan(0, 0);
    tap({'x'});
    EXPECT_EQ(stored(3), 'x');
    // Nobody held 'x', so there is no partner to swap with and the entry for '3' is emptied.
    EXPECT_EQ(g_keyBindingOwners['3'], nullptr);
    const std::uint32_t before = byNumber[3]->lastPress_;
    tap({'3'});
    EXPECT_EQ(byNumber[3]->lastPress_, before);
    harness->tick(20);
    tap({'x'});
    EXPECT_NE(byNumber[3]->lastPress_, before);
}

TEST_F(KeyBindingTest, EscapeCancelsAndOnlyOneLabelWaits) {
    label(4).touchBegan(0, 0);
    label(5).touchBegan(0, 0);
    // The second touch is refused while label 4 waits, since one global flag guards the capture
    // for all labels.
    EXPECT_EQ(label(5).waiting_, 0);
    press({kKeyEscape});
    EXPECT_EQ(label(4).waiting_, 0);
    EXPECT_EQ(g_keyCaptureActive, 0);
    EXPECT_EQ(stored(4), '4');
    // a letter or digit beats Escape, a digit beats a letter
    label(5).touchBegan(0, 0);
    press({'a', '3', kKeyEscape});
    // All three keys arrive in one tick and the digit wins. Pad 3 held '3', so the usual swap
    // hands it '5'.
    EXPECT_EQ(stored(5), '3');
    EXPECT_EQ(stored(3), '5');
}

TEST_F(KeyBindingTest, EqualBindingsBothPlay) {
    // Writing the setting directly goes around the swap, which is how two pads come to share '1'.
    // The owner table has room for one label per key, but both pads must still play.
    g_userData->setInt(byNumber[2]->keyName_.c_str(), '1');
    harness->tick(20);
    tap({'1'});
    harness->tick(1);
    EXPECT_NE(byNumber[1]->lastPress_, 0u);
    EXPECT_NE(byNumber[2]->lastPress_, 0u);
    EXPECT_EQ(byNumber[1]->lastPress_, byNumber[2]->lastPress_);
}

TEST_F(KeyBindingTest, BindingsOutsideTheKeyTablesAreUnbound) {
    // A new level for each round gives new settings keys, so bindings saved in the previous round
    // do not carry over.
    int level = 30;
    for (int bad : {-1, 321, 100000}) {
        // The old harness must be gone first; start() builds the new one before its assignment
        // would destroy the old.
        harness.reset();
        start(level++);
        g_userData->setInt(byNumber[6]->keyName_.c_str(), bad);
        // Label 6 took this entry while it still had its default, so it is emptied by hand to show
        // that the bad binding does not claim any entry again.
        g_keyBindingOwners['6'] = nullptr;
        harness->tick(5);
        EXPECT_EQ(label(6).binding(), -1) << bad;
        EXPECT_EQ(label(6).labelString(), "?") << bad;
        for (ButtonKey* owner : g_keyBindingOwners) EXPECT_NE(owner, &label(6)) << bad;
        EXPECT_EQ(byNumber[6]->lastPress_, 0u);
        // rebinding it as usual; the key it takes from pad 7 leaves pad 7 unbound
        label(6).touchBegan(0, 0);
        tap({'7'});
        EXPECT_EQ(stored(6), '7') << bad;
        // The swap passes on whatever pad 6 held, so the bad value moves to pad 7, which then
        // shows "?" as well.
        EXPECT_EQ(stored(7), bad) << bad;
        EXPECT_EQ(label(7).labelString(), "?");
        EXPECT_EQ(g_keyBindingOwners['7'], &label(6));
    }
}

}  // namespace
