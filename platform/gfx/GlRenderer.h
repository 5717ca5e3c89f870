// Draws the platform's quads, triples and lines with OpenGL 3.3 core into an
// off-screen picture of the logical screen's size, which EndFrame scales into
// the window. Runs on the thread that owns the GL context.
//
// Batching: primitives go into one vertex array; a run of the same kind, texture
// and blend mode is one draw call. Nothing is allocated per primitive.
#pragma once

#include "gfx/TextureStore.h"
#include "hge.h"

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

    // With a current context: loads GL, builds shaders, buffers and the screen picture.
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

    void BeginFrame();
    void Flush();
    // Flushes and scales the screen picture into the window's framebuffer (bars black).
    void Present(int viewX, int viewY, int viewW, int viewH, int drawableW, int drawableH);

    void Clear(DWORD color);
    void RenderQuad(const hgeQuad& quad);
    void RenderTriple(const hgeTriple& triple);
    void RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z);
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    void SetTextureFilter(bool linear);
    void SetTextureClamp(bool clamp);
    void SetZBuffer(bool on);

    // ARGB of the screen picture, rows top to bottom; alpha is always 0xFF.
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

private:
    enum Primitive
    {
        kNone,
        kQuads,
        kTriples,
        kLines,
    };
    static constexpr int kMaxQuads = 4096;
    static constexpr int kMaxVertices = kMaxQuads * 4;

    void Prepare(Primitive prim, HTEXTURE tex, int blend, int vertices);
    unsigned ResolveTexture(HTEXTURE tex); // uploads when needed; 0 when unknown
    void ApplyBlend(int blend);
    void ApplyView();
    void ApplySampler();
    bool BuildProgram(std::string& error);

    TextureStore& textures_;
    std::unique_ptr<GlApi> gl_;
    bool ready_ = false;
    std::string renderer_, vendor_, version_;
    int textureUnits_ = 0;
    std::atomic<int> maxTextureSize_{0};
    int width_ = 0, height_ = 0;

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, colorTex_ = 0, depthRb_ = 0, sampler_ = 0;
    int uView_ = -1, uScreen_ = -1, uMode_ = -1, uTex_ = -1;

    std::vector<hgeVertex> vertices_; // kMaxVertices, allocated once
    int used_ = 0;                    // vertices in the batch
    Primitive prim_ = kNone;
    HTEXTURE batchTex_ = 0;
    unsigned batchGlName_ = 0;
    int batchBlend_ = -1;

    int appliedBlend_ = -1;
    bool linearFilter_ = true;
    bool clamp_ = false;
    bool zbuffer_ = false;
    float view_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool fatalErrors_ = false;
    int drawCalls_ = 0;
    std::vector<unsigned> deletions_;
    std::vector<uint32_t> readBuffer_;
};

} // namespace platform::gfx
