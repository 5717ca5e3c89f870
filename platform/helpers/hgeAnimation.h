// A sprite that steps through frames laid out left to right in its texture
// (continuing on the next row at the left edge when a row is full).
#pragma once

#include "platform/helpers/hgeSprite.h"

#define HGEANIM_FWD 0
#define HGEANIM_REV 1
#define HGEANIM_PINGPONG 2
#define HGEANIM_NOPINGPONG 0
#define HGEANIM_LOOP 4
#define HGEANIM_NOLOOP 0

class hgeAnimation : public hgeSprite
{
public:
    // x, y, w, h: the first frame in texture pixels; `FPS` frames per second.
    hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h);
    hgeAnimation(const hgeAnimation& other) = default;
    hgeAnimation& operator=(const hgeAnimation& other) = default;

    // Starts from the first frame (the last one with HGEANIM_REV).
    void Play();
    void Stop() { bPlaying = false; }
    void Resume() { bPlaying = true; }
    void Update(float fDeltaTime);
    bool IsPlaying() const { return bPlaying; }

    void SetTexture(HTEXTURE tex);
    // The first frame's rectangle; the current frame is applied again.
    void SetTextureRect(float x1, float y1, float x2, float y2);
    // Sets the mode bits and rewinds as Play does, without starting.
    void SetMode(int mode);
    void SetSpeed(float FPS) { fSpeed = 1.0f / FPS; }
    // Any frame number wraps into 0..frames-1.
    void SetFrame(int n);
    void SetFrames(int n) { nFrames = n; }
    // Shows the first frame, or the last with `toLast`; playing or not stays as it is.
    void Rewind(bool toLast);

    int GetMode() const { return nMode; }
    float GetSpeed() const { return 1.0f / fSpeed; }
    int GetFrame() const { return nCurFrame; }
    int GetFrames() const { return nFrames; }

private:
    float orig_width = 0; // the picture's own width, where a row of frames ends
    bool bPlaying = false;
    float fSpeed = 0; // seconds per frame
    float fSinceLastFrame = -1.0f;
    int nMode = HGEANIM_FWD | HGEANIM_LOOP;
    int nDelta = 1;
    int nFrames = 0;
    int nCurFrame = 0;
};
