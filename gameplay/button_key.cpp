/*
 * Lets a player rebind a pad's key through its label. A touch makes the label wait and raises a
 * flag shared by all labels; captureKey(), which has to run each tick, then looks through the
 * pressed keys and writes the choice to the user settings. A shared owner table maps key codes to
 * labels, so that taking a used key swaps the two bindings. draw() shows the current state.
 */
#include "gameplay/button_key.h"

#include "data/user_data.h"
#include "render/texture.h"
#include "render/utf8.h"

ButtonKey* g_keyBindingOwners[kKeyCount] = {};
std::uint8_t g_keyCaptureActive = 0;

namespace {

Sprite labelPicture(const char* name) {
    Sprite s(loadTexture(std::string("game/data/images/") + name));
    s.batched_ = 1;
    s.batchFlags_ |= 6;
    return s;
}

bool isLetterOrDigit(int c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::int32_t* storedBinding(const std::string& name) {
    if (name.empty() || !g_userData) return nullptr;
    return &g_userData->intValue(name.c_str());
}

}  // namespace

ButtonKey::ButtonKey()
    : font_("font_main_wobbloms"), blank_(labelPicture("hud/drum_number_blank.png")),
      selected_(labelPicture("hud/drum_number_selected.png")) {
    font_.setAlignment(4);
    if (TouchRecord* r = touchRecord()) r->priority = 0;
}

// Table entries and the capture flag outlive the label: a stale entry would dangle, and a flag
// left set would make touchBegan() refuse all other labels.
ButtonKey::~ButtonKey() {
    for (ButtonKey*& owner : g_keyBindingOwners)
        if (owner == this) owner = nullptr;
    if (waiting_) g_keyCaptureActive = 0;
}

int ButtonKey::binding() const {
    const std::int32_t* b = storedBinding(name_);
    return b && isKeyCode(*b) ? *b : -1;
}

void ButtonKey::setTouchArea(int x, int y, int width, int height) {
    qiv::ITouchable::setTouchArea(x - width, y - height, width, height);
    const Vector3 p(static_cast<float>(x), static_cast<float>(y), 0.0f);
    blank_.setPosition(p);
    selected_.setPosition(p);
}

void ButtonKey::touchBegan(float x, float y) {
    qiv::ITouchable::touchBegan(x, y);
    if (g_keyCaptureActive) return;
    g_keyCaptureActive = 1;
    waiting_ = 1;
}

void ButtonKey::captureKey() {
    std::int32_t* stored = storedBinding(name_);
    if (!stored) return;
    const std::int32_t b = *stored;
    const bool bound = isKeyCode(b);
    if (bound && !g_keyBindingOwners[b]) g_keyBindingOwners[b] = this;
    if (!waiting_) return;
    // Codes are scanned upwards, so with '3' and 'a' both down the digit wins.
    for (int c = 0; c < kKeyCount; ++c) {
        if (!g_keyPressed[c]) continue;
        if (c == kKeyEscape) {
            waiting_ = 0;
            g_keyCaptureActive = 0;
            return;
        }
        if (!isLetterOrDigit(c)) continue;
        ButtonKey* other = g_keyBindingOwners[c];
        // The swap: with this pad on 'a' and the other on 'k', pressing 'k' gives 'a' to the other
        // and 'k' to this one. If this pad was unbound, the other ends up unbound too.
        if (bound) g_keyBindingOwners[b] = other;
        // The other pad takes over this pad's old key.
        if (other && other != this) {
            if (std::int32_t* o = storedBinding(other->name_)) *o = b;
        }
        *storedBinding(name_) = c;
        g_keyBindingOwners[c] = this;
        waiting_ = 0;
        g_keyCaptureActive = 0;
        return;
    }
}

const std::string& ButtonKey::labelString() {
    if (waiting_) {
        labelUtf8_ = "_";
    } else {
        const int b = binding();
        if (b >= 0)
            labelUtf8_.assign(1, static_cast<char>(b));
        else
            labelUtf8_ = "?";
    }
    return labelUtf8_;
}

void ButtonKey::draw() {
    blank_.draw();
    selected_.setColor(255, 255, 255, waiting_ ? 255 : 0);
    selected_.draw();
    utf8ToWideInto(labelString().c_str(), labelText_);
    const float w = blank_.srcRight_ - blank_.srcLeft_;
    const float h = blank_.srcBottom_ - blank_.srcTop_;
    font_.draw(static_cast<int>(blank_.position_.x - w / 5.0f), static_cast<int>(blank_.position_.y - h / 5.0f), 64,
               labelText_, 0, nullptr, 0, 0x103, 1.0f);
}
