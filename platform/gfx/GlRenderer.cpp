#include "platform/gfx/GlRenderer.h"

#include "platform/gfx/GlApi.h"

#include "platform/os/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform::gfx
{
namespace
{

// GL takes an offset into the bound vertex buffer as a pointer.
const void* BufferOffset(size_t offset)
{
    return reinterpret_cast<const void*>(offset); // NOLINT(performance-no-int-to-ptr): what GL asks for
}

// The attribute locations must match the indices given to VertexAttribPointer in Init. Depth 0 to
// 1 is stretched to the clip range -1 to 1, so z 0.5 lands at 0; w stays 1, so there is no
// perspective.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat3 uView; // the transform and the logical screen's mapping to clip space in one
out vec4 vColor;
out vec2 vUv;
void main()
{
    gl_Position = vec4((uView * vec3(aPos.xy, 1.0)).xy, aPos.z * 2.0 - 1.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

// One fragment program per way of colouring, so that no fragment decides what
// a whole draw decides. Without a texture the vertex colour is drawn as it is;
// colour add is the texture colour plus the vertex colour instead of their product.
const char* const kFragmentHead = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 outColor;
)";
// Indexed by mode: BuildPrograms makes programs_[m] from entry m, so the order must follow
// kUntextured, kModulate and kColorAdd. Colour add caps each channel, 0.8 + 0.5 giving 1.0, while
// alpha is still multiplied.
const char* const kFragmentBodies[] = {
    "void main() { outColor = vColor; }\n",
    "void main() { outColor = texture(uTex, vUv) * vColor; }\n",
    "void main() { vec4 t = texture(uTex, vUv); outColor = vec4(min(t.rgb + vColor.rgb, vec3(1.0)), t.a * "
    "vColor.a); }\n",
};

const char* ErrorName(GLenum e)
{
    switch (e)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "GL error";
    }
}

} // namespace

GlRenderer::GlRenderer(TextureStore& textures) : textures_(textures), gl_(std::make_unique<GlApi>()) {}

// Defined here, where GlApi is a complete type, as the unique_ptr needs for deleting it. It makes
// no GL calls; Shutdown releases the GL objects.
GlRenderer::~GlRenderer() = default;

// Links one program per mode, all sharing one vertex shader. On failure error holds the driver's
// log and Init gives up.
bool GlRenderer::BuildPrograms(std::string& error)
{
    // Head and body go in as two strings that GL joins, so the #version line that must come first
    // stands once, in the head. A null body means the head is the whole shader. Returns 0 on
    // failure.
    auto compile = [&](GLenum type, const char* head, const char* body) -> GLuint
    {
        const GLuint shader = gl_->CreateShader(type);
        const char* parts[2] = {head, body};
        gl_->ShaderSource(shader, body ? 2 : 1, parts, nullptr);
        gl_->CompileShader(shader);
        GLint ok = 0;
        gl_->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[1024] = {};
            gl_->GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
            error = std::string("Shader compile failed: ") + log;
            gl_->DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, nullptr);
    if (!vs)
        return false;
    bool ok = true;
    for (int m = 0; m < kModes && ok; ++m)
    {
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentHead, kFragmentBodies[m]);
        if (!fs)
        {
            ok = false;
            break;
        }
        Program& p = programs_[m];
        p.name = gl_->CreateProgram();
        gl_->AttachShader(p.name, vs);
        gl_->AttachShader(p.name, fs);
        gl_->LinkProgram(p.name);
        // The shader is still attached, so GL merely marks it and frees it together with the
        // program. The same holds for vs below.
        gl_->DeleteShader(fs);
        GLint linked = 0;
        gl_->GetProgramiv(p.name, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            char log[1024] = {};
            gl_->GetProgramInfoLog(p.name, sizeof log - 1, nullptr, log);
            error = std::string("Shader link failed: ") + log;
            ok = false;
            break;
        }
        p.uView = gl_->GetUniformLocation(p.name, "uView");
        gl_->UseProgram(p.name);
        const GLint tex = gl_->GetUniformLocation(p.name, "uTex");
        // The untextured program doesn't use uTex, so its location is -1. The others sample
        // texture unit 0; Uniform1i writes to the program in use, hence UseProgram first.
        if (tex >= 0)
            gl_->Uniform1i(tex, 0);
        // Marks the program as having no matrix yet, so its first UseMode sends view_.
        p.viewVersion = -1;
    }
    gl_->DeleteShader(vs);
    return ok;
}

