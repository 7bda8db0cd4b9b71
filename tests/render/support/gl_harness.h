#pragma once
// A real window with a compatibility GL context on the test's display, set up
// the way the game sets up each frame, and read-back of the rendered pixels.
#include <GL/gl.h>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <vector>

namespace rendertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// True when each colour channel differs by at most tol.
bool near(const Rgba& a, const Rgba& b, int tol = 3);

// Pixels read back from a colour buffer, (0, 0) at the top left.
class PixelFrame {
public:
    // Reads width x height from the given buffer (GL_BACK before display).
    void read(int width, int height, GLenum buffer = GL_BACK);
    // Reads what the X server shows of a window (after display).
    bool readWindow(unsigned long window, int width, int height);
    Rgba at(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels inside [x0, x1) x [y0, y1) near c.
    int countNear(int x0, int y0, int x1, int y1, const Rgba& c, int tol = 3) const;
    // The bounding box [x0, x1) x [y0, y1) of the pixels near c; false when none is.
    bool boundsOf(const Rgba& c, int& x0, int& y0, int& x1, int& y1, int tol = 3) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

class GlWindow {
public:
    // The window shared by the tests of one program (1024 x 768, 24-bit depth, 8-bit stencil).
    static GlWindow& shared();

    GlWindow(unsigned width, unsigned height);
    ~GlWindow();

    sf::RenderWindow& window() { return window_; }

    // Makes the context current, forgets the cached GL state and sets up the
    // game's fixed-function state, the 1024 x 768 logical projection and a
    // cleared frame of the given colour.
    void beginFrame(float r = 0.0f, float g = 0.0f, float b = 0.0f);
    // Reads the back buffer into frame().
    const PixelFrame& readBack();
    const PixelFrame& frame() const { return frame_; }
    Rgba at(int x, int y) const { return frame_.at(x, y); }

private:
    sf::RenderWindow window_;
    unsigned width_;
    unsigned height_;
    PixelFrame frame_;
};

}  // namespace rendertest
