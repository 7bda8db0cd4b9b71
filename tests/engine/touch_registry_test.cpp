/*
 * Drives the touch registry with probes that count the calls they get. A probe takes a slot when
 * it is built and gives it up when it is destroyed; press, hover and release at a point find the
 * area there and call its owner. The slots and the game time are global, so the fixture resets
 * both around each test. Tests move g_gameTime on by hand between calls, because press and release
 * times are compared to tell whether an owner is held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/frame_loop.h"
#include "engine/touch_registry.h"
#include "support/touch_probe.h"

namespace {

using Probe = testsupport::TouchProbe;


class TouchRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        clearTouchRegistry();
        g_gameTime = 100;
    }
    void TearDown() override {
        clearTouchRegistry();
        g_gameTime = 0;
    }
};

}  // namespace

TEST_F(TouchRegistry, HighestPriorityWinsAndTiesGoToTheLowerSlot) {
    // All three areas cover (75, 75): a spans 0 to 100 and the other two span 50 to 150 on both
    // axes, so priority and slot order alone decide.
    Probe a, b, c;
    a.setTouchArea(0, 0, 100, 100);
    b.setTouchArea(50, 50, 100, 100);
    c.setTouchArea(50, 50, 100, 100);
    EXPECT_EQ(findTopTouch(75, 75), a.touchSlot_);  // equal priority: lower slot
    c.touchRecord()->priority = 5;
    EXPECT_EQ(findTopTouch(75, 75), c.touchSlot_);
    c.touchRecord()->priority = -1;  // never wins
    // With a and c negative, b wins on its default priority. Once b is negative too the result is
    // -1, although three areas still cover the point.
    a.touchRecord()->priority = -3;
    EXPECT_EQ(findTopTouch(75, 75), b.touchSlot_);
    b.touchRecord()->priority = -1;
    EXPECT_EQ(findTopTouch(75, 75), -1);
}

TEST_F(TouchRegistry, EdgesAreInclusive) {
    Probe a;
    a.setTouchArea(10, 20, 30, 40);
    // The area spans x 10 to 40 and y 20 to 60. The far corner (40, 60) still belongs to it, while
    // x 40.01 is already outside.
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {40, 60, true}, {40.01f, 60, false}, {9.99f, 30, false}, {25, 60.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(findTopTouch(c.x, c.y) == a.touchSlot_, c.inside) << c.x << "," << c.y;
}

TEST_F(TouchRegistry, HugeAreasFromDataDoNotWrapAround) {
    // 2147483000 + 2000 is 1353 more than a 32-bit int holds. A wrapped right edge would be
    // negative, and the point just past the int range would then miss the area.
    struct Case {
        int x, y, width, height;
        float px, py;
        bool inside;
    } cases[] = {
        {2147483000, 0, 2000, 10, 2147483648.0f, 5, true},
        {0, 2147483000, 10, 2000, 5, 2147483648.0f, true},
        {1, 1, 2147483647, 2147483647, 2e9f, 2e9f, true},
        {2147483000, 0, 2000, 10, 100, 5, false},
    };
    for (const Case& c : cases) {
        Probe a;
        a.setTouchArea(c.x, c.y, c.width, c.height);
        EXPECT_EQ(findTopTouch(c.px, c.py) == a.touchSlot_, c.inside) << c.x << "," << c.y << " " << c.width;
        // A centre worked out from a wrapped sum would land below the area's own origin.
        EXPECT_GE(a.centerX_, c.x);
        EXPECT_GE(a.centerY_, c.y);
    }
}

TEST_F(TouchRegistry, ReleaseOverThePressedOwnerEndsItTwice) {
    Probe a;
    a.setTouchArea(0, 0, 10, 10);
    touchPress(5, 5);
    EXPECT_EQ(a.began, 1);
    EXPECT_TRUE(a.isHeld() || a.upTime_ == 0);
    g_gameTime += 4;
    touchRelease(5, 5);
    // A release ends the held owner and also the owner under the point. Here both are the same
    // probe, so it is told twice.
    EXPECT_EQ(a.ended, 2);
    EXPECT_FALSE(a.isHeld());
    EXPECT_FLOAT_EQ(a.lastX_, -1.0f);
}

TEST_F(TouchRegistry, PressAndReleaseInOneTickLeaveTheOwnerNotHeld) {
    Probe a;
    a.setTouchArea(0, 0, 10, 10);
    touchPress(5, 5);
    touchRelease(5, 5);
    EXPECT_FALSE(a.isHeld());
    // Equal press and release times count as not held, so a tap within one tick does not leave the
    // owner stuck.
    EXPECT_EQ(a.downTime_, a.upTime_);
}

TEST_F(TouchRegistry, ReleaseElsewhereEndsTheHeldOwnerAndTheOneUnderThePoint) {
    Probe a, b;
    a.setTouchArea(0, 0, 10, 10);
    b.setTouchArea(100, 100, 10, 10);
    touchPress(5, 5);
    g_gameTime += 4;
    touchRelease(500, 500);  // outside everything
    EXPECT_EQ(a.ended, 1);
    g_gameTime += 4;
    touchPress(5, 5);
    g_gameTime += 4;
    // Ends a because it is held, and b because it lies under the point, even though b was not
    // pressed.
    touchRelease(105, 105);
    EXPECT_EQ(a.ended, 2);
    EXPECT_EQ(b.ended, 1);
}

TEST_F(TouchRegistry, DragIntoAnotherAreaBeginsThereWhileTheFirstStaysHeld) {
    Probe a, b;
    a.setTouchArea(0, 0, 10, 10);
    b.setTouchArea(20, 0, 10, 10);
    touchPress(5, 5);
    g_gameTime += 4;
    touchPress(6, 6);
    EXPECT_EQ(a.moved, 1);
    // A drag is a series of touchPress calls. Within the same area the second call counts as a
    // move; in a new area it begins a touch there, and the first owner gets no end.
    touchPress(25, 5);
    EXPECT_EQ(b.began, 1);
    EXPECT_TRUE(a.isHeld());
}

TEST_F(TouchRegistry, DisabledRecordsTakeNoPressOrHoverButStillEnd) {
    Probe a;
    a.setTouchArea(0, 0, 10, 10);
    touchHover(5, 5);
    EXPECT_EQ(a.enters, 1);
    touchPress(5, 5);
    g_gameTime += 4;
    a.setTouchEnabled(0);
    touchHover(50, 50);
    EXPECT_EQ(a.leaves, 0);  // skipped: stays hovered
    EXPECT_EQ(a.hovered_, 1);
    touchPress(5, 5);
    EXPECT_EQ(a.began, 1);
    EXPECT_EQ(a.moved, 0);
    // The press came before the disabling, so the owner must still hear its end. It hears it once,
    // not twice as an enabled owner does for a release over itself.
    touchRelease(5, 5);
    EXPECT_EQ(a.ended, 1);
}

TEST_F(TouchRegistry, AFullRegistryLeavesTheOwnerWithoutASlot) {
    std::vector<std::unique_ptr<Probe>> owners;
    for (int i = 0; i < kTouchSlots; ++i) owners.push_back(std::make_unique<Probe>());
    EXPECT_EQ(owners.back()->touchSlot_, kTouchSlots - 1);
    {
        // An owner without a slot has no record, so each of these calls has to cope with slot -1.
        Probe extra;
        EXPECT_EQ(extra.touchSlot_, -1);
        extra.setTouchArea(0, 0, 1000, 1000);
        extra.setTouchEnabled(0);
        extra.moveTouchArea(5, 5);
    }  // its destructor must not free anybody's record
    for (int i = 0; i < kTouchSlots; ++i) ASSERT_NE(g_touchRegistry[i], nullptr);
    // Destroying the eighth owner frees slot 7, the one gap in a full registry, so the next probe
    // must get it.
    owners.erase(owners.begin() + 7);
    Probe late;
    EXPECT_EQ(late.touchSlot_, 7);
}

TEST_F(TouchRegistry, OwnersOfAClearedRegistryLeaveNewRecordsAlone) {
    auto stale = std::make_unique<Probe>();
    const int slot = stale->touchSlot_;
    clearTouchRegistry();
    Probe fresh;
    ASSERT_EQ(fresh.touchSlot_, slot);
    // The old probe still remembers a slot number that now belongs to fresh. Its setter and its
    // destructor have to notice that the record has another owner, or they would change or free
    // that record.
    stale->setTouchArea(0, 0, 1, 1);
    stale.reset();
    ASSERT_NE(g_touchRegistry[slot], nullptr);
    EXPECT_EQ(g_touchRegistry[slot]->owner, &fresh);
}

TEST_F(TouchRegistry, AWinnerDestroyedDuringTheReleaseSweepIsNotCalledAgain) {
    // Allocated by hand because the callback below destroys it in the middle of touchRelease.
    auto* a = new Probe;
    Probe killer;
    a->setTouchArea(0, 0, 10, 10);
    killer.setTouchArea(100, 100, 10, 10);
    a->touchRecord()->priority = 1;
    // The held killer's touch-ended destroys the owner under the release point.
    touchPress(105, 105);
    g_gameTime += 4;
    killer.onEnded = [&] {
        delete a;
        a = nullptr;
    };
    // The killer is held, so its end runs first and deletes the probe under (5, 5). The release
    // must then drop that winner instead of calling through a dangling pointer.
    touchRelease(5, 5);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(killer.ended, 1);
}
