#pragma once
// The world the menu element tests build in: a GL context for textures, the sound service,
// a fresh savegame and settings store, a language table, and an archive of small fixtures
// (textures of known sizes, levels.bin, wobbloms.bin, a model, sounds) beside the menus.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/entity_menu.h"
#include "menu/menu_functor.h"
#include "support/temp_dir.h"
#include "tools/datakit/menu_writer.h"

namespace menutest {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

// A functor from a function of (sender, value); counts its deletions.
struct FnFunctor : MenuFunctor {
    std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> fn;
    int* deletions = nullptr;
    explicit FnFunctor(std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> f, int* d = nullptr)
        : fn(std::move(f)), deletions(d) {}
    ~FnFunctor() override {
        if (deletions) ++*deletions;
    }
    std::int32_t operator()(qiv::MenuElement* s, std::int32_t v, std::int32_t) override { return fn(s, v); }
};

// Texture names of the fixture archive, by size: "game/data/images/w200x64" is 200 x 64 texels.
std::string texture(int w, int h);
// A one-clip animation file of the fixture archive.
constexpr const char* kStillAnimation = "game/data/compress/xml_bin/still.bin";
// "game/data/audio/" + this is a 2 s tone.
constexpr const char* kToneSound = "sounds/tone.ogg";

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture archive plus these files (they win over the base ones).
    void install(const Files& extra = {});
    // Installs the menu file as "t" (and the extra files) and loads it.
    std::unique_ptr<qiv::EntityMenu> load(const datakit::MenuFile& m, const Files& extra = {},
                                          qiv::MenuContext* context = nullptr);
    // Registers a command on a loaded menu (and its nested menus).
    void add(qiv::EntityMenu& menu, const std::string& name,
             std::function<std::int32_t(qiv::MenuElement*, std::int32_t)> fn, int* deletions = nullptr);
    // n ticks of the menu (game time advanced with them).
    void ticks(qiv::EntityMenu& menu, int n);
    // Draws the menu once (its action cooldown counts draws).
    void frame(qiv::EntityMenu& menu);

    // The levels of levels.bin in the base archive: two, with pictures "level0" (300 x 100) and "level1".
    static Files baseFiles();

    testsupport::TempDir dir_;
};

}  // namespace menutest
