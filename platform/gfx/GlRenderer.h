// Draws the platform's quads, triples and lines with OpenGL 3.3 core straight
// into the window's back buffer. The logical screen is a viewport of the
// window: scaled to fit and centred, with black bars where it does not fill
// (cleared once per frame; the viewport keeps drawing off them, and a clear of
// the whole picture leaves them black). Clip rectangles and read-backs are
// given in logical pixels and mapped through the same placement. Runs on the
// thread that owns the GL context.
//
// Batching: a run of the same kind, texture and blend mode is one draw call.
// Draws are recorded and sent together when something needs them (a state
// change, a clear, a read, the end of the frame); their vertices are written
// straight into the mapped next free part of one buffer made at start (a
// ring), so no storage is ever made again.
#pragma once

#include "platform/gfx/TextureStore.h"
#include "platform/hge/hge.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx
{

struct GlApi;

class GlRenderer
{
public:
    explicit GlRenderer(TextureStore& textures);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With a current context: loads GL, builds the shaders and buffers.
    [[nodiscard]] bool Init(int screenWidth, int screenHeight, std::string& error);
    void Shutdown(); // deletes every GL object, textures included; the context must still be current
    bool Ready() const { return ready_; }

    std::string RendererName() const { return renderer_; }
    std::string VendorName() const { return vendor_; }
    std::string VersionText() const { return version_; }
    int TextureUnits() const { return textureUnits_; }
    // The largest texture side the GL takes; 0 until Init has asked. Read by
    // the texture loader on any thread.
    int MaxTextureSize() const { return maxTextureSize_.load(std::memory_order_relaxed); }

    // Where the logical screen goes in the window's framebuffer (origin at the
    // top left, framebuffer pixels) and the framebuffer's size.
    void SetView(int viewX, int viewY, int viewW, int viewH, int drawableW, int drawableH);

    void BeginFrame(); // clears the bars, maps the frame's vertex range
    void Flush();
    void Present(); // flushes the last batch; the caller swaps the buffers

    void Clear(DWORD color);
    // The path of every sprite: a quad wholly off the logical screen goes no
    // further (it would cover no pixel); the others cost one test of the batch
    // and one copy.
    void RenderQuad(const hgeQuad& quad)
    {
        const hgeVertex* v = quad.v;
        const float left = std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x));
        const float right = std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x));
        const float top = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y));
        const float bottom = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y));
        if (right <= cullLeft_ || left >= cullRight_ || bottom <= cullTop_ || top >= cullBottom_)
            return;
        if (prim_ != kQuads || quad.tex != batchTex_ || quad.blend != batchBlend_ || used_ + 4 > limit_)
            Prepare(kQuads, quad.tex, quad.blend, 4);
        Put(stage_ + used_, quad.v, 4);
        used_ += 4;
    }
    void RenderTriple(const hgeTriple& triple);
    void RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z);
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    void SetTextureFilter(bool linear);
    void SetTextureClamp(bool clamp);
    void SetZBuffer(bool on);

    // ARGB of the logical screen's pixels, rows top to bottom; alpha is always
    // 0xFF. Where the window is not 1:1, each logical pixel is the window pixel
    // under its centre. Read from the back buffer: the frame being drawn, or
    // between frames the last one where the driver keeps it.
    bool ReadPixels(int x, int y, int w, int h, DWORD* out);

    // Texture bookkeeping on the GL thread.
    void TextureFreed(HTEXTURE tex, unsigned glName); // the record is gone already
    void TextureWritten(HTEXTURE tex);                // a write lock was released
    void DeleteQueuedTextures();

    // GL errors: checked after every frame (and after every draw in debug builds);
    // fatal when the environment sets VELMORA_GL_ERRORS_FATAL.
    void CheckErrors(const char* where);

    // Draw calls since the frame began (for tests of batching).
    int DrawCalls() const { return drawCalls_; }

    // How many draw calls the driver is given before they are sent to be
    // drawn (64 unless told): what it holds for them meanwhile must stay small
    // enough for the C library to keep for the next ones (see Submit).
    void SetDrawsPerFlush(int draws) { drawsPerFlush_ = std::max(1, draws); }

