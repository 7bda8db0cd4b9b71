// The sample levels' parts: scenes (one-player and "multiplayer_"), ball files, backgrounds,
// drum voices and the music loops. Every part has a music track on an automatic pad that
// restarts its one-bar song at each of the judged tracks' bar starts, a lead-in step of
// voiceless beats (played while the intermission waits) and then its judged steps.
#include "sample/sample_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "sample/sample.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/vorbis_writer.h"

namespace sample {

namespace {

const char* const kXmlBin = "game/data/compress/xml_bin/";
const char* const kImages = "game/data/images/";

constexpr int kPlayParts[kStageLevelCount] = {2, 3};
constexpr int kJudgedSteps = 8;  // after the lead-in; the last repeats for ever

std::string partName(int level, int part) {
    const int n = kPlayParts[level];
    return "level" + std::to_string(level) + (part < n ? "_part" + std::to_string(part) : std::string("_results"));
}

bool isResults(int level, int part) { return part >= kPlayParts[level]; }

// Level 1's middle part has its own two-player ball file.
bool hasTwoPlayerBalls(int level, int part) { return level == 1 && part == 1; }

std::string musicVoice(int level, int part) { return "music/" + partName(level, part) + ".mp3"; }

// Drum voices, one per pad of a player.
const char* const kDrums[] = {"sounds/drums/drum_low.ogg", "sounds/drums/drum_high.ogg", "sounds/drums/drum_snare.ogg",
                              "sounds/drums/drum_block.ogg"};

// Pads: index 0 of each player's half is the automatic music pad, the others are played.
// z also scales the pad (1 - z / 10000): rows of pads are kept apart by it.
datakit::PlacementSpec pad(int x, int y, int picture, int z, bool upsideDown = false) {
    datakit::PlacementSpec p;
    p.z = static_cast<std::int16_t>(z);
    p.x = static_cast<std::int16_t>(x);
    p.y = static_cast<std::int16_t>(y);
    p.picture = picture;
    p.rotation = upsideDown ? 180 : 0;
    p.indicatorRotation = upsideDown ? 180 : 0;
    p.indicatorY = static_cast<std::int16_t>(upsideDown ? 60 : -60);
    return p;
}

datakit::PlacementSpec musicPad(int x, int y) {
    datakit::PlacementSpec p = pad(x, y, 0, 0);
    p.automatic = 1;
    return p;
}

int manualPads(int level) { return level == 0 ? 2 : 4; }

}  // namespace

std::vector<datakit::LevelPartSpec> stageParts(int level) {
    std::vector<datakit::LevelPartSpec> parts;
    for (int p = 0; p <= kPlayParts[level]; ++p) {
        datakit::LevelPartSpec s;
        const std::string n = partName(level, p);
        s.sceneFile = n + ".bin";
        s.ballFile = n + "_balls.bin";
        if (hasTwoPlayerBalls(level, p)) s.twoPlayerBallFile = n + "_balls_2p.bin";
        parts.push_back(s);
    }
    return parts;
}

std::vector<datakit::ButterflyGroupSpec> stageGroups(int level) {
    // kind, spread, minimum delay (ms): the tutorial sends fewer.
    if (level == 0) return {{0, 2500, 6000, 0}, {1, 4000, 9000, 0}, {2, 6000, 14000, 0}};
    return {{0, 1500, 3000, 0}, {1, 2500, 5000, 0}, {2, 4000, 8000, 0}};
}

datakit::PartSceneSpec stageScene(int level, int part, bool twoPlayers) {
    datakit::PartSceneSpec s;
    const int look = (level + part) % 3 + 1;  // three forests, one a part in turn
    s.backgrounds = {std::string(kImages) + "backgrounds/sky01.png",
                     std::string(kImages) + "backgrounds/forest0" + std::to_string(look) + ".png",
                     std::string(kImages) + "backgrounds/bark_highlights0" + std::to_string(look) + ".png"};
    if (isResults(level, part)) {
        // Nothing to play: one automatic pad a player carries the voiceless beats.
        s.placements.push_back(musicPad(1100, 700));
        if (twoPlayers) s.placements.push_back(musicPad(1100, 100));
        return s;
    }
    const int n = manualPads(level);
    if (!twoPlayers) {
        s.placements.push_back(musicPad(1100, 700));
        // A row across the lower middle, numbered 1.. from the left.
        const int gap = n == 2 ? 300 : 210;
        const int left = 512 - gap * (n - 1) / 2;
        for (int i = 0; i < n; ++i)
            s.placements.push_back(pad(left + gap * i, 560, n == 2 ? 4 + i : 8 + i % 4, n == 2 ? 3500 : 2000));
        return s;
    }
    // Player one low and left, player two high and right, turned over: each player's keys
    // are a block (1.. n for player one, n + 1 .. 2n for player two).
    const int gap = n == 2 ? 180 : 120;
    const int z = n == 2 ? 4000 : 5500;
    s.placements.push_back(musicPad(1100, 700));
    for (int i = 0; i < n; ++i) s.placements.push_back(pad(80 + gap * i, 600, 8 + i % 4, z));
    s.placements.push_back(musicPad(1100, 100));
    for (int i = 0; i < n; ++i) s.placements.push_back(pad(944 - gap * (n - 1) + gap * i, 170, 8 + i % 4, z, true));
    return s;
}

namespace {

datakit::BeatListSpec bar(std::vector<datakit::BeatSpec> beats) {
    datakit::BeatListSpec b;
    b.wrapOffset = kStageBarMs;
    b.beats = std::move(beats);
    return b;
}

datakit::StepSpec step(int beatList, const std::array<std::int16_t, 8>& buttons,
                       const std::array<std::string, 8>& voices) {
    datakit::StepSpec s;
    s.beatList = static_cast<std::int16_t>(beatList);
    s.buttons = buttons;
    s.voices = voices;
    return s;
}

// The judged beats of a track: (time, k) pairs of one bar.
struct Pattern {
    std::vector<datakit::BeatSpec> beats;
};

}  // namespace

datakit::BallFileSpec stageBalls(int level, int part, bool twoPlayers) {
    datakit::BallFileSpec f;
    f.pulsePeriod = 1000;
    if (isResults(level, part)) {
        f.target = 100;
        f.beatLists.push_back(bar({{0, 0}, {1000, 0}}));
        datakit::TrackSpec t;
        t.name = "rest";
        t.steps.push_back(step(0, {0, 0, 0, 0, 0, 0, 0, 0}, {}));
        f.tracks.push_back(t);
        return f;
    }

    // Beat list 0: the music bar, beats at 0 and 1000 on the automatic pad. The music track of
    // the first part starts 999 ms after the judged ones (its first pad is automatic), half a
    // bar late, so its song goes on beat 0; in later parts the tracks start together and the
    // song goes on beat 1. Either way the automatic pad restarts it at each judged bar start.
    f.beatLists.push_back(bar({{0, 0}, {1000, 1}}));
    datakit::TrackSpec music;
    music.name = "music";
    std::array<std::string, 8> song;
    song[part == 0 ? 0 : 1] = musicVoice(level, part);
    for (int s = 0; s <= kJudgedSteps; ++s) music.steps.push_back(step(0, {0, 0, 0, 0, 0, 0, 0, 0}, song));
    f.tracks.push_back(music);

    // The judged tracks, each on two pads (k 0 and 1 pick its first and second pad).
    std::vector<Pattern> patterns;
    if (level == 0) {
        f.target = static_cast<std::int16_t>(part == 0 ? 60 : 80);
        f.pulsePeriod = 2000;
        patterns.push_back(part == 0 ? Pattern{{{0, 0}, {1000, 1}}} : Pattern{{{0, 0}, {1000, 1}, {1500, 1}}});
    } else {
        f.target = static_cast<std::int16_t>(150 + 50 * part);
        f.pulsePeriod = 500;
        if (part == 0) {
            patterns.push_back({{{0, 0}, {1000, 1}}});
            patterns.push_back({{{500, 0}, {1500, 1}}});
        } else if (part == 1 && twoPlayers) {
            patterns.push_back({{{0, 0}, {500, 1}, {1000, 0}}});
            patterns.push_back({{{250, 0}, {1250, 1}, {1750, 0}}});
        } else if (part == 1) {
            patterns.push_back({{{0, 0}, {500, 1}, {1000, 0}, {1500, 1}}});
            patterns.push_back({{{750, 0}, {1750, 1}}});
        } else {
            patterns.push_back({{{0, 0}, {500, 1}, {1000, 0}, {1500, 1}}});
            patterns.push_back({{{250, 0}, {750, 1}, {1250, 0}, {1750, 1}}});
        }
    }
    for (std::size_t t = 0; t < patterns.size(); ++t) {
        const int list = static_cast<int>(f.beatLists.size());
        f.beatLists.push_back(bar(patterns[t].beats));
        const auto a = static_cast<std::int16_t>(1 + 2 * t), b = static_cast<std::int16_t>(2 + 2 * t);
        datakit::TrackSpec track;
        track.name = "drums" + std::to_string(t);
        track.steps.push_back(step(list, {a, b, a, b, a, b, a, b}, {}));  // lead-in: heard by nobody, judged never
        std::array<std::string, 8> voices;
        voices[0] = kDrums[2 * t];
        voices[1] = kDrums[2 * t + 1];
        for (int s = 0; s < kJudgedSteps; ++s) track.steps.push_back(step(list, {a, b, a, b, a, b, a, b}, voices));
        f.tracks.push_back(track);
    }
    return f;
}

namespace {

std::uint32_t rgba(int r, int g, int b, int a) {
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

// A cheap repeatable hash for textures.
float noise(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// A forest at dusk: sky, hills and tree trunks whose positions depend on the look.
datakit::PngImage forest(int look) {
    const int hue[3][3] = {{40, 90, 60}, {70, 60, 90}, {90, 70, 40}};
    const int* h = hue[(look - 1) % 3];
    return datakit::rgbaFrom(1024, 1024, [=](int x, int y) {
        const float fy = y / 1024.0f;
        const float hill = 0.62f + 0.05f * std::sin(x * 0.006f + look) + 0.03f * std::sin(x * 0.017f + 2 * look);
        for (int t = 0; t < 7; ++t) {
            const float cx = 80.0f + t * 150.0f + 40.0f * std::sin(t * 1.7f + look);
            const float w = 28.0f + 10.0f * std::sin(t * 2.3f + look);
            if (std::abs(x - cx) < w * (1.0f + 0.6f * std::max(0.0f, fy - 0.5f))) {
                const float bark = noise(x / 3, y / 9, look) * 30.0f;
                return rgba(70 + static_cast<int>(bark) + h[0] / 4, 45 + static_cast<int>(bark / 2), 30, 255);
            }
        }
        if (fy > hill) {
            const int g = static_cast<int>(60 + 50 * (fy - hill) + noise(x / 4, y / 4, look) * 20);
            return rgba(h[0] / 2, g + h[1] / 3, 30 + h[2] / 4, 255);
        }
        return rgba(40 + static_cast<int>(120 * fy) + h[0] / 2, 60 + static_cast<int>(100 * fy) + h[1] / 3,
                    90 + static_cast<int>(80 * fy) + h[2] / 3, 255);
    });
}

// Bright streaks along the trunks, drawn additively and tinted by the meter's colour.
datakit::PngImage barkHighlights(int look) {
    return datakit::rgbaFrom(1024, 1024, [=](int x, int y) {
        for (int t = 0; t < 7; ++t) {
            const float cx = 80.0f + t * 150.0f + 40.0f * std::sin(t * 1.7f + look);
            const float d = std::abs(x - (cx - 12.0f));
            if (d < 6.0f) {
                const int v = static_cast<int>((1.0f - d / 6.0f) * (160 + 90 * noise(x / 2, y / 16, look + 7)));
                return rgba(v, v, v, v);
            }
        }
        if (noise(x / 6, y / 6, look + 3) > 0.995f) return rgba(255, 255, 200, 255);  // fireflies
        return rgba(0, 0, 0, 0);
    });
}

datakit::PngImage sky() {
    return datakit::rgbaFrom(256, 256, [](int, int y) { return rgba(60 + y / 4, 90 + y / 5, 140 + y / 6, 255); });
}

// A struck drum: a sine falling in pitch with an exponential decay, optionally with noise.
datakit::PcmSound drumHit(float from, float to, float decay, float noiseMix) {
    datakit::PcmSound s;
    s.sampleRate = 22050;
    const int n = s.sampleRate * 3 / 10;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / s.sampleRate;
        const float f = to + (from - to) * std::exp(-t * 30.0f);
        phase += 6.2831853f * f / s.sampleRate;
        const float env = std::exp(-t * decay);
        const float v = (1.0f - noiseMix) * std::sin(phase) + noiseMix * (noise(i, 0, 11) * 2.0f - 1.0f);
        s.samples.push_back(0.6f * env * v);
    }
    return s;
}

// A one-bar song (exactly one bar long, so that a restart each bar keeps time): a bass on
// the beats and a plucked figure over it, rooted on the given note.
datakit::PcmSound song(float root, int figure) {
    datakit::PcmSound s;
    s.sampleRate = 22050;
    const int n = s.sampleRate * kStageBarMs / 1000;
    s.samples.assign(static_cast<std::size_t>(n), 0.0f);
    const float steps[4][8] = {{0, 4, 7, 12, 7, 4, 7, 4}, {0, 3, 7, 10, 7, 3, 5, 7},
                               {0, 7, 12, 7, 5, 9, 12, 9}, {0, 5, 9, 12, 9, 5, 4, 7}};
    const int eighth = n / 8;
    for (int e = 0; e < 8; ++e) {
        const float f = root * std::pow(2.0f, steps[figure % 4][e] / 12.0f) * 2.0f;
        for (int i = 0; i < eighth && e * eighth + i < n; ++i) {
            const float t = static_cast<float>(i) / s.sampleRate;
            s.samples[static_cast<std::size_t>(e * eighth + i)] += 0.25f * std::exp(-t * 6.0f) * std::sin(6.2831853f * f * t);
        }
    }
    const int quarter = n / 4;
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < quarter; ++i) {
            const float t = static_cast<float>(i) / s.sampleRate;
            s.samples[static_cast<std::size_t>(q * quarter + i)] += 0.3f * std::exp(-t * 4.0f) * std::sin(6.2831853f * root * t);
        }
    // Short fades at both ends so the loop does not click.
    for (int i = 0; i < 64; ++i) {
        const float k = i / 64.0f;
        s.samples[static_cast<std::size_t>(i)] *= k;
        s.samples[static_cast<std::size_t>(n - 1 - i)] *= k;
    }
    return s;
}

void produce(std::vector<Entry>& out) {
    for (int level = 0; level < kStageLevelCount; ++level) {
        for (int part = 0; part <= kPlayParts[level]; ++part) {
            const std::string n = partName(level, part);
            out.push_back({kXmlBin + n + ".bin", datakit::encodePartScene(stageScene(level, part, false))});
            out.push_back({kXmlBin + std::string("multiplayer_") + n + ".bin",
                           datakit::encodePartScene(stageScene(level, part, true))});
            out.push_back({kXmlBin + n + "_balls.bin", datakit::encodeBallFile(stageBalls(level, part, false))});
            if (hasTwoPlayerBalls(level, part))
                out.push_back({kXmlBin + n + "_balls_2p.bin", datakit::encodeBallFile(stageBalls(level, part, true))});
            if (!isResults(level, part)) {
                const float roots[] = {98.0f, 110.0f, 130.8f, 146.8f, 87.3f};
                std::vector<std::uint8_t> ogg =
                    datakit::encodeOggVorbis(song(roots[(level * 2 + part) % 5], level + part), 0.2f);
                // The voice names ".mp3"; the music player opens the Ogg file of that name.
                if (!ogg.empty()) out.push_back({"game/data/audio/music/" + n + ".ogg", std::move(ogg)});
            }
        }
    }
    const datakit::PcmSound drums[] = {drumHit(160, 60, 9, 0.05f), drumHit(420, 220, 14, 0.05f),
                                       drumHit(300, 180, 18, 0.6f), drumHit(900, 700, 30, 0.1f)};
    for (int i = 0; i < 4; ++i) {
        std::vector<std::uint8_t> ogg = datakit::encodeOggVorbis(drums[i], 0.2f);
        if (!ogg.empty()) out.push_back({std::string("game/data/audio/") + kDrums[i], std::move(ogg)});
    }
    out.push_back({std::string(kImages) + "backgrounds/sky01.png", datakit::encodePng(sky())});
    for (int look = 1; look <= 3; ++look) {
        out.push_back({std::string(kImages) + "backgrounds/forest0" + std::to_string(look) + ".png",
                       datakit::encodePng(forest(look))});
        out.push_back({std::string(kImages) + "backgrounds/bark_highlights0" + std::to_string(look) + ".png",
                       datakit::encodePng(barkHighlights(look))});
    }
}

}  // namespace

}  // namespace sample

WOB_SAMPLE_PRODUCER(stages, sample::produce);
