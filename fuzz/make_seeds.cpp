// wob_fuzz_seeds DIR: writes the seed inputs of every fuzz target into DIR/seeds/<target>/
// (and makes the empty DIR/work/<target>/ that the runs fill).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include <map>

#include "tools/datakit/animation_writer.h"
#include "tools/datakit/bin_writer.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/theora_writer.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/menu_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/savegame_writer.h"
#include "tools/datakit/settings_writer.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Puts one selector byte before the data. Under "levels" the tags 0 to 4 mark five kinds of file,
// under "texts" 0 and 1 mark two, so a tag must keep its meaning for the target that reads it.
Bytes tagged(std::uint8_t tag, const Bytes& b) {
    Bytes out{tag};
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// One output file: target is the folder below DIR/seeds and has to appear in the folder list in
// main, name is the file name within it.
struct Seed {
    std::string target;
    std::string name;
    Bytes bytes;
};

void addModelAndLevelSeeds(std::vector<Seed>& seeds) {
    datakit::ModelSpec wing = datakit::squareModel("butterfly", 1.0f);
    wing.groups = {{0, 0, {0, 1}}, {0, 0, {2, 3}}};
    seeds.push_back({"model", "wing.bin", datakit::encodeModel({wing, datakit::squareModel("b", 2.0f)})});
    // The vector type is spelled out so that the call plainly encodes a list of no models, the
    // smallest input of this kind.
    seeds.push_back({"model", "empty.bin", datakit::encodeModel(std::vector<datakit::ModelSpec>{})});

    std::vector<datakit::LevelSpec> levels = {{{{0, "scene.bin", "balls.bin", ""}, {0, "end.bin", "end.bin", "mp.bin"}},
                                               {{0, 500, 1000, 0}, {1, 500, 1000, 0}, {2, 500, 1000, 0}},
                                               "level",
                                               "title"}};
    seeds.push_back({"levels", "levels.bin", tagged(0, datakit::encodeLevelList(levels))});
    datakit::PartSceneSpec scene;
    scene.backgrounds = {"a", "b", "c"};
    // Eight placements in a row, their first field running from 0 to 700 in steps of 100 and their
    // sixth holding the index 0 to 7.
    for (int i = 0; i < 8; ++i) scene.placements.push_back({static_cast<std::int16_t>(100 * i), 400, 0, 0, 0, i, 0, 0, 0});
    seeds.push_back({"levels", "scene.bin", tagged(1, datakit::encodePartScene(scene))});
    datakit::BallFileSpec balls;
    datakit::StepSpec step;
    step.buttons = {0, 1, 2, 3, 0, 1, 2, 3};
    step.voices[1] = "drum.wav";
    // The same step is stored twice, so it must be filled in completely before this line copies
    // it.
    balls.tracks = {{0, "t", {step, step}}};
    balls.beatLists = {{0, 1000, {{0, 0}, {500, 1}}}};
    seeds.push_back({"levels", "balls.bin", tagged(2, datakit::encodeBallFile(balls))});
    seeds.push_back({"levels", "wobbloms.bin", tagged(3, datakit::encodeWobblomList({{1, "wob", 0xFFFF0000, {{0, 5}}}}))});
    seeds.push_back({"levels", "butterflies.bin",
                     tagged(4, datakit::encodeButterflyKinds({{0, "b1", 1, 2}, {0, "b2", 3, 4}, {0, "b3", 5, 6}}))});
}

// The packets of a clip as the clip target takes them: a flag byte, then per packet its
// stream (0 picture, 1 sound), its 16-bit length and its bytes.
Bytes clipPackets(const Bytes& file, std::uint8_t flags) {
    // The flag byte comes first and is written even when the file holds no pages, so the result is
    // never empty.
    Bytes out{flags};
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // libogg lends the buffer: it must be requested at the full size, filled, and then reported
    // with ogg_sync_wrote before pages can be taken out. The whole file goes in at once, so the
    // loop below never has to feed more.
    char* buf = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::copy(file.begin(), file.end(), buf);
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::map<int, ogg_stream_state> streams;
    std::map<int, std::uint8_t> kind;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        const int serial = ogg_page_serialno(&page);
        // The first page of a serial number sets up its stream, which has to happen before
        // ogg_stream_pagein. The state lives in the map, where later insertions do not move it.
        if (!streams.count(serial)) {
            ogg_stream_init(&streams[serial], serial);
            // Theora's headers start with 0x80 "theora", Vorbis's with 0x01 "vorbis".
            kind[serial] = page.body_len > 0 && page.body[0] == 0x80 ? 0 : 1;
        }
        ogg_stream_pagein(&streams[serial], &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&streams[serial], &packet) == 1) {
            // The length field has two bytes, so a packet above 65535 bytes is left out rather
            // than written with a cut length.
            if (packet.bytes > 0xFFFF) continue;
            out.push_back(kind[serial]);
            // Low byte first: a packet of 300 bytes (0x012C) is written as 0x2C, 0x01. Its data is
            // copied at once, since the packet only points into memory that the stream owns.
            out.push_back(static_cast<std::uint8_t>(packet.bytes));
            out.push_back(static_cast<std::uint8_t>(packet.bytes >> 8));
            out.insert(out.end(), packet.packet, packet.packet + packet.bytes);
        }
    }
    // Every stream set up above holds its own allocations, which are released here along with the
    // sync state.
    for (auto& [serial, stream] : streams) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return out;
}

