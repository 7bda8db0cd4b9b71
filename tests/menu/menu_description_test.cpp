/*
 * Checks that menu files written by the datakit writer come back unchanged through
 * MenuDescription::read, and that damaged files are refused with a known message. Seeded builders
 * make writer-side records, and matching expect functions recompute the same values from the same
 * seed on the reader's side. A test builds a MenuFile, turns it into bytes, wraps them in a reader
 * and compares the fields, the final read position or the error text. Builder and checker are a
 * pair: a value changed in one has to change in the other. The damage tests cut or patch bytes by
 * offset, so they also depend on the order and size of the records.
 */
#include "menu/menu_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/support/menu_fixture.h"
#include "tools/datakit/menu_writer.h"

namespace {

using menutest::thrown;

// The reader gets a raw pointer into the vector's storage, so callers keep the vector alive and
// unresized while they read.
FS::ReaderBuffer over(const std::vector<std::uint8_t>& b) {
    return FS::ReaderBuffer(b.data(), static_cast<std::uint32_t>(b.size()), false);
}

std::string readError(const std::vector<std::uint8_t>& bytes) {
    return thrown([&] {
        FS::ReaderBuffer r = over(bytes);
        MenuDescription d;
        d.read(r);
    });
}

// Spreads the seed over neighbouring fields, so two fields read in the wrong order show up:
// sprite(10) has x 11, y 12, layer 13, width 14 and height 15. expectSprite repeats these sums.
datakit::MenuSprite sprite(int seed) {
    datakit::MenuSprite s;
    s.id = seed;
    s.image = "img" + std::to_string(seed);
    s.kind = 2;
    s.x = seed + 1;
    s.y = seed + 2;
    s.layer = seed + 3;
    s.width = seed + 4;
    s.height = seed + 5;
    s.flip = 1;
    s.reserved = 9;
    s.visible = 0;
    // Has both the top and the lowest bit set, so losing either end of the 32 bits would be
    // noticed.
    s.renderFlags = 0x80000001u;
    return s;
}

// The negative y checks that the sign survives. The id is seed + 100, which keeps it apart from x,
// the plain seed.
datakit::MenuText text(int seed) {
    datakit::MenuText t;
    t.textKey = "key" + std::to_string(seed);
    t.font = "font";
    t.x = seed;
    t.y = -seed;
    t.wrapWidth = 300;
    t.layer = 7;
    // 1.5 has an exact binary form, so expectText can compare with EXPECT_EQ instead of a
    // tolerance.
    t.scale = 1.5f;
    t.alignment = 4;
    t.id = seed + 100;
    t.enabled = 0;
    t.renderFlags = 3;
    return t;
}

// One seed fills the whole button: button(10) holds sprite(10), text(10), a command with value 10
// and the id 10. Nested records that got mixed up between two buttons therefore fail in
// expectButton.
datakit::MenuButton button(int seed) {
    datakit::MenuButton b;
    b.picture = sprite(seed);
    b.label = text(seed);
    // "abcd" is four characters long, so its NUL spills into another group of four bytes and the
    // string needs padding in the middle of a record.
    b.commands = {datakit::menuCommand("LoadMenu", "abcd", seed, true)};
    b.layer = 11;
    b.id = seed;
    b.visible = 0;
    b.enabled = 0;
    b.sound = "click.ogg";
    b.pressOnDown = 1;
    b.touchX = 1;
    b.touchY = 2;
    b.touchWidth = 3;
    b.touchHeight = -4;
    return b;
}

// The four numbers are left, right, top and bottom in that order, as expectClipped reads them
// back. The sprite inside shares the seed.
datakit::MenuClippedSprite clipped(int seed) {
    return datakit::MenuClippedSprite{seed, seed + 1, seed + 2, seed + 3, sprite(seed)};
}

// Uses EXPECT throughout, so one wrong field doesn't hide the others. The literals must match
// those in sprite().
void expectSprite(const MenuSpriteRecord& r, int seed) {
    EXPECT_EQ(r.id, seed);
    EXPECT_EQ(r.image, "img" + std::to_string(seed));
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.x, seed + 1);
    EXPECT_EQ(r.y, seed + 2);
    EXPECT_EQ(r.layer, seed + 3);
    EXPECT_EQ(r.width, seed + 4);
    EXPECT_EQ(r.height, seed + 5);
    EXPECT_EQ(r.flip, 1);
    EXPECT_EQ(r.reserved, 9);
    EXPECT_EQ(r.visible, 0);
    EXPECT_EQ(r.renderFlags, 0x80000001u);
}

