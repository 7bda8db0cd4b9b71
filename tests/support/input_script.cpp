/*
 * Records the events the game takes, converts them to and from text, and plays them back at the
 * same ticks. Recording hooks the harness queue's delivery callback and stores each event with its
 * tick count and its key or logical point. Replay turns the points back into window pixels and
 * pushes the events as their ticks come up. Keeping logical points frees a log from the window
 * mapping it was recorded under.
 */
#include "support/input_script.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "data/clock_and_input.h"
#include "support/game_harness.h"

namespace testsupport {

namespace {

struct KindName {
    GameEvent::Kind kind;
    const char* name;
    bool point;  // carries a logical point
    bool key;    // carries a key code
};

// Recording, text and replay all go by this table. A kind missing from it is still recorded, but
// toText leaves it out.
const KindName kKinds[] = {
    {GameEvent::KeyPressed, "keydown", false, true},   {GameEvent::KeyReleased, "keyup", false, true},
    {GameEvent::MousePressed, "mousedown", true, false}, {GameEvent::MouseReleased, "mouseup", true, false},
    {GameEvent::MouseMoved, "move", true, false},      {GameEvent::LostFocus, "lostfocus", false, false},
    {GameEvent::GainedFocus, "gainedfocus", false, false}, {GameEvent::Closed, "closed", false, false},
};

const KindName* byKind(GameEvent::Kind k) {
    for (const KindName& n : kKinds)
        if (n.kind == k) return &n;
    return nullptr;
}

const KindName* byName(const std::string& s) {
    for (const KindName& n : kKinds)
        if (s == n.name) return &n;
    return nullptr;
}

// The window pixel that the frame loop maps to the logical point (x, y).
void windowPoint(float x, float y, int& wx, int& wy) {
    float lx = 0.0f, ly = 0.0f;
    // Two probes recover the mapping, taken as linear on each axis. If pixel 0 maps to -10 and
    // pixel 1000 to 490, the scale is 0.5 and logical x 100 is pixel 220.
    mapWindowPoint(0, 0, lx, ly);  // the offset
    float ux = 0.0f, uy = 0.0f;
    mapWindowPoint(1000, 1000, ux, uy);  // the scale
    const float sx = (ux - lx) / 1000.0f;
    const float sy = (uy - ly) / 1000.0f;
    // Rounding matters: a quotient of 219.9999 would otherwise be cut to the pixel before.
    wx = static_cast<int>(std::lround((x - lx) / sx));
    wy = static_cast<int>(std::lround((y - ly) / sy));
}

}  // namespace

// Game time 20 at tick length 4 is 5 ticks. The count fits a log only while the tick length stays
// the same.
std::uint32_t ticksRun() { return g_tickLength > 0 ? g_gameTime / static_cast<std::uint32_t>(g_tickLength) : 0; }

void InputScript::record(GameHarness& h) {
    // Detaches from any earlier harness; events already recorded stay in the list.
    stop();
    recording_ = &h;
    // The callback holds `this`, so the script must not move while recording, and the harness must
    // outlive it unless stop() is called first.
    h.events().onDeliver = [this](const GameEvent& e) {
        InputEvent r;
        r.tick = ticksRun();
        r.kind = e.kind;
        if (e.kind == GameEvent::KeyPressed || e.kind == GameEvent::KeyReleased) r.key = e.key;
        const KindName* n = byKind(e.kind);
        if (n && n->point) mapWindowPoint(e.x, e.y, r.x, r.y);
        events_.push_back(r);
    };
}

void InputScript::stop() {
    if (recording_) recording_->events().onDeliver = nullptr;
    recording_ = nullptr;
}

InputScript::~InputScript() { stop(); }

std::string InputScript::toText() const {
    std::string out;
    char line[96];
    for (const InputEvent& e : events_) {
        const KindName* n = byKind(e.kind);
        if (!n) continue;
        // Nine significant digits are enough for a float to read back unchanged.
        if (n->key)
            std::snprintf(line, sizeof line, "%u %s %d\n", e.tick, n->name, e.key);
        else if (n->point)
            std::snprintf(line, sizeof line, "%u %s %.9g %.9g\n", e.tick, n->name, e.x, e.y);
        else
            std::snprintf(line, sizeof line, "%u %s\n", e.tick, n->name);
        out += line;
    }
    return out;
}

InputScript InputScript::fromText(const std::string& text) {
    InputScript s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the error names the line's true position.
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        InputEvent e;
        std::string name;
        bool ok = static_cast<bool>(fields >> e.tick >> name);
        const KindName* n = ok ? byName(name) : nullptr;
        ok = n != nullptr;
        if (ok) {
            e.kind = n->kind;
            if (n->key) ok = static_cast<bool>(fields >> e.key);
            if (n->point) ok = static_cast<bool>(fields >> e.x >> e.y);
            // Leftover text spoils a line: "12 keydown 5 6" is refused.
            std::string rest;
            if (ok && fields >> rest) ok = false;
        }
        if (!ok) throw std::runtime_error("input log line " + std::to_string(number) + " does not read: " + line);
        s.events_.push_back(e);
    }
    return s;
}

void InputScript::replay(GameHarness& h, std::uint32_t untilTick) const {
    std::size_t next = 0;
    // Ticks never stall for long: the loop gives up rather than hang a test.
    for (int guard = 0; guard < 10000000; ++guard) {
        const std::uint32_t now = ticksRun();
        // Events must be in tick order, since a later one at the front holds back those behind it.
        // One recorded at tick 12 is pushed once the count reaches 12, and the next frame delivers
        // it.
        while (next < events_.size() && events_[next].tick <= now) {
            const InputEvent& e = events_[next++];
            GameEvent g;
            g.kind = e.kind;
            g.key = e.key;
            const KindName* n = byKind(e.kind);
            if (n && n->point) windowPoint(e.x, e.y, g.x, g.y);
            h.push(g);
        }
        // Events pushed in this same pass are still queued on return; an untilTick beyond the last
        // event lets a frame take them.
        if (next >= events_.size() && now >= untilTick) return;
        h.frame(static_cast<std::uint32_t>(g_tickLength > 0 ? g_tickLength : 4));
    }
}

}  // namespace testsupport
