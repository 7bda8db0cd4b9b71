/*
 * Draws the game into the back buffer and copies it out as a 1024 by 768 RGBA frame. OpenGL hands
 * rows over bottom first and the frame keeps them that way, so reading a pixel and saving both
 * flip the row.
 */
#include "support/frame_capture.h"

#include <GL/gl.h>

#include <algorithm>

#include "engine/game.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/zip_writer.h"

namespace testsupport {

Rgb Frame::at(int x, int y) const {
    // The top left pixel is in row 767, at byte 3141632. x must lie in 0 to 1023 and y in 0 to
    // 767.
    const std::size_t i = (static_cast<std::size_t>(767 - y) * 1024 + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void Frame::save(const std::string& file) const {
    datakit::PngImage img;
    img.width = 1024;
    img.height = 768;
    img.pixels.resize(rgba.size());
    for (int y = 0; y < 768; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(767 - y) * 4096], 4096, &img.pixels[static_cast<std::size_t>(y) * 4096]);
    datakit::writeWholeFile(file, datakit::encodePng(img));
}

Frame drawnFrame() {
    static const float kLogical[4] = {0, 0, 1024, 768};
    if (g_game) g_game->draw(kLogical, kLogical);
    Frame f;
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

}  // namespace testsupport