// The counterpart of text(): seed 31 expects "key31", x 31, y -31 and id 131.
void expectText(const MenuTextRecord& r, int seed) {
    EXPECT_EQ(r.textKey, "key" + std::to_string(seed));
    EXPECT_EQ(r.font, "font");
    EXPECT_EQ(r.x, seed);
    EXPECT_EQ(r.y, -seed);
    EXPECT_EQ(r.wrapWidth, 300);
    EXPECT_EQ(r.layer, 7);
    EXPECT_EQ(r.scale, 1.5f);
    EXPECT_EQ(r.alignment, 4);
    EXPECT_EQ(r.id, seed + 100);
    EXPECT_EQ(r.enabled, 0);
    EXPECT_EQ(r.renderFlags, 3u);
}

void expectButton(const MenuButtonRecord& r, int seed) {
    expectSprite(r.picture, seed);
    expectText(r.label, seed);
    // Guards the index below. A failed ASSERT leaves only this function, so the caller goes on
    // with its next check.
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].name, "LoadMenu");
    EXPECT_EQ(r.commands[0].argument, "abcd");
    EXPECT_EQ(r.commands[0].value, seed);
    EXPECT_EQ(r.commands[0].conditional, 1);
    EXPECT_EQ(r.layer, 11);
    EXPECT_EQ(r.id, seed);
    EXPECT_EQ(r.visible, 0);
    EXPECT_EQ(r.enabled, 0);
    EXPECT_EQ(r.sound, "click.ogg");
    EXPECT_EQ(r.pressOnDown, 1);
    EXPECT_EQ(r.touchX, 1);
    EXPECT_EQ(r.touchY, 2);
    EXPECT_EQ(r.touchWidth, 3);
    EXPECT_EQ(r.touchHeight, -4);
}

void expectClipped(const MenuClippedSpriteRecord& r, int seed) {
    EXPECT_EQ(r.clipLeft, seed);
    EXPECT_EQ(r.clipRight, seed + 1);
    EXPECT_EQ(r.clipTop, seed + 2);
    EXPECT_EQ(r.clipBottom, seed + 3);
    expectSprite(r.sprite, seed);
}