bool GlRenderer::Init(int screenWidth, int screenHeight, std::string& error)
{
    const char* missing = nullptr;
    if (!gl_->Load(missing))
    {
        error = std::string("OpenGL function missing: ") + missing;
        return false;
    }
    fatalErrors_ = std::getenv("VELMORA_GL_ERRORS_FATAL") != nullptr;
    width_ = screenWidth;
    height_ = screenHeight;

    auto text = [&](GLenum name)
    {
        const GLubyte* s = gl_->GetString(name);
        return std::string(s ? reinterpret_cast<const char*>(s) : "");
    };
    renderer_ = text(GL_RENDERER);
    vendor_ = text(GL_VENDOR);
    version_ = text(GL_VERSION);
    textureUnits_ = 0;
    gl_->GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &textureUnits_);
    GLint maxTextureSize = 0;
    gl_->GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    maxTextureSize_.store(int(maxTextureSize), std::memory_order_relaxed);
    // What the machine description of the logs reports as the video adapter.
    platform::os::SetGraphicsDescription(renderer_ + ", GL Driver: " + vendor_ + ", Version: " + version_ +
                                         ", MaxSimultaneousTextures: " + std::to_string(textureUnits_));

    if (!BuildPrograms(error))
        return false;

    vertices_.assign(kStageVertices, Vertex{});
    batches_.reserve(kMaxBatches);
    used_ = batchStart_ = 0;
    stage_ = nullptr;
    limit_ = 0;
    gl_->GenVertexArrays(1, &vao_);
    gl_->BindVertexArray(vao_);
    gl_->GenBuffers(1, &vbo_);
    gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Vertex) * kRingVertices), nullptr, GL_STREAM_DRAW);
    ringPos_ = 0;
    // The second texture coordinates are not drawn with: no stage of ours samples a second texture.
    const GLsizei stride = sizeof(Vertex);
    gl_->EnableVertexAttribArray(0);
    gl_->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, x)));
    gl_->EnableVertexAttribArray(1);
    gl_->VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             BufferOffset(offsetof(Vertex, col)));
    gl_->EnableVertexAttribArray(2);
    gl_->VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, tx)));

    std::vector<uint16_t> indices(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q)
    {
        const uint16_t b = uint16_t(q * 4);
        uint16_t* i = &indices[size_t(q) * 6];
        i[0] = b;
        i[1] = uint16_t(b + 1);
        i[2] = uint16_t(b + 2);
        i[3] = uint16_t(b + 2);
        i[4] = uint16_t(b + 3);
        i[5] = b;
    }
    gl_->GenBuffers(1, &ibo_);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_->BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                    GL_STATIC_DRAW);

    gl_->GenSamplers(1, &sampler_);
    ApplySampler();
    gl_->BindSampler(0, sampler_);
    gl_->ActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;

    appliedMode_ = -1;
    SetTransform(0, 0, 0, 0, 0, 0, 0);

    GLint lineWidths[2] = {1, 1};
    gl_->GetIntegerv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidths);
    maxLineWidth_ = float(std::max(1, lineWidths[1]));

    gl_->Enable(GL_BLEND);
    gl_->DepthFunc(GL_LEQUAL);
    gl_->Disable(GL_DEPTH_TEST);
    gl_->Disable(GL_CULL_FACE);
    gl_->ClearColor(0, 0, 0, 1);
    gl_->ClearDepth(1.0);
    appliedBlend_ = -1;
    if (drawableW_ <= 0 || drawableH_ <= 0)
        SetView(0, 0, width_, height_, width_, height_);
    ready_ = true;
    ApplyViewport();
    CheckErrors("Init");
    return true;
}

