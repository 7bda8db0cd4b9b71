// Picture, text and splash elements with real textures and fonts.
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "engine/game.h"
#include "engine/touch_registry.h"
#include "gameplay/butterfly_entity.h"
#include "menu/entity_menu.h"
#include "menu/menu_background_element.h"
#include "menu/menu_functor.h"
#include "menu/menu_context.h"
#include "menu/menu_selection_box_element.h"
#include "menu/menu_splash_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_text_element.h"
#include "menu/menu_title_text_element.h"
#include "menu/support/menu_fixture.h"
#include "render/ae_sprite.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

using menutest::menuPath;

// Counts its calls in an int that belongs to the test, so that int must outlive the last call. The
// tests hand the object over with addCommand and don't delete it themselves.
struct Count : MenuFunctor {
    int* n;
    explicit Count(int* c) : n(c) {}
    std::int32_t operator()(qiv::MenuElement*, std::int32_t, std::int32_t) override { return ++*n; }
};

// A plain opaque picture. The tests look at its size only, never at its colour.
std::vector<std::uint8_t> png(int w, int h) { return datakit::encodePng(datakit::solidRgba(w, h, 200, 100, 50, 255)); }

// Sets up the globals that menu elements draw and time themselves with. Members are built in order
// of declaration and destroyed in reverse, so the GL context exists before the sprite batch and
// outlives it.
struct PicturesTest : ::testing::Test {
    sf::Context context;
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();

    // Starts each test from the same clock and tick length, with no touch records or textures left
    // over from an earlier test.
    void SetUp() override {
        g_spriteBatch = batch.get();
        g_tickLength = 4;
        g_gameTime = 1000;
        clearTouchRegistry();
        releaseAllTextures();
    }
    // Runs after the test body's own menus are gone but before the members are destroyed, so
    // textures are released while the context still exists. The global pointer is cleared before
    // the batch it points to goes away.
    void TearDown() override {
        clearTouchRegistry();
        releaseAllTextures();
        g_spriteBatch = nullptr;
    }
    // Packs the menu as "t" together with the given files, installs them and builds the menu from
    // that path. The map is taken by value because the menu file is added to it; an entry a caller
    // put under the same path would be replaced.
    std::unique_ptr<qiv::EntityMenu> load(const datakit::MenuFile& m,
                                          std::map<std::string, std::vector<std::uint8_t>> files = {}) {
        files[menuPath("t")] = datakit::writeMenu(m);
        menutest::installFiles(files);
        return std::make_unique<qiv::EntityMenu>(menuPath("t"), false, nullptr);
    }
};

// The first case fades in over 10 frames and out over the last 10 of 100, so frame 95 gives (100 -
// 95) / 10 = 0.5, and later frames stay at 0. With mode 0 and duration 0 the picture stays fully
// visible despite its fade of 10. In mode 1 with duration 10 the alpha falls from the start: frame
// 5 gives 0.5.
TEST_F(PicturesTest, BackgroundAlphaOverItsFrames) {
    const struct {
        int mode, fade, duration;
        std::vector<std::pair<int, float>> alphas;  // frame, alpha
    } cases[] = {
        {0, 10, 100, {{0, 0.0f}, {5, 0.5f}, {10, 1.0f}, {89, 1.0f}, {95, 0.5f}, {100, 0.0f}, {500, 0.0f}}},
        {1, 0, 0, {{0, 0.0f}, {1, 0.0f}}},
        {0, 10, 0, {{0, 1.0f}, {1000, 1.0f}}},
        {1, 0, 10, {{0, 1.0f}, {5, 0.5f}, {10, 0.0f}}},
    };
    for (const auto& c : cases) {
        MenuBackgroundRecord r;
        r.image = "bg";
        r.mode = c.mode;
        r.fadeFrames = c.fade;
        r.durationFrames = c.duration;
        qiv::MenuBackgroundElement b(nullptr, r);
        for (const auto& [frame, alpha] : c.alphas) {
            // Sets the counter directly, so a frame such as 1000 is tested without a thousand
            // draws.
            b.frameCounter_ = frame;
            EXPECT_FLOAT_EQ(b.alpha(), alpha) << "mode " << c.mode << " frame " << frame;
        }
    }
    MenuBackgroundRecord r;
    qiv::MenuBackgroundElement b(nullptr, r);
    // Drawing at the largest counter value must leave it there. One more increment would overflow
    // a signed integer, which is undefined in C++.
    b.frameCounter_ = std::numeric_limits<std::int32_t>::max();
    b.draw();
    EXPECT_EQ(b.frameCounter_, std::numeric_limits<std::int32_t>::max());
}

