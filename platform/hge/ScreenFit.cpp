/*
 * Set fits the logical screen twice, into window coordinates for the mouse conversions and into
 * framebuffer pixels for the view rectangle, and centres both. The conversions use the result of
 * its latest call.
 */
#include "platform/hge/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace platform::hge
{

void ScreenFit::Set(int logicalW, int logicalH, int windowW, int windowH, int drawableW, int drawableH)
{
    // Sizes of zero or less become 1, so neither the divisions below nor the one by scale_ can
    // meet a zero.
    logicalW_ = std::max(1, logicalW);
    logicalH_ = std::max(1, logicalH);
    windowW = std::max(1, windowW);
    windowH = std::max(1, windowH);
    drawableW = std::max(1, drawableW);
    drawableH = std::max(1, drawableH);

    // For 1024x768 in a 1920x1080 window this is min(1.875, 1.40625) = 1.40625: the picture is
    // 1440 wide, with bars of 240 left and right.
    scale_ = std::min(float(windowW) / float(logicalW_), float(windowH) / float(logicalH_));
    offX_ = (float(windowW) - float(logicalW_) * scale_) * 0.5f;
    offY_ = (float(windowH) - float(logicalH_) * scale_) * 0.5f;

    const float pixelScale =
        std::min(float(drawableW) / float(logicalW_), float(drawableH) / float(logicalH_));
    viewW_ = std::max(1, int(std::lround(float(logicalW_) * pixelScale)));
    viewH_ = std::max(1, int(std::lround(float(logicalH_) * pixelScale)));
    viewX_ = (drawableW - viewW_) / 2;
    viewY_ = (drawableH - viewH_) / 2;
}

void ScreenFit::WindowToLogical(float wx, float wy, float& lx, float& ly) const
{
    lx = (wx - offX_) / scale_;
    ly = (wy - offY_) / scale_;
}

void ScreenFit::LogicalToWindow(float lx, float ly, float& wx, float& wy) const
{
    wx = lx * scale_ + offX_;
    wy = ly * scale_ + offY_;
}

bool ScreenFit::InsideLogical(float lx, float ly) const
{
    return lx >= 0 && ly >= 0 && lx < float(logicalW_) && ly < float(logicalH_);
}

} // namespace platform::hge
