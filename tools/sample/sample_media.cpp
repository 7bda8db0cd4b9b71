// The sample media: the game's font rasterised from DejaVu Sans, the sound
// effects the screens name, particle effects and an animation.
#include <string>
#include <utility>
#include <vector>

#include <algorithm>
#include <cmath>

#include "sample/sample.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/vorbis_writer.h"

namespace {

// An absolute path, so the font has to be installed at this place; addFont skips the font when
// rasterising yields no picture.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Collects 94 printable ASCII characters, 94 from Latin-1 and 11 extra letters, dashes, quotes and
// signs, 199 in all. The space, the no-break space and the invisible soft hyphen (0xAD) are left
// out. Text that needs another character needs it added here.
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
    // An empty picture means there is no font to store; the other sample media are still produced.
    if (f.png.empty()) return;
    // The font name must equal kFont in sample_menus.cpp, which the menu captions ask for.
    for (auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", f)) out.push_back({path, bytes});
}

// One row of the sound table. The name is a path below game/data/audio/, and the numbers go to
// pluckTone in the order frequency, seconds, decay.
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
        // Synthesises and encodes one tone at a time. An empty result is dropped, so a failed
        // encoding leaves that sound out instead of storing a file of no bytes.
        std::vector<std::uint8_t> ogg =
            datakit::encodeOggVorbis(datakit::pluckTone(e.frequency, e.seconds, e.decay, 0.5f, 22050), 0.2f);
        if (!ogg.empty()) out.push_back({std::string("game/data/audio/") + e.name, std::move(ogg)});
    }
}

// The menu music: a four-second arpeggio that loops cleanly.
void addMusic(std::vector<sample::Entry>& out) {
    // Sixteen notes of 0.25 seconds give the four seconds; adding or removing a note changes the
    // length of the loop.
    const float notes[] = {262, 330, 392, 523, 392, 330, 294, 349, 440, 587, 440, 349, 262, 330, 392, 330};
    datakit::PcmSound music;
    music.sampleRate = 22050;
    for (float f : notes) {
        // Notes are made at the buffer's own sample rate, since samples of another rate would play
        // at the wrong pitch and length once joined. They are appended first and encoded once,
        // which keeps the tune in a single stream.
        const datakit::PcmSound n = datakit::pluckTone(f, 0.25f, 6.0f, 0.4f, music.sampleRate);
        music.samples.insert(music.samples.end(), n.samples.begin(), n.samples.end());
    }
    std::vector<std::uint8_t> ogg = datakit::encodeOggVorbis(music, 0.2f);
    if (!ogg.empty()) out.push_back({"game/data/audio/music/menu_music.ogg", std::move(ogg)});
}

// Packs four channels with red on top. Arguments must lie in 0 to 255: a larger value spills into
// the next channel, and a negative one sets all the higher bits.
std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

// A white dot whose alpha falls off from the centre; the colour comes from the particle.
datakit::PngImage softDot(int size, float hardness) {
    return datakit::rgbaFrom(size, size, [=](int x, int y) {
        // Distance is measured from the pixel's centre and scaled so that 1 is the picture's edge.
        // A greater hardness widens the opaque core: 1.6 is fully opaque up to d = 0.375, 3.0 up
        // to about 0.67. The clamp is needed because the corners have d above 1 and would give a
        // negative alpha.
        const float r = size * 0.5f;
        const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
        const float a = std::clamp((1.0f - d) * hardness, 0.0f, 1.0f);
        return rgba(255, 255, 255, static_cast<int>(a * 255));
    });
}

datakit::PngImage leaf() {
    return datakit::rgbaFrom(32, 32, [](int x, int y) {
        // Two arcs meeting at the tips, along the diagonal.
        const float u = (x + y) / 64.0f - 0.5f, v = (x - y) / 32.0f;
        // u runs along the leaf and v across it. The half-width is 0.45 in the middle (u = 0) and
        // shrinks to 0 at the tips (u = -0.5 and nearly 0.5). Pixel (24, 8) has u = 0 and v = 0.5,
        // so it falls just outside.
        const float half = 0.45f * (1.0f - 4.0f * u * u);
        if (std::abs(v) > half) return rgba(0, 0, 0, 0);
        // Tested after the outline, so the vein cannot stick out where the leaf gets narrower than
        // it.
        const bool vein = std::abs(v) < 0.04f;
        return vein ? rgba(200, 230, 160, 255) : rgba(255, 255, 255, 255);
    });
}

