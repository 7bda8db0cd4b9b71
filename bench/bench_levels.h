#pragma once
// Dense ball files for the benchmarks that run a level's balls.
#include <cstdint>
#include <string>

#include "tools/datakit/level_writer.h"

namespace benchlevels {

// Tracks of `steps` steps, each a beat on every button 0 to 7 with voice(button), alternating
// two beat lists of eight beats a bar; a target no press reaches.
template <class Voice>
datakit::BallFileSpec denseBallFile(int tracks, int steps, Voice voice, int pulsePeriod = 0) {
    datakit::BallFileSpec b;
    b.pulsePeriod = static_cast<std::int16_t>(pulsePeriod);
    b.target = 30000;
    for (int t = 0; t < tracks; ++t) {
        datakit::TrackSpec track{static_cast<std::uint16_t>(t), "track", {}};
        for (int n = 0; n < steps; ++n) {
            datakit::StepSpec s;
            s.beatList = static_cast<std::int16_t>(n % 2);
            for (int k = 0; k < 8; ++k) {
                s.buttons[k] = static_cast<std::int16_t>(k);
                s.voices[k] = voice(k);
            }
            track.steps.push_back(s);
        }
        b.tracks.push_back(track);
    }
    for (int l = 0; l < 2; ++l) {
        datakit::BeatListSpec list{0, 1000, {}};
        for (int k = 0; k < 8; ++k)
            list.beats.push_back({static_cast<std::int16_t>(125 * k + 16 * l), static_cast<std::int16_t>((k + l) % 8)});
        b.beatLists.push_back(list);
    }
    return b;
}

}  // namespace benchlevels
