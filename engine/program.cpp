#include "engine/program.h"

#include <unistd.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdio>
#include <sstream>
#include <string>

#include "data/archive.h"
#include "data/user_data.h"
#include "engine/frame_loop.h"
#include "engine/frame_pacer.h"
#include "engine/game.h"
#include "platform/platform.h"
#include "render/gl_state_cache.h"
#include "render/sound_manager.h"
#include "video/sfml_theora_video.h"
#include "video/theora_video_clip.h"

namespace {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Plays "intro.ogv" from the working folder until it ends; Escape or closing the window ends it too.
// A clip that cannot be opened skips the intro rather than waiting for the player to give up.
void playIntro(sf::RenderWindow& window) {
    const float v = static_cast<float>(window.getSize().y) / 768.0f;
    SFMLTheora::Video video;
    video.init();
    if (!video.load("intro.ogv") || !video.getClip()) {
        say("intro.ogv could not be opened; skipping the intro\n");
        return;
    }
    video.setPosition(static_cast<float>(static_cast<int>(window.getSize().x) / 2) - 512.0f * v, 0.0f);
    sf::Clock clock;
    // Without vertical sync the clip's frames would be drawn again and again between its own.
    FramePacer pacer;
    while (window.isOpen() && !video.getClip()->isDone()) {
        sf::Event e;
        while (window.pollEvent(e)) {
            if (e.type == sf::Event::Closed ||
                (e.type == sf::Event::KeyPressed && e.key.code == sf::Keyboard::Escape))
                window.close();
        }
        if (!window.isOpen()) break;
        video.update(clock.restart().asSeconds());
        window.clear(sf::Color::Black);
        video.resize(static_cast<float>(static_cast<int>(1024.0f * v)),
                     static_cast<float>(static_cast<int>(768.0f * v)));
        // SFML's own state stays within its draw, apart from the game's cached state.
        window.pushGLStates();
        window.draw(video);
        window.popGLStates();
        window.display();
        if (!g_display.verticalSync) pacer.wait();
    }
}

}  // namespace

void measureDesktop() {
    platform::Platform& p = platform::current();
    const auto modes = p.enumerateDisplayModes();
    int bestW = 0, bestH = 0;
    for (const auto& m : modes) {
        if (m.width >= bestW) {
            bestW = m.width;
            bestH = m.height;
        }
    }
    if (bestW > 0 && bestH > 0) g_display.desktopAspect = static_cast<float>(bestW) / static_cast<float>(bestH);
    g_display.narrowDesktop = g_display.desktopAspect < 1.5f;
    p.desktopSize(g_display.desktopWidth, g_display.desktopHeight);
    g_display.fullscreenWidth = 1024;
    g_display.fullscreenHeight = 768;
    if (!g_display.narrowDesktop) {
        for (const auto& m : p.fullscreenModes()) {
            if (m.height > 0 &&
                static_cast<float>(m.width) / static_cast<float>(m.height) == g_display.desktopAspect) {
                g_display.fullscreenWidth = m.width;
                g_display.fullscreenHeight = m.height;
                break;
            }
        }
    }
}

namespace {
// The window library says only on its error stream, and only once a process,
// that the driver has no swap control ("Setting vertical sync not supported",
// already while it creates the window) or refused it. Its words are watched
// here and passed on.
class VerticalSyncWatch {
public:
    VerticalSyncWatch() : previous_(sf::err().rdbuf(said_.rdbuf())) {}
    ~VerticalSyncWatch() { stop(); }
    // True unless the library has said so, now or before in this process.
    bool stop() {
        if (previous_) {
            sf::err().rdbuf(previous_);
            previous_ = nullptr;
            const std::string text = said_.str();
            if (!text.empty()) sf::err() << text << std::flush;
            if (text.find("vertical sync") != std::string::npos) refused_ = true;
        }
        return !refused_;
    }

private:
    static bool refused_;
    std::ostringstream said_;
    std::streambuf* previous_;
};
bool VerticalSyncWatch::refused_ = false;
}  // namespace

void createGameWindow(sf::RenderWindow& window, bool fullscreen, bool vsync) {
    sf::ContextSettings settings(24, 8, 0, 2, 1, sf::ContextSettings::Default);
    VerticalSyncWatch watch;
    if (fullscreen)
        window.create(sf::VideoMode(static_cast<unsigned>(g_display.fullscreenWidth),
                                    static_cast<unsigned>(g_display.fullscreenHeight), 32),
                      "Wobbloms", sf::Style::Fullscreen, settings);
    else
        window.create(sf::VideoMode(1024, 768, 32), "Wobbloms", sf::Style::Close, settings);
    if (vsync) window.setVerticalSyncEnabled(true);
    g_display.verticalSync = watch.stop() && vsync;
    GLStateCache::invalidate();  // a new context: nothing cached holds
}

void chooseWindowMode() {
    if (!g_userData) return;
    g_windowed = g_userData->getInt("windowed") != 0 ? 1 : 0;
    if (g_display.desktopWidth <= 1024 && g_display.desktopHeight <= 768) {
        g_windowed = 0;
        g_userData->intMap[UserData::hashKey("windowed")] = 0;
    }
}

void createSoundManager() { g_soundManager = new SoundManager; }

int runProgram(int argc, char** argv) {
    platform::Platform& p = platform::current();
    const std::uint32_t startMs = p.systemTimeMs();  // the focus clock runs from here, not from the loop
    measureDesktop();
    if (argc > 0 && argv && argv[0]) {
        const std::string folder = p.programFolder();
        if (::chdir(folder.c_str()) != 0) say("Could not enter the program folder\n");
    }
    if (!p.acquireInstanceLock("Global\\WOBBLPC")) {
        p.messageBox("Wobbloms Already Running", "Error");
        return -1;
    }
    loadSettings();
    chooseWindowMode();

    sf::RenderWindow window;
    g_window = &window;
    createGameWindow(window, g_windowed == 0, true);
    if (unsigned char* icon = loadFile("game\\icon.png")) {
        sf::Image image;
        if (image.loadFromMemory(icon, g_loadedFile->size))
            window.setIcon(image.getSize().x, image.getSize().y, image.getPixelsPtr());
    }
    playIntro(window);

    createSoundManager();
    initGLState();
    g_game = new qiv::Game;
    g_game->init();
    initGLState();
    updateProjection();

    {
        WindowEventSource events(window);
        FrameLoop loop(&window, &events, startMs);
        loop.setFramePacing(true);
        loop.prepare();
        if (window.isOpen()) {
            while (loop.frame()) {
            }
        }
        say("Closing game..\n");
        delete g_game;
        g_game = nullptr;
        delete g_soundManager;
        g_soundManager = nullptr;
        p.releaseInstanceLock();
        if (window.isOpen()) window.close();
    }
    g_window = nullptr;
    say("Done\n");
    return 0;
}
