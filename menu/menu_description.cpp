/*
 * Reads a binary menu file into plain records. The reader keeps the position, so the order of the
 * calls is the file format: each function must take exactly the fields of its record, in order, or
 * everything after it is misread. Lists go through readArray, which checks the stored count
 * against the bytes left and then calls one read function per record. Larger records are built
 * from the sprite, text, button and command list readers, and read strings all the lists together.
 */
#include "menu/menu_description.h"

namespace {

// The fewest bytes each record can take in the file; counts are checked against them
// before an array is sized.
constexpr std::uint32_t kString = 8;
// These sizes follow the read functions: 4 bytes for a number or the count of a nested list, and
// kString for a string. A command has two strings and two numbers, 24 bytes. When a read function
// changes, its size must change too; one that is too large would reject good files.
constexpr std::uint32_t kCommand = 2 * kString + 8;
// An id, one string and ten more numbers make 52 bytes.
constexpr std::uint32_t kSprite = 4 + kString + 40;
constexpr std::uint32_t kText = 2 * kString + 40;
// 52 for the picture, 56 for the label, 4 for the count of an empty command list, 16 for four
// numbers, 8 for the sound name and 20 for five more numbers: 156 bytes.
constexpr std::uint32_t kButton = kSprite + kText + 4 + 16 + kString + 20;
constexpr std::uint32_t kClipped = 16 + kSprite;
constexpr std::uint32_t kBackground = kString + 16;
constexpr std::uint32_t kSlider = 2 * kSprite + kText + 4 + 16;
constexpr std::uint32_t kIntText = 4 + kText;
constexpr std::uint32_t kNamedSprite = kString + kSprite;
constexpr std::uint32_t kDialog = 4 + 2 * kString + 8;
constexpr std::uint32_t kDialogLine = 2 * kString + 4;
constexpr std::uint32_t kCredits = 4 + 4 + kSprite + 4;
constexpr std::uint32_t kCreditLine = kString + 4;
constexpr std::uint32_t kCreditFont = kString + 8;
constexpr std::uint32_t kTimer = kButton + 4;
constexpr std::uint32_t kHighscore = kText + 8;
constexpr std::uint32_t kScrollable = kString + 24;
constexpr std::uint32_t kTreeButton = kButton + 8 + kString + kSprite + 2 * kClipped;
constexpr std::uint32_t kBFText = kString + 20;
// The 7 stands for the pictures that readWobblomButton reads without a count, and the last 4 is
// the count of the voices.
constexpr std::uint32_t kWobblomButton = 4 + kButton + 7 * kClipped + 4;
constexpr std::uint32_t kGear = 8 + kString;
// Only the two list counts; the stricter minimum on their contents is tested in readBFHUD.
constexpr std::uint32_t kBFHUD = 8;
constexpr std::uint32_t kSelectionBox = kSprite + 4 + 4;
constexpr std::uint32_t kDoor = 8 + kString + kButton;
constexpr std::uint32_t kSplash = 4 + kButton + 8;
constexpr std::uint32_t kCheckBox = kButton + 3 * kString;

std::int32_t s32(FS::Reader& r) { return r.readS32LE(); }

// The last record of a file may lack its final padding, and an empty last string its NUL
// as well: the reader skips both without reading them.
constexpr std::uint32_t kShortEnd = 4;

template <class T, class Fn>
void readArray(FS::Reader& reader, TArray<T>& array, std::uint32_t minBytes, Fn readOne) {
    const std::uint32_t n = reader.readCount(1);
    // The product is taken in 64 bits because a damaged count could wrap in 32: 536870912 commands
    // of 24 bytes would come out as 0 and pass. Three sprites need 156 bytes, so 152 remaining
    // bytes still pass thanks to kShortEnd, while 151 throw.
    if (std::uint64_t(n) * minBytes > std::uint64_t(reader.remaining()) + kShortEnd) throw FS::kInvalidData;
    // The array gets its full size before the records are filled in place, so an exception part
    // way leaves the later ones unfilled.
    array.resize(n);
    for (T& record : array) readOne(reader, record);
}

// Gives the string reader the shape readArray expects, so that a list of plain strings can be read
// like any other.
void readString(FS::Reader& reader, std::string& s) { FS::readPaddedString(reader, s); }

void readCommand(FS::Reader& reader, MenuCommandRecord& r) {
    readString(reader, r.name);
    readString(reader, r.argument);
    r.value = s32(reader);
    r.conditional = s32(reader);
}

void readIntText(FS::Reader& reader, MenuIntTextRecord& r) {
    r.value = s32(reader);
    MenuDescription::readText(reader, r.text);
}

void readNamedSprite(FS::Reader& reader, MenuNamedSpriteRecord& r) {
    readString(reader, r.name);
    MenuDescription::readSprite(reader, r.sprite);
}

void readTimer(FS::Reader& reader, MenuTimerRecord& r) {
    MenuDescription::readButton(reader, r.button);
    r.delay = s32(reader);
}

void readHighscore(FS::Reader& reader, MenuHighscoreRecord& r) {
    MenuDescription::readText(reader, r.text);
    r.first = s32(reader);
    r.second = s32(reader);
}

void readScrollable(FS::Reader& reader, MenuScrollableRecord& r) {
    readString(reader, r.menuFile);
    r.startX = s32(reader);
    r.startY = s32(reader);
    r.minX = s32(reader);
    r.minY = s32(reader);
    r.maxX = s32(reader);
    r.maxY = s32(reader);
}

// The scale is a float in the middle of whole numbers; read as an integer it would take the same
// four bytes and give a wrong value without any error.
void readBFText(FS::Reader& reader, MenuBFTextRecord& r) {
    readString(reader, r.font);
    r.x = s32(reader);
    r.y = s32(reader);
    r.wrapWidth = s32(reader);
    r.scale = reader.readFloatLE();
    r.counterId = s32(reader);
}

void readGear(FS::Reader& reader, MenuGearRecord& r) {
    r.modelX = s32(reader);
    r.modelY = s32(reader);
    readString(reader, r.modelFile);
}

// The model fields come before the button here, while a timer or check box starts with its button.
void readDoor(FS::Reader& reader, MenuDoorRecord& r) {
    r.modelX = s32(reader);
    r.modelY = s32(reader);
    readString(reader, r.modelFile);
    MenuDescription::readButton(reader, r.button);
}

// The picture for on comes before the one for off. Both are strings, so swapping them would read
// without error and show the wrong state.
void readCheckBox(FS::Reader& reader, MenuCheckBoxRecord& r) {
    MenuDescription::readButton(reader, r.button);
    readString(reader, r.imageOn);
    readString(reader, r.imageOff);
    readString(reader, r.settingsKey);
}

// Wraps the reader's method in the form readArray calls.
void readU32(FS::Reader& reader, std::uint32_t& v) { v = reader.readU32LE(); }

}  // namespace