private:
    enum Primitive
    {
        kNone,
        kQuads,
        kTriples,
        kLines,
    };
    static constexpr int kMaxQuads = 4096; // in one draw
    static constexpr int kMaxVertices = kMaxQuads * 4;
    static constexpr int kStageVertices = kMaxVertices * 4;  // of the draws recorded before they are sent
    static constexpr int kRingVertices = kStageVertices * 2; // the GL buffer
    static constexpr size_t kMaxBatches = 1024;

    // What the card gets of a vertex: no second texture coordinates (no stage
    // of ours samples a second texture), so less to write and to fetch.
    struct Vertex
    {
        float x, y, z;
        DWORD col;
        float tx, ty;
    };
    static void Put(Vertex* out, const hgeVertex* in, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] = Vertex{in[i].x, in[i].y, in[i].z, in[i].col, in[i].tx, in[i].ty};
    }

    // A draw recorded for the next Submit: its state and where its vertices are at stage_.
    struct Batch
    {
        Primitive prim;
        unsigned glName;
        int blend;
        int first, count;
    };

    // Starts a batch for a primitive of `vertices` vertices with that state,
    // recording the open one.
    void Prepare(Primitive prim, HTEXTURE tex, int blend, int vertices);
    void CloseBatch();                     // records the open batch's vertices as a draw
    void MapStage();                       // the next free part of the buffer becomes stage_
    void Submit();                         // hands the recorded draws' vertices over and draws them
    unsigned ResolveTexture(HTEXTURE tex); // uploads when needed; 0 when unknown
    void ApplyBlend(int blend);
    void ApplyView();
    void ApplySampler();
    void ApplyViewport(); // the viewport and line width of the view, and the scissor
    // ReadPixels in framebuffer pixels of the whole window, bars included.
    bool ReadWindowPixels(int x, int y, int w, int h, DWORD* out);
    void ApplyScissor(); // the clip rectangle, or none
    void ClearBars();
    bool HasBars() const;
    bool ReadFramebuffer(int x, int y, int w, int h); // into readBuffer_, GL's rows (bottom up)
    bool BuildPrograms(std::string& error);
    void UseMode(int mode, bool sameProgram); // makes that program current, with the view matrix

    TextureStore& textures_;
    std::unique_ptr<GlApi> gl_;
    bool ready_ = false;
    std::string renderer_, vendor_, version_;
    int textureUnits_ = 0;
    std::atomic<int> maxTextureSize_{0};
    int width_ = 0, height_ = 0; // the logical screen

    // The logical screen's place in the framebuffer (top-left origin) and the framebuffer's size.
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0, drawableW_ = 0, drawableH_ = 0;
    bool clipped_ = false;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0; // logical, already cut to the screen
    float maxLineWidth_ = 1.0f;

    // The ways of colouring, one program each.
    enum Mode
    {
        kUntextured,
        kModulate, // texture times vertex colour
        kColorAdd, // texture plus vertex colour
        kModes,
    };
    struct Program
    {
        unsigned name = 0;
        int uView = -1;
        int viewVersion = -1; // the view matrix it holds
    };
    Program programs_[kModes];
    int viewVersion_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, sampler_ = 0;

    // Draw calls wait here until something needs them sent (a state change, a
    // clear, a read, the end of the frame). Their vertices are written straight
    // into the mapped next free part of the GL buffer (or, where mapping fails,
    // into vertices_, uploaded at Submit).
    Vertex* stage_ = nullptr;      // where the recorded draws' vertices go; null: not mapped yet
    bool mapped_ = false;          // stage_ is the mapped buffer
    std::vector<Vertex> vertices_; // kStageVertices, allocated once
    std::vector<Batch> batches_;   // up to kMaxBatches, reserved once
    int used_ = 0;                 // vertices at stage_
    int batchStart_ = 0;           // the open batch's first vertex
    int limit_ = 0;                // where the open batch is full (0 until mapped)
    int ringPos_ = 0;              // the GL buffer's vertex at stage_[0], or the next free one
    Primitive prim_ = kNone;
    HTEXTURE batchTex_ = 0;
    unsigned batchGlName_ = 0;
    int batchBlend_ = -1;

    int appliedBlend_ = -1;
    int appliedMode_ = -1;
    unsigned boundTexture_ = 0;
    bool linearFilter_ = true;
    bool clamp_ = false;
    bool zbuffer_ = false;
    float view_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // column-major, to clip space
    // The logical screen, for quads drawn without a transform; with one, no quad is left out.
    float cullLeft_ = 0, cullTop_ = 0, cullRight_ = 0, cullBottom_ = 0;
    bool fatalErrors_ = false;
    int drawCalls_ = 0;
    int drawsPerFlush_ = 64;
    int drawsSinceFlush_ = 0; // draw calls made since the last flush or swap
    std::vector<unsigned> deletions_;
    std::vector<uint32_t> readBuffer_;
};

} // namespace platform::gfx
