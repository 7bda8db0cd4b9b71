/*
 * Gives a loaded menu its in-memory form: plain records that start out zero or empty, nested so
 * that a button holds a sprite and a text, and a door, timer or splash holds a button. One
 * MenuDescription gathers them through read(), while the static readers each fill a record or list
 * that the caller passes in. Menu elements such as the dialog, door, gear, scrollable and
 * selection box are then constructed from single records.
 */
#pragma once
// The menu-description file: a header background, open and close command lists, one
// command set and one array of records per element kind, in a fixed order.
#include <cstdint>
#include <string>

#include "data/reader.h"
#include "data/t_array.h"

// The same record serves buttons, sliders, splashes, the command set and the menu's open and close
// lists, so a change to its fields reaches all of them.
struct MenuCommandRecord {
    std::string name;
    std::string argument;
    std::int32_t value = 0;
    std::int32_t conditional = 0;
};

// The building block for pictures, both inside larger records and alone in four arrays of
// MenuDescription. visible starts at 0 here, unlike MenuElement::visible_, which starts true, so a
// record left at its defaults says hidden.
struct MenuSpriteRecord {
    std::int32_t id = 0;
    std::string image;
    std::int32_t kind = 0;  // 1 animated, otherwise static
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t layer = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t flip = 0;
    std::int32_t reserved = 0;
    std::int32_t visible = 0;
    std::uint32_t renderFlags = 0;
};

struct MenuTextRecord {
    std::string textKey;
    std::string font;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wrapWidth = 0;
    std::int32_t layer = 0;
    // A record left at its defaults has scale 0, not 1.
    float scale = 0.0f;
    std::int32_t reserved = 0;
    std::int32_t alignment = 0;
    std::int32_t id = 0;
    std::int32_t enabled = 0;
    std::uint32_t renderFlags = 0;
};

// The picture and the label keep ids and layers of their own next to the button's, so the three
// have to be told apart when one is read or changed.
struct MenuButtonRecord {
    MenuSpriteRecord picture;
    MenuTextRecord label;
    TArray<MenuCommandRecord> commands;
    std::int32_t layer = 0;
    std::int32_t id = 0;
    std::int32_t visible = 0;
    std::int32_t enabled = 0;
    std::string sound;
    std::int32_t pressOnDown = 0;
    std::int32_t touchX = 0;
    std::int32_t touchY = 0;
    std::int32_t touchWidth = 0;
    std::int32_t touchHeight = 0;
};

// The edges are kept as left, right, top, bottom, not left, top, right, bottom, which matters to
// positional initialisation.
struct MenuClippedSpriteRecord {
    std::int32_t clipLeft = 0;
    std::int32_t clipRight = 0;
    std::int32_t clipTop = 0;
    std::int32_t clipBottom = 0;
    MenuSpriteRecord sprite;
};

// Used twice: as the single header of the menu and as the element type of the backgrounds array.
struct MenuBackgroundRecord {
    std::string image;
    std::int32_t layer = 0;
    std::int32_t fadeFrames = 0;
    std::int32_t durationFrames = 0;
    std::int32_t mode = 0;
};

struct MenuSliderRecord {
    MenuSpriteRecord track;
    MenuSpriteRecord knob;
    MenuTextRecord label;
    TArray<MenuCommandRecord> commands;
    std::int32_t layer = 0;
    std::int32_t id = 0;
    std::int32_t visible = 0;
    std::int32_t enabled = 0;
};

struct MenuCommandSetRecord {
    std::string name;
    TArray<MenuCommandRecord> commands;
};

// upgradeCosts and upgradeLevels both hold this type; only the array tells one from the other.
struct MenuIntTextRecord {
    std::int32_t value = 0;
    MenuTextRecord text;
};

struct MenuNamedSpriteRecord {
    std::string name;
    MenuSpriteRecord sprite;
};

// MenuDialogElement looks both keys up in the localization manager, firstKey for textA_ and
// secondKey for textB_. value is the line's pose: 13 moves the first speaker, 0, 7 and 16 move the
// second, and another number moves neither.
struct MenuDialogLineRecord {
    std::string firstKey;
    std::string secondKey;
    std::int32_t value = 0;
};

// Lines are picked by index from 0; with an empty list the dialog has no current line from the
// start. speakerAnimation names one file that is loaded four times, for two speakers and two
// overlays.
struct MenuDialogRecord {
    TArray<MenuDialogLineRecord> lines;
    std::string font;
    std::string speakerAnimation;
    std::int32_t id = 0;
    std::int32_t layer = 0;
};

struct MenuCreditLineRecord {
    std::string textKey;
    std::int32_t font = 0;
};

