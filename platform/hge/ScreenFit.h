// The logical screen (1024x768 unless set otherwise) scaled into the window or
// the desktop, keeping its proportions, with bars where it does not fill.
#pragma once

namespace platform::hge
{

class ScreenFit
{
public:
    // logical: the game's screen; window: the window in window coordinates (mouse
    // positions); drawable: the same area in framebuffer pixels.
    void Set(int logicalW, int logicalH, int windowW, int windowH, int drawableW, int drawableH);

    // The picture's place in framebuffer pixels, origin at the top left.
    int ViewX() const { return viewX_; }
    int ViewY() const { return viewY_; }
    int ViewW() const { return viewW_; }
    int ViewH() const { return viewH_; }

    void WindowToLogical(float wx, float wy, float& lx, float& ly) const;
    void LogicalToWindow(float lx, float ly, float& wx, float& wy) const;
    bool InsideLogical(float lx, float ly) const;

private:
    int logicalW_ = 1024, logicalH_ = 768;
    float scale_ = 1.0f;        // window coordinates per logical pixel
    float offX_ = 0, offY_ = 0; // the picture's top left in window coordinates
    int viewX_ = 0, viewY_ = 0, viewW_ = 1024, viewH_ = 768;
};

} // namespace platform::hge
