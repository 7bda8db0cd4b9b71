#pragma once
// A track with a knob and a label: a value 0 to 100 set by dragging along the track and
// handed to the slider's commands; its first command's answer to -1 is the starting value.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/touch_registry.h"
#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/sound.h"

class Sprite;

namespace qiv {

class MenuTextElement;

class MenuSliderElement : public MenuElement, public ITouchable {
public:
    MenuSliderElement(EntityMenu* owner, const MenuSliderRecord& record);
    ~MenuSliderElement() override;

    void onTouchUp(float x, float y) override;
    void onTouchDown(float x, float y) override;
    void setEnabled(bool enabled) override;
    void update() override;
    void draw() override;

    void touchEnded(float x, float y) override { onTouchUp(x, y); }
    void touchBegan(float x, float y) override { onTouchDown(x, y); }
    void touchMoved(float x, float y) override { drag(x, y); }
    void setTouchEnabled(std::uint8_t enabled) override { setEnabled(enabled != 0); }

    void drag(float x, float y);
    // Runs the command list once with the current value; false when the menu refused it.
    bool runCommands();

    static constexpr const char* kPreviewSound = "game/data/audio/sounds/song1/cheering.ogg";

    MenuTextElement* label_ = nullptr;
    Sprite* track_ = nullptr;
    Sprite* knob_ = nullptr;
    std::int32_t value_ = -1;  // -1 until the first command tells it
    std::int32_t trackWidth_ = 0;
    std::int32_t trackHeight_ = 0;
    std::int32_t trackImageWidth_ = 0;
    std::int32_t trackImageHeight_ = 0;
    std::vector<std::string> commandNames_;
    std::vector<std::string> commandArguments_;
    std::vector<std::int32_t> commandValues_;
    std::vector<std::int32_t> commandConditionals_;
    bool pending_ = false;
    Sound previewSound_;

private:
    void startPreview();
};

}  // namespace qiv