// Vertices still waiting in the stage are dropped, not drawn. A second call returns at once
// because ready_ is false by then.
void GlRenderer::Shutdown()
{
    if (!ready_)
        return;
    if (mapped_)
        gl_->UnmapBuffer(GL_ARRAY_BUFFER);
    stage_ = nullptr;
    mapped_ = false;
    used_ = batchStart_ = 0;
    limit_ = 0;
    batches_.clear();
    prim_ = kNone;
    std::vector<unsigned> names;
    textures_.Clear(names);
    if (!names.empty())
        gl_->DeleteTextures(GLsizei(names.size()), names.data());
    gl_->DeleteSamplers(1, &sampler_);
    gl_->DeleteBuffers(1, &vbo_);
    gl_->DeleteBuffers(1, &ibo_);
    gl_->DeleteVertexArrays(1, &vao_);
    for (Program& p : programs_)
    {
        gl_->DeleteProgram(p.name);
        // Forgets the name and uniform location, so that a later Init starts from fresh values.
        p = Program{};
    }
    vao_ = vbo_ = ibo_ = sampler_ = 0;
    boundTexture_ = 0;
    ready_ = false;
}

// GL may hold several error flags and GetError returns and clears one at a time, hence the loop.
// With fatalErrors_ the first one aborts the process.
void GlRenderer::CheckErrors(const char* where)
{
    GLenum e;
    while ((e = gl_->GetError()) != GL_NO_ERROR)
    {
        std::fprintf(stderr, "OpenGL error %s (0x%04X) in %s\n", ErrorName(e), unsigned(e), where);
        if (fatalErrors_)
            std::abort();
    }
}

void GlRenderer::BeginFrame()
{
    if (!ready_)
        return;
    DeleteQueuedTextures();
    Flush();
    // Sends the next render call through Prepare, which then looks its texture up afresh.
    prim_ = kNone;
    drawCalls_ = 0;
    // The frame's vertices go into the next free part of the buffer, mapped
    // once here (a frame that draws nothing keeps it for the next).
    if (!stage_)
        MapStage();
    // The back buffer holds nothing worth keeping after a swap: the bars are
    // cleared here, once, and every later clear and draw stays inside the picture.
    SetClipping(0, 0, 0, 0);
    // The scissor test is off after SetClipping, and a GL clear ignores the viewport, so this one
    // reaches the bars too.
    if (HasBars())
    {
        gl_->ClearColor(0, 0, 0, 1);
        gl_->Clear(GL_COLOR_BUFFER_BIT);
    }
    SetTransform(0, 0, 0, 0, 0, 0, 0);
}

// Places the picture inside the window, in window pixels with y counted from the top. Before Init
// the values are just stored. The transform needs no update, since it ends in clip space and the
// viewport does the rest.
void GlRenderer::SetView(int viewX, int viewY, int viewW, int viewH, int drawableW, int drawableH)
{
    // Sizes of at least 1 keep a minimised window from giving GL an empty viewport.
    drawableW = std::max(1, drawableW);
    drawableH = std::max(1, drawableH);
    viewW = std::max(1, viewW);
    viewH = std::max(1, viewH);
    // The window system reports moves and repeats as well as new sizes.
    if (ready_ && viewX == viewX_ && viewY == viewY_ && viewW == viewW_ && viewH == viewH_ &&
        drawableW == drawableW_ && drawableH == drawableH_)
        return;
    // Recorded draws belong to the old viewport.
    if (ready_)
        Flush();
    drawableW_ = drawableW;
    drawableH_ = drawableH;
    viewW_ = viewW;
    viewH_ = viewH;
    viewX_ = viewX;
    viewY_ = viewY;
    if (ready_)
        ApplyViewport();
}

void GlRenderer::ApplyViewport()
{
    // GL counts rows from the bottom: in a window 1000 high, a picture 900 high starting at 40 has
    // its lower edge at row 60.
    gl_->Viewport(viewX_, drawableH_ - viewY_ - viewH_, viewW_, viewH_);
    // Lines keep their logical width of one pixel, as far as the driver draws wide lines.
    const float scale = float(viewH_) / float(std::max(1, height_));
    gl_->LineWidth(std::min(maxLineWidth_, std::max(1.0f, std::round(scale))));
    // The clip rectangle is kept in logical pixels, so its place in the window moves with the
    // view.
    ApplyScissor();
}

bool GlRenderer::HasBars() const
{
    return viewX_ > 0 || viewY_ > 0 || viewX_ + viewW_ < drawableW_ || viewY_ + viewH_ < drawableH_;
}

