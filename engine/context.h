#pragma once
// A screen of the game: its state machine, pause and resume, where it goes next.
#include <cstdint>

#include "render/drawable.h"
#include "render/particle_system_pool.h"

namespace qiv {

enum ContextState : std::int32_t {
    kContextCreated = 0,
    kContextWantsToLeave = 1,
    kContextLoading = 2,
    kContextUnloading = 3,
    kContextLoaded = 4,  // also paused
    kContextRunning = 5,
    kContextUnloaded = 6,
};

enum ContextDrawKind : std::int32_t {
    kDrawPlayScreen = 1,
    kDrawMenu = 2,
};

class Context : public virtual Drawable {
public:
    explicit Context(int seed);
    ~Context() override;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    virtual bool isLoading();
    virtual bool isUnloading();
    virtual bool wantsToLeave();
    virtual void setNextContext(int id);
    virtual int getNextContext();
    virtual int getSeed();
    virtual void setPendingMenu(const char* menuName, bool flag);
    // 0 for the base and the play screen, 2 for a menu screen.
    virtual int getType();
    virtual void pause();
    virtual void resume();
    virtual void render();

    // Moves to `state`, keeping the one left in previousState_.
    void enterState(int state) {
        previousState_ = state_;
        state_ = state;
    }

    std::int32_t updateCounter_ = 0;
    ParticleSystemPool particlePool_;
    std::int32_t state_ = kContextCreated;
    std::int32_t previousState_ = kContextCreated;
    std::int32_t drawKind_ = 0;
    std::int32_t loadStep_ = 0;
    std::int32_t mode_ = 0;  // the manager's next mode when the switch to or from this screen began
    std::int32_t nextContext_ = 0;
    std::int32_t seed_ = 0;
};

}  // namespace qiv