// An empty list is just its count, which is why the records holding one add 4 to their smallest
// size.
void MenuDescription::readCommandList(FS::Reader& reader, TArray<MenuCommandRecord>& list) {
    readArray(reader, list, kCommand, readCommand);
}

void MenuDescription::readSprite(FS::Reader& reader, MenuSpriteRecord& r) {
    r.id = s32(reader);
    readString(reader, r.image);
    r.kind = s32(reader);
    r.x = s32(reader);
    r.y = s32(reader);
    r.layer = s32(reader);
    r.width = s32(reader);
    r.height = s32(reader);
    r.flip = s32(reader);
    // Reserved fields are read like the rest, because skipping one would shift every field after
    // it.
    r.reserved = s32(reader);
    r.visible = s32(reader);
    r.renderFlags = reader.readU32LE();
}

void MenuDescription::readText(FS::Reader& reader, MenuTextRecord& r) {
    readString(reader, r.textKey);
    readString(reader, r.font);
    r.x = s32(reader);
    r.y = s32(reader);
    r.wrapWidth = s32(reader);
    r.layer = s32(reader);
    r.scale = reader.readFloatLE();
    r.reserved = s32(reader);
    r.alignment = s32(reader);
    r.id = s32(reader);
    r.enabled = s32(reader);
    r.renderFlags = reader.readU32LE();
}

