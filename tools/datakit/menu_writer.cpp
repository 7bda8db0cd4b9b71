/*
 * Serialises a whole MenuFile in one pass through BinWriter. The small helpers each write one kind
 * of record and are reused wherever it is nested, so a change to sprite or text reaches buttons,
 * sliders, credits and the rest. The array template puts a count before the records and calls the
 * helper for each. The format has no tags or offsets: a reader finds a field only by consuming
 * everything before it, so call order and types must stay as they are.
 */
#include "tools/datakit/menu_writer.h"

#include "tools/datakit/bin_writer.h"

namespace datakit {

namespace {

// An empty vector still writes its count of 0, which keeps the later arrays in their places. The
// callback must write the whole record, as nothing is added between items.
template <class T, class Fn>
void array(BinWriter& w, const std::vector<T>& items, Fn one) {
    w.count(items.size());
    for (const T& item : items) one(w, item);
}

// The smallest command takes 24 bytes: two empty strings of 8 each (length 1, then the NUL padded
// to 4) and two integers.
void command(BinWriter& w, const MenuCommand& c) {
    w.paddedString(c.name).paddedString(c.argument).i32(c.value).i32(c.conditional);
}

void commands(BinWriter& w, const std::vector<MenuCommand>& list) { array(w, list, command); }

void sprite(BinWriter& w, const MenuSprite& s) {
    w.i32(s.id).paddedString(s.image).i32(s.kind).i32(s.x).i32(s.y).i32(s.layer).i32(s.width).i32(s.height);
    w.i32(s.flip).i32(s.reserved).i32(s.visible).u32le(s.renderFlags);
}

void text(BinWriter& w, const MenuText& t) {
    w.paddedString(t.textKey).paddedString(t.font).i32(t.x).i32(t.y).i32(t.wrapWidth).i32(t.layer);
    w.f32(t.scale).i32(t.reserved).i32(t.alignment).i32(t.id).i32(t.enabled).u32le(t.renderFlags);
}

// Picture and label are written in full with their own layer, id and visibility or enabled fields;
// the button's own values follow the command list and are separate from them.
void button(BinWriter& w, const MenuButton& b) {
    sprite(w, b.picture);
    text(w, b.label);
    commands(w, b.commands);
    w.i32(b.layer).i32(b.id).i32(b.visible).i32(b.enabled).paddedString(b.sound);
    w.i32(b.pressOnDown).i32(b.touchX).i32(b.touchY).i32(b.touchWidth).i32(b.touchHeight);
}

// The clip values come before the sprite they belong to.
void clipped(BinWriter& w, const MenuClippedSprite& c) {
    w.i32(c.clipLeft).i32(c.clipRight).i32(c.clipTop).i32(c.clipBottom);
    sprite(w, c.sprite);
}

void background(BinWriter& w, const MenuBackground& b) {
    w.paddedString(b.image).i32(b.layer).i32(b.fadeFrames).i32(b.durationFrames).i32(b.mode);
}

// The number precedes the text record, which is otherwise the same as a plain one.
void intText(BinWriter& w, const MenuIntText& t) {
    w.i32(t.value);
    text(w, t.text);
}

// A shorter record than text, without key, layer, alignment or flags, so the two helpers cannot
// stand in for each other.
void bfText(BinWriter& w, const MenuBFText& t) {
    w.paddedString(t.font).i32(t.x).i32(t.y).i32(t.wrapWidth).f32(t.scale).i32(t.counterId);
}

}  // namespace

// Stores the flag as 1 or 0 because the file keeps it as a 32-bit integer. The braces rely on the
// member order of MenuCommand.
MenuCommand menuCommand(const std::string& name, const std::string& argument, std::int32_t value, bool conditional) {
    return MenuCommand{name, argument, value, conditional ? 1 : 0};
}

std::vector<std::uint8_t> writeMenu(const MenuFile& m) {
    BinWriter w;
    background(w, m.header);
    commands(w, m.openCommands);
    commands(w, m.closeCommands);
    array(w, m.buttons, button);
    // Both sprites come before the label; swapping them would exchange track and knob without
    // changing the record's size.
    array(w, m.sliders, [](BinWriter& o, const MenuSlider& s) {
        sprite(o, s.track);
        sprite(o, s.knob);
        text(o, s.label);
        commands(o, s.commands);
        o.i32(s.layer).i32(s.id).i32(s.visible).i32(s.enabled);
    });
    w.paddedString(m.commandSetName);
    commands(w, m.commandSet);
    array(w, m.sprites, sprite);
    array(w, m.texts, text);
    array(w, m.goldTexts, text);
    array(w, m.upgradeCosts, intText);
    // By BinWriter's contract the strings and integers fill multiples of 4, so this and the later
    // align4 calls add bytes only if an earlier field leaves the size uneven.
    w.align4();
    array(w, m.achievements, [](BinWriter& o, const MenuNamedSprite& s) {
        o.paddedString(s.name);
        sprite(o, s.sprite);
    });
    w.align4();
    array(w, m.unusedSprites, sprite);
    // Dialogs nest a counted list in each record: lines first, then the fields of the dialog
    // itself.
    array(w, m.dialogs, [](BinWriter& o, const MenuDialog& d) {
        array(o, d.lines, [](BinWriter& p, const MenuDialogLine& l) {
            p.paddedString(l.firstKey).paddedString(l.secondKey).i32(l.value);
        });
        o.align4();
        o.paddedString(d.font).paddedString(d.speakerAnimation).i32(d.id).i32(d.layer);
    });
    w.align4();
    array(w, m.credits, [](BinWriter& o, const MenuCredits& c) {
        // Two counted lists in a row; even when one is empty, its count has to be there for the
        // other to be found.
        array(o, c.lines, [](BinWriter& p, const MenuCreditLine& l) { p.paddedString(l.textKey).i32(l.font); });
        array(o, c.fonts, [](BinWriter& p, const MenuCreditFont& f) {
            p.paddedString(f.font).i32(f.first).i32(f.second);
        });
        o.align4();
        sprite(o, c.picture);
        o.f32(c.scrollSpeed);
    });
    array(w, m.maps, sprite);
    array(w, m.upgradeLevels, intText);
    w.align4();
    array(w, m.timers, [](BinWriter& o, const MenuTimer& t) {
        button(o, t.button);
        o.i32(t.delay);
    });
    w.align4();
    array(w, m.highscores, [](BinWriter& o, const MenuHighscore& h) {
        text(o, h.text);
        o.i32(h.first).i32(h.second);
    });
    array(w, m.scrollables, [](BinWriter& o, const MenuScrollable& s) {
        o.paddedString(s.menuFile).i32(s.startX).i32(s.startY).i32(s.minX).i32(s.minY).i32(s.maxX).i32(s.maxY);
    });
    w.align4();
    array(w, m.treeButtons, [](BinWriter& o, const MenuTreeButton& t) {
        button(o, t.button);
        o.i32(t.pulseLevel).i32(t.nodeLevel).paddedString(t.coverImage);
        // Written in full even though its name says unused, since the frame's position depends on
        // its size.
        sprite(o, t.unused);
        clipped(o, t.frame);
        clipped(o, t.highlight);
    });
    w.align4();
    array(w, m.clippedSprites, clipped);
    array(w, m.counterTexts, bfText);
    array(w, m.creatureCards, [](BinWriter& o, const MenuWobblomButton& c) {
        o.i32(c.creatureId);
        button(o, c.button);
        // Seven pictures with no count, unlike the voices after them, so the array length in
        // MenuWobblomButton is part of the format.
        for (const MenuClippedSprite& p : c.pictures) clipped(o, p);
        array(o, c.voices, [](BinWriter& p, const std::string& s) { p.paddedString(s); });
        o.align4();
    });
    array(w, m.gears, [](BinWriter& o, const MenuGear& g) { o.i32(g.modelX).i32(g.modelY).paddedString(g.modelFile); });
    w.align4();
    array(w, m.counterPanels, [](BinWriter& o, const MenuBFHUD& h) {
        array(o, h.pictures, clipped);
        array(o, h.texts, bfText);
    });
    // Bare 32-bit ids with no record around them.
    array(w, m.tutorialIds, [](BinWriter& o, std::uint32_t id) { o.u32le(id); });
    w.align4();
    array(w, m.selectionBoxes, [](BinWriter& o, const MenuSelectionBox& s) {
        sprite(o, s.sprite);
        // The box's buttons are complete button records, and its id follows the last one.
        array(o, s.buttons, button);
        o.i32(s.id);
    });
    w.align4();
    array(w, m.doors, [](BinWriter& o, const MenuDoor& d) {
        // Model position and file precede the button here, whereas timers, tree buttons and check
        // boxes begin with it.
        o.i32(d.modelX).i32(d.modelY).paddedString(d.modelFile);
        button(o, d.button);
    });
    w.align4();
    array(w, m.floatImages, sprite);
    array(w, m.titleTexts, text);
    array(w, m.splashes, [](BinWriter& o, const MenuSplash& s) {
        commands(o, s.commands);
        button(o, s.button);
        o.i32(s.fadeTime).i32(s.imageTime);
    });
    array(w, m.backgrounds, background);
    w.align4();
    array(w, m.checkBoxes, [](BinWriter& o, const MenuCheckBox& c) {
        button(o, c.button);
        o.paddedString(c.imageOn).paddedString(c.imageOff).paddedString(c.settingsKey);
    });
    w.align4();
    return w.take();
}

}  // namespace datakit