void GlRenderer::ApplyScissor()
{
    // Without a clip rectangle the viewport alone keeps drawing off the bars
    // (a scissor test makes every triangle dearer for a software rasteriser).
    if (!clipped_)
    {
        gl_->Disable(GL_SCISSOR_TEST);
        return;
    }
    // Logical edges to framebuffer pixels, rounded, so that neighbouring
    // rectangles meet without a gap or an overlap.
    const int x0 = clipX_, y0 = clipY_, x1 = clipX_ + clipW_, y1 = clipY_ + clipH_;
    // Edges are scaled, not widths: at 800 logical pixels on 1200, an edge at 101 becomes 151.5
    // and rounds to 152, both as the right side of one rectangle and as the left side of its
    // neighbour.
    const double sx = double(viewW_) / double(std::max(1, width_));
    const double sy = double(viewH_) / double(std::max(1, height_));
    const int left = viewX_ + int(std::lround(x0 * sx)), right = viewX_ + int(std::lround(x1 * sx));
    const int top = viewY_ + int(std::lround(y0 * sy)), bottom = viewY_ + int(std::lround(y1 * sy));
    gl_->Enable(GL_SCISSOR_TEST);
    gl_->Scissor(left, drawableH_ - bottom, std::max(0, right - left), std::max(0, bottom - top));
}

// Leaves the scissor test on, set to the last bar cleared, and the clear colour black. The caller
// has to run ApplyScissor afterwards.
void GlRenderer::ClearBars()
{
    gl_->Enable(GL_SCISSOR_TEST);
    gl_->ClearColor(0, 0, 0, 1);
    const int below = drawableH_ - viewY_ - viewH_; // GL rows start at the bottom
    const int bars[4][4] = {
        {0, 0, viewX_, drawableH_},                                     // left
        {viewX_ + viewW_, 0, drawableW_ - viewX_ - viewW_, drawableH_}, // right
        {viewX_, drawableH_ - viewY_, viewW_, viewY_},                  // top
        {viewX_, 0, viewW_, below},                                     // bottom
    };
    for (const auto& b : bars)
    {
        if (b[2] <= 0 || b[3] <= 0)
            continue;
        gl_->Scissor(b[0], b[1], b[2], b[3]);
        gl_->Clear(GL_COLOR_BUFFER_BIT);
    }
}

void GlRenderer::ApplySampler()
{
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, linearFilter_ ? GL_LINEAR : GL_NEAREST);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, linearFilter_ ? GL_LINEAR : GL_NEAREST);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, clamp_ ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, clamp_ ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

// Draws recorded so far must still go out with the old filter, hence the Flush before the sampler
// changes. Before Init the choice is stored, and Init applies it.
void GlRenderer::SetTextureFilter(bool linear)
{
    if (linear == linearFilter_)
        return;
    if (ready_)
        Flush();
    linearFilter_ = linear;
    if (ready_)
        ApplySampler();
}

void GlRenderer::SetTextureClamp(bool clamp)
{
    if (clamp == clamp_)
        return;
    if (ready_)
        Flush();
    clamp_ = clamp;
    if (ready_)
        ApplySampler();
}

// Switches the depth test. Whether a draw also writes depth is decided per batch by BLEND_ZWRITE
// in ApplyBlend.
void GlRenderer::SetZBuffer(bool on)
{
    if (ready_)
        Flush();
    zbuffer_ = on;
    if (!ready_)
        return;
    if (on)
        gl_->Enable(GL_DEPTH_TEST);
    else
        gl_->Disable(GL_DEPTH_TEST);
}

void GlRenderer::ApplyBlend(int blend)
{
    if (blend == appliedBlend_)
        return;
    // The bits that differ from what GL has now; -1 means unknown and counts as all bits changed.
    // Going from ALPHABLEND with ZWRITE to ALPHABLEND alone touches just the depth mask.
    // BLEND_COLORADD sets no state here: Submit picks a program for it.
    const int changed = appliedBlend_ < 0 ? ~0 : (blend ^ appliedBlend_);
    if (changed & BLEND_ALPHABLEND)
    {
        // Alpha has factors of its own so that it adds up as coverage: 0.5 drawn over 1 gives 0.5
        // + 0.5 = 1, where the colour factors would give 0.75. Without BLEND_ALPHABLEND the
        // colour, weighted by its alpha, is added to the picture.
        if (blend & BLEND_ALPHABLEND)
            gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    }
    if (changed & BLEND_ZWRITE)
        gl_->DepthMask((blend & BLEND_ZWRITE) ? GL_TRUE : GL_FALSE);
    appliedBlend_ = blend;
}