// The picture and the label are whole records with their own id and layer; the button's id and
// layer are separate fields that follow the command list.
void MenuDescription::readButton(FS::Reader& reader, MenuButtonRecord& r) {
    readSprite(reader, r.picture);
    readText(reader, r.label);
    readCommandList(reader, r.commands);
    r.layer = s32(reader);
    r.id = s32(reader);
    r.visible = s32(reader);
    r.enabled = s32(reader);
    readString(reader, r.sound);
    r.pressOnDown = s32(reader);
    r.touchX = s32(reader);
    r.touchY = s32(reader);
    r.touchWidth = s32(reader);
    r.touchHeight = s32(reader);
}

// The four clip edges come before the sprite they belong to, 68 bytes at the least.
void MenuDescription::readClippedSprite(FS::Reader& reader, MenuClippedSpriteRecord& r) {
    r.clipLeft = s32(reader);
    r.clipRight = s32(reader);
    r.clipTop = s32(reader);
    r.clipBottom = s32(reader);
    readSprite(reader, r.sprite);
}

void MenuDescription::readBackground(FS::Reader& reader, MenuBackgroundRecord& r) {
    readString(reader, r.image);
    r.layer = s32(reader);
    r.fadeFrames = s32(reader);
    r.durationFrames = s32(reader);
    r.mode = s32(reader);
}

void MenuDescription::readSlider(FS::Reader& reader, MenuSliderRecord& r) {
    readSprite(reader, r.track);
    readSprite(reader, r.knob);
    readText(reader, r.label);
    readCommandList(reader, r.commands);
    r.layer = s32(reader);
    r.id = s32(reader);
    r.visible = s32(reader);
    r.enabled = s32(reader);
}

// Has no smallest size above, since read takes exactly one of these and not a list.
void MenuDescription::readCommandSet(FS::Reader& reader, MenuCommandSetRecord& r) {
    readString(reader, r.name);
    readCommandList(reader, r.commands);
}

// The lines come first and the dialog's own fields last, so the font name cannot be found without
// reading every line. The smallest size counts an empty list: 4 + 16 + 8 = 28 bytes.
void MenuDescription::readDialog(FS::Reader& reader, MenuDialogRecord& r) {
    readArray(reader, r.lines, kDialogLine, [](FS::Reader& rd, MenuDialogLineRecord& l) {
        readString(rd, l.firstKey);
        readString(rd, l.secondKey);
        l.value = s32(rd);
    });
    reader.align4();
    readString(reader, r.font);
    readString(reader, r.speakerAnimation);
    r.id = s32(reader);
    r.layer = s32(reader);
}

void MenuDescription::readCredits(FS::Reader& reader, MenuCreditsRecord& r) {
    // The lines come before the fonts they refer to, so a font index cannot be checked while it is
    // read. MenuCreditsElement::lineFont does that later and gives null for one out of range.
    readArray(reader, r.lines, kCreditLine, [](FS::Reader& rd, MenuCreditLineRecord& l) {
        readString(rd, l.textKey);
        l.font = s32(rd);
    });
    readArray(reader, r.fonts, kCreditFont, [](FS::Reader& rd, MenuCreditFontRecord& f) {
        readString(rd, f.font);
        f.first = s32(rd);
        f.second = s32(rd);
    });
    reader.align4();
    readSprite(reader, r.picture);
    r.scrollSpeed = reader.readFloatLE();
}

void MenuDescription::readTreeButton(FS::Reader& reader, MenuTreeButtonRecord& r) {
    readButton(reader, r.button);
    r.pulseLevel = s32(reader);
    r.nodeLevel = s32(reader);
    readString(reader, r.coverImage);
    // Read only to move past its bytes; the two clipped sprites behind it depend on that.
    readSprite(reader, r.unused);
    readClippedSprite(reader, r.frame);
    readClippedSprite(reader, r.highlight);
}