// A static picture has its %%l replaced by the language, so the archive holds title_en.png. An
// animation's file name is used as written, so its archive entry carries the literal %%l.
TEST_F(PicturesTest, LanguageMarkGoesIntoStaticPicturesOnly) {
    datakit::AnimFileSpec anim;
    anim.images = {{"game/data/images/a", 0}};
    datakit::AnimClipSpec clip;
    clip.layers = {datakit::stillLayer(0, 8, 8, 0, 0, 10)};
    anim.clips = {clip};
    datakit::MenuFile m;
    datakit::MenuSprite still;
    still.image = "game/data/images/title_%%l";
    m.sprites = {still};
    datakit::MenuSprite animated;
    animated.kind = 1;
    animated.image = "game/data/compress/xml_bin/anim_%%l.bin";
    m.floatImages = {animated};
    auto menu = load(m, {{"game/data/images/title_en.png", png(64, 32)},
                         {"game/data/compress/xml_bin/anim_%%l.bin", datakit::encodeAnimation(anim)},
                         {"game/data/images/a.png", png(8, 8)}});
    // Sprites are built before float images, so the static picture is element 0 and the animated
    // one element 1.
    auto* s = dynamic_cast<Sprite*>(dynamic_cast<qiv::MenuSpriteElement*>(menu->elements_[0])->drawable_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture_.imageWidth(), 64);  // not the placeholder
    auto* a = dynamic_cast<AESprite*>(dynamic_cast<qiv::MenuSpriteElement*>(menu->elements_[1])->drawable_);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fileName_, "game/data/compress/xml_bin/anim_%%l.bin");
    // An animated float image does not float: its position stays where it was.
    const Vector3 before = a->position_;
    // Moves the clock away from the 1000 set in SetUp, so an element that floats with time would
    // have a reason to change its position.
    g_gameTime = 400;
    menu->elements_[1]->update();
    EXPECT_EQ(a->position_.x, before.x);
    EXPECT_EQ(a->position_.y, before.y);
}

// The menu is moved down by 50 between loading and the update, yet the picture is expected at y
// 200, the value in its record, not at 250.
TEST_F(PicturesTest, StaticFloatImageBobsAboutItsBase) {
    datakit::MenuFile m;
    datakit::MenuSprite s;
    s.image = "game/data/images/f";
    s.x = 300;
    s.y = 200;
    s.layer = 4;
    m.floatImages = {s};
    auto menu = load(m, {{"game/data/images/f.png", png(64, 80)}});
    auto* sprite = dynamic_cast<Sprite*>(dynamic_cast<qiv::MenuSpriteElement*>(menu->elements_[0])->drawable_);
    menu->translate(0, 50);
    g_gameTime = 0;
    menu->elements_[0]->update();
    EXPECT_FLOAT_EQ(sprite->position_.x, 300.0f);
    EXPECT_FLOAT_EQ(sprite->position_.y, 200.0f);
}