void GlRenderer::ApplyView()
{
    // Each program takes the new matrix when it is next used.
    ++viewVersion_;
    // The program in use gets the matrix now, because Submit skips UseMode when the mode stays the
    // same.
    if (appliedMode_ >= 0)
        UseMode(appliedMode_, true);
}

void GlRenderer::UseMode(int mode, bool sameProgram)
{
    Program& p = programs_[mode];
    if (!sameProgram)
        gl_->UseProgram(p.name);
    // Uniforms belong to a program and are written to the one in use, so this has to follow
    // UseProgram. Equal versions mean the program already has this matrix.
    if (p.viewVersion != viewVersion_)
    {
        gl_->UniformMatrix3fv(p.uView, 1, GL_FALSE, view_);
        p.viewVersion = viewVersion_;
    }
    appliedMode_ = mode;
}

// Gives the GL name for a handle, uploading new or changed pixels on the way. Returns 0 for no
// texture or an unknown handle, which Submit draws untextured.
unsigned GlRenderer::ResolveTexture(HTEXTURE tex)
{
    if (!tex)
        return 0;
    // Held during the upload, so the record and its pixels stay put. Submit runs under this lock
    // below, so it must not take the store's mutex itself: a std::mutex can't be locked twice by
    // one thread.
    std::lock_guard<std::mutex> lock(textures_.Mutex());
    TextureRecord* r = textures_.FindLocked(tex);
    if (!r)
        return 0;
    if (!r->glName)
    {
        gl_->GenTextures(1, &r->glName);
        gl_->BindTexture(GL_TEXTURE_2D, r->glName);
        boundTexture_ = r->glName;
        // Just level 0 is ever filled, so GL is told there are no smaller ones.
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // BGRA with the reversed packed type reads each pixel as a 32-bit word with alpha on top,
        // whatever the machine's byte order. No Submit is needed first: a texture without a name
        // can't be in a recorded batch.
        gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r->texWidth, r->texHeight, 0, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, r->pixels.data());
        r->dirty = false;
    }
    else if (r->dirty)
    {
        Submit(); // recorded draws still show the old picture
        gl_->BindTexture(GL_TEXTURE_2D, r->glName);
        boundTexture_ = r->glName;
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r->texWidth, r->texHeight, GL_BGRA,
                           GL_UNSIGNED_INT_8_8_8_8_REV, r->pixels.data());
        r->dirty = false;
    }
    return r->glName;
}

// Slow path of the render calls: ends the current batch and makes room for at least the given
// number of vertices under the new state. Afterwards stage_ is set and limit_ tells how far the
// batch may grow.
void GlRenderer::Prepare(Primitive prim, HTEXTURE tex, int blend, int vertices)
{
    CloseBatch();
    if (used_ + vertices > kStageVertices || batches_.size() == kMaxBatches)
        Submit();
    if (prim != prim_ || tex != batchTex_ || blend != batchBlend_)
    {
        // With the same handle the GL name is reused without a lookup. That is why code that frees
        // or rewrites textures sets prim_ to kNone.
        if (tex != batchTex_ || prim_ == kNone)
            batchGlName_ = ResolveTexture(tex); // may send what was recorded
        prim_ = prim;
        batchTex_ = tex;
        batchBlend_ = blend;
    }
    // A Submit above, or one inside ResolveTexture, has given the stage back.
    if (!stage_)
        MapStage();
    // A batch ends at kMaxVertices even if the stage has room, as a quad batch must not outrun the
    // index buffer.
    limit_ = std::min(batchStart_ + kMaxVertices, kStageVertices);
}

void GlRenderer::MapStage()
{
    // The next free part of the buffer, written in place: it holds nothing a
    // draw still needs. When the rest is too short the buffer starts afresh
    // (the driver may keep the old storage for draws still in flight).
    GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                        GL_MAP_UNSYNCHRONIZED_BIT;
    if (ringPos_ + kStageVertices > kRingVertices)
    {
        ringPos_ = 0;
        access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    }
    // Relies on vbo_ staying bound to GL_ARRAY_BUFFER since Init.
    stage_ = static_cast<Vertex*>(gl_->MapBufferRange(GL_ARRAY_BUFFER, GLintptr(sizeof(Vertex)) * ringPos_,
                                                      GLsizeiptr(sizeof(Vertex)) * kStageVertices, access));
    mapped_ = stage_ != nullptr;
    if (!mapped_)
        stage_ = vertices_.data(); // copied in at Submit instead
}

