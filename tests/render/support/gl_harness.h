#pragma once
// A real window with a compatibility GL context on the test's display, set up
// the way the game sets up each frame, and read-back of the rendered pixels.
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <vector>

namespace rendertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class GlWindow {
public:
    // The window shared by the tests of one program (1024 x 768, 24-bit depth, 8-bit stencil).
    static GlWindow& shared();

    GlWindow(unsigned width, unsigned height);
    ~GlWindow();

    sf::RenderWindow& window() { return window_; }
    unsigned width() const { return width_; }
    unsigned height() const { return height_; }

    // Makes the context current, resets the cached GL state and sets up the
    // game's fixed-function state, the 1024 x 768 logical projection and a
    // cleared frame of the given colour.
    void beginFrame(float r = 0.0f, float g = 0.0f, float b = 0.0f);
    // Reads the back buffer; rows top first.
    void readBack();
    // A pixel of the last read-back, (0, 0) at the top left.
    Rgba at(int x, int y) const;

private:
    sf::RenderWindow window_;
    unsigned width_;
    unsigned height_;
    std::vector<std::uint8_t> pixels_;
};

// True when each channel differs by at most tol.
bool near(const Rgba& a, const Rgba& b, int tol = 3);

// Counts pixels of the last read-back inside [x0, x1) x [y0, y1) that are near c.
int countNear(const GlWindow& w, int x0, int y0, int x1, int y1, const Rgba& c, int tol = 3);

// The bounding box of the pixels near c: false when there are none.
bool boundsOf(const GlWindow& w, const Rgba& c, int& x0, int& y0, int& x1, int& y1, int tol = 3);

}  // namespace rendertest