// Makes a clip of three plain pictures, with a tone when channels is not 0. At 10 pictures a
// second and 8000 samples a second, each picture needs 8000 / 10 = 800 samples, which is why sound
// is added in blocks of that size.
Bytes clipFile(int width, int height, int channels) {
    datakit::TheoraWriter::Format f;
    f.width = width;
    f.height = height;
    f.fps = 10;
    f.quality = 20;
    f.audioChannels = channels;
    f.audioRate = 8000;
    datakit::TheoraWriter w(f);
    // If the writer cannot start, the clip is empty, and clipPackets then yields just its flag
    // byte.
    if (!w.ok()) return {};
    for (int i = 0; i < 3; ++i) {
        // The first colour value is 0, 80 and 160 in turn, so the pictures differ; the sample
        // offset 800 * i lets the tone run on from block to block.
        w.addFrame(datakit::solidPicture(width, height, static_cast<std::uint8_t>(80 * i), 200, 40));
        if (channels) w.addAudio(datakit::sineTone(800, channels, f.audioRate, 440.0, 0.5, 800LL * i));
    }
    return w.finish();
}

// The font target's input: sizes and layout parameters, the alphabet, the metrics.
Bytes fontInput(const datakit::FontFiles& f, int atlasWidth, std::uint8_t maxWidth, std::uint8_t lines) {
    // Four header bytes, so each value has to fit in 8 bits. The width is stored as a quarter plus
    // 2: 128 becomes 34 and 32 becomes 10. A width from 1016 up would no longer fit.
    Bytes out{static_cast<std::uint8_t>(f.alphabet.size() / 2), static_cast<std::uint8_t>(atlasWidth / 4 + 2),
              maxWidth, lines};
    out.insert(out.end(), f.alphabet.begin(), f.alphabet.end());
    out.insert(out.end(), f.font.begin(), f.font.end());
    return out;
}