// One record of every kind, every field away from its default.
datakit::MenuFile everyKind() {
    // Each call of sprite, text, button or clipped below gets a different seed, so a record that
    // lands in the wrong list fails its check.
    datakit::MenuFile m;
    m.header = {"head", 1, 2, 3, 4};
    // The second command has an empty argument and the conditional flag set, so the two differ in
    // both respects.
    m.openCommands = {datakit::menuCommand("A", "x", 1), datakit::menuCommand("B", "", 2, true)};
    m.closeCommands = {datakit::menuCommand("C", "yz", -3)};
    m.buttons = {button(10), button(11)};
    datakit::MenuSlider slider;
    slider.track = sprite(20);
    slider.knob = sprite(21);
    slider.label = text(22);
    slider.commands = {datakit::menuCommand("SoundVolume")};
    slider.layer = 4;
    slider.id = 5;
    slider.visible = 0;
    slider.enabled = 0;
    m.sliders = {slider};
    m.commandSetName = "set";
    m.commandSet = {datakit::menuCommand("S", "arg", 6)};
    m.sprites = {sprite(30)};
    m.texts = {text(31)};
    m.goldTexts = {text(32)};
    m.upgradeCosts = {{-33, text(33)}};
    m.achievements = {{"ach", sprite(34)}};
    m.unusedSprites = {sprite(35)};
    m.dialogs = {{{{"k1", "k2", 36}}, "dfont", "speaker.bin", 37, 38}};
    m.credits = {{{{"line", 2}}, {{"cfont", 39, 40}}, sprite(41), 0.25f}};
    m.maps = {sprite(42)};
    m.upgradeLevels = {{43, text(43)}};
    m.timers = {{button(44), 100}};
    m.highscores = {{text(45), 46, 47}};
    m.scrollables = {{"nested.bin", 1, 2, 3, 4, 5, 6}};
    datakit::MenuTreeButton tree;
    tree.button = button(48);
    tree.pulseLevel = 49;
    tree.nodeLevel = -1;
    tree.coverImage = "cover";
    tree.unused = sprite(50);
    tree.frame = clipped(51);
    tree.highlight = clipped(52);
    m.treeButtons = {tree};
    m.clippedSprites = {clipped(53)};
    m.counterTexts = {{"bf", 1, 2, 3, 0.5f, 2}};
    datakit::MenuWobblomButton card;
    card.creatureId = 54;
    card.button = button(55);
    // Fills the card's seven pictures with seeds 60 to 66; the check walks the same range, so a
    // swapped pair would be seen.
    for (int i = 0; i < 7; ++i) card.pictures[i] = clipped(60 + i);
    card.voices = {"v1", "voice2"};
    m.creatureCards = {card};
    m.gears = {{70, 71, "gear.bin"}};
    // A nested case: one clipped picture and three texts inside a single panel, where the texts
    // differ in every field.
    m.counterPanels = {{{clipped(72)}, {{"a", 1, 1, 1, 1.0f, 0}, {"b", 2, 2, 2, 2.0f, 1}, {"c", 3, 3, 3, 3.0f, 2}}}};
    m.tutorialIds = {3, 6};
    m.selectionBoxes = {{sprite(73), {button(74)}, 75}};
    m.doors = {{76, 77, "door.bin", button(78)}};
    m.floatImages = {sprite(79)};
    m.titleTexts = {text(80)};
    m.splashes = {{{datakit::menuCommand("unused")}, button(81), 500, 1500}};
    m.backgrounds = {{"bg", 82, 10, 100, 1}};
    // "ab" is the last string in the file, and the truncation tests rely on it. With its NUL it
    // takes three bytes, which leaves exactly one byte of padding to cut off.
    m.checkBoxes = {{button(83), "on", "off", "ab"}};
    return m;
}

// The 160 bytes add up as follows: header 24 (an empty string of 8 and four numbers), two command
// lists 8, buttons and sliders 8, command set 12 (an empty name and a count), then 27 more list
// counts of 4 bytes, 108. A new list in the format changes this sum and the offsets used in the
// tests below.
TEST(MenuDescription, EmptyFileTakes160BytesAndDescribesNothing) {
    const std::vector<std::uint8_t> bytes = datakit::writeMenu(datakit::MenuFile{});
    ASSERT_EQ(bytes.size(), 160u);
    FS::ReaderBuffer r = over(bytes);
    MenuDescription d;
    d.read(r);
    EXPECT_TRUE(d.header.image.empty());
    EXPECT_EQ(d.buttons.size(), 0u);
    EXPECT_EQ(d.checkBoxes.size(), 0u);
    // The read position has to reach the end even when there are no records, which shows that each
    // count was consumed.
    EXPECT_EQ(r.tell(), 160u);
}

TEST(MenuDescription, StringsTakeMultiplesOfFour) {
    // A string is a 4-byte length followed by its characters and NUL, padded to a multiple of
    // four. "abc" fits in 4 + 4 = 8 bytes, while "abcd" needs five bytes after the length and so
    // takes 4 + 8 = 12.
    const struct {
        const char* text;
        std::size_t bytes;
    } cases[] = {{"", 8}, {"abc", 8}, {"abcd", 12}};
    for (const auto& c : cases) {
        datakit::MenuFile m;
        m.header.image = c.text;
        const auto bytes = datakit::writeMenu(m);
        // The empty file already holds 8 bytes for an empty header image, so these are taken off
        // first. "abcd" gives 160 - 8 + 12 = 164.
        EXPECT_EQ(bytes.size(), 160u - 8u + c.bytes) << c.text;
        FS::ReaderBuffer r = over(bytes);
        MenuDescription d;
        d.read(r);
        EXPECT_EQ(d.header.image, c.text);
    }
}