// Writes the three particle pictures, then describes six effects and encodes them together at the
// end. Settings that an effect does not assign keep the defaults of PsiFile.
void addParticles(std::vector<sample::Entry>& out) {
    out.push_back({"game/data/images/particles/particle.png", datakit::encodePng(softDot(32, 1.6f))});
    out.push_back({"game/data/images/particles/particle_spore.png", datakit::encodePng(softDot(16, 3.0f))});
    out.push_back({"game/data/images/particles/particle_leaves.png", datakit::encodePng(leaf())});

    // A full circle in radians. The spreads below use the same unit: 1.6 is about a quarter turn
    // and 3.0 a little under half a turn.
    const float turn = 6.2831853f;
    // Takes the four values that differ in every effect; the caller fills in the rest on the
    // returned copy.
    auto effect = [](int emission, float lifetime, float lifeMin, float lifeMax) {
        datakit::PsiFile f;
        f.settings.emission = emission;
        f.settings.lifetime = lifetime;
        f.settings.lifeMin = lifeMin;
        f.settings.lifeMax = lifeMax;
        return f;
    };
    // Changes the effect in place and gives it the shared variations. The callers below all pass
    // an end alpha of 0, so the particles fade out instead of vanishing at once.
    auto colours = [](datakit::PsiFile& f, std::array<float, 4> from, std::array<float, 4> to) {
        f.settings.colorStart = from;
        f.settings.colorEnd = to;
        f.settings.colorVariation = 0.2f;
        f.settings.alphaVariation = 0.1f;
    };

    datakit::PsiFile hint = effect(40, -1.0f, 0.4f, 0.7f);
    hint.settings.spread = turn;
    hint.settings.speedMin = 0.2f;
    hint.settings.speedMax = 0.6f;
    hint.settings.sizeStart = 0.6f;
    hint.settings.sizeEnd = 0.1f;
    colours(hint, {1.0f, 1.0f, 0.6f, 0.9f}, {1.0f, 0.8f, 0.2f, 0.0f});
    hint.additive = 1;

    datakit::PsiFile teleport = effect(400, 0.2f, 0.3f, 0.6f);
    teleport.settings.spread = turn;
    teleport.settings.speedMin = 2.0f;
    teleport.settings.speedMax = 5.0f;
    // Both bounds are negative, so the minimum is the one further from zero.
    teleport.settings.radialMin = -20.0f;
    teleport.settings.radialMax = -10.0f;
    teleport.settings.sizeStart = 0.8f;
    teleport.settings.sizeEnd = 0.2f;
    colours(teleport, {0.5f, 1.0f, 1.0f, 1.0f}, {0.1f, 0.3f, 1.0f, 0.0f});
    teleport.additive = 1;

    datakit::PsiFile hit = effect(300, 0.1f, 0.3f, 0.5f);
    hit.settings.spread = 1.6f;
    hit.settings.speedMin = 2.0f;
    hit.settings.speedMax = 4.0f;
    hit.settings.gravityMin = 30.0f;
    hit.settings.gravityMax = 40.0f;
    hit.settings.sizeStart = 0.6f;
    hit.settings.sizeEnd = 0.2f;
    colours(hit, {0.7f, 1.0f, 0.4f, 1.0f}, {0.2f, 0.8f, 0.2f, 0.0f});

    datakit::PsiFile explode = effect(500, 0.1f, 0.4f, 0.8f);
    explode.settings.spread = turn;
    explode.settings.speedMin = 1.0f;
    explode.settings.speedMax = 4.0f;
    explode.settings.sizeStart = 0.5f;
    explode.settings.sizeEnd = 0.0f;
    colours(explode, {1.0f, 0.6f, 0.3f, 1.0f}, {1.0f, 0.2f, 0.6f, 0.0f});
    explode.additive = 1;

    // The start colour is white at an alpha of 0.35, which leaves the trail without a tint of its
    // own; the butterfly kinds carry their trail colours separately.
    datakit::PsiFile trail = effect(60, 1.5f, 0.3f, 0.5f);
    trail.settings.spread = turn;
    trail.settings.speedMax = 0.3f;
    trail.settings.sizeStart = 0.4f;
    trail.settings.sizeEnd = 0.1f;
    colours(trail, {1.0f, 1.0f, 1.0f, 0.35f}, {1.0f, 1.0f, 1.0f, 0.0f});
    trail.additive = 1;

    datakit::PsiFile leaves = effect(150, 0.3f, 1.0f, 2.0f);
    leaves.settings.spread = 3.0f;
    leaves.settings.speedMin = 2.0f;
    leaves.settings.speedMax = 5.0f;
    leaves.settings.gravityMin = 20.0f;
    leaves.settings.gravityMax = 30.0f;
    leaves.settings.spinStart = 1.0f;
    leaves.settings.spinEnd = 4.0f;
    leaves.settings.spinVariation = 1.0f;
    leaves.settings.sizeStart = 0.8f;
    leaves.settings.sizeEnd = 0.6f;
    colours(leaves, {0.4f, 0.8f, 0.3f, 1.0f}, {0.6f, 0.7f, 0.2f, 0.0f});

    // The table stores pointers to the locals above, without copying them; they are encoded below
    // while those locals still exist.
    const std::pair<const char*, const datakit::PsiFile*> files[] = {
        {"hint.psi", &hint},       {"teleport.psi", &teleport},           {"button_hit.psi", &hit},
        {"butterfly_explode.psi", &explode}, {"butterfly_trail.psi", &trail}, {"leaves.psi", &leaves},
    };
    for (const auto& [name, f] : files)
        out.push_back({std::string("game/data/particles/") + name, datakit::encodePsi(*f)});
}

