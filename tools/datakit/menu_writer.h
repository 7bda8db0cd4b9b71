/*
 * Data structs for one menu file and the function that turns them into bytes. Larger elements are
 * built from a few shared ones: buttons contain a sprite, a text and commands, and many other
 * records contain a button. A caller fills a MenuFile, leaving unneeded lists empty, and passes it
 * to writeMenu. The members are declared in the order in which they are written, but the writer
 * sets the layout, so a new member has no effect until writeMenu handles it.
 */
#pragma once
// Writes menu-description files: the header background, open and close lists, one
// command set and one record array per element kind, in the file's order.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// Strings may be empty and still occupy their fields. The member order matters to menuCommand,
// which initialises by position.
struct MenuCommand {
    std::string name;
    std::string argument;
    std::int32_t value = 0;
    std::int32_t conditional = 0;
};

struct MenuSprite {
    // Ids default to -1 in most elements and are written as 0xFFFFFFFF.
    std::int32_t id = -1;
    std::string image;
    std::int32_t kind = 0;  // 1 animated
    std::int32_t x = 0, y = 0, layer = 0, width = 0, height = 0;
    // Yes or no values here are 32-bit integers, matching the file; visible starts at 1, so a
    // default sprite is shown as visible in the data.
    std::int32_t flip = 0, reserved = 0, visible = 1;
    std::uint32_t renderFlags = 0;
};

struct MenuText {
    std::string textKey;
    std::string font;
    std::int32_t x = 0, y = 0, wrapWidth = 0, layer = 0;
    // Written as a float, while the neighbouring fields are integers.
    float scale = 1.0f;
    std::int32_t reserved = 0, alignment = 1, id = -1, enabled = 1;
    std::uint32_t renderFlags = 0;
};

struct MenuButton {
    MenuSprite picture;
    MenuText label;
    std::vector<MenuCommand> commands;
    // Separate from the layer, id and state inside picture and label; setting one does not change
    // the others.
    std::int32_t layer = 0, id = -1, visible = 1, enabled = 1;
    std::string sound;
    std::int32_t pressOnDown = 0;
    // All four start at -1 and are written unchanged; the writer does not derive them from the
    // picture.
    std::int32_t touchX = -1, touchY = -1, touchWidth = -1, touchHeight = -1;
};

// The clip values are stored as given and are not checked against the sprite's size.
struct MenuClippedSprite {
    std::int32_t clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
    MenuSprite sprite;
};

// Serves both as the menu's single header and as the element of the backgrounds list.
struct MenuBackground {
    std::string image;
    std::int32_t layer = 0, fadeFrames = 0, durationFrames = 0, mode = 0;
};

struct MenuSlider {
    MenuSprite track, knob;
    MenuText label;
    std::vector<MenuCommand> commands;
    std::int32_t layer = 0, id = -1, visible = 1, enabled = 1;
};

// Used for upgrade costs and upgrade levels alike, which share one record layout.
struct MenuIntText {
    std::int32_t value = 0;
    MenuText text;
};

struct MenuNamedSprite {
    std::string name;
    MenuSprite sprite;
};

struct MenuDialogLine {
    std::string firstKey, secondKey;
    std::int32_t value = 0;
};

struct MenuDialog {
    // Each line carries two keys and a number; the font and id below apply to the dialog as a
    // whole.
    std::vector<MenuDialogLine> lines;
    std::string font, speakerAnimation;
    std::int32_t id = -1, layer = 0;
};

struct MenuCreditLine {
    std::string textKey;
    // An integer, whereas most other elements name their font by string.
    std::int32_t font = 0;
};

struct MenuCreditFont {
    std::string font;
    std::int32_t first = 0, second = 0;
};

struct MenuCredits {
    std::vector<MenuCreditLine> lines;
    // Counted separately from the lines, so the two lists may differ in length.
    std::vector<MenuCreditFont> fonts;
    MenuSprite picture;
    float scrollSpeed = 0.0f;
};