void MenuDescription::readWobblomButton(FS::Reader& reader, MenuWobblomButtonRecord& r) {
    r.creatureId = s32(reader);
    readButton(reader, r.button);
    // The file gives no count here: the size of the array in the record decides how many are read,
    // so changing it changes the format and kWobblomButton with it.
    for (MenuClippedSpriteRecord& p : r.pictures) readClippedSprite(reader, p);
    readArray(reader, r.voices, kString, readString);
    reader.align4();
}

void MenuDescription::readBFHUD(FS::Reader& reader, MenuBFHUDRecord& r) {
    // A panel with two empty lists passes the size check of its own list, so the minimum contents
    // are tested after both are read.
    readArray(reader, r.pictures, kClipped, readClippedSprite);
    readArray(reader, r.texts, kBFText, readBFText);
    // The counter panel shows the first picture and the first three texts.
    if (r.pictures.size() < 1 || r.texts.size() < 3) throw FS::kInvalidData;
}

void MenuDescription::readSelectionBox(FS::Reader& reader, MenuSelectionBoxRecord& r) {
    readSprite(reader, r.sprite);
    // The buttons are full button records, so each one can carry its own command list.
    readArray(reader, r.buttons, kButton, readButton);
    r.id = s32(reader);
}

void MenuDescription::readSplash(FS::Reader& reader, MenuSplashRecord& r) {
    readCommandList(reader, r.commands);
    readButton(reader, r.button);
    r.fadeTime = s32(reader);
    r.imageTime = s32(reader);
}

// Lists without entries still have their count in the file, so none of these calls may be left
// out. An exception from any of them leaves the lists read so far filled and the later ones as
// they were.
void MenuDescription::read(FS::Reader& reader) {
    readBackground(reader, header);
    readCommandList(reader, openCommands);
    readCommandList(reader, closeCommands);
    readArray(reader, buttons, kButton, readButton);
    readArray(reader, sliders, kSlider, readSlider);
    // A single record like the background header, with no count in front of it.
    readCommandSet(reader, commandSet);
    readArray(reader, sprites, kSprite, readSprite);
    readArray(reader, texts, kText, readText);
    readArray(reader, goldTexts, kText, readText);
    readArray(reader, upgradeCosts, kIntText, readIntText);
    // The align4 calls are part of the layout just as the fields are, and not every list has one.
    // Each must stay at its place between the lists.
    reader.align4();
    readArray(reader, achievements, kNamedSprite, readNamedSprite);
    reader.align4();
    readArray(reader, unusedSprites, kSprite, readSprite);
    readArray(reader, dialogs, kDialog, readDialog);
    reader.align4();
    readArray(reader, credits, kCredits, readCredits);
    readArray(reader, maps, kSprite, readSprite);
    readArray(reader, upgradeLevels, kIntText, readIntText);
    reader.align4();
    readArray(reader, timers, kTimer, readTimer);
    reader.align4();
    readArray(reader, highscores, kHighscore, readHighscore);
    readArray(reader, scrollables, kScrollable, readScrollable);
    reader.align4();
    readArray(reader, treeButtons, kTreeButton, readTreeButton);
    reader.align4();
    readArray(reader, clippedSprites, kClipped, readClippedSprite);
    readArray(reader, counterTexts, kBFText, readBFText);
    readArray(reader, creatureCards, kWobblomButton, readWobblomButton);
    readArray(reader, gears, kGear, readGear);
    reader.align4();
    readArray(reader, counterPanels, kBFHUD, readBFHUD);
    // The entries are bare numbers, so their size is given directly as 4 and not by a constant.
    readArray(reader, tutorialIds, 4, readU32);
    reader.align4();
    readArray(reader, selectionBoxes, kSelectionBox, readSelectionBox);
    reader.align4();
    readArray(reader, doors, kDoor, readDoor);
    reader.align4();
    readArray(reader, floatImages, kSprite, readSprite);
    readArray(reader, titleTexts, kText, readText);
    readArray(reader, splashes, kSplash, readSplash);
    readArray(reader, backgrounds, kBackground, readBackground);
    reader.align4();
    readArray(reader, checkBoxes, kCheckBox, readCheckBox);
    reader.align4();
}
