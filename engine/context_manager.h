#pragma once
// The one owner of the current and the next screen, the loading screen and the music.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sf {
class Music;
}
namespace qiv {
class Context;
}
class TransitionScreen;

// What the manager opens when a screen leaves.
enum NextMode : std::int32_t {
    kNextOnePlayerLevel = 0,
    kNextMenu = 1,
    kNextTwoPlayerLevel = 2,
};

class ContextManager {
public:
    // Makes the screen a switch opens: by mode, the leaving screen's next id and the menu name.
    using ContextFactory = std::function<qiv::Context*(int mode, int id, const std::string& menuName)>;

    ContextManager();
    ~ContextManager();
    ContextManager(const ContextManager&) = delete;
    ContextManager& operator=(const ContextManager&) = delete;

    void startSplash();
    void update();
    void setupLoad(int nextContextId);
    void pauseCurrent();
    void playMusic(const char* path);

    // The screens the game itself opens; tests put their own in factory_.
    static qiv::Context* createContext(int mode, int id, const std::string& menuName);

    std::uint8_t paused_ = 0;
    std::uint8_t inTransition_ = 0;
    qiv::Context* current_ = nullptr;
    qiv::Context* next_ = nullptr;
    TransitionScreen* transitionScreen_ = nullptr;
    std::int32_t nextMode_ = kNextOnePlayerLevel;
    std::string menuName_;
    sf::Music* music_ = nullptr;
    // The music file's bytes; the stream reads from them while it plays.
    std::vector<unsigned char> musicData_;
    ContextFactory factory_ = &ContextManager::createContext;

private:
    void stopMusic();
};

extern ContextManager* g_contextManager;
