/*
 * Opens a GL window, puts it into the renderer's fixed-function state at the start of a frame, and
 * turns rendered pixels into something tests can query. A test calls beginFrame, draws, then
 * readBack; readWindow instead asks the X server for what is on screen. Both ways store rows
 * bottom up, and at() flips them, so callers count y from the top. The GL state cache is
 * invalidated whenever the real state may differ from what it remembers.
 */
#include "render/support/gl_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "render/gl_state_cache.h"

namespace rendertest {

// Alpha is not compared.
bool near(const Rgba& a, const Rgba& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

void PixelFrame::read(int width, int height, GLenum buffer) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // Drawing must be complete before the copy. Pack alignment 1 keeps rows tight, matching the
    // width x height x 4 buffer.
    glFinish();
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

bool PixelFrame::readWindow(unsigned long window, int width, int height) {
    glFinish();
    // Uses its own connection to the display, separate from the window's. If the connection or the
    // image cannot be had, the result is false and the previous frame stays untouched.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    XSync(dpy, False);
    XImage* img = XGetImage(dpy, static_cast<Window>(window), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    bool ok = img != nullptr;
    if (ok) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
        // Stored bottom row first, as glReadPixels gives it.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned long p = XGetPixel(img, x, y);
                std::uint8_t* out = &pixels_[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                // The shifts fit a visual with red in bits 16-23, green in 8-15 and blue in 0-7.
                // Alpha is not taken from the image and is set to opaque.
                out[0] = static_cast<std::uint8_t>((p & img->red_mask) >> 16);
                out[1] = static_cast<std::uint8_t>((p & img->green_mask) >> 8);
                out[2] = static_cast<std::uint8_t>(p & img->blue_mask);
                out[3] = 255;
            }
        XDestroyImage(img);
    }
    XCloseDisplay(dpy);
    return ok;
}

Rgba PixelFrame::at(int x, int y) const {
    // Outside the frame the channels are -1000, far from any real colour, so the searches below
    // need no bounds checks of their own for ordinary tolerances.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{-1000, -1000, -1000, -1000};
    // GL rows run bottom up.
    std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
    const std::uint8_t* p = &pixels_[(row * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

int PixelFrame::countNear(int x0, int y0, int x1, int y1, const Rgba& c, int tol) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(at(x, y), c, tol)) ++n;
    return n;
}

// Grows an inclusive box around the matches, then adds 1 to the far edges to make it half-open: a
// single match at (5, 7) gives x 5..6 and y 7..8. Without a match the four outputs are not
// written.
bool PixelFrame::boundsOf(const Rgba& c, int& x0, int& y0, int& x1, int& y1, int tol) const {
    bool any = false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!near(at(x, y), c, tol)) continue;
            if (!any) {
                x0 = x1 = x;
                y0 = y1 = y;
                any = true;
            }
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    if (any) {
        ++x1;
        ++y1;
    }
    return any;
}

namespace {
sf::ContextSettings contextSettings() {
    // Compatibility context: the renderer is fixed function.
    return sf::ContextSettings(24, 8, 0, 2, 1, sf::ContextSettings::Default);
}
}  // namespace

// Created on first use and kept until the program ends, so textures made by one test still exist
// in the next.
GlWindow& GlWindow::shared() {
    static GlWindow w(1024, 768);
    return w;
}

GlWindow::GlWindow(unsigned width, unsigned height)
    : window_(sf::VideoMode(width, height), "Wobbloms", sf::Style::Close, contextSettings()),
      width_(width),
      height_(height) {
    // A new context starts with GL's default state, so anything the cache learned from an earlier
    // context no longer holds.
    window_.setActive(true);
    GLStateCache::invalidate();
}

GlWindow::~GlWindow() { GLStateCache::invalidate(); }

void GlWindow::beginFrame(float r, float g, float b) {
    window_.setActive(true);
    // Must come before the cached enable and disable calls below, which would otherwise be skipped
    // wherever the cache already believes the state is set.
    GLStateCache::invalidate();
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    // glClear obeys the scissor box and the depth mask, so both are opened up first; otherwise
    // part of the old frame or its depth would survive.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GLStateCache::enable(GL_TEXTURE_2D);
    GLStateCache::disable(GL_LIGHTING);
    GLStateCache::disable(GL_CULL_FACE);
    GLStateCache::enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(255, 255, 255, 255);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDepthFunc(GL_LEQUAL);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top and bottom are swapped so that y grows downwards. The logical size stays 1024 x 768
    // whatever the window measures; the viewport above does the scaling.
    glOrtho(0.0, 1024.0, 768.0, 0.0, -1000000.0, 1000000.0);
    // Modelview is left as the current matrix mode, so later matrix calls do not alter the
    // projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Call before the window is displayed, since the back buffer's contents are undefined after a
// swap. The returned frame is overwritten by the next call.
const PixelFrame& GlWindow::readBack() {
    frame_.read(static_cast<int>(width_), static_cast<int>(height_), GL_BACK);
    return frame_;
}

}  // namespace rendertest