TEST(MenuDescription, EveryRecordKindRoundTrips) {
    const auto bytes = datakit::writeMenu(everyKind());
    FS::ReaderBuffer r = over(bytes);
    MenuDescription d;
    d.read(r);
    // Writer and reader must agree on the total length too. This can fail although the fields
    // checked below are right, for instance when trailing bytes are left unread.
    EXPECT_EQ(r.tell(), bytes.size());

    // Each group is a lambda, so a failed ASSERT leaves that group alone and the remaining groups
    // still run. They capture the description by reference and run only in the loop at the end.
    const std::vector<std::pair<const char*, std::function<void()>>> checks = {
        {"header", [&] {
             EXPECT_EQ(d.header.image, "head");
             EXPECT_EQ(d.header.layer, 1);
             EXPECT_EQ(d.header.fadeFrames, 2);
             EXPECT_EQ(d.header.durationFrames, 3);
             EXPECT_EQ(d.header.mode, 4);
         }},
        {"open and close", [&] {
             ASSERT_EQ(d.openCommands.size(), 2u);
             EXPECT_EQ(d.openCommands[0].argument, "x");
             EXPECT_EQ(d.openCommands[1].name, "B");
             EXPECT_EQ(d.openCommands[1].conditional, 1);
             ASSERT_EQ(d.closeCommands.size(), 1u);
             EXPECT_EQ(d.closeCommands[0].value, -3);
         }},
        {"buttons", [&] {
             // The size is asserted before indexing, since a short list would otherwise be read
             // past its end.
             ASSERT_EQ(d.buttons.size(), 2u);
             expectButton(d.buttons[0], 10);
             expectButton(d.buttons[1], 11);
         }},
        {"slider", [&] {
             ASSERT_EQ(d.sliders.size(), 1u);
             expectSprite(d.sliders[0].track, 20);
             expectSprite(d.sliders[0].knob, 21);
             expectText(d.sliders[0].label, 22);
             EXPECT_EQ(d.sliders[0].commands[0].name, "SoundVolume");
             EXPECT_EQ(d.sliders[0].layer, 4);
             EXPECT_EQ(d.sliders[0].id, 5);
         }},
        {"command set", [&] {
             EXPECT_EQ(d.commandSet.name, "set");
             ASSERT_EQ(d.commandSet.commands.size(), 1u);
             EXPECT_EQ(d.commandSet.commands[0].value, 6);
         }},
        {"pictures and texts", [&] {
             expectSprite(d.sprites[0], 30);
             expectText(d.texts[0], 31);
             expectText(d.goldTexts[0], 32);
             EXPECT_EQ(d.upgradeCosts[0].value, -33);
             expectText(d.upgradeCosts[0].text, 33);
             EXPECT_EQ(d.achievements[0].name, "ach");
             expectSprite(d.achievements[0].sprite, 34);
             expectSprite(d.unusedSprites[0], 35);
             expectSprite(d.maps[0], 42);
             EXPECT_EQ(d.upgradeLevels[0].value, 43);
             expectText(d.highscores[0].text, 45);
             EXPECT_EQ(d.highscores[0].first, 46);
             EXPECT_EQ(d.highscores[0].second, 47);
             expectClipped(d.clippedSprites[0], 53);
             expectSprite(d.floatImages[0], 79);
             expectText(d.titleTexts[0], 80);
         }},
        {"dialog and credits", [&] {
             const MenuDialogRecord& g = d.dialogs[0];
             ASSERT_EQ(g.lines.size(), 1u);
             EXPECT_EQ(g.lines[0].secondKey, "k2");
             EXPECT_EQ(g.lines[0].value, 36);
             EXPECT_EQ(g.font, "dfont");
             EXPECT_EQ(g.speakerAnimation, "speaker.bin");
             EXPECT_EQ(g.id, 37);
             EXPECT_EQ(g.layer, 38);
             const MenuCreditsRecord& c = d.credits[0];
             EXPECT_EQ(c.lines[0].textKey, "line");
             EXPECT_EQ(c.lines[0].font, 2);
             EXPECT_EQ(c.fonts[0].font, "cfont");
             EXPECT_EQ(c.fonts[0].second, 40);
             expectSprite(c.picture, 41);
             EXPECT_EQ(c.scrollSpeed, 0.25f);
         }},
        {"timer, scrollable, tree button", [&] {
             expectButton(d.timers[0].button, 44);
             EXPECT_EQ(d.timers[0].delay, 100);
             EXPECT_EQ(d.scrollables[0].menuFile, "nested.bin");
             EXPECT_EQ(d.scrollables[0].startX, 1);
             EXPECT_EQ(d.scrollables[0].maxY, 6);
             const MenuTreeButtonRecord& t = d.treeButtons[0];
             expectButton(t.button, 48);
             EXPECT_EQ(t.pulseLevel, 49);
             EXPECT_EQ(t.nodeLevel, -1);
             EXPECT_EQ(t.coverImage, "cover");
             expectSprite(t.unused, 50);
             expectClipped(t.frame, 51);
             expectClipped(t.highlight, 52);
         }},
        {"counters and creature card", [&] {
             EXPECT_EQ(d.counterTexts[0].font, "bf");
             EXPECT_EQ(d.counterTexts[0].scale, 0.5f);
             EXPECT_EQ(d.counterTexts[0].counterId, 2);
             const MenuWobblomButtonRecord& c = d.creatureCards[0];
             EXPECT_EQ(c.creatureId, 54);
             expectButton(c.button, 55);
             // The range must match the loop that fills the card in everyKind.
             for (int i = 0; i < 7; ++i) expectClipped(c.pictures[i], 60 + i);
             ASSERT_EQ(c.voices.size(), 2u);
             EXPECT_EQ(c.voices[1], "voice2");
             const MenuBFHUDRecord& h = d.counterPanels[0];
             expectClipped(h.pictures[0], 72);
             ASSERT_EQ(h.texts.size(), 3u);
             EXPECT_EQ(h.texts[2].font, "c");
         }},
        {"gear, tutorials, selection box, door", [&] {
             EXPECT_EQ(d.gears[0].modelX, 70);
             EXPECT_EQ(d.gears[0].modelFile, "gear.bin");
             ASSERT_EQ(d.tutorialIds.size(), 2u);
             // The ids are compared as unsigned values, unlike the signed numbers in the other
             // records.
             EXPECT_EQ(d.tutorialIds[1], 6u);
             expectSprite(d.selectionBoxes[0].sprite, 73);
             expectButton(d.selectionBoxes[0].buttons[0], 74);
             EXPECT_EQ(d.selectionBoxes[0].id, 75);
             EXPECT_EQ(d.doors[0].modelY, 77);
             EXPECT_EQ(d.doors[0].modelFile, "door.bin");
             expectButton(d.doors[0].button, 78);
         }},
        {"splash, background, check box", [&] {
             // The splash's own command list is read apart from the commands of its button, which
             // expectButton checks on the next line.
             EXPECT_EQ(d.splashes[0].commands[0].name, "unused");
             expectButton(d.splashes[0].button, 81);
             EXPECT_EQ(d.splashes[0].fadeTime, 500);
             EXPECT_EQ(d.splashes[0].imageTime, 1500);
             EXPECT_EQ(d.backgrounds[0].image, "bg");
             EXPECT_EQ(d.backgrounds[0].mode, 1);
             expectButton(d.checkBoxes[0].button, 83);
             EXPECT_EQ(d.checkBoxes[0].imageOn, "on");
             EXPECT_EQ(d.checkBoxes[0].imageOff, "off");
             EXPECT_EQ(d.checkBoxes[0].settingsKey, "ab");
         }},
    };
    for (const auto& [name, check] : checks) {
        // Adds the group's name to any failure inside the call; without it a failure in
        // expectSprite would not tell which record was meant.
        SCOPED_TRACE(name);
        check();
    }
}

