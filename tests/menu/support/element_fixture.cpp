/*
 * Builds the world of globals and archive files that the menu element tests run in. SetUp fills
 * the global service pointers and installs the base archive. A test then usually calls load, which
 * installs the archive anew with its menu file in it and builds the menu from that, and add, ticks
 * and frame drive the result. The services are shared through globals, so TearDown deletes them
 * before the next test makes its own.
 */
#include "menu/support/element_fixture.h"

#include <SFML/Window/Context.hpp>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "data/save_game.h"
#include "data/user_data.h"
#include "engine/touch_registry.h"
#include "render/sound_manager.h"
#include "render/sprite_batch.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/vorbis_writer.h"
#include "tools/datakit/zip_writer.h"

namespace menutest {

// The name has no extension: texture(40, 40) gives "game/data/images/w40x40", and baseFiles stores
// the picture under that plus ".png".
std::string texture(int w, int h) { return "game/data/images/w" + std::to_string(w) + "x" + std::to_string(h); }

namespace {

// Created on first use and kept for the whole process, so the tests share one context.
sf::Context& glContext() {
    static sf::Context context;
    return context;
}

// Encoded once, because baseFiles runs on every install and stores these same bytes under seven
// sound paths.
const std::vector<std::uint8_t>& tone() {
    static const std::vector<std::uint8_t> ogg = datakit::encodeOggVorbis(datakit::sineTone(440, 2.0f));
    return ogg;
}

}  // namespace

Files ElementTest::baseFiles() {
    Files f;
    const int sizes[][2] = {{200, 64}, {40, 40}, {300, 100}, {64, 32}, {100, 50}, {512, 256}};
    for (const auto& s : sizes)
        f[texture(s[0], s[1]) + ".png"] =
            datakit::encodePng(datakit::solidRgba(s[0], s[1], 200, 100, 50, 255));
    f["game/data/images/level0.png"] = datakit::encodePng(datakit::solidRgba(300, 100, 10, 200, 10, 255));
    f["game/data/images/level1.png"] = datakit::encodePng(datakit::solidRgba(300, 100, 10, 10, 200, 255));
    datakit::LevelSpec l0, l1;
    l0.name = "zero";
    l0.image = "level0.png";
    l1.name = "one";
    l1.image = "level1.png";
    f["game/data/compress/xml_bin/levels.bin"] = datakit::encodeLevelList({l0, l1});
    datakit::WobblomSpec a, b, c;
    a.id = 2;
    a.name = "two";
    a.costs = {{0, 10}, {2, 5}};
    b.id = 4;
    b.name = "four";
    c.id = 6;
    c.name = "six";
    c.costs = {{7, 3}, {-1, 3}};  // counters that do not exist
    f["game/data/compress/xml_bin/wobbloms.bin"] = datakit::encodeWobblomList({a, b, c});
    datakit::AnimFileSpec still;
    // The layer below names its picture by index into this list, so 0 is the 40 x 40 texture.
    still.images = {{texture(40, 40), 0}};
    datakit::AnimClipSpec clip;
    clip.layers = {datakit::stillLayer(0, 40, 40, 0, 0, 2)};
    still.clips = {clip};
    f[kStillAnimation] = datakit::encodeAnimation(still);
    f["game/data/compress/xml_bin/model.bin"] = datakit::encodeModel(datakit::squareModel(texture(40, 40), 20.0f));
    for (const char* s : {kToneSound, "sounds/song1/cheering.ogg", "sounds/unlock_level.ogg", "sounds/cog_turn.ogg",
                          "v0.ogg", "v1.ogg", "v2.ogg"})
        f[std::string("game/data/audio/") + s] = tone();
    return f;
}

void ElementTest::SetUp() {
    // The context must be current before a test creates textures, since GL calls act on the
    // current context.
    glContext().setActive(true);
    clearTouchRegistry();
    g_gameTime = 1000;
    g_tickLength = 4;
    g_soundManager = new SoundManager;
    g_saveGame = SaveGame{};
    g_userData = new UserDataFile(dir_.file("settings.bin"));
    datakit::TextTable texts;
    // All five strings are equal, so the text does not depend on which one languageFile(0) picks.
    texts.setAt(46, "", {"The End", "The End", "The End", "The End", "The End"});
    texts.setAt(123, "", {"Best", "Best", "Best", "Best", "Best"});
    g_localizationManager = new LocalizationManager;
    const std::vector<std::uint8_t> lang = texts.languageFile(0);
    g_localizationManager->setLanguageData(lang.data(), static_cast<std::uint32_t>(lang.size()));
    g_spriteBatch = new SpriteBatch;
    install();
}

void ElementTest::TearDown() {
    clearTouchRegistry();
    delete g_spriteBatch;
    g_spriteBatch = nullptr;
    delete g_localizationManager;
    delete g_userData;
    g_userData = nullptr;
    delete g_soundManager;
    g_soundManager = nullptr;
    g_saveGame = SaveGame{};
}

// Rebuilds the whole archive from the base files each time, so extras of an earlier install are
// gone unless passed again.
void ElementTest::install(const Files& extra) {
    Files all = baseFiles();
    for (const auto& [path, bytes] : extra) all[path] = bytes;
    datakit::ZipWriter zip;
    for (const auto& [path, bytes] : all) zip.add(path, bytes);
    useArchiveImage(zip.bytes());
}

std::unique_ptr<qiv::EntityMenu> ElementTest::load(const datakit::MenuFile& m, const Files& extra,
                                                   qiv::MenuContext* context) {
    Files files = extra;
    // Set after the extras are copied, so the menu wins over an extra file of the same path.
    files["game/data/compress/xml_bin/t.bin"] = datakit::writeMenu(m);
    install(files);
    return std::make_unique<qiv::EntityMenu>("game/data/compress/xml_bin/t.bin", false, context);
}

void ElementTest::add(qiv::EntityMenu& menu, const std::string& name,
                      std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> fn, int* deletions) {
    // The functor writes through deletions in its destructor, so the counter must outlive it.
    menu.addCommand(name, new FnFunctor(std::move(fn), deletions));
}

void ElementTest::ticks(qiv::EntityMenu& menu, int n) {
    for (int i = 0; i < n; ++i) {
        // Time moves before the update: from 1000 with a tick of 4, the first update sees 1004 and
        // the 25th sees 1100.
        g_gameTime += static_cast<std::uint32_t>(g_tickLength);
        menu.update();
    }
}

void ElementTest::frame(qiv::EntityMenu& menu) { menu.draw(); }

}  // namespace menutest
