#pragma once
// STAND-IN until the screens land: the real one replaces this file.
namespace qiv {

class Context {
public:
    explicit Context(int seed = 0) : seed_(seed) {}
    virtual ~Context() = default;
    virtual void setPendingMenu(const char* menu, bool flag) {}
    virtual int getType() { return 0; }
    virtual void pause() {
        previousState_ = state_;
        state_ = 4;
    }
    virtual void resume() {
        const int s = state_;
        state_ = previousState_;
        previousState_ = s;
    }
    virtual void render() {}
    virtual void draw() {}
    virtual void update() {}

    int state_ = 0;
    int previousState_ = 0;
    int drawKind_ = 2;
    int seed_ = 0;
};

}  // namespace qiv