TEST_F(PicturesTest, TextMovesKeepFractionsAndButtonLabelsMove) {
    datakit::MenuFile m;
    datakit::MenuText t;
    t.textKey = "title";
    t.font = "f";
    t.x = 100;
    t.y = 50;
    m.texts = {t};
    datakit::MenuButton b = menutest::plainButton(0, 0, 10, 10);
    // The label is a copy of the free text's record, so both start at x 100 and the test can
    // expect the same x from both after the moves.
    b.label = t;
    m.buttons = {b};
    auto menu = load(m);
    // Buttons are built before texts, so the text is element 1 even though its list was filled
    // first.
    auto* text = dynamic_cast<qiv::MenuTextElement*>(menu->elements_[1]);
    auto* button = dynamic_cast<qiv::MenuButtonElement*>(menu->elements_[0]);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    menu->translate(0.5f, 0.5f);
    menu->translate(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(text->x_, 101.0f);
    EXPECT_FLOAT_EQ(text->y_, 51.0f);
    EXPECT_FLOAT_EQ(button->text_->x_, 101.0f);
}

// Builds the same menu under 40 seeds and collects how many butterflies each title gets. An
// ordered set keeps the smallest count first and the largest last, so checking both ends covers
// the range 5 to 9 and shows that both limits are reached.
TEST_F(PicturesTest, TitleTextFliesFiveToNineButterfliesOfItsKinds) {
    const std::string kinds = "game/data/compress/xml_bin/butterflies.bin";
    datakit::MenuFile m;
    m.titleTexts = {datakit::MenuText{}};
    m.titleTexts[0].textKey = "title";
    m.titleTexts[0].font = "font_main_wobbloms";
    menutest::installSampleWith(
        {{menuPath("t"), datakit::writeMenu(m)},
         {kinds, datakit::encodeButterflyKinds({datakit::ButterflyKindSpec{0, "butterfly02.bin"}})}});
    std::set<std::size_t> counts;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeding has to come before the menu is built, because the butterflies already exist once
        // the constructor returns. Fixed seeds also make the result repeatable.
        seedRandomFloat(seed);
        qiv::EntityMenu menu(menuPath("t"), false, nullptr);
        auto* title = dynamic_cast<qiv::MenuTitleTextElement*>(menu.elements_.at(0));
        ASSERT_NE(title, nullptr);
        counts.insert(title->butterflies_.size());
        for (ButterflyEntity* b : title->butterflies_) {
            EXPECT_TRUE(b->flying_);
            // The start position lies within a width of 1024, with 0 included and 1024 not.
            EXPECT_GE(b->position_.x, 0.0f);
            EXPECT_LT(b->position_.x, 1024.0f);
        }
    }
    EXPECT_EQ(*counts.begin(), 5u);
    EXPECT_EQ(*counts.rbegin(), 9u);

    // No kinds: nothing to pick from, no butterflies.
    menutest::installSampleWith({{menuPath("t"), datakit::writeMenu(m)}, {kinds, datakit::encodeButterflyKinds({})}});
    qiv::EntityMenu empty(menuPath("t"), false, nullptr);
    EXPECT_TRUE(dynamic_cast<qiv::MenuTitleTextElement*>(empty.elements_.at(0))->butterflies_.empty());
}

// Only pictures 1 and 3 exist, so the test covers both a sequence that doesn't start at 0 and a
// gap within it. The button has no size; it carries the command that runs when the pictures are
// over.
TEST_F(PicturesTest, SplashShowsPicturesOneAndThreeThenActivates) {
    datakit::MenuFile m;
    datakit::MenuSplash s;
    s.button = menutest::plainButton(0, 0, 0, 0, {datakit::menuCommand("Done")});
    s.fadeTime = 500;
    s.imageTime = 3000;
    m.splashes = {s};
    auto menu = load(m, {{"game/data/splash/1.png", png(400, 200)}, {"game/data/splash/3.png", png(256, 256)}});
    int done = 0;
    menu->addCommand("Done", new Count(&done));
    auto* splash = dynamic_cast<qiv::MenuSplashElement*>(menu->elements_.at(0));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->current_, 1);
    EXPECT_EQ(splash->images_[0], nullptr);
    EXPECT_EQ(splash->images_[2], nullptr);
    // Centred: 512 + 512/2 - 400/2 across, 384 + 256/2 - 200/2 down.
    EXPECT_FLOAT_EQ(splash->images_[1]->position_.x, 568.0f);
    EXPECT_FLOAT_EQ(splash->images_[1]->position_.y, 412.0f);

    // Reads the fourth colour component, the alpha, from 0 to 255.
    auto alphaAt = [&](int picture) { return splash->images_[picture]->color_[3]; };
    // Frames of 16 ms: four ticks, then a draw; the pictures' clock starts at the first draw.
    int now = 0;
    auto frame = [&] {
        for (int i = 0; i < 4; ++i) menu->update();
        now += 16;
        menu->draw();
    };
    // This draw at time 0 sets the start of picture 1's clock. Without it the times below would be
    // counted from the first draw at 16 ms.
    menu->draw();
    // With a fade of 500 ms the alpha at 256 ms is 256 / 500 * 255 = 130.56, cut to 130. At 2752
    // ms there are 248 ms left of 3000, which gives 126. Picture 3 starts at 3008, so 3264 is
    // again 256 ms into its fade.
    const struct {
        int ms, picture, alpha;
    } steps[] = {{256, 1, 130}, {1008, 1, 255}, {2496, 1, 255}, {2752, 1, 126},
                 // picture 3 comes up on the draw at 3008 and runs its own clock from there
                 {3264, 3, 130}, {5504, 3, 255}};
    for (const auto& st : steps) {
        while (now < st.ms) frame();
        EXPECT_EQ(splash->current_, st.picture) << st.ms;
        EXPECT_EQ(alphaAt(st.picture), st.alpha) << st.ms;
    }
    // Its last draw was at 2992 ms with 8 ms left, an alpha of about 4. So the test expects a
    // small value rather than exactly 0.
    EXPECT_LT(alphaAt(1), 10);  // faded out
    EXPECT_EQ(done, 0);
    while (now < 6016) frame();
    // current_ becomes 10 when no picture is left. Picture 3 began at 3008 and lasts 3000 ms, so
    // its end at 6008 is first noticed by the draw at 6016.
    EXPECT_EQ(splash->current_, 10);
    frame();
    // A frame makes four updates, so the command may run more than once.
    EXPECT_GE(done, 1);
}

