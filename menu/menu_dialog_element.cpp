/*
 * Plays a conversation by turning the current line's pose number into clips on two speaker
 * sprites. draw() runs the state machine once per frame: it fades the speakers and lets
 * updateSpeaker() move the one the line belongs to, and that call also loads the line's texts.
 * Once currentLine_ passes the last line, both speakers step out. isIdle() reports busy while
 * either speaker plays a clip that does not loop.
 */
#include "menu/menu_dialog_element.h"

#include <algorithm>

#include "data/localization_manager.h"
#include "render/ae_sprite.h"
#include "render/raster_font.h"
#include "render/utf8.h"

namespace qiv {

namespace {

AESprite* sceneSprite(const std::string& file) {
    AESprite* a = new AESprite(file.c_str(), true);
    a->setOffset(Vector3(512.0f, 384.0f, 0.0f));
    a->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    a->setRenderFlags(7);
    return a;
}

void playClip(AESprite& s, int clip, bool loop) {
    s.setClip(clip);
    s.forceLoop_ = loop ? 1 : 0;
    s.paused_ = 0;
    s.playing_ = 1;
}

bool isSecondSpeakerPose(std::int32_t pose) { return pose == 0 || pose == 7 || pose == 16; }

// Moves by 0.05 a frame between 0.4 and 1, so brightening from 0.4 takes about 12 frames. The
// starting alpha of 0 lies below that range, so a speaker that is not in pose jumps to 0.4 on its
// first frame.
void stepAlpha(float& alpha, bool inPose) {
    if (inPose)
        alpha = std::min(alpha + 0.05f, 1.0f);
    else
        alpha = std::max(alpha - 0.05f, 0.4f);
}

}  // namespace

MenuDialogElement::MenuDialogElement(EntityMenu* owner, const MenuDialogRecord& record)
    : MenuElement(owner, record.layer), record_(record) {
    id_ = record.id;
    try {
        font_ = new RasterFont(record_.font.c_str());
        font_->setAlignment(kAlignLeft);
        overlayA_ = sceneSprite(record_.speakerAnimation);
        overlayB_ = sceneSprite(record_.speakerAnimation);
        speaker1_ = sceneSprite(record_.speakerAnimation);
        speaker2_ = sceneSprite(record_.speakerAnimation);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the parts are freed here;
        // those not reached are still null. speaker2_ is created last, so it is still unset
        // whenever this block runs.
        delete font_;
        delete overlayA_;
        delete overlayB_;
        delete speaker1_;
        throw;
    }
    playClip(*overlayA_, 4, true);
    playClip(*overlayB_, 3, true);
}

MenuDialogElement::~MenuDialogElement() {
    delete font_;
    delete overlayA_;
    delete overlayB_;
    delete speaker1_;
    delete speaker2_;
}

void MenuDialogElement::draw() {
    speaker2_->update();
    speaker1_->update();
    if (hasCurrentLine()) {
        const std::int32_t pose = record_.lines[currentLine_].value;
        // Compared before updateSpeaker() changes the poses, so a speaker that is still stepping
        // out towards another pose already dims.
        stepAlpha(alpha2_, pose == pose2_);
        stepAlpha(alpha1_, pose == pose1_);
        speaker2_->globalAlpha_ = alpha2_;
        speaker1_->globalAlpha_ = alpha1_;
        if (pose == kFirstSpeakerPose)
            updateSpeaker(*speaker1_, pose1_);
        else if (isSecondSpeakerPose(pose))
            updateSpeaker(*speaker2_, pose2_);
    } else {
        updateSpeaker(*speaker1_, pose1_);
        updateSpeaker(*speaker2_, pose2_);
    }
    speaker2_->draw();
    speaker1_->draw();
    overlayA_->update();
    overlayA_->draw();
    overlayB_->update();
    overlayB_->draw();
    font_->draw(-60, 240, 420, utf8ToWide(textA_.c_str()), 0, nullptr, 0, 7, 0.75f);
    font_->draw(-40, 258, 420, utf8ToWide(textB_.c_str()), 0, nullptr, 0, 7, 0.75f);
}

void MenuDialogElement::updateSpeaker(AESprite& s, std::int32_t& p) {
    if (!hasCurrentLine()) {
        // The pose stays set, so the clip test is what starts the step out once instead of
        // restarting it on every frame.
        if (p >= 0 && s.clip_ != p + 2) playClip(s, p + 2, false);
        return;
    }
    const std::int32_t line = record_.lines[currentLine_].value;
    // From pose 0 to pose 7: clip 0 is looping, so clip 2 steps out; when it ends, p becomes 7 and
    // clip 8 steps in; when that ends, the last test loops clip 7. A pose of -1 has nothing to
    // step out of and goes straight to the step in.
    if (p != line) {
        if (s.clip_ == p) {
            playClip(s, p + 2, false);
        } else if (p < 0 || (s.clip_ == p + 2 && !s.playing_)) {
            p = line;
            playClip(s, line + 1, false);
        }
    }
    if (s.clip_ == p + 1 && !s.playing_) {
        p = line;
        playClip(s, line, true);
    }
    loadLineTexts();
}

void MenuDialogElement::loadLineTexts() {
    // updateSpeaker() calls this every frame, so the lookup is limited to a change of line. The
    // index below needs a current line, which the caller has checked.
    if (loadedLine_ == static_cast<std::int32_t>(currentLine_)) return;
    loadedLine_ = static_cast<std::int32_t>(currentLine_);
    if (!g_localizationManager) return;
    const MenuDialogLineRecord& line = record_.lines[currentLine_];
    if (const char* t = g_localizationManager->getText(line.secondKey.c_str())) textB_ = t;
    if (const char* t = g_localizationManager->getText(line.firstKey.c_str())) textA_ = t;
}

bool MenuDialogElement::isIdle() {
    // Stepping in or out is played once; holding a pose loops.
    return !((speaker2_->playing_ && speaker2_->forceLoop_ == 0) || (speaker1_->playing_ && speaker1_->forceLoop_ == 0));
}

}  // namespace qiv