// Records the vertices from batchStart_ to used_ as one draw; with none, no batch is made.
void GlRenderer::CloseBatch()
{
    if (used_ > batchStart_)
    {
        batches_.push_back(Batch{prim_, batchGlName_, batchBlend_, batchStart_, used_ - batchStart_});
        ++drawCalls_;
        batchStart_ = used_;
    }
    // Without a stage the limit is 0, so the next render call can't write before Prepare has
    // mapped one.
    limit_ = stage_ ? std::min(batchStart_ + kMaxVertices, kStageVertices) : 0;
}

void GlRenderer::Flush()
{
    if (ready_)
        Submit();
}

void GlRenderer::Submit()
{
    CloseBatch();
    if (batches_.empty())
        return;
    // The recorded draws' vertices are in the buffer already (or go with one
    // upload); only the bytes used are handed over.
    if (mapped_)
    {
        gl_->FlushMappedBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Vertex)) * used_);
        gl_->UnmapBuffer(GL_ARRAY_BUFFER);
    }
    else
        gl_->BufferSubData(GL_ARRAY_BUFFER, GLintptr(sizeof(Vertex)) * ringPos_,
                           GLsizeiptr(sizeof(Vertex)) * used_, vertices_.data());
    stage_ = nullptr;
    mapped_ = false;
    for (const Batch& b : batches_)
    {
        // The driver holds every draw it has not started yet, each with its
        // own copy of the state (Mesa's llvmpipe: some 40 KiB for a draw with
        // another texture, in blocks it frees once the frame is drawn). A frame
        // of hundreds of textured draws held whole is megabytes, which the C
        // library hands back to the kernel after each frame and faults in
        // again, page by page, during the next: sent every drawsPerFlush_
        // draws, what the driver holds stays small enough to be reused.
        if (++drawsSinceFlush_ > drawsPerFlush_)
        {
            gl_->Flush();
            drawsSinceFlush_ = 1;
        }
        ApplyBlend(b.blend);
        int mode = kUntextured;
        if (b.glName)
        {
            if (b.glName != boundTexture_)
            {
                gl_->BindTexture(GL_TEXTURE_2D, b.glName);
                boundTexture_ = b.glName;
            }
            mode = (b.blend & BLEND_COLORADD) ? kColorAdd : kModulate;
        }
        if (mode != appliedMode_)
            UseMode(mode, false);
        const int first = ringPos_ + b.first;
        switch (b.prim)
        {
        case kQuads:
            gl_->DrawElementsBaseVertex(GL_TRIANGLES, b.count / 4 * 6, GL_UNSIGNED_SHORT, nullptr, first);
            break;
        case kTriples:
            gl_->DrawArrays(GL_TRIANGLES, first, b.count);
            break;
        case kLines:
            gl_->DrawArrays(GL_LINES, first, b.count);
            break;
        case kNone:
            break;
        }
    }
    ringPos_ += used_;
    used_ = batchStart_ = 0;
    limit_ = 0;
    batches_.clear();
#ifndef NDEBUG
    CheckErrors("Submit");
#endif
}

void GlRenderer::Present()
{
    if (!ready_)
        return;
    Flush();
    prim_ = kNone;
    DeleteQueuedTextures();
    drawsSinceFlush_ = 0; // the swap sends the rest
    CheckErrors("Present");
}

void GlRenderer::Clear(DWORD color)
{
    if (!ready_)
        return;
    Flush();
    gl_->ClearColor(float(GETR(color)) / 255.0f, float(GETG(color)) / 255.0f, float(GETB(color)) / 255.0f,
                    float(GETA(color)) / 255.0f);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (zbuffer_)
    {
        // A depth clear obeys the depth mask, which the last batch may have switched off. The
        // mirrored blend state no longer matches then, so it is marked unknown.
        gl_->DepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
        appliedBlend_ = -1;
    }
    gl_->Clear(bits); // inside the clip rectangle, or the whole window
    // The bars are made black again when the colour was not.
    if (!clipped_ && HasBars() && (color & 0x00FFFFFF) != 0)
    {
        ClearBars();
        // ClearBars left the scissor on a bar; as there is no clip rectangle here, this turns it
        // off again.
        ApplyScissor();
    }
}