// Picture 0 is loaded but doesn't start the sequence: current_ is 10 right after loading, the
// first update runs the command, and the picture's alpha stays 0.
TEST_F(PicturesTest, SplashWithOnlyPictureZeroActivatesAtOnce) {
    datakit::MenuFile m;
    datakit::MenuSplash s;
    s.button = menutest::plainButton(0, 0, 0, 0, {datakit::menuCommand("Done")});
    s.imageTime = 1000;
    m.splashes = {s};
    auto menu = load(m, {{"game/data/splash/0.png", png(64, 64)}});
    int done = 0;
    menu->addCommand("Done", new Count(&done));
    auto* splash = dynamic_cast<qiv::MenuSplashElement*>(menu->elements_.at(0));
    ASSERT_NE(splash->images_[0], nullptr);
    EXPECT_EQ(splash->current_, 10);
    menu->update();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(splash->images_[0]->color_[3], 0);
}

TEST_F(PicturesTest, SetBoxSoundLoadsTheSelectionBoxPreview) {
    datakit::MenuFile m;
    datakit::MenuSelectionBox box;
    box.sprite.image = "game/data/images/menus/button";
    box.id = 3;
    m.selectionBoxes = {box};
    // The command's value 3 is the id of the selection box, and its argument is the sound file to
    // load.
    m.buttons = {menutest::plainButton(0, 0, 10, 10,
                                       {datakit::menuCommand("SetBoxSound", "game/data/audio/sounds/menu_click.ogg", 3)})};
    menutest::installSampleWith({{menuPath("t"), datakit::writeMenu(m)}});
    // Provides a sound manager for this test alone. It is declared before the screen and so
    // destroyed after it, which keeps the manager alive while the menu's sounds go away.
    struct Sounds {
        Sounds() { g_soundManager = new SoundManager; }
        ~Sounds() {
            delete g_soundManager;
            g_soundManager = nullptr;
        }
    } sounds;
    qiv::MenuContext screen("t");
    // Entering the loading state builds nothing by itself as far as this test relies on it; the
    // menu is expected after the following update.
    screen.enterState(qiv::kContextLoading);
    screen.update();
    ASSERT_NE(screen.xmlMenu_, nullptr);
    auto* b = dynamic_cast<qiv::MenuSelectionBoxElement*>(screen.xmlMenu_->findElementById(3));
    ASSERT_NE(b, nullptr);
    MenuFunctor* f = screen.xmlMenu_->findCommand("SetBoxSound");
    ASSERT_NE(f, nullptr);
    // Without a calling element the command still returns 1 but loads nothing, so the hash stays
    // 0. The second call passes the button and the same zeros, which shows that the element makes
    // the difference.
    EXPECT_EQ((*f)(nullptr, 0, 0), 1);
    EXPECT_EQ(b->previewSound_.handle_.nameHash_, 0u);
    EXPECT_EQ((*f)(screen.xmlMenu_->elements_.at(0), 0, 0), 1);  // the button, built before the box
    EXPECT_NE(b->previewSound_.handle_.nameHash_, 0u);
}

}  // namespace
