/*
 * Turns a finger's drag into a value from 0 to 100 and hands that value to the menu's commands. A
 * move sets the value and marks it pending; the next update that finds the slider idle runs the
 * commands, and further moves are ignored until that has happened. A cheering loop sounds from
 * touch down to release as a sample of the volume. Before the first drag, update fetches the
 * starting value by calling the first command with -1.
 */
#include "menu/menu_slider_element.h"

#include <cmath>

#include "data/clock_and_input.h"
#include "menu/entity_menu.h"
#include "menu/menu_functor.h"
#include "menu/menu_text_element.h"
#include "menu/preview_voice.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace qiv {

namespace {

// The caller owns the returned sprite.
Sprite* trackPicture(TextureHandle texture, float x, float y, float z) {
    Sprite* s = new Sprite(texture, false, Matrix4());
    s->batched_ = 1;
    s->batchFlags_ |= 7;
    s->setPosition(Vector3(x, y, z));
    return s;
}

// Scales soundVolume_ by 100 for SFML, whose volumes run from 0 to 100; without a sound manager
// the preview is silent.
float previewVolume() { return g_soundManager ? g_soundManager->soundVolume_ * 100.0f : 0.0f; }

}  // namespace

MenuSliderElement::MenuSliderElement(EntityMenu* owner, const MenuSliderRecord& record)
    : MenuElement(owner, record.layer) {
    id_ = record.id;
    visible_ = record.visible != 0;
    enabled_ = record.enabled != 0;
    if (TouchRecord* r = touchRecord()) r->enabled = enabled_ ? 1 : 0;
    // The destructor does not run when a constructor throws, so the parts built so far are freed
    // here.
    try {
        if (!record.label.textKey.empty()) label_ = new MenuTextElement(owner, record.label);
        const MenuSpriteRecord& t = record.track;
        // Track and knob are made together or not at all, which lets draw test track_ alone before
        // using knob_.
        if (!t.image.empty() && !record.knob.image.empty()) {
            trackWidth_ = t.width;
            trackHeight_ = t.height;
            TextureHandle tex = loadTexture(t.image);
            trackImageWidth_ = tex.imageWidth();
            trackImageHeight_ = tex.imageHeight();
            const float x = static_cast<float>(t.x + trackImageWidth_ / 2);
            track_ = trackPicture(tex, x, static_cast<float>(t.y), static_cast<float>(layer_));
            knob_ = trackPicture(loadTexture(record.knob.image), x, static_cast<float>(t.y),
                                 static_cast<float>(layer_));
        }
    } catch (...) {
        delete label_;
        delete track_;
        throw;
    }
    // The area reaches a quarter of the track width beyond the left end. With x 100 and both
    // widths 200 it starts at 50 and is 300 wide, ending at 350.
    setTouchArea(record.track.x - (trackWidth_ >> 2), record.track.y - (trackImageHeight_ >> 1),
                 trackImageWidth_ + (trackWidth_ >> 1), trackImageHeight_);
    for (const MenuCommandRecord& c : record.commands) {
        commandNames_.push_back(c.name);
        commandArguments_.push_back(c.argument);
        commandValues_.push_back(c.value);
        commandConditionals_.push_back(c.conditional);
    }
    previewSound_.load(kPreviewSound);
}

MenuSliderElement::~MenuSliderElement() {
    // A looping preview would otherwise play on after the menu has gone.
    stopOwnVoice(previewSound_);
    delete track_;
    delete knob_;
    delete label_;
}

void MenuSliderElement::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (TouchRecord* r = touchRecord()) r->enabled = enabled ? 1 : 0;
}

void MenuSliderElement::update() {
    // Asked again on each update for as long as the answer is negative.
    if (value_ < 0 && !commandNames_.empty() && owner_) {
        if (MenuFunctor* f = owner_->findCommand(commandNames_[0])) value_ = (*f)(this, -1, 0);
    }
    // A run the menu refuses stays due, so that the value shown is the one applied.
    if (pending_ && isIdle()) pending_ = !runCommands();
}

// A conditional command runs only if the last command that ran returned more than 0; a skipped one
// leaves that result as it was. Starting from 1 lets a conditional first command run.
bool MenuSliderElement::runCommands() {
    if (!owner_ || !owner_->beginAction()) return false;
    std::int32_t result = 1;
    for (std::size_t i = 0; i < commandNames_.size(); ++i) {
        MenuFunctor* f = owner_->findCommand(commandNames_[i]);
        if (f && (result > 0 || commandConditionals_[i] == 0)) result = (*f)(this, value_, 0);
    }
    return true;
}

void MenuSliderElement::draw() {
    if (!visible_) return;
    if (track_) {
        // Distance of the knob from the track's centre: with a width of 200, value 0 gives -100,
        // 50 gives 0 and 75 gives 50.
        const int offset = value_ * trackWidth_ / 100 - trackWidth_ / 2;
        track_->draw();
        const Vector3& p = track_->position_;
        knob_->setPosition(Vector3(p.x + static_cast<float>(offset), p.y, p.z));
        knob_->draw();
    }
    if (label_) label_->draw();
}

void MenuSliderElement::startPreview() {
    // A new loop replaces the old one, which would otherwise never be stopped.
    stopOwnVoice(previewSound_);
    previewSound_.playLooped(100.0f);
}

void MenuSliderElement::onTouchDown(float x, float y) {
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
    startPreview();
}

void MenuSliderElement::drag(float x, float y) {
    lastX_ = x;
    lastY_ = y;
    // Without its track a slider has nothing to measure a drag against.
    if (!enabled_ || pending_ || !track_) return;
    if (!ownPlayingVoice(previewSound_)) startPreview();
    const float tx = track_->position_.x;
    const float ty = track_->position_.y;
    // Adding half the width lets x be compared with the track's centre instead of its left end.
    // With centre 200 and width 200, a touch at 150 gives 250, and (250 - 200) * 100 / 200 is 25.
    const int xi = static_cast<int>(std::trunc(x + static_cast<float>(trackWidth_ / 2)));
    // The accepted band starts 32 above the track's centre: for ty 300 and height 64 it runs from
    // 268 up to, but not including, 332.
    const float band = y + 32.0f;
    if (ty <= band && band < ty + static_cast<float>(trackHeight_)) {
        const int left = static_cast<int>(tx);
        if (xi < left)
            value_ = 0;
        else if (xi < left + trackWidth_)
            value_ = (xi - left) * 100 / trackWidth_;
        else
            value_ = 100;
    }
    // Set outside the band too: the value then stays, but the commands still run.
    pending_ = true;
    if (sf::Sound* v = ownPlayingVoice(previewSound_)) v->setVolume(previewVolume());
}

void MenuSliderElement::onTouchUp(float, float) { stopOwnVoice(previewSound_); }

}  // namespace qiv
