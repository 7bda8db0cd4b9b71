// The sample media: the game's font rasterised from DejaVu Sans, the sound
// effects the screens name, particle effects and an animation.
#include <string>
#include <utility>
#include <vector>

#include "sample/sample.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/vorbis_writer.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::u16string fontCharacters() {
    std::u16string s;
    for (char16_t c = 33; c < 127; ++c) s.push_back(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) s.push_back(c);
    for (char16_t c : std::u16string(u"\u0152\u0153\u2013\u2014\u2018\u2019\u201C\u201D\u201E\u2026\u20AC"))
        s.push_back(c);
    return s;
}

void addFont(std::vector<sample::Entry>& out) {
    const datakit::FontFiles f = datakit::rasterizeFont(kDejaVu, 22, fontCharacters(), 512);
    if (f.png.empty()) return;
    for (auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", f)) out.push_back({path, bytes});
}

struct Effect {
    const char* name;
    float frequency;
    float seconds;
    float decay;
};

void addSounds(std::vector<sample::Entry>& out) {
    const Effect effects[] = {
        {"sounds/button_miss.ogg", 150, 0.25f, 12},
        {"sounds/cog_turn.ogg", 220, 0.35f, 8},
        {"sounds/eat_butterfly.ogg", 660, 0.2f, 14},
        {"sounds/electric.ogg", 1200, 0.4f, 6},
        {"sounds/finish_level.ogg", 523, 0.8f, 3},
        {"sounds/get_butterfly.ogg", 880, 0.15f, 18},
        {"sounds/lose_butterflies.ogg", 196, 0.5f, 5},
        {"sounds/song1/cheering.ogg", 440, 0.6f, 2},
        {"sounds/tutorial_pop.ogg", 990, 0.12f, 20},
        {"sounds/unlock_level.ogg", 587, 0.6f, 4},
        {"sounds/unlock_wobblom.ogg", 698, 0.6f, 4},
        {"sounds/win_sound.ogg", 784, 0.9f, 3},
        {"sounds/wobblom_enter.ogg", 330, 0.3f, 10},
        {"sounds/ambiance.ogg", 110, 2.0f, 0.3f},
    };
    for (const Effect& e : effects) {
        std::vector<std::uint8_t> ogg =
            datakit::encodeOggVorbis(datakit::pluckTone(e.frequency, e.seconds, e.decay, 0.5f, 22050), 0.2f);
        if (!ogg.empty()) out.push_back({std::string("game/data/audio/") + e.name, std::move(ogg)});
    }
}

void produce(std::vector<sample::Entry>& out) {
    addFont(out);
    addSounds(out);
}

}  // namespace

WOB_SAMPLE_PRODUCER(media, produce);
