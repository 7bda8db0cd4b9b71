#pragma once
// The key label beside a manual drum pad: shows the key bound to the pad and, once clicked,
// takes the next letter or digit as its new key (Escape cancels).
#include <cstdint>
#include <string>

#include "data/clock_and_input.h"
#include "engine/touch_registry.h"
#include "render/raster_font.h"
#include "render/sprite.h"

class ButtonKey : public qiv::ITouchable {
public:
    ButtonKey();
    ~ButtonKey() override;

    // (x, y) is the bottom-right corner of the clickable rectangle and the pictures' centre.
    void setTouchArea(int x, int y, int width, int height) override;
    void touchBegan(float x, float y) override;
    // Every tick: claims the bound key and, while waiting, takes a new one.
    void captureKey();
    void draw();

    // The key code stored under the name; -1 when there is none to use (no name, or outside the key tables).
    int binding() const;
    // What the label shows: "_" while waiting, the bound key's character, "?" when unbound.
    const std::string& labelString();

    RasterFont font_;
    std::u16string labelText_;
    Sprite blank_;
    Sprite selected_;
    std::string name_;  // the settings key of the binding
    std::int32_t waiting_ = 0;

private:
    std::string labelUtf8_;
};

// Which label holds each key; cleared by the level flow.
extern ButtonKey* g_keyBindingOwners[kKeyCount];
// Set while some label waits for a key.
extern std::uint8_t g_keyCaptureActive;

// A key code that indexes the key tables.
inline bool isKeyCode(std::int64_t code) { return code >= 0 && code < kKeyCount; }