struct MenuTimer {
    MenuButton button;
    std::int32_t delay = 0;
};

struct MenuHighscore {
    MenuText text;
    std::int32_t first = 0, second = 0;
};

// Names another menu file by string; its content is not embedded here.
struct MenuScrollable {
    std::string menuFile;
    std::int32_t startX = 0, startY = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct MenuTreeButton {
    MenuButton button;
    std::int32_t pulseLevel = 0, nodeLevel = -1;
    std::string coverImage;
    // Has to stay because it takes up space in the record before the frame and highlight.
    MenuSprite unused;
    MenuClippedSprite frame, highlight;
};

struct MenuBFText {
    std::string font;
    std::int32_t x = 0, y = 0, wrapWidth = 0;
    float scale = 1.0f;
    std::int32_t counterId = 0;
};

struct MenuWobblomButton {
    std::int32_t creatureId = 0;
    MenuButton button;
    // The file stores no count for these, so changing the length would shift everything after
    // them.
    MenuClippedSprite pictures[7];
    std::vector<std::string> voices;
};

struct MenuGear {
    std::int32_t modelX = 0, modelY = 0;
    std::string modelFile;
};

// Holds two independent counted lists and no fields of its own.
struct MenuBFHUD {
    std::vector<MenuClippedSprite> pictures;
    std::vector<MenuBFText> texts;
};

struct MenuSelectionBox {
    MenuSprite sprite;
    std::vector<MenuButton> buttons;
    std::int32_t id = -1;
};

struct MenuDoor {
    std::int32_t modelX = 0, modelY = 0;
    std::string modelFile;
    MenuButton button;
};

struct MenuSplash {
    std::vector<MenuCommand> commands;
    // A complete button, written after the splash's own commands and not sharing its command list
    // with them.
    MenuButton button;
    std::int32_t fadeTime = 0, imageTime = 0;
};

struct MenuCheckBox {
    MenuButton button;
    std::string imageOn, imageOff, settingsKey;
};

// A default-constructed value is a valid input: the header is written with its defaults and each
// list as a count of 0.
struct MenuFile {
    MenuBackground header;
    std::vector<MenuCommand> openCommands, closeCommands;
    std::vector<MenuButton> buttons;
    std::vector<MenuSlider> sliders;
    // Written even when commandSet is empty, as the list's count follows it directly.
    std::string commandSetName;
    std::vector<MenuCommand> commandSet;
    std::vector<MenuSprite> sprites;
    std::vector<MenuText> texts, goldTexts;
    std::vector<MenuIntText> upgradeCosts;
    std::vector<MenuNamedSprite> achievements;
    std::vector<MenuSprite> unusedSprites;
    std::vector<MenuDialog> dialogs;
    std::vector<MenuCredits> credits;
    std::vector<MenuSprite> maps;
    std::vector<MenuIntText> upgradeLevels;
    std::vector<MenuTimer> timers;
    std::vector<MenuHighscore> highscores;
    std::vector<MenuScrollable> scrollables;
    std::vector<MenuTreeButton> treeButtons;
    std::vector<MenuClippedSprite> clippedSprites;
    std::vector<MenuBFText> counterTexts;
    std::vector<MenuWobblomButton> creatureCards;
    std::vector<MenuGear> gears;
    std::vector<MenuBFHUD> counterPanels;
    std::vector<std::uint32_t> tutorialIds;
    std::vector<MenuSelectionBox> selectionBoxes;
    std::vector<MenuDoor> doors;
    std::vector<MenuSprite> floatImages;
    std::vector<MenuText> titleTexts;
    std::vector<MenuSplash> splashes;
    std::vector<MenuBackground> backgrounds;
    std::vector<MenuCheckBox> checkBoxes;
};

std::vector<std::uint8_t> writeMenu(const MenuFile& menu);

// A command with its argument and value.
MenuCommand menuCommand(const std::string& name, const std::string& argument = "", std::int32_t value = 0,
                        bool conditional = false);

}  // namespace datakit