void GlRenderer::RenderTriple(const hgeTriple& triple)
{
    // While primitive, texture and blend stay the same and there is room, triples just join the
    // open batch. A limit_ of 0 after a Submit also leads to Prepare.
    if (prim_ != kTriples || triple.tex != batchTex_ || triple.blend != batchBlend_ || used_ + 3 > limit_)
        Prepare(kTriples, triple.tex, triple.blend, 3);
    Put(stage_ + used_, triple.v, 3);
    used_ += 3;
}

void GlRenderer::RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z)
{
    if (prim_ != kLines || batchTex_ != 0 || batchBlend_ != BLEND_DEFAULT || used_ + 2 > limit_)
        Prepare(kLines, 0, BLEND_DEFAULT, 2);
    Vertex* v = stage_ + used_;
    v[0] = Vertex{x1, y1, z, color, 0, 0};
    v[1] = Vertex{x2, y2, z, color, 0, 0};
    used_ += 2;
}

// Takes logical pixels; four zeros switch clipping off. Another empty rectangle stays in force and
// lets nothing through.
void GlRenderer::SetClipping(int x, int y, int w, int h)
{
    if (!ready_)
        return;
    Flush();
    if (x == 0 && y == 0 && w == 0 && h == 0)
    {
        clipped_ = false;
        ApplyScissor();
        return;
    }
    // Keep the rectangle on the screen.
    if (x < 0)
    {
        // The part left of the screen is cut off, not shifted: x -10 with width 50 becomes x 0
        // with width 40.
        w += x;
        x = 0;
    }
    if (y < 0)
    {
        h += y;
        y = 0;
    }
    x = std::min(x, width_);
    y = std::min(y, height_);
    // Uses the x already limited above, so width_ - x can't be negative. On a screen 800 wide, x
    // 900 becomes 800 and the width 0.
    w = std::max(0, std::min(w, width_ - x));
    h = std::max(0, std::min(h, height_ - y));
    clipped_ = true;
    clipX_ = x;
    clipY_ = y;
    clipW_ = w;
    clipH_ = h;
    ApplyScissor();
}

// Sets the matrix for later draws; a vscale of 0 asks for no transform, whatever the other
// arguments are.
void GlRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    if (ready_)
        Flush();
    // p' = R(-rot) * S * (p - (x, y)) + (x + dx, y + dy), with screen y pointing down.
    float a = 1, b = 0, cc = 0, d = 1, tx = 0, ty = 0;
    const float far = std::numeric_limits<float>::infinity();
    // The cull bounds are the screen when there is no transform. With one they are infinite, as
    // untransformed coordinates don't tell what ends up on the screen.
    cullLeft_ = cullTop_ = -far;
    cullRight_ = cullBottom_ = far;
    if (vscale == 0.0f)
    {
        cullLeft_ = cullTop_ = 0;
        cullRight_ = float(width_);
        cullBottom_ = float(height_);
    }
    else
    {
        const float c = std::cos(rot), s = std::sin(rot);
        a = hscale * c;
        b = vscale * s;
        cc = -hscale * s;
        d = vscale * c;
        // Chosen so that the centre (x, y) itself lands on (x + dx, y + dy), whatever the rotation
        // and scale.
        tx = x + dx - a * x - b * y;
        ty = y + dy - cc * x - d * y;
    }
    // Then logical pixels to clip space: x * 2 / width - 1, 1 - y * 2 / height.
    const float sx = 2.0f / float(std::max(1, width_)), sy = -2.0f / float(std::max(1, height_));
    // At a width of 800, x 0 goes to -1 and x 800 to 1; the negative sy puts y 0 at the top, at 1.
    const float m[9] = {a * sx,         cc * sy,        0, b * sx, d * sy, 0,
                        tx * sx - 1.0f, ty * sy + 1.0f, 1}; // column-major
    std::memcpy(view_, m, sizeof view_);
    if (ready_)
        ApplyView();
}

// Reads window pixels, with y from the top, into readBuffer_. The rows arrive bottom first, so
// both callers turn them over. A rectangle reaching outside the window is refused.
bool GlRenderer::ReadFramebuffer(int x, int y, int w, int h)
{
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > drawableW_ || y + h > drawableH_)
        return false;
    Flush();
    readBuffer_.resize(size_t(w) * size_t(h));
    gl_->ReadBuffer(GL_BACK);
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_->ReadPixels(x, drawableH_ - y - h, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBuffer_.data());
    CheckErrors("ReadPixels");
    return true;
}

