// The sample menus: the splash, the main menu and the menus it leads to, their pictures,
// the start screen's picture and the menu click.
#include <cmath>

#include "sample/sample.h"
#include "tools/datakit/menu_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/vorbis_writer.h"

namespace {

using datakit::menuCommand;
using datakit::MenuFile;

const char kMenus[] = "game/data/compress/xml_bin/";
const char kButtonImage[] = "game/data/images/menus/button.png";
const char kBackgroundImage[] = "game/data/images/menus/menu_background.png";
const char kClick[] = "game/data/audio/sounds/menu_click.ogg";
const char kFont[] = "font_main_wobbloms";

std::uint32_t rgba(int r, int g, int b, int a) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}

// A rounded bar with a lighter top half (power-of-two sizes: the quad covers the whole texture).
datakit::PngImage buttonImage() {
    return datakit::rgbaFrom(256, 64, [](int x, int y) {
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

datakit::MenuBackground background() {
    datakit::MenuBackground b;
    b.image = kBackgroundImage;
    b.layer = 1;
    return b;
}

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

MenuFile creditsMenu() {
    MenuFile m = page("credits", "LoadLast");
    m.texts.push_back(caption("credits_closing", 512, 300, 12));
    return m;
}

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

void produce(std::vector<sample::Entry>& out) {
    const std::pair<const char*, MenuFile> menus[] = {
        {"splash_screen", splashScreen()},
        {"main_menu", mainMenu()},
        {"options_menu", page("options", "LoadLast")},
        {"credits_menu", creditsMenu()},
        {"menu_tree_wrapper", page("play", "MainMenu")},
        {"in_game_menu", inGameMenu()},
        {"empty_menu", MenuFile{}},
    };
    for (const auto& [name, menu] : menus) out.push_back({std::string(kMenus) + name + ".bin", datakit::writeMenu(menu)});
    out.push_back({kButtonImage, datakit::encodePng(buttonImage())});
    out.push_back({kBackgroundImage, datakit::encodePng(backgroundImage())});
    out.push_back({"game/data/images/menus/StartScreen.png", datakit::encodePng(startScreen())});
    for (int n = 1; n <= 2; ++n)
        out.push_back({"game/data/splash/" + std::to_string(n) + ".png", datakit::encodePng(splashImage(n))});
    std::vector<std::uint8_t> click = datakit::encodeOggVorbis(datakit::pluckTone(1400, 0.08f, 40, 0.5f, 22050), 0.2f);
    if (!click.empty()) out.push_back({kClick, std::move(click)});
}

}  // namespace

WOB_SAMPLE_PRODUCER(menus, produce);
