/*
 * Turns the notes held by the current part's pads into timed key presses. Each step collects the
 * notes it has not met before, releases the keys of the previous step, presses those now due and
 * advances the game, so a press lasts one step. Pending presses wait between steps until their
 * time comes or the part changes.
 */
#include "support/autoplayer.h"

#include <algorithm>

#include "data/clock_and_input.h"
#include "engine/frame_loop.h"
#include "gameplay/ball.h"
#include "gameplay/ball_director.h"
#include "gameplay/game_context.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "support/game_harness.h"

namespace testsupport {

Autoplayer::Autoplayer(GameHarness& harness, qiv::GameContext& level) : harness_(harness), level_(level) {}

void Autoplayer::collectNotes() {
    if (!level_.levelDirector_) return;
    BallDirector* part = level_.levelDirector_->currentDirector();
    // Notes of a part that is over are nobody's to play: its keys now belong to the next one.
    if (part != part_) due_.clear();
    part_ = part;
    if (!part) return;
    const std::size_t n = part->pads_.size();
    for (std::size_t j = 0; j < n; ++j) {
        const SoundButton* pad = part->pads_[j];
        if (pad->automatic_) continue;
        const int key = pad->keyLabel_.binding();
        // In mode 1 the second half of the pads belongs to player 1: with 8 pads, numbers 4 to 7.
        const int player = part->mode_ == 1 && j >= n / 2 ? 1 : 0;
        for (const SoundButton::NoteSlot& slot : pad->slots_) {
            if (!slot.sound || !slot.ball || !slot.ball->scoring_) continue;
            // A slot can show the same note on several steps; the pad and time pair gives it one
            // offset only.
            if (!seen_.insert({pad, slot.time}).second) continue;
            const Offsets& table = offsets_[player];
            // With {0, 30, nullopt} the fourth note gets 0 again. A note without a press still
            // uses up its turn.
            const std::optional<int> offset = table.empty() ? std::optional<int>() : table[nextOffset_[player]++ % table.size()];
            if (!offset || key < 0) continue;
            due_.push_back({static_cast<std::uint32_t>(static_cast<std::int64_t>(slot.time) + *offset), key});

        }
    }
}

void Autoplayer::step() {
    collectNotes();
    for (int key : held_) harness_.key(key, false);
    held_.clear();
    // The coming tick runs at the next game time.
    const std::uint32_t next = g_gameTime + static_cast<std::uint32_t>(g_tickLength);
    for (auto it = due_.begin(); it != due_.end();) {
        // The signed difference survives wrap-around: next 5 and time 0xFFFFFFFE differ by 7, so
        // the press is due.
        if (static_cast<std::int32_t>(next - it->time) >= 0) {
            // Notes due together on one key share a single press.
            if (std::find(held_.begin(), held_.end(), it->key) == held_.end()) {
                harness_.key(it->key, true);

                held_.push_back(it->key);
                ++presses_;
            }
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    // Key events reach the game only through a frame; a tick without them needs none.
    if (held_.empty() && !hadKeys_)
        harness_.tick(1);
    else
        harness_.frame(static_cast<std::uint32_t>(g_tickLength));
    hadKeys_ = !held_.empty();
}

}  // namespace testsupport