bool GlRenderer::ReadWindowPixels(int x, int y, int w, int h, DWORD* out)
{
    if (!ready_ || !out || !ReadFramebuffer(x, y, w, h))
        return false;
    for (int row = 0; row < h; ++row)
    {
        const uint32_t* src = readBuffer_.data() + size_t(h - 1 - row) * size_t(w);
        DWORD* dst = out + size_t(row) * size_t(w);
        // The alpha left by blending means nothing to the caller, so it is replaced by opaque.
        for (int c = 0; c < w; ++c)
            dst[c] = src[c] | 0xFF000000u;
    }
    return true;
}

// Reads in logical pixels, whatever size the picture has in the window; out takes w * h pixels,
// top row first.
bool GlRenderer::ReadPixels(int x, int y, int w, int h, DWORD* out)
{
    if (!ready_ || !out || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
        return false;
    if (viewW_ == width_ && viewH_ == height_)
        return ReadWindowPixels(viewX_ + x, viewY_ + y, w, h, out);

    // Scaled: the framebuffer pixel under the centre of each logical pixel.
    const double sx = double(viewW_) / double(width_), sy = double(viewH_) / double(height_);
    // At a scale of 1.5, logical columns 0, 1 and 2 have their centres at 0.75, 2.25 and 3.75 and
    // read pixels 0, 2 and 3. The min keeps the result inside the picture.
    auto column = [&](int c) { return std::min(viewX_ + viewW_ - 1, viewX_ + int((c + 0.5) * sx)); };
    auto row = [&](int r) { return std::min(viewY_ + viewH_ - 1, viewY_ + int((r + 0.5) * sy)); };
    const int left = column(x), right = column(x + w - 1), top = row(y), bottom = row(y + h - 1);
    const int fw = right - left + 1, fh = bottom - top + 1;
    if (!ReadFramebuffer(left, top, fw, fh))
        return false;
    for (int r = 0; r < h; ++r)
    {
        // row() counts from the top of the window and the buffer from the bottom of the block
        // read, hence the reversal.
        const uint32_t* src = readBuffer_.data() + size_t(fh - 1 - (row(y + r) - top)) * size_t(fw);
        DWORD* dst = out + size_t(r) * size_t(w);
        for (int c = 0; c < w; ++c)
            dst[c] = src[column(x + c) - left] | 0xFF000000u;
    }
    return true;
}

void GlRenderer::TextureFreed(HTEXTURE tex, unsigned glName)
{
    if (glName)
        Flush(); // recorded draws may still use it
    // batchGlName_ may be the name deleted below, so a later draw with this handle has to look it
    // up again.
    if (batchTex_ == tex)
        prim_ = kNone;
    if (glName && ready_)
    {
        gl_->DeleteTextures(1, &glName);
        boundTexture_ = 0; // a deleted texture is unbound, and its name may come again
    }
}

void GlRenderer::TextureWritten(HTEXTURE tex)
{
    // Draws in the open batch were made with the old pixels. Earlier batches with this texture are
    // sent by ResolveTexture before it uploads.
    if (prim_ != kNone && batchTex_ == tex)
    {
        Flush();
        prim_ = kNone;
    }
    // Re-upload now when the texture is on the card already; a new one uploads when first drawn.
    bool uploaded = false;
    {
        // The lock ends with this block because ResolveTexture takes the same mutex.
        std::lock_guard<std::mutex> lock(textures_.Mutex());
        const TextureRecord* r = textures_.FindLocked(tex);
        uploaded = r && r->glName;
    }
    if (uploaded && ready_)
        ResolveTexture(tex);
}

// Deletes the GL textures whose names the store has queued; BeginFrame and Present call it.
void GlRenderer::DeleteQueuedTextures()
{
    deletions_.clear();
    textures_.TakeDeletions(deletions_);
    if (deletions_.empty() || !ready_)
        return;
    Flush();
    // The current batch's texture may be among those deleted, so the next draw must resolve its
    // own again.
    prim_ = kNone;
    gl_->DeleteTextures(GLsizei(deletions_.size()), deletions_.data());
    boundTexture_ = 0;
}

} // namespace platform::gfx