void addMediaSeeds(std::vector<Seed>& seeds) {
    using datakit::PngColor;
    using datakit::PngImage;
    // Each column gets its own colour and each row adds 1 to it, so swapped or shifted pixels
    // would show. The largest factor is 5, which stays within 32 bits.
    seeds.push_back({"png", "rgba.png", datakit::encodePng(datakit::rgbaFrom(5, 3, [](int x, int y) {
                         return 0x10203040u * static_cast<std::uint32_t>(x + 1) + static_cast<std::uint32_t>(y);
                     }))});
    // At 9 x 7 each of the seven passes of PNG interlacing holds at least one pixel.
    PngImage laced = datakit::solidRgba(9, 7, 0, 0, 255, 128);
    laced.interlaced = true;
    seeds.push_back({"png", "laced.png", datakit::encodePng(laced)});
    PngImage rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.color = PngColor::Rgb;
    // 3 x 2 pixels of three bytes each make 18; the 16-bit copy below needs twice that, 36, so
    // depth and pixel size have to be changed together.
    rgb.pixels.assign(18, 99);
    seeds.push_back({"png", "rgb.png", datakit::encodePng(rgb)});
    PngImage deep = rgb;
    deep.bitDepth = 16;
    deep.pixels.assign(36, 0xAB);
    seeds.push_back({"png", "deep.png", datakit::encodePng(deep)});
    PngImage pal;
    pal.width = 4;
    pal.height = 4;
    pal.color = PngColor::Palette;
    pal.palette = {255, 0, 0, 0, 255, 0};
    pal.paletteAlpha = {255, 0};
    // One index per pixel, 4 x 4 = 16. All of them pick entry 1, whose alpha is 0, so the
    // transparency table is put to use.
    pal.pixels.assign(16, 1);
    seeds.push_back({"png", "palette.png", datakit::encodePng(pal)});
    PngImage grey;
    grey.width = 8;
    grey.height = 2;
    grey.color = PngColor::Grey;
    grey.bitDepth = 2;
    // At 2 bits a pixel, a row of 8 takes 2 bytes, so two rows fill exactly four.
    grey.pixels = {0xFF, 0x1B, 0x00, 0xE4};
    seeds.push_back({"png", "grey2.png", datakit::encodePng(grey)});
    PngImage greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 2;
    greyAlpha.color = PngColor::GreyAlpha;
    // Grey and alpha take a byte each: 2 x 2 x 2 = 8.
    greyAlpha.pixels.assign(8, 128);
    seeds.push_back({"png", "grey_alpha.png", datakit::encodePng(greyAlpha)});

    seeds.push_back({"font", "box.bin", fontInput(datakit::makeBoxFont(u"abcdefghij", 10, 20, 6, 8, 2), 128, 40, 2)});
    // Mixes characters beyond ASCII with plain letters, on a narrower atlas and with a maximum
    // width of 0.
    seeds.push_back({"font", "wide.bin",
                     fontInput(datakit::makeBoxFont(u"\u3042\u3044\u3046xyz\u00e9", 7, 9, 3, 4, 1, 32), 32, 0, 1)});

    datakit::AnimFileSpec anim;
    anim.images = {{"game/data/images/a", 1}, {"b", 2}};
    datakit::AnimClipSpec clip;
    clip.fps = 25;
    clip.width = 64;
    clip.height = 32;
    clip.layers.push_back(datakit::stillLayer(0, 16, 16, 4, 4, 9));
    datakit::AnimLayerSpec child = datakit::stillLayer(1, 8, 8, 1, 2, 9);
    // A parent is an index into the clip's layers. This child hangs from layer 0, and its copy
    // pushed below hangs from layer 1, giving a chain three layers deep.
    child.parent = 0;
    child.additive = true;
    child.keys.push_back({5, 3, 4, 0, 50, 150, 90, 40, 1, 2});
    clip.layers.push_back(child);
    child.parent = 1;
    clip.layers.push_back(child);
    anim.clips.push_back(clip);
    // The first clip is already stored as a copy, so changing this one makes a second variant: it
    // plays once and keeps just layer 0, dropping the two children.
    clip.playOnce = true;
    clip.layers.resize(1);
    anim.clips.push_back(clip);
    seeds.push_back({"animation", "clips.bin", datakit::encodeAnimation(anim)});

    datakit::PsiFile psi;
    psi.settings.emission = 40;
    psi.settings.spread = 1.5f;
    psi.additive = 1;
    // Sets the optional parts as well, the start point, clip polygon, path and path mode, whereas
    // the second particle seed is written from an untouched PsiFile.
    psi.hasStart = true;
    psi.startX = 3;
    psi.startY = 4;
    psi.clipPolygon = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    psi.path = {{0, 0, 0}, {5, 5, 1}};
    psi.hasPathMode = true;
    psi.pathValue = 7;
    psi.pathMode = 1;
    seeds.push_back({"particles", "full.psi", datakit::encodePsi(psi)});
    seeds.push_back({"particles", "settings.psi", datakit::encodePsi(datakit::PsiFile{})});

    const Bytes withSound = clipFile(32, 24, 1);
    // Both sound seeds carry the same packets and differ only in the leading flag byte; the third
    // comes from a clip without a sound stream.
    seeds.push_back({"clip", "sound.bin", clipPackets(withSound, 1)});
    seeds.push_back({"clip", "sound_skipped.bin", clipPackets(withSound, 0)});
    seeds.push_back({"clip", "picture.bin", clipPackets(clipFile(20, 20, 0), 0)});
}

