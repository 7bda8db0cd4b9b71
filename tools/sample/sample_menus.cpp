// The sample menus: the splash, the main menu and the menus it leads to, their pictures,
// the start screen's picture and the menu click.
#include <cmath>
#include <cstdlib>
#include <string>

#include "sample/sample.h"
#include "sample/sample_creatures.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/menu_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/vorbis_writer.h"

namespace {

using datakit::menuCommand;
using datakit::MenuFile;

// Besides the menus, the door and gear models are written into this directory.
const char kMenus[] = "game/data/compress/xml_bin/";
// Used both by the menus that name the picture and by produce, which writes it, so the two paths
// cannot drift apart. The same goes for kBackgroundImage and kClick.
const char kButtonImage[] = "game/data/images/menus/button.png";
const char kBackgroundImage[] = "game/data/images/menus/menu_background.png";
const char kClick[] = "game/data/audio/sounds/menu_click.ogg";
// Has to match the name under which sample_media.cpp stores its font.
const char kFont[] = "font_main_wobbloms";

// Channels must lie in 0 to 255; anything larger or negative spills into the neighbouring ones.
// The gradients below are scaled to stay in that range.
std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

// A rounded bar with a lighter top half (power-of-two sizes: the quad covers the whole texture).
datakit::PngImage buttonImage() {
    return datakit::rgbaFrom(256, 64, [](int x, int y) {
        // dx and dy are how far the pixel lies outside the inner rectangle, 0 within it, so only
        // the corners are rounded. The corner radius is 16 (256 squared) and the outline starts
        // beyond 14 (196). Pixel (0, 0) gives 512 and is transparent; (0, 32) gives 256 and is
        // outline.
        const int dx = x < 16 ? 16 - x : x > 239 ? x - 239 : 0;
        const int dy = y < 16 ? 16 - y : y > 47 ? y - 47 : 0;
        if (dx * dx + dy * dy > 256) return rgba(0, 0, 0, 0);
        if (dx * dx + dy * dy > 196) return rgba(40, 60, 20, 255);
        return y < 32 ? rgba(120, 190, 80, 255) : rgba(90, 160, 60, 255);
    });
}

// A night-green gradient with soft hills.
datakit::PngImage backgroundImage() {
    return datakit::rgbaFrom(1024, 768, [](int x, int y) {
        // The ridge swings between rows 520 and 600. Above row 560 the shade term goes slightly
        // negative, to about -6, which green's base of 90 absorbs.
        const float hill = 560.0f + 40.0f * std::sin(static_cast<float>(x) / 90.0f);
        if (static_cast<float>(y) > hill) return rgba(40, 90 + (y - 560) / 6, 40, 255);
        const int t = y * 255 / 767;
        return rgba(30 + t / 5, 40 + t / 3, 90 + t / 4, 255);
    });
}

// A splash picture: a framed card, its number shown as that many dots.
datakit::PngImage splashImage(int n) {
    return datakit::rgbaFrom(512, 256, [n](int x, int y) {
        if (x < 6 || y < 6 || x >= 506 || y >= 250) return rgba(250, 230, 160, 255);
        for (int i = 0; i < n; ++i) {
            // Dots are 60 pixels apart and centred on 256: one dot sits at 256, two sit at 226 and
            // 286.
            const int cx = 256 - (n - 1) * 30 + i * 60, dx = x - cx, dy = y - 128;
            if (dx * dx + dy * dy < 400) return rgba(250, 230, 160, 255);
        }
        return n == 1 ? rgba(60, 120, 190, 255) : rgba(170, 80, 60, 255);
    });
}

// The placeholder start screen: a card with a wide stripe.
datakit::PngImage startScreen() {
    return datakit::rgbaFrom(480, 320, [](int x, int y) {
        if (y > 130 && y < 190) return rgba(250, 250, 250, 255);
        return rgba(60 + x / 8, 80, 120 + y / 4, 255);
    });
}

// The backdrop shared by the main menu, the titled pages and the creature tree's wrapper. Layer 1
// is below the layers of 10 and up that their buttons and captions use.
datakit::MenuBackground background() {
    datakit::MenuBackground b;
    b.image = kBackgroundImage;
    b.layer = 1;
    return b;
}

// The key is a text key, not the words to show. Callers choose the layer so that a label sits one
// above its picture.
datakit::MenuText caption(const char* key, int x, int y, int layer) {
    datakit::MenuText t;
    t.textKey = key;
    t.font = kFont;
    t.x = x;
    t.y = y;
    t.wrapWidth = 600;
    t.layer = layer;
    t.alignment = 4;  // centred on x
    return t;
}

// A picture button centred on (512, y) with a centred label.
datakit::MenuButton button(const char* key, int y, std::vector<datakit::MenuCommand> commands) {
    datakit::MenuButton b;
    b.picture.image = kButtonImage;
    b.picture.x = 512;
    b.picture.y = y;
    b.picture.layer = 10;
    b.picture.width = 256;
    b.picture.height = 64;
    b.label = caption(key, 512, y - 13, 11);
    b.commands = std::move(commands);
    b.layer = 10;
    b.sound = kClick;
    return b;
}

// A single splash entry that leads on to the main menu. It names no picture; produce writes the
// numbered ones under game/data/splash/.
MenuFile splashScreen() {
    MenuFile m;
    datakit::MenuSplash s;
    s.button.commands = {menuCommand("MainMenu")};
    s.button.touchX = 0;
    s.button.touchY = 0;
    s.button.touchWidth = 0;
    s.button.touchHeight = 0;
    s.fadeTime = 500;
    s.imageTime = 1500;
    m.splashes = {s};
    return m;
}

// Buttons are 80 apart and 64 high, which leaves gaps of 16. The names given to LoadMenu are the
// file names in produce's table without ".bin", so a menu must be renamed in both places.
MenuFile mainMenu() {
    MenuFile m;
    m.header = background();
    m.titleTexts = {caption("title", 512, 110, 12)};
    m.buttons = {
        button("play", 260, {menuCommand("LoadMenu", "menu_tree_wrapper"), menuCommand("SetNextContextMode", "", 1)}),
        button("options", 340, {menuCommand("LoadMenu", "options_menu")}),
        button("credits", 420, {menuCommand("LoadMenu", "credits_menu")}),
        button("new_profile", 500, {menuCommand("ClearProfile")}),
        button("quit", 580, {menuCommand("QuitGame")}),
    };
    return m;
}

// A titled page with a Back button.
MenuFile page(const char* title, const char* backCommand) {
    MenuFile m;
    m.header = background();
    m.texts = {caption(title, 512, 110, 12)};
    m.buttons = {button("back", 620, {menuCommand(backCommand)})};
    return m;
}

MenuFile creditsMenu();

// Sets no header, so unlike the main menu it brings no background picture. Its leave button issues
// the same two commands as the main menu's play button.
MenuFile inGameMenu() {
    MenuFile m;
    m.texts = {caption("title", 512, 200, 12)};
    m.buttons = {
        button("resume", 300, {menuCommand("Unpause")}),
        button("restart", 380, {menuCommand("RestartLevel")}),
        button("leave", 460, {menuCommand("LoadMenu", "menu_tree_wrapper"), menuCommand("SetNextContextMode", "", 1)}),
    };
    return m;
}

// ---- Options, credits, the level tree and the creature tree ----

const char kImages[] = "game/data/images/menus/";
// The name under which addTreeContent stores the larger font. That font holds a limited set of
// characters, so text in it must keep to them.
const char kCreditsFont[] = "font_credits";
// Ties the level nodes to the selection box: the nodes set the box's sound and enable it by this
// id, the box carries it, and its back button disables it again.
constexpr int kBoxId = 50;
// The tree's start offset: a file point p shows at p + (698, -256) on a new player's first visit.
constexpr int kTreeStartX = 698;
constexpr int kTreeStartY = -256;

// Used both where menus name a picture and where addTreeContent writes it, so a name has to agree
// only in its last part.
std::string image(const char* name) { return std::string(kImages) + name; }

// A static picture of the whole texture (w x h texels) centred on (x, y).
datakit::MenuSprite picture(const std::string& name, int x, int y, int w, int h, int layer) {
    datakit::MenuSprite p;
    p.image = name;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.layer = layer;
    return p;
}

// Cuts a w x h region out of an atlas and shows it at its own size, unscaled. The right and bottom
// values are one past the region: (160, 0, 96, 96) covers x 160 to 255 and y 0 to 95.
datakit::MenuClippedSprite clip(const std::string& atlas, int left, int top, int w, int h, int x, int y, int layer) {
    datakit::MenuClippedSprite c;
    c.clipLeft = left;
    c.clipRight = left + w;
    c.clipTop = top;
    c.clipBottom = top + h;
    c.sprite = picture(atlas, x, y, w, h, layer);
    return c;
}

datakit::MenuSlider volumeSlider(const char* label, const char* command, int y) {
    datakit::MenuSlider s;
    // The track is placed by x = 384, half its width left of the middle, while the label above it
    // is centred on 512.
    s.track = picture(image("slider_track.png"), 512 - 128, y, 256, 64, 10);
    s.knob = picture(image("slider_knob.png"), 0, 0, 32, 32, 10);
    s.label = caption(label, 512, y - 52, 11);
    s.commands = {menuCommand(command)};
    s.layer = 10;
    return s;
}

// Starts from the titled page and adds two sliders and a check box below the title, all above the
// back button at 620.
MenuFile optionsMenu() {
    MenuFile m = page("options", "LoadLast");
    m.sliders = {volumeSlider("music", "MusicVolume", 280), volumeSlider("sound", "SoundVolume", 400)};
    datakit::MenuCheckBox c;
    c.button.label = caption("windowed", 480, 492, 11);
    c.button.commands = {menuCommand("WindowedModeToggle")};
    // The touch area is set by hand because this button has no picture of its own. It spans 352 to
    // 672 across and 480 to 544 down, centred on (512, 512).
    c.button.touchX = 352;
    c.button.touchY = 480;
    c.button.touchWidth = 320;
    c.button.touchHeight = 64;
    c.button.layer = 10;
    c.button.sound = kClick;
    c.imageOn = image("check_on.png");
    c.imageOff = image("check_off.png");
    // The box shows the stored setting under this key, while the command above is what toggles the
    // mode.
    c.settingsKey = "windowed";
    m.checkBoxes = {c};
    return m;
}

MenuFile creditsMenu() {
    MenuFile m = page("credits", "LoadLast");
    datakit::MenuCredits c;
    // The second number of each line below is an index into this list, so the order matters.
    c.fonts = {{kCreditsFont, 30, 24}, {kFont, 6, 14}};
    for (int i = 0; i < 8; ++i) c.lines.push_back({"credit_line_" + std::to_string(i), i % 3 == 0 ? 0 : 1});
    // At y = 1180 the leaf starts below the 768-pixel screen and comes into view as the credits
    // scroll.
    c.picture = picture(image("credits_leaf.png"), 512, 1180, 128, 128, 12);
    c.scrollSpeed = 0.5f;
    m.credits = {c};
    return m;
}

// The tree's file position of a point that a new player first sees at (x, y).
int treeX(int x) { return x - kTreeStartX; }
// treeX and treeY undo the start offset, so the layout can be written in screen coordinates. The
// point (360, 470) is stored as (-338, 726), and adding (698, -256) brings it back.
int treeY(int y) { return y - kTreeStartY; }

// A level's node opens once the level before it is done (a finished level is an unlocked one)
// and pulses until its own level is done.
datakit::MenuTreeButton treeNode(int level, int x, int y) {
    // The picture, frame and highlight share one centre and differ in layer: 5, 6 and 7. A click
    // picks the level and the preview sound, with EnableElement listed last so that the box opens
    // for a level already chosen.
    const std::string atlas = image("tree_atlas.png");
    datakit::MenuTreeButton t;
    t.button.picture = picture(image("tree_node.png"), treeX(x), treeY(y), 128, 128, 5);
    t.button.layer = 5;
    t.button.sound = kClick;
    t.button.commands = {menuCommand("SetNextContextID", "", level),
                         menuCommand("SetBoxSound", "game/data/audio/sounds/preview_" + std::to_string(level) + ".ogg",
                                     kBoxId),
                         menuCommand("EnableElement", "", kBoxId)};
    t.pulseLevel = level;
    // Level 0 gets -1 here, which names no level.
    t.nodeLevel = level - 1;
    t.coverImage = image("tree_cover.png");
    // These rectangles must match what treeAtlas draws: the ring in the 160-pixel square at the
    // left and the glow in the 96-pixel square beside it.
    t.frame = clip(atlas, 0, 0, 160, 160, treeX(x), treeY(y), 6);
    t.highlight = clip(atlas, 160, 0, 96, 96, treeX(x), treeY(y), 7);
    return t;
}

// Everything but the gears goes through treeX and treeY and so scrolls with the tree. At the start
// offset the 2048 x 1024 map spans -512 to 1536 across and -128 to 896 down, leaving 512 and 128
// to spare on each side; treeWrapper allows scrolls of 200 and 100.
MenuFile levelTree() {
    MenuFile m;
    // Behind the gears and the door (depth 0); it covers the screen wherever the tree scrolls.
    m.sprites = {picture(image("tree_map.png"), treeX(512), treeY(384), 2048, 1024, -5)};
    // The first level is open to every profile: its node has no level before it to wait for.
    m.treeButtons = {treeNode(0, 360, 470), treeNode(1, 660, 330)};
    // Gears turn in place when the tree scrolls: their positions are on the screen.
    m.gears = {{130, 250, "gear.bin"}, {890, 560, "gear.bin"}};
    datakit::MenuDoor d;
    d.modelX = treeX(860);
    d.modelY = treeY(330);
    d.modelFile = "door.bin";
    d.button.commands = {menuCommand("LoadMenu", "menu_indoor_tree_wrapper")};
    // The touch area is not centred on the model's position. It follows the door's shape, which
    // addTreeContent shifts by -25: from 75 left of the position to 25 right of it, and 80 up and
    // down.
    d.button.touchX = treeX(860) - 75;
    d.button.touchY = treeY(330) - 80;
    d.button.touchWidth = 100;
    d.button.touchHeight = 160;
    d.button.layer = 5;
    d.button.sound = kClick;
    m.doors = {d};
    return m;
}

// An ordinary button lifted above the selection box's panel, which lies on layer 19. The layer
// argument sets just the button's own layer; picture and label keep 20 and 21 so that the label
// stays on top.
datakit::MenuButton boxButton(const char* key, int y, int layer, std::vector<datakit::MenuCommand> commands) {
    datakit::MenuButton b = button(key, y, std::move(commands));
    b.layer = layer;
    b.picture.layer = 20;
    b.label.layer = 21;
    return b;
}

// The fixed frame around the scrolling level tree: title, back button and the box that the level
// nodes open. The tree itself is the separate file named in the scrollable.
MenuFile treeWrapper() {
    MenuFile m;
    datakit::MenuScrollable s;
    s.menuFile = "menu_tree.bin";
    s.startX = kTreeStartX;
    s.startY = kTreeStartY;
    // The savegame's reset scroll (698, -256) is a start, so its scroll (-698, 256) lies inside.
    s.minX = -kTreeStartX - 200;
    // With the start at (698, -256) the limits come to -898 to -498 across and 156 to 356 down.
    // The sign flips because limits are given as scroll, the negative of the offset.
    s.maxX = -kTreeStartX + 200;
    s.minY = -kTreeStartY - 100;
    s.maxY = -kTreeStartY + 100;
    m.scrollables = {s};
    m.texts = {caption("play", 512, 40, 30)};
    m.buttons = {button("back", 620, {menuCommand("MainMenu")})};
    datakit::MenuSelectionBox box;
    box.sprite = picture(image("box_panel.png"), 512, 400, 512, 512, 19);
    // The layers of 3001 and up are far above the 10 of the wrapper's own back button, which lies
    // at 620 and is overlapped by the panel, since that reaches down to 656.
    box.buttons = {boxButton("play", 400, 3001, {menuCommand("SetNextContextMode", "", 0)}),
                   boxButton("two_players", 480, 3002, {menuCommand("SetNextContextMode", "", 2)}),
                   boxButton("back", 560, 3003, {menuCommand("DisableElement", "", kBoxId)})};
    box.id = kBoxId;
    m.selectionBoxes = {box};
    // The id is stored in a list, so further ones can be added beside it.
    m.tutorialIds = {4};
    return m;
}

// Card pictures by record index, from one atlas: 0 card, 1 "join" mark, 2 "in team" mark, 3 lock,
// 4 "new" badge, 5 the creature's portrait, 6 ribbon.
datakit::MenuWobblomButton creatureCard(const sample::Creature& c, int index, int x, int y) {
    // All the clip rectangles below must match the regions cardAtlas paints; moving one there
    // means moving it here.
    const std::string atlas = image("card_atlas.png");
    datakit::MenuWobblomButton w;
    w.creatureId = c.id;
    // Centres the 200 x 260 touch area on (x, y), the same area the card picture covers.
    w.button.touchX = x - 100;
    w.button.touchY = y - 130;
    w.button.touchWidth = 200;
    w.button.touchHeight = 260;
    w.button.layer = 5;
    w.pictures[0] = clip(atlas, 0, 0, 200, 260, x, y, 5);
    // The join and in-team marks share one position and layer, so they are meant to take turns in
    // the same corner of the card.
    w.pictures[1] = clip(atlas, 200, 0, 64, 64, x + 60, y - 95, 7);
    w.pictures[2] = clip(atlas, 264, 0, 64, 64, x + 60, y - 95, 7);
    w.pictures[3] = clip(atlas, 328, 0, 128, 128, x, y, 9);
    w.pictures[4] = clip(atlas, 200, 128, 128, 64, x, y - 140, 9);
    // The portraits lie in a row of four at the bottom of the atlas. Index 2 takes x 256 to 383;
    // index 4 wraps round to the first portrait again.
    w.pictures[5] = clip(atlas, 128 * (index % 4), 384, 128, 128, x, y + 5, 6);
    w.pictures[6] = clip(atlas, 0, 260, 200, 32, x, y + 110, 8);
    // The last part must match the voice files of addTreeContent. Creature 3 gets
    // sounds/voice_3a.ogg and sounds/voice_3b.ogg, relative to game/data/audio/.
    const std::string v = "sounds/voice_" + std::to_string(c.id);
    w.voices = {v + "a.ogg", v + "b.ogg"};
    return w;
}

// Lays the cards out in one row, 300 apart and 200 wide. The fourth ends at x = 1150, which the
// wrapper's scroll range of 300 still brings onto the 1024-wide screen; a fifth would end at 1450,
// past what that range can show.
MenuFile creatureTree() {
    MenuFile m;
    int i = 0;
    for (const sample::Creature& c : sample::creatures()) {
        m.creatureCards.push_back(creatureCard(c, i, 150 + 300 * i, 400));
        ++i;
    }
    return m;
}

MenuFile creatureTreeWrapper() {
    MenuFile m;
    m.header = background();
    datakit::MenuBFHUD panel;
    // The panel is 300 x 80 and centred on (160, 60), so its top left corner is at (10, 20) on the
    // screen.
    panel.pictures = {clip(image("bf_panel.png"), 0, 0, 300, 80, 160, 60, 20)};
    for (int k = 0; k < 3; ++k) {
        datakit::MenuBFText t;
        t.font = kFont;
        // Sits 20 to the right of the panel's matching disc: disc k is at 50 + 90 * k in the
        // picture, which is 60 + 90 * k on the screen.
        t.x = 80 + 90 * k;
        t.y = 46;
        t.wrapWidth = 80;
        t.counterId = k;
        panel.texts.push_back(t);
    }
    m.counterPanels = {panel};
    datakit::MenuScrollable s;
    s.menuFile = "menu_indoor_tree.bin";
    s.minX = 0;
    // A fixed range that has to grow with the row of cards in creatureTree. The vertical limits
    // and the start keep their defaults.
    s.maxX = 300;
    m.scrollables = {s};
    // Goes to the level tree by name, so the way back does not depend on which menu came before.
    m.buttons = {button("back", 620, {menuCommand("LoadMenu", "menu_tree_wrapper")})};
    return m;
}

// ---- Their pictures, models and sounds ----

bool inCircle(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// The bar is just the eight rows 12 to 19; the transparent rest gives the picture its power-of-two
// height.
datakit::PngImage sliderTrack() {
    return datakit::rgbaFrom(256, 32, [](int x, int y) {
        if (y < 12 || y > 19) return rgba(0, 0, 0, 0);
        return rgba(200 - x / 4, 170, 90, 255);
    });
}

datakit::PngImage knob() {
    return datakit::rgbaFrom(32, 32, [](int x, int y) {
        if (!inCircle(x, y, 16, 16, 14)) return rgba(0, 0, 0, 0);
        return inCircle(x, y, 16, 16, 10) ? rgba(250, 240, 200, 255) : rgba(90, 60, 30, 255);
    });
}

// Both states share the frame and ground, so switching pictures changes nothing but the mark.
datakit::PngImage checkMark(bool on) {
    return datakit::rgbaFrom(64, 64, [on](int x, int y) {
        if (x < 8 || y < 8 || x > 55 || y > 55) return rgba(0, 0, 0, 0);
        if (x < 12 || y < 12 || x > 51 || y > 51) return rgba(250, 240, 200, 255);
        // With the next test this draws a cross: here the diagonal where x is near y, there the
        // one where x + y is near 64. Pixel (20, 44) misses the first and lies on the second. The
        // frame is tested earlier, so the strokes never cut into it.
        if (on && std::abs((x - 16) - (y - 16)) < 5) return rgba(120, 220, 90, 255);
        if (on && std::abs((x - 16) + (y - 48)) < 5) return rgba(120, 220, 90, 255);
        return rgba(40, 50, 40, 200);
    });
}

// Rolling hills under the trunk and branches of a big tree.
datakit::PngImage treeMap() {
    return datakit::rgbaFrom(2048, 1024, [](int x, int y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float hill = 780.0f + 50.0f * std::sin(fx / 140.0f);
        // The ground is tested first and hides the foot of the trunk.
        if (fy > hill) return rgba(50, 110 + (y - 780) / 5, 50, 255);
        // The trunk narrows downwards, from a half-width of 60 at the top to about 41 where the
        // ground begins.
        if (std::abs(x - 1024) < 60 - y / 40) return rgba(100, 70, 40, 255);
        // Rows count downwards, so subtracting makes the branches rise away from the trunk: from
        // row 520 at the middle to row 275 at 700 pixels out, where they end.
        const float branch = 520.0f - 0.35f * std::abs(fx - 1024.0f);
        if (std::abs(fy - branch) < 14 && std::abs(x - 1024) < 700) return rgba(100, 70, 40, 255);
        return rgba(70 + y / 12, 110 + y / 10, 160 + y / 16, 255);
    });
}

datakit::PngImage treeNodeImage() {
    return datakit::rgbaFrom(128, 128, [](int x, int y) {
        if (!inCircle(x, y, 64, 64, 56)) return rgba(0, 0, 0, 0);
        if (inCircle(x, y, 64, 64, 22)) return rgba(250, 250, 220, 255);
        return rgba(80, 170, 70, 255);
    });
}

// The disc's radius of 60 is a little more than the 56 of the node picture, so no rim of the node
// shows round it. The pattern is a checkerboard of 16-pixel squares.
datakit::PngImage treeCover() {
    return datakit::rgbaFrom(128, 128, [](int x, int y) {
        if (!inCircle(x, y, 64, 64, 60)) return rgba(0, 0, 0, 0);
        return (x / 16 + y / 16) % 2 ? rgba(60, 120, 40, 255) : rgba(40, 90, 30, 255);
    });
}

// The frame ring (0..160) and the highlight glow (160..256) of the level nodes.
datakit::PngImage treeAtlas() {
    return datakit::rgbaFrom(256, 256, [](int x, int y) {
        if (x < 160 && y < 160) {
            if (inCircle(x, y, 80, 80, 76) && !inCircle(x, y, 80, 80, 62)) return rgba(220, 180, 80, 255);
            return rgba(0, 0, 0, 0);
        }
        // The glow fades by 5 for each pixel from its centre. The radius of 46 stops it at an
        // alpha of 25; beyond 51 the alpha would go negative and spill into the colour.
        if (x >= 160 && y < 96 && inCircle(x, y, 208, 48, 46))
            return rgba(255, 250, 180, 255 - 5 * static_cast<int>(std::sqrt((x - 208) * (x - 208) + (y - 48) * (y - 48))));
        return rgba(0, 0, 0, 0);
    });
}

// The ground's alpha of 235 lets a little of the tree show through, while the 8-pixel border is
// opaque.
datakit::PngImage boxPanel() {
    return datakit::rgbaFrom(512, 512, [](int x, int y) {
        if (x < 8 || y < 8 || x > 503 || y > 503) return rgba(60, 40, 20, 255);
        return rgba(230, 210, 160, 235);
    });
}

// One face of the cog drum: a light tooth between dark grooves.
datakit::PngImage cogImage() {
    // gearModel lays this picture over each face with x along the axle and y around the rim. The
    // dark rows above and below the tooth therefore meet those of the next face and form the
    // grooves.
    return datakit::rgbaFrom(64, 64, [](int x, int y) {
        if (x < 4 || x > 59) return rgba(90, 85, 75, 255);
        return y > 16 && y < 48 ? rgba(190, 180, 150, 255) : rgba(120, 112, 98, 255);
    });
}

datakit::PngImage doorImage() {
    return datakit::rgbaFrom(128, 256, [](int x, int y) {
        if (x < 6 || y < 6 || x > 121 || y > 249) return rgba(70, 40, 20, 255);
        // The round fitting is tested before the planks, which would otherwise paint over it.
        if (inCircle(x, y, 100, 128, 7)) return rgba(230, 200, 90, 255);
        return (x / 24) % 2 ? rgba(140, 90, 50, 255) : rgba(120, 75, 40, 255);
    });
}

// Paints several pictures into one texture. The tests go region by region and anything not claimed
// is transparent; creatureCard cuts out the same rectangles.
datakit::PngImage cardAtlas() {
    return datakit::rgbaFrom(512, 512, [](int x, int y) {
        if (x < 200 && y < 260) {  // card
            if (x < 6 || y < 6 || x > 193 || y > 253) return rgba(90, 60, 30, 255);
            return rgba(240, 225, 190, 255);
        }
        if (y < 64 && x >= 200 && x < 264)  // join mark: a plus
            return (std::abs(x - 232) < 6 || std::abs(y - 32) < 6) && inCircle(x, y, 232, 32, 26)
                       ? rgba(80, 200, 80, 255)
                       : rgba(0, 0, 0, 0);
        if (y < 64 && x >= 264 && x < 328)  // in the team: a disc
            return inCircle(x, y, 296, 32, 24) ? rgba(250, 200, 60, 255) : rgba(0, 0, 0, 0);
        if (y < 128 && x >= 328 && x < 456) {  // lock
            if (y > 56 && y < 120 && x > 348 && x < 436) return rgba(110, 110, 120, 235);
            // The lock's shackle: a ring between radius 20 and 30, kept above row 60. The body
            // below it was tested first, so the two join without a gap.
            if (inCircle(x, y, 392, 56, 30) && !inCircle(x, y, 392, 56, 20) && y < 60) return rgba(110, 110, 120, 235);
            return rgba(0, 0, 0, 0);
        }
        if (y >= 260 && y < 292 && x < 200) return rgba(170, 50, 50, 255);  // ribbon
        if (y >= 128 && y < 192 && x >= 200 && x < 328) return rgba(250, 120, 40, 255);  // new badge
        if (y >= 384) {  // portraits
            // These colours are fixed by card index and are not read from the creature, so a
            // change to a creature's colour or order has to be repeated here.
            static const std::uint32_t colours[4] = {rgba(224, 64, 48, 255), rgba(64, 192, 64, 255),
                                                     rgba(64, 112, 224, 255), rgba(224, 192, 48, 255)};
            // A width of 512 gives k from 0 to 3, which stays inside the four colours. cx is the
            // middle of the pixel's own 128-wide cell.
            const int k = x / 128, cx = k * 128 + 64;
            // The eyes lie within the face's disc, so they must be tested before it.
            if (inCircle(x, y, cx - 20, 430, 9) || inCircle(x, y, cx + 20, 430, 9)) return rgba(20, 20, 20, 255);
            return inCircle(x, y, cx, 448, 54) ? colours[k] : rgba(0, 0, 0, 0);
        }
        return rgba(0, 0, 0, 0);
    });
}

// Just the top left 300 x 80 is painted, the part creatureTreeWrapper clips out; the rest pads the
// texture to power-of-two sizes.
datakit::PngImage butterflyPanel() {
    return datakit::rgbaFrom(512, 128, [](int x, int y) {
        if (x >= 300 || y >= 80) return rgba(0, 0, 0, 0);
        static const std::uint32_t kinds[3] = {rgba(255, 208, 64, 255), rgba(128, 208, 255, 255),
                                               rgba(255, 144, 224, 255)};
        for (int k = 0; k < 3; ++k)
            if (inCircle(x, y, 50 + 90 * k, 40, 10)) return kinds[k];
        return rgba(40, 60, 30, 200);
    });
}

datakit::PngImage creditsLeaf() {
    return datakit::rgbaFrom(128, 128, [](int x, int y) {
        // Weighting dx by 3 makes an upright oval, about 31 pixels to each side and 54 up and
        // down.
        const int dx = x - 64, dy = y - 64;
        return dx * dx * 3 + dy * dy < 3000 ? rgba(90, 170, 60, 255) : rgba(0, 0, 0, 0);
    });
}

// A flat model of w x h pixels, its texture over the whole quad, shifted by (dx, 0). Model files
// count in units of 75 pixels.
datakit::ModelSpec flatModel(const std::string& texture, float w, float h, float dx) {
    // For the door, 100 x 160 shifted by -25, x runs from -75 / 75 = -1 to 25 / 75 = 0.33 and y
    // from -1.07 to 1.07. Model x = 0 is thus not the middle of the quad.
    constexpr float kUnit = 75.0f;
    w /= kUnit;
    h /= kUnit;
    dx /= kUnit;
    datakit::ModelSpec m;
    m.texture = texture;
    m.vertices = {{dx - w / 2, -h / 2, 0, 0, 0, 0xFFFFFF},
                  {dx + w / 2, -h / 2, 0, 1, 0, 0xFFFFFF},
                  {dx + w / 2, h / 2, 0, 1, 1, 0xFFFFFF},
                  {dx - w / 2, h / 2, 0, 0, 1, 0xFFFFFF}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// A cog seen from its side: a twelve-sided drum about the x axis, a tooth on every face, so
// that turning it about x rolls the teeth past.
datakit::ModelSpec gearModel(const std::string& texture) {
    // Converts pixels to model units: 60 becomes 0.8 and 50 becomes about 0.67. The loop below
    // builds the rim alone, so the drum has no end caps.
    constexpr float kUnit = 75.0f, kHalfWidth = 60.0f / kUnit, kRadius = 50.0f / kUnit;
    constexpr int kFaces = 12;
    datakit::ModelSpec m;
    m.texture = texture;
    for (int f = 0; f < kFaces; ++f) {
        const float a0 = 6.2831853f * static_cast<float>(f) / kFaces, a1 = 6.2831853f * static_cast<float>(f + 1) / kFaces;
        // Has to be read before the four pushes, as it is the index of this face's first corner.
        // Faces do not share corners, since the texture must end at 1 on one face and start at 0
        // on the next along the same edge. That makes 48 vertices and 72 indices.
        const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({-kHalfWidth, kRadius * std::cos(a0), kRadius * std::sin(a0), 0, 0, 0xFFFFFF});
        m.vertices.push_back({kHalfWidth, kRadius * std::cos(a0), kRadius * std::sin(a0), 1, 0, 0xFFFFFF});
        m.vertices.push_back({kHalfWidth, kRadius * std::cos(a1), kRadius * std::sin(a1), 1, 1, 0xFFFFFF});
        m.vertices.push_back({-kHalfWidth, kRadius * std::cos(a1), kRadius * std::sin(a1), 0, 1, 0xFFFFFF});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
    }
    return m;
}

// Writes what the tree, options and credits menus refer to by name. A file name here and in the
// menu builders above must be changed together.
void addTreeContent(std::vector<sample::Entry>& out) {
    // The pictures are all drawn while this table is set up and encoded in the loop after it.
    const std::pair<const char*, datakit::PngImage> pictures[] = {
        {"slider_track.png", sliderTrack()}, {"slider_knob.png", knob()},
        {"check_on.png", checkMark(true)},   {"check_off.png", checkMark(false)},
        {"tree_map.png", treeMap()},         {"tree_node.png", treeNodeImage()},
        {"tree_cover.png", treeCover()},     {"tree_atlas.png", treeAtlas()},
        {"box_panel.png", boxPanel()},       {"gear.png", cogImage()},
        {"door.png", doorImage()},           {"card_atlas.png", cardAtlas()},
        {"bf_panel.png", butterflyPanel()},  {"credits_leaf.png", creditsLeaf()},
    };
    for (const auto& [name, png] : pictures) out.push_back({image(name), datakit::encodePng(png)});
    // The door turns about model x = 25, its right edge.
    out.push_back({std::string(kMenus) + "door.bin", datakit::encodeModel(flatModel(image("door.png"), 100, 160, -25))});
    // The gear uses the same directory as the menus; levelTree names it just as gear.bin.
    out.push_back({std::string(kMenus) + "gear.bin", datakit::encodeModel(gearModel(image("gear.png")))});
    const float notes[] = {392.0f, 523.0f};
    // One preview for each node in levelTree. A further level needs another note, a higher limit
    // here and a node there.
    for (int level = 0; level < 2; ++level) {
        std::vector<std::uint8_t> ogg =
            datakit::encodeOggVorbis(datakit::pluckTone(notes[level], 1.5f, 1.5f, 0.4f, 22050), 0.2f);
        if (!ogg.empty()) out.push_back({"game/data/audio/sounds/preview_" + std::to_string(level) + ".ogg", ogg});
    }
    for (const sample::Creature& c : sample::creatures())
        for (int v = 0; v < 2; ++v) {
            // Creatures are 40 apart in pitch and the second voice is 150 above the first: id 1
            // gets 340 and 490.
            const float f = 300.0f + 40.0f * static_cast<float>(c.id) + 150.0f * static_cast<float>(v);
            std::vector<std::uint8_t> ogg = datakit::encodeOggVorbis(datakit::pluckTone(f, 0.25f, 12, 0.5f, 22050), 0.2f);
            if (!ogg.empty())
                out.push_back({"game/data/audio/sounds/voice_" + std::to_string(c.id) + (v ? "b" : "a") + ".ogg", ogg});
        }
    // No space is in the set, and accented letters and other signs are missing too, so credits
    // headings have to do without them. If rasterising fails the font is left out, though the
    // credits menu still names it.
    const datakit::FontFiles big = datakit::rasterizeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32,
                                                          u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:!'-&()", 512);
    if (!big.png.empty())
        for (auto& [path, bytes] : datakit::fontEntries(kCreditsFont, big)) out.push_back({path, bytes});
}

// Gathers all the menus first, then adds their pictures, models, font and sounds. Nothing here
// checks that a name used in a menu has a matching entry.
void produce(std::vector<sample::Entry>& out) {
    // The left column is what LoadMenu and the scrollables refer to, with ".bin" added when
    // written. Two menus come in pairs, a wrapper and the tree that scrolls inside it.
    const std::pair<const char*, MenuFile> menus[] = {
        {"splash_screen", splashScreen()},
        {"main_menu", mainMenu()},
        {"options_menu", optionsMenu()},
        {"credits_menu", creditsMenu()},
        {"menu_tree_wrapper", treeWrapper()},
        {"menu_tree", levelTree()},
        {"menu_indoor_tree_wrapper", creatureTreeWrapper()},
        {"menu_indoor_tree", creatureTree()},
        {"in_game_menu", inGameMenu()},
        {"empty_menu", MenuFile{}},
    };
    for (const auto& [name, menu] : menus) out.push_back({std::string(kMenus) + name + ".bin", datakit::writeMenu(menu)});
    addTreeContent(out);
    out.push_back({kButtonImage, datakit::encodePng(buttonImage())});
    out.push_back({kBackgroundImage, datakit::encodePng(backgroundImage())});
    out.push_back({"game/data/images/menus/StartScreen.png", datakit::encodePng(startScreen())});
    // splashImage has a colour for number 1 and another for the rest, so a third picture would
    // differ from the second just in its dots.
    for (int n = 1; n <= 2; ++n)
        out.push_back({"game/data/splash/" + std::to_string(n) + ".png", datakit::encodePng(splashImage(n))});
    // A very short, fast-fading tone. If encoding gives nothing the entry is skipped, while the
    // buttons go on naming kClick.
    std::vector<std::uint8_t> click = datakit::encodeOggVorbis(datakit::pluckTone(1400, 0.08f, 40, 0.5f, 22050), 0.2f);
    if (!click.empty()) out.push_back({kClick, std::move(click)});
}

}  // namespace

WOB_SAMPLE_PRODUCER(menus, produce);
