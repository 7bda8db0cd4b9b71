/*
 * Serialises particle settings through a BinWriter, where the order of the calls is the file
 * layout. encodePsi puts the fixed settings block first and then up to five optional records, each
 * led by its tag byte.
 */
#include "tools/datakit/psi_writer.h"

#include "tools/datakit/bin_writer.h"

namespace datakit {

std::vector<std::uint8_t> encodePsiSettings(const PsiSettings& s) {
    BinWriter w;
    w.u32le(0);
    w.i32(s.emission);
    w.f32(s.lifetime).f32(s.lifeMin).f32(s.lifeMax).f32(s.direction).f32(s.spread);
    // The flag sits at offset 28; three zero bytes after it bring the next float to offset 32.
    w.u8(s.relative ? 1 : 0).u8(0).u8(0).u8(0);
    w.f32(s.speedMin).f32(s.speedMax).f32(s.gravityMin).f32(s.gravityMax);
    w.f32(s.radialMin).f32(s.radialMax).f32(s.tangentialMin).f32(s.tangentialMax);
    w.f32(s.sizeStart).f32(s.sizeEnd).f32(s.sizeVariation);
    w.f32(s.spinStart).f32(s.spinEnd).f32(s.spinVariation);
    for (float c : s.colorStart) w.f32(c);
    for (float c : s.colorEnd) w.f32(c);
    w.f32(s.colorVariation).f32(s.alphaVariation);
    return w.take();
}

std::vector<std::uint8_t> encodePsi(const PsiFile& f) {
    BinWriter w;
    w.raw(encodePsiSettings(f.settings));
    if (f.additive >= 0) w.u8(0).u8(static_cast<std::uint8_t>(f.additive));
    if (f.hasStart) w.u8(1).f32(f.startX).f32(f.startY);
    // Tags 3 and 4 share this layout: the tag, the number of points, then three floats a point.
    auto points = [&w](std::uint8_t tag, const std::vector<PsiPoint>& v) {
        w.u8(tag).count(v.size());
        for (const PsiPoint& p : v) w.f32(p.x).f32(p.y).f32(p.z);
    };
    if (!f.clipPolygon.empty()) points(3, f.clipPolygon);
    if (!f.path.empty()) points(4, f.path);
    if (f.hasPathMode) w.u8(5).u32le(f.pathValue).u32le(f.pathMode);
    return w.take();
}

}  // namespace datakit
