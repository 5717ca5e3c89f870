/*
 * Turns elapsed time into a frame number, and the frame number into a texture rectangle. Update
 * collects time, moves nCurFrame by nDelta and treats the ends as the mode bits say; SetFrame then
 * sets the quad for each such change. Play goes through SetMode, which resets direction and frame
 * together, so a ping-pong run stopped on its way back starts over in its proper direction.
 */
#include "platform/helpers/hgeAnimation.h"

#include <cmath>

hgeAnimation::hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h)
    : hgeSprite(tex, x, y, w, h), fSpeed(1.0f / FPS), nFrames(nframes)
{
    orig_width = tex && hge ? float(hge->Texture_GetWidth(tex, true)) : 0.0f;
    SetFrame(0);
}

void hgeAnimation::SetTexture(HTEXTURE tex)
{
    hgeSprite::SetTexture(tex);
    // 0 without a texture, which turns off the row wrapping in SetFrame.
    orig_width = tex && hge ? float(hge->Texture_GetWidth(tex, true)) : 0.0f;
}

void hgeAnimation::SetTextureRect(float x1, float y1, float x2, float y2)
{
    hgeSprite::SetTextureRect(x1, y1, x2, y2);
    SetFrame(nCurFrame);
}

void hgeAnimation::Play()
{
    bPlaying = true;
    fSinceLastFrame = -1.0f;
    SetMode(nMode);
}

void hgeAnimation::SetMode(int mode)
{
    nMode = mode;
    if (mode & HGEANIM_REV)
    {
        nDelta = -1;
        SetFrame(nFrames - 1);
    }
    else
    {
        nDelta = 1;
        SetFrame(0);
    }
}

void hgeAnimation::Rewind(bool toLast)
{
    SetFrame(toLast ? nFrames - 1 : 0);
}

void hgeAnimation::Update(float fDeltaTime)
{
    if (!bPlaying || nFrames <= 0)
        return;
    // The first update after Play shows the first frame for a whole frame time.
    if (fSinceLastFrame == -1.0f)
        fSinceLastFrame = 0.0f;
    else
        fSinceLastFrame += fDeltaTime;
    // A speed that is not positive and finite never advances.
    if (!(fSpeed > 0) || !std::isfinite(fSpeed))
        return;

    const bool pingPong = (nMode & HGEANIM_PINGPONG) != 0;
    const bool loop = (nMode & HGEANIM_LOOP) != 0;
    const bool reverse = (nMode & HGEANIM_REV) != 0;
    while (bPlaying && fSinceLastFrame >= fSpeed)
    {
        // The remainder is kept: at 0.1 s a frame, 0.25 s advances two frames and leaves about
        // 0.05 s.
        fSinceLastFrame -= fSpeed;
        const int next = nCurFrame + nDelta;
        if (next >= 0 && next < nFrames)
        {
            SetFrame(next);
            continue;
        }
        const bool pastEnd = next >= nFrames;
        if (pingPong)
        {
            // Without the loop bit the run ends where it started.
            const bool backAtStart = reverse ? pastEnd : !pastEnd;
            if (!loop && backAtStart)
            {
                bPlaying = false;
                break;
            }
            // The end frame is not shown twice: four frames run 0 1 2 3 2 1 0. A single frame
            // steps to -1, which SetFrame wraps to 0.
            nDelta = -nDelta;
            SetFrame(nCurFrame + nDelta);
        }
        else if (loop)
            SetFrame(next); // wraps round
        else
            bPlaying = false;
    }
}

void hgeAnimation::SetFrame(int n)
{
    if (nFrames <= 0)
        return;
    n %= nFrames;
    // The remainder keeps the sign of n: -1 of 4 frames stays -1 and becomes 3 here.
    if (n < 0)
        n += nFrames;
    nCurFrame = n;

    float x = tx + float(n) * width, y = ty;
    if (width > 0 && orig_width > 0 && x + width > orig_width)
    {
        // Frames that do not fit on the first row continue on the next rows from the left edge.
        const int firstRow = tx + width <= orig_width ? int((orig_width - tx) / width) : 0;
        const int perRow = orig_width >= width ? int(orig_width / width) : 1;
        // With a picture 256 wide, frames 64 wide and tx 128, two frames fit on the first row;
        // frame 3 gives m = 1, row = 1, x = 64.
        const int m = n - firstRow;
        const int row = 1 + m / perRow;
        x = width * float(m % perRow);
        y = ty + height * float(row);
    }
    SetQuadTexture(x, y, width, height);
}