void addMenuSeeds(std::vector<Seed>& seeds) {
    seeds.push_back({"menu", "empty.bin", datakit::writeMenu(datakit::MenuFile{})});
    datakit::MenuFile m;
    m.header.image = "bg";
    m.openCommands = {datakit::menuCommand("MainMenu")};
    // This button is copied into several sections below, so its picture, label and command have to
    // be set first.
    datakit::MenuButton b;
    b.picture.image = "button";
    b.label.textKey = "play";
    b.commands = {datakit::menuCommand("LoadMenu", "main_menu", 1, true)};
    m.buttons = {b};
    m.sliders = {datakit::MenuSlider{}};
    m.dialogs = {{{{"a", "b", 1}}, "f", "s.bin", 1, 2}};
    m.credits = {{{{"line", 0}}, {{"f", 1, 2}}, {}, 1.0f}};
    m.timers = {{b, 100}};
    m.treeButtons = {datakit::MenuTreeButton{}};
    // The card must exist before the next line can index it to add a voice.
    m.creatureCards = {datakit::MenuWobblomButton{}};
    m.creatureCards[0].voices = {"v"};
    m.counterPanels = {{{datakit::MenuClippedSprite{}}, {{}, {}, {}}}};
    m.tutorialIds = {1, 6};
    m.selectionBoxes = {{{}, {b}, 3}};
    m.doors = {{1, 2, "door.bin", b}};
    m.splashes = {{{}, b, 500, 1500}};
    m.backgrounds = {{"bg", 1, 10, 100, 0}};
    m.checkBoxes = {{b, "on", "off", "key"}};
    seeds.push_back({"menu", "every_kind.bin", datakit::writeMenu(m)});
}
}  // namespace

// Collects all seeds in memory first, then makes the folders and writes the files. It returns 2
// for a wrong number of arguments, 1 when a file cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wob_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    std::vector<Seed> seeds;

    datakit::ZipWriter zip;
    zip.add("game/icon.png", std::string("icon"));
    zip.add("game/empty", Bytes{});
    zip.add("game/data/text/en.utf8", Bytes(300, 'x'), {true, false});
    zip.add("locked", Bytes{1, 2, 3}, {false, true});
    seeds.push_back({"archive", "small.zip", zip.bytes()});
    datakit::ZipWriter one;
    // An entry name with a parent step in the middle, for the archive code that deals with names.
    one.add("a/../b", std::string("b"));
    seeds.push_back({"archive", "one.zip", one.bytes()});

    datakit::BinWriter rec;
    // The count has to match the two records that follow. The first has a count of 2 followed by
    // the values 1 and 2, then a count of 1 followed by one string; the second has both counts at
    // 0.
    rec.count(2);
    rec.paddedString("pad").i32(3).count(2).i32(1).i32(2).count(1).paddedString("w").align4();
    rec.paddedString("").i32(-1).count(0).count(0).align4();
    seeds.push_back({"reader", "records.bin", rec.take()});

    datakit::TextTable texts;
    texts.add("hello", std::string("Hello"));
    texts.add("a", std::string("A"));
    texts.add("", std::string(""));
    seeds.push_back({"texts", "en.utf8", tagged(0, texts.languageFile(0))});
    seeds.push_back({"texts", "ids.bin", tagged(1, texts.idFile())});

    datakit::SettingsMaps rich = datakit::defaultSettings();
    // Adds one entry to each of three maps, under the keys 7, 8 and 9; the plain defaults seed is
    // built from a fresh copy and stays free of them.
    rich.intVectors[7] = {1, 2};
    rich.strings[8] = "s";
    rich.stringVectors[9] = {"a", "bc"};
    seeds.push_back({"settings", "defaults.bin", datakit::settingsFile(datakit::defaultSettings())});
    seeds.push_back({"settings", "rich.bin", datakit::settingsFile(rich)});

    datakit::SaveGameData save;
    seeds.push_back({"savegame", "fresh.bin", datakit::saveGameFile(save)});
    // The same save object is extended from seed to seed, so the order matters: the last one
    // carries version 1 together with the unlocked entry and scores added here.
    save.unlocked = {{1, 0}};
    save.scores = {{1, {0.5f, 1.0f}}};
    seeds.push_back({"savegame", "played.bin", datakit::saveGameFile(save)});
    save.version = 1;
    seeds.push_back({"savegame", "old.bin", datakit::saveGameFile(save)});

    addModelAndLevelSeeds(seeds);
    addMediaSeeds(seeds);
    addMenuSeeds(seeds);

    std::error_code ec;
    // Each target used in a Seed needs its name here, or its folder is not made. Passing ec keeps
    // a failure from throwing, and a folder that exists already is no error, so the tool can run
    // again on the same DIR.
    for (const char* t : {"archive", "reader", "texts", "settings", "savegame", "model", "levels", "menu", "png",
                          "font", "animation", "particles", "clip"}) {
        std::filesystem::create_directories(root + "/seeds/" + t, ec);
        std::filesystem::create_directories(root + "/work/" + t, ec);
    }
    for (const Seed& s : seeds)
        if (!datakit::writeWholeFile(root + "/seeds/" + s.target + "/" + s.name, s.bytes)) {
            // The first failure ends the run; files written before it stay in place.
            std::fprintf(stderr, "wob_fuzz_seeds: cannot write %s\n", s.name.c_str());
            return 1;
        }
    return 0;
}