struct MenuCreditFontRecord {
    std::string font;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct MenuCreditsRecord {
    TArray<MenuCreditLineRecord> lines;
    TArray<MenuCreditFontRecord> fonts;
    MenuSpriteRecord picture;
    float scrollSpeed = 0.0f;
};

struct MenuTimerRecord {
    MenuButtonRecord button;
    std::int32_t delay = 0;
};

struct MenuHighscoreRecord {
    MenuTextRecord text;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

// The start is applied as a drag from the origin, so it has the opposite sign of the scroll that
// the limits bound: startX -300 with minX 0 and maxX 500 gives a scroll of 300, while startX 300
// would ask for -300 and be dropped.
struct MenuScrollableRecord {
    std::string menuFile;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

struct MenuTreeButtonRecord {
    MenuButtonRecord button;
    std::int32_t pulseLevel = 0;
    std::int32_t nodeLevel = 0;
    std::string coverImage;
    MenuSpriteRecord unused;
    MenuClippedSpriteRecord frame;
    MenuClippedSpriteRecord highlight;
};

struct MenuBFTextRecord {
    std::string font;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wrapWidth = 0;
    float scale = 0.0f;
    std::int32_t counterId = 0;
};

struct MenuWobblomButtonRecord {
    std::int32_t creatureId = 0;
    MenuButtonRecord button;
    // A fixed array: each record carries seven clipped sprites, at index 0 to 6, whether or not
    // they are filled.
    MenuClippedSpriteRecord pictures[7];
    TArray<std::string> voices;
};

// modelX and modelY become the model's position with z 0, and modelFile is a name below the
// xml_bin folder. MenuDoorRecord uses the same three fields in the same way.
struct MenuGearRecord {
    std::int32_t modelX = 0;
    std::int32_t modelY = 0;
    std::string modelFile;
};

struct MenuBFHUDRecord {
    TArray<MenuClippedSpriteRecord> pictures;
    TArray<MenuBFTextRecord> texts;
};

// sprite is the panel drawn behind the buttons. There is no layer field; the element is built on
// layer 0.
struct MenuSelectionBoxRecord {
    MenuSpriteRecord sprite;
    TArray<MenuButtonRecord> buttons;
    std::int32_t id = 0;
};

struct MenuDoorRecord {
    std::int32_t modelX = 0;
    std::int32_t modelY = 0;
    std::string modelFile;
    MenuButtonRecord button;
};

struct MenuSplashRecord {
    TArray<MenuCommandRecord> commands;  // read, not used
    MenuButtonRecord button;
    std::int32_t fadeTime = 0;
    std::int32_t imageTime = 0;
};

struct MenuCheckBoxRecord {
    MenuButtonRecord button;
    std::string imageOn;
    std::string imageOff;
    std::string settingsKey;
};

class MenuDescription {
public:
    // Reads the whole file from the reader's position; the readers' exceptions propagate.
    void read(FS::Reader& reader);

    // The static readers need no MenuDescription, so one can fill a part nested in a bigger
    // record, for example readSprite on the picture of a button.
    static void readCommandList(FS::Reader& reader, TArray<MenuCommandRecord>& list);
    static void readSprite(FS::Reader& reader, MenuSpriteRecord& r);
    static void readText(FS::Reader& reader, MenuTextRecord& r);
    static void readButton(FS::Reader& reader, MenuButtonRecord& r);
    static void readClippedSprite(FS::Reader& reader, MenuClippedSpriteRecord& r);
    static void readBackground(FS::Reader& reader, MenuBackgroundRecord& r);
    static void readSlider(FS::Reader& reader, MenuSliderRecord& r);
    static void readCommandSet(FS::Reader& reader, MenuCommandSetRecord& r);
    static void readDialog(FS::Reader& reader, MenuDialogRecord& r);
    static void readCredits(FS::Reader& reader, MenuCreditsRecord& r);
    static void readTreeButton(FS::Reader& reader, MenuTreeButtonRecord& r);
    static void readWobblomButton(FS::Reader& reader, MenuWobblomButtonRecord& r);
    static void readBFHUD(FS::Reader& reader, MenuBFHUDRecord& r);
    static void readSelectionBox(FS::Reader& reader, MenuSelectionBoxRecord& r);
    static void readSplash(FS::Reader& reader, MenuSplashRecord& r);

    MenuBackgroundRecord header;
    TArray<MenuCommandRecord> openCommands;
    TArray<MenuCommandRecord> closeCommands;
    TArray<MenuButtonRecord> buttons;
    TArray<MenuSliderRecord> sliders;
    MenuCommandSetRecord commandSet;
    // sprites, unusedSprites, maps and floatImages share one record type, so the array a record
    // sits in is what tells its role.
    TArray<MenuSpriteRecord> sprites;
    TArray<MenuTextRecord> texts;
    TArray<MenuTextRecord> goldTexts;
    TArray<MenuIntTextRecord> upgradeCosts;
    TArray<MenuNamedSpriteRecord> achievements;
    TArray<MenuSpriteRecord> unusedSprites;
    TArray<MenuDialogRecord> dialogs;
    TArray<MenuCreditsRecord> credits;
    TArray<MenuSpriteRecord> maps;
    TArray<MenuIntTextRecord> upgradeLevels;
    TArray<MenuTimerRecord> timers;
    TArray<MenuHighscoreRecord> highscores;
    TArray<MenuScrollableRecord> scrollables;
    TArray<MenuTreeButtonRecord> treeButtons;
    TArray<MenuClippedSpriteRecord> clippedSprites;
    TArray<MenuBFTextRecord> counterTexts;
    TArray<MenuWobblomButtonRecord> creatureCards;
    TArray<MenuGearRecord> gears;
    TArray<MenuBFHUDRecord> counterPanels;
    // The one array of bare numbers; the others hold records.
    TArray<std::uint32_t> tutorialIds;
    TArray<MenuSelectionBoxRecord> selectionBoxes;
    TArray<MenuDoorRecord> doors;
    TArray<MenuSpriteRecord> floatImages;
    TArray<MenuTextRecord> titleTexts;
    TArray<MenuSplashRecord> splashes;
    TArray<MenuBackgroundRecord> backgrounds;
    TArray<MenuCheckBoxRecord> checkBoxes;
};
