/*
 * Runs a fixed series of key and mouse input in a harness, records what the game takes as a
 * script, turns the script into text and back, and replays the parsed copy in a fresh harness up
 * to the same tick. Two witnesses must agree between the runs: the events the recorder logs and
 * the strings KeyProbe writes on its updates. A second test gives the parser malformed lines,
 * which must throw, and blank lines, which it passes over.
 */
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/clock_and_input.h"
#include "engine/context.h"
#include "support/game_harness.h"

namespace {

using testsupport::GameHarness;
using testsupport::InputEvent;
using testsupport::InputScript;

// Notes, per tick, which keys went down: what a replay must reproduce.
struct KeyProbe : qiv::Context {
    // The vector is borrowed. The test declares it outside the harness's scope, so it can still be
    // read once the harness is gone.
    explicit KeyProbe(std::vector<std::string>* seen) : Context(0), seen_(seen) {}
    void update() override {
        for (int k = 0; k < kKeyCount; ++k)
            if (g_keyPressed[k]) seen_->push_back(std::to_string(testsupport::ticksRun()) + ":" + std::to_string(k));
    }
    std::vector<std::string>* seen_;
};

void play(GameHarness& h) {
    for (int i = 0; i < 3; ++i) h.frame(4);
    h.key('a', true);
    h.frame(4);
    h.frame(4);
    h.key('a', false);
    h.frame(16);  // four ticks in one frame
    h.key(kKeySpace, true);
    h.key('7', true);
    h.frame(4);
    h.click(300.0f, 200.0f);
    GameEvent move{GameEvent::MouseMoved, -1, 12, 34};
    h.push(move);
    h.frame(8);
}

TEST(InputScript, RecordsWhatTheGameTookAndReplaysItTickForTick) {
    std::vector<std::string> firstSeen, replaySeen;
    InputScript log;
    std::uint32_t endTick = 0;
    {
        GameHarness h;
        h.runScreen(new KeyProbe(&firstSeen));
        log.record(h);
        play(h);
        log.stop();
        endTick = testsupport::ticksRun();
    }
    // Four key events, two from the click and one mouse move.
    ASSERT_EQ(log.events().size(), 7u);
    EXPECT_EQ(log.events()[0].kind, GameEvent::KeyPressed);
    EXPECT_EQ(log.events()[0].key, 'a');
    EXPECT_EQ(log.events()[4].kind, GameEvent::MousePressed);
    EXPECT_FLOAT_EQ(log.events()[4].x, 300.0f);
    EXPECT_FLOAT_EQ(log.events()[4].y, 200.0f);
    // Event 1 is the release of 'a', taken on the first tick of the long frame; event 2 is the
    // space key, taken on the first tick after it.
    EXPECT_EQ(log.events()[1].tick + 4u, log.events()[2].tick);  // the 16 ms frame ran four ticks

    const std::string text = log.toText();
    const InputScript parsed = InputScript::fromText(text);
    EXPECT_EQ(parsed.events(), log.events());
    EXPECT_EQ(parsed.toText(), text);

    InputScript again;
    {
        GameHarness h;
        h.runScreen(new KeyProbe(&replaySeen));
        again.record(h);
        parsed.replay(h, endTick);
        again.stop();
        EXPECT_EQ(testsupport::ticksRun(), endTick);
    }
    EXPECT_EQ(again.events(), log.events());
    EXPECT_EQ(replaySeen, firstSeen);
    EXPECT_FALSE(firstSeen.empty());
}

TEST(InputScript, RefusesLinesThatDoNotRead) {
    const char* bad[] = {"x keydown 3", "5 keydown", "5 jump 3", "5 mousedown 1", "5 keyup 3 4"};
    for (const char* line : bad) EXPECT_THROW(InputScript::fromText(line), std::runtime_error) << line;
    EXPECT_EQ(InputScript::fromText("\n3 lostfocus\n").events().size(), 1u);
}

}  // namespace
