#pragma once
// A conversation scene from one animation file: two speakers that step into a pose, hold it
// and step out, two looping overlays, and the current line's two texts. While a speaker steps
// in or out the element is busy, which holds back every action of its menu.
#include <cstdint>
#include <string>

#include "menu/menu_description.h"
#include "menu/menu_element.h"

class AESprite;
class RasterFont;

namespace qiv {

class MenuDialogElement : public MenuElement {
public:
    // Poses: clip p holds pose p, p + 1 steps into it, p + 2 steps out.
    static constexpr std::int32_t kFirstSpeakerPose = 13;

    MenuDialogElement(EntityMenu* owner, const MenuDialogRecord& record);
    ~MenuDialogElement() override;

    void draw() override;
    bool isIdle() override;

    void updateSpeaker(AESprite& speaker, std::int32_t& pose);
    void loadLineTexts();
    bool hasCurrentLine() const { return currentLine_ < record_.lines.size(); }

    AESprite* overlayA_ = nullptr;
    AESprite* overlayB_ = nullptr;
    AESprite* speaker1_ = nullptr;
    AESprite* speaker2_ = nullptr;
    MenuDialogRecord record_;
    RasterFont* font_ = nullptr;
    std::uint32_t currentLine_ = 0;
    std::string textB_;
    std::string textA_;
    std::int32_t pose1_ = -1;
    std::int32_t pose2_ = -1;
    std::int32_t loadedLine_ = -1;
    float alpha1_ = 0.0f;
    float alpha2_ = 0.0f;
};

}  // namespace qiv
