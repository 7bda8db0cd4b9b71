#pragma once
// STAND-IN until the context manager lands: the real one replaces this file.
#include <cstdint>

namespace sf {
class Music;
}
namespace qiv {
class Context;
}

class ContextManager {
public:
    ContextManager();
    ~ContextManager();
    void startSplash();
    void update();
    void pauseCurrent();
    void drawTransition();

    std::uint8_t paused_ = 0;
    std::uint8_t inTransition_ = 0;
    qiv::Context* current_ = nullptr;
    sf::Music* music_ = nullptr;
};

extern ContextManager* g_contextManager;
