#pragma once
// A timed input log: what the player did, stamped with the tick on which the game took it,
// recorded from a harness run and replayed into a fresh one, tick for tick.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame_loop.h"

namespace testsupport {

class GameHarness;

struct InputEvent {
    std::uint32_t tick = 0;  // ticks run before the event was delivered
    GameEvent::Kind kind = GameEvent::KeyPressed;
    int key = -1;            // key events: the game's key code
    float x = 0.0f;          // mouse events: logical point
    float y = 0.0f;
    bool operator==(const InputEvent& o) const {
        return tick == o.tick && kind == o.kind && key == o.key && x == o.x && y == o.y;
    }
};

// Ticks the frame loop has run (the game clock in ticks).
std::uint32_t ticksRun();

class InputScript {
public:
    // Logs every event `h` delivers until stop() or destruction.
    void record(GameHarness& h);
    void stop();
    ~InputScript();

    void add(const InputEvent& e) { events_.push_back(e); }
    const std::vector<InputEvent>& events() const { return events_; }

    // One event a line: "<tick> keydown <code>", "<tick> mousedown <x> <y>", ...
    std::string toText() const;
    // Throws std::runtime_error naming the line that does not read.
    static InputScript fromText(const std::string& text);

    // Runs `h` in 4 ms frames (one tick each), delivering each event before the tick after its
    // stamp, until every event is delivered and `untilTick` ticks have run.
    void replay(GameHarness& h, std::uint32_t untilTick) const;

private:
    std::vector<InputEvent> events_;
    GameHarness* recording_ = nullptr;
};

}  // namespace testsupport