// The command set is a single name with its commands, not a list of sets. The byte at 40 is
// therefore the low byte of the name's length, 4 for "abc" with its NUL; a count of sets in front
// would put 1 there. The sprite after the set shows that reading carries on at the right place.
TEST(MenuDescription, OneCommandSetWithoutCount) {
    datakit::MenuFile m;
    m.commandSetName = "abc";
    m.commandSet = {datakit::menuCommand("X")};
    m.sprites = {sprite(1)};
    const auto bytes = datakit::writeMenu(m);
    // header 24, open and close 8, buttons and sliders 8: the set's name starts at 40.
    EXPECT_EQ(bytes[40], 4);
    FS::ReaderBuffer r = over(bytes);
    MenuDescription d;
    d.read(r);
    EXPECT_EQ(d.commandSet.commands[0].name, "X");
    expectSprite(d.sprites[0], 1);
}

// Pins how much may be missing at the very end. For "ab" the padding byte may go; for an empty
// last string even the NUL may go, so that the file ends right after the length field.
TEST(MenuDescription, FileLackingOnlyItsLastPaddingReads) {
    datakit::MenuFile minimalLast;
    minimalLast.checkBoxes.resize(1);  // every string empty: the record is as short as it can be
    const struct {
        const char* what;
        datakit::MenuFile menu;
        std::size_t missing;
    } cases[] = {
        {"\"ab\" lacks its one padding byte", everyKind(), 1},
        {"an empty last key lacks its padding", minimalLast, 3},
        {"an empty last key lacks its NUL and padding", minimalLast, 4},
    };
    for (const auto& c : cases) {
        auto bytes = datakit::writeMenu(c.menu);
        // Cuts from the end only, so the records before the last string stay complete.
        bytes.resize(bytes.size() - c.missing);
        EXPECT_EQ(readError(bytes), "<none>") << c.what;
    }
}

