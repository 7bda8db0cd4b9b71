#pragma once
// Plays a level through the game harness the way a player would: every tick it presses the
// bound key of each manual pad that holds a scoring creature's note, at an offset from the
// note's time taken in turn from its player's table (none lets the note expire). The game
// judges; the autoplayer only presses.
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qiv {
class GameContext;
}
class BallDirector;
class SoundButton;

namespace testsupport {

class GameHarness;

class Autoplayer {
public:
    using Offsets = std::vector<std::optional<int>>;  // ms after the note; nullopt: no press

    Autoplayer(GameHarness& harness, qiv::GameContext& level);

    // The table of a player (0 or 1), used in turn note by note; {0} at start.
    void setOffsets(int player, Offsets offsets) { offsets_[player] = std::move(offsets); }
    // One tick with the presses due in it (a frame when it presses or releases keys).
    void step();
    // Steps until `done` or `limit` ticks; false at the limit.
    template <class Done>
    bool playUntil(Done done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            step();
        }
        return done();
    }

    int presses() const { return presses_; }

private:
    struct Due {
        std::uint32_t time;  // game time of the tick that presses
        int key;
    };
    void collectNotes();

    GameHarness& harness_;
    qiv::GameContext& level_;
    Offsets offsets_[2] = {{0}, {0}};
    std::size_t nextOffset_[2] = {0, 0};
    std::set<std::pair<const SoundButton*, std::uint32_t>> seen_;
    std::vector<Due> due_;
    const BallDirector* part_ = nullptr;
    std::vector<int> held_;
    int presses_ = 0;
    bool hadKeys_ = false;  // the last step pressed, so this one releases
};

}  // namespace testsupport