// The loading screen's animation: a background (replaced by a random picture
// at run time) and a turning wheel in the corner.
void addLoadingAnimation(std::vector<sample::Entry>& out) {
    // The prefix already ends in the leading zero, so n = 1 gives loading_background_01.png. The
    // pattern holds for single digits; 10 would come out as 010.
    const char* const backgrounds = "game/data/images/loadscreen/loading_background_0";
    for (int n = 1; n <= 7; ++n) {
        const int hue = n * 36;
        datakit::PngImage img = datakit::rgbaFrom(1024, 768, [hue](int, int y) {
            // Maps row 0 to 0 and row 767 to 255. Multiplying before dividing keeps the integer
            // result from collapsing to 0.
            const int t = y * 255 / 767;
            // The modulo keeps red within its byte. Picture 7 starts at 252 and wraps to 0 at t =
            // 12, which shows as a hard step near the top.
            return rgba((hue + t / 3) % 256, 90 + t / 4, 160 - t / 3, 255);
        });
        out.push_back({backgrounds + std::to_string(n) + ".png", datakit::encodePng(img)});
    }
    datakit::PngImage wheel = datakit::rgbaFrom(64, 64, [](int x, int y) {
        const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
        const float r = std::hypot(dx, dy);
        if (r > 30 || r < 10) return rgba(0, 0, 0, 0);
        const float a = std::atan2(dy, dx);
        // atan2 also returns negative angles, and adding a full turn makes them positive so that
        // fmod counts evenly all round. The step is an eighth of a turn: eight spokes, each 0.35
        // radians wide.
        const bool spoke = std::fmod(a + 6.2831853f, 0.7853982f) < 0.35f;
        // Between the spokes the rim beyond radius 26 is white and the rest is fully transparent.
        return spoke ? rgba(255, 220, 90, 255) : rgba(255, 255, 255, r > 26 ? 255 : 0);
    });
    out.push_back({"game/data/images/loadscreen/loading_wheel.png", datakit::encodePng(wheel)});

    datakit::AnimFileSpec f;
    // Layers refer to these pictures by position: 0 is the background and 1 the wheel. The paths
    // leave out ".png".
    f.images = {{"game/data/images/loadscreen/loading_background_01", 0},
                {"game/data/images/loadscreen/loading_wheel", 0}};
    datakit::AnimClipSpec clip;
    clip.fps = 30;
    clip.width = 1024;
    clip.height = 768;
    datakit::AnimLayerSpec wheelLayer;
    wheelLayer.name = "wheel";
    wheelLayer.image = 1;
    wheelLayer.width = wheelLayer.height = 64;
    // Sixty keys, 6 degrees apart, end at 354. Frame 60 would equal frame 0, so leaving it out
    // lets the turn repeat without a doubled frame. At 30 frames a second one turn takes two
    // seconds.
    for (int frame = 0; frame < 60; ++frame) {
        datakit::AnimKeySpec k;
        k.frame = frame;
        k.x = 920;
        k.y = 660;
        k.rotation = frame * 6.0f;
        wheelLayer.keys.push_back(k);
    }
    datakit::AnimLayerSpec background = datakit::stillLayer(0, 1024, 768, 0, 0, 0);
    background.name = "background";
    // The layers are not in the order of the pictures: the first layer shows picture 1 and the
    // second shows picture 0.
    clip.layers = {wheelLayer, background};
    f.clips.push_back(clip);
    out.push_back({"game/data/compress/xml_bin/loading.bin", datakit::encodeAnimation(f)});
}

// The steps are independent and only append, so one that adds nothing, such as a missing font,
// does not stop the others.
void produce(std::vector<sample::Entry>& out) {
    addFont(out);
    addSounds(out);
    addMusic(out);
    addParticles(out);
    addLoadingAnimation(out);
}

}  // namespace

WOB_SAMPLE_PRODUCER(media, produce);