// Cuts that take away needed bytes must end in an error instead of a partly filled description.
// Keeping 6 bytes leaves the length and "he" of "head". Dropping the last 2 removes the padding
// and the NUL after "ab", one byte more than the previous test allows.
TEST(MenuDescription, TruncatedAndInvalidFilesFail) {
    const auto whole = datakit::writeMenu(everyKind());
    const struct {
        const char* what;
        std::size_t keep;
    } cuts[] = {
        {"nothing", 0},
        {"inside the header's block", 8 + 6},
        {"inside the open list's count", 24 + 2},
        {"inside a string's bytes", 4 + 2},
        {"before the last string's NUL", whole.size() - 2},
    };
    for (const auto& c : cuts) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(c.keep));
        EXPECT_EQ(readError(cut), "Data does not exist") << c.what;
    }
}

// Stored lengths include the NUL, so even an empty string has a length above 0, and a 0 there
// can't come from a proper string. The message differs from the one for missing bytes.
TEST(MenuDescription, ZeroLengthStringIsInvalid) {
    auto bytes = datakit::writeMenu(datakit::MenuFile{});
    bytes[0] = 0;  // the header image's length
    EXPECT_EQ(readError(bytes), "Invalid Data");
}

TEST(MenuDescription, CountBeyondTheBytesLeftIsRefusedBeforeSizing) {
    auto bytes = datakit::writeMenu(datakit::MenuFile{});
    // The button count at offset 32: a huge count must not size an array.
    bytes[32] = 0xff;
    bytes[33] = 0xff;
    bytes[34] = 0xff;
    bytes[35] = 0x7f;
    EXPECT_EQ(readError(bytes), "Invalid Data");
    // A small count can be as impossible as a huge one when the bytes left can't hold a single
    // record. Only the low byte changes here, which turns the count from 0 into 1.
    auto one = datakit::writeMenu(datakit::MenuFile{});
    one[32] = 1;  // one button of at least 156 bytes in 128 bytes left
    EXPECT_EQ(readError(one), "Invalid Data");
}

}  // namespace
