#include "gfx/GlRenderer.h"

#include "gfx/GlApi.h"

#include "os/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::gfx
{
namespace
{

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
uniform mat3 uView;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
out vec2 vUv2;
void main()
{
    vec3 p = uView * vec3(aPos.xy, 1.0);
    gl_Position = vec4(p.x * 2.0 / uScreen.x - 1.0, 1.0 - p.y * 2.0 / uScreen.y, aPos.z * 2.0 - 1.0, 1.0);
    vColor = aColor;
    vUv = aUv;
    vUv2 = aUv2;
}
)";

// uMode: bit 0 textured, bit 1 colour add (texture colour plus vertex colour) instead of multiply.
// Without a texture the vertex colour is drawn as it is in both modes.
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec2 vUv2;
uniform sampler2D uTex;
uniform int uMode;
out vec4 outColor;
void main()
{
    if ((uMode & 1) == 0)
    {
        outColor = vColor;
        return;
    }
    vec4 t = texture(uTex, vUv);
    if ((uMode & 2) != 0)
        outColor = vec4(min(t.rgb + vColor.rgb, vec3(1.0)), t.a * vColor.a);
    else
        outColor = t * vColor;
}
)";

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

GlRenderer::~GlRenderer() = default;

bool GlRenderer::BuildProgram(std::string& error)
{
    auto compile = [&](GLenum type, const char* source) -> GLuint
    {
        const GLuint shader = gl_->CreateShader(type);
        gl_->ShaderSource(shader, 1, &source, nullptr);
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
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    if (!vs)
        return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!fs)
    {
        gl_->DeleteShader(vs);
        return false;
    }
    program_ = gl_->CreateProgram();
    gl_->AttachShader(program_, vs);
    gl_->AttachShader(program_, fs);
    gl_->LinkProgram(program_);
    gl_->DeleteShader(vs);
    gl_->DeleteShader(fs);
    GLint ok = 0;
    gl_->GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        gl_->GetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        error = std::string("Shader link failed: ") + log;
        return false;
    }
    uView_ = gl_->GetUniformLocation(program_, "uView");
    uScreen_ = gl_->GetUniformLocation(program_, "uScreen");
    uMode_ = gl_->GetUniformLocation(program_, "uMode");
    uTex_ = gl_->GetUniformLocation(program_, "uTex");
    return true;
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

    if (!BuildProgram(error))
        return false;

    vertices_.assign(kMaxVertices, hgeVertex{});
    gl_->GenVertexArrays(1, &vao_);
    gl_->BindVertexArray(vao_);
    gl_->GenBuffers(1, &vbo_);
    gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(hgeVertex) * kMaxVertices), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(hgeVertex);
    gl_->EnableVertexAttribArray(0);
    gl_->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<void*>(offsetof(hgeVertex, x)));
    gl_->EnableVertexAttribArray(1);
    gl_->VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<void*>(offsetof(hgeVertex, col)));
    gl_->EnableVertexAttribArray(2);
    gl_->VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<void*>(offsetof(hgeVertex, tx)));
    gl_->EnableVertexAttribArray(3);
    gl_->VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<void*>(offsetof(hgeVertex, tx2)));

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

    // The screen picture.
    gl_->GenTextures(1, &colorTex_);
    gl_->BindTexture(GL_TEXTURE_2D, colorTex_);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    nullptr);
    gl_->GenRenderbuffers(1, &depthRb_);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    gl_->GenFramebuffers(1, &fbo_);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        error = "Can't create the screen framebuffer";
        return false;
    }

    gl_->GenSamplers(1, &sampler_);
    ApplySampler();
    gl_->BindSampler(0, sampler_);
    gl_->ActiveTexture(GL_TEXTURE0);

    gl_->UseProgram(program_);
    gl_->Uniform1i(uTex_, 0);
    gl_->Uniform2f(uScreen_, float(width_), float(height_));
    ApplyView();

    gl_->Enable(GL_BLEND);
    gl_->DepthFunc(GL_LEQUAL);
    gl_->Disable(GL_DEPTH_TEST);
    gl_->Disable(GL_CULL_FACE);
    gl_->Viewport(0, 0, width_, height_);
    gl_->ClearColor(0, 0, 0, 1);
    gl_->ClearDepth(1.0);
    gl_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    appliedBlend_ = -1;
    ready_ = true;
    CheckErrors("Init");
    return true;
}

void GlRenderer::Shutdown()
{
    if (!ready_)
        return;
    used_ = 0;
    prim_ = kNone;
    std::vector<unsigned> names;
    textures_.Clear(names);
    if (!names.empty())
        gl_->DeleteTextures(GLsizei(names.size()), names.data());
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->DeleteFramebuffers(1, &fbo_);
    gl_->DeleteRenderbuffers(1, &depthRb_);
    gl_->DeleteTextures(1, &colorTex_);
    gl_->DeleteSamplers(1, &sampler_);
    gl_->DeleteBuffers(1, &vbo_);
    gl_->DeleteBuffers(1, &ibo_);
    gl_->DeleteVertexArrays(1, &vao_);
    gl_->DeleteProgram(program_);
    program_ = vao_ = vbo_ = ibo_ = fbo_ = colorTex_ = depthRb_ = sampler_ = 0;
    ready_ = false;
}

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
    gl_->BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_->Viewport(0, 0, width_, height_);
    gl_->UseProgram(program_);
    gl_->BindVertexArray(vao_);
    gl_->BindSampler(0, sampler_);
    SetClipping(0, 0, 0, 0);
    SetTransform(0, 0, 0, 0, 0, 0, 0);
    used_ = 0;
    prim_ = kNone;
    drawCalls_ = 0;
}

void GlRenderer::ApplySampler()
{
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, linearFilter_ ? GL_LINEAR : GL_NEAREST);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, linearFilter_ ? GL_LINEAR : GL_NEAREST);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, clamp_ ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    gl_->SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, clamp_ ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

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
    const int changed = appliedBlend_ < 0 ? ~0 : (blend ^ appliedBlend_);
    if (changed & BLEND_ALPHABLEND)
    {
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
    gl_->UniformMatrix3fv(uView_, 1, GL_FALSE, view_);
}

unsigned GlRenderer::ResolveTexture(HTEXTURE tex)
{
    if (!tex)
        return 0;
    std::lock_guard<std::mutex> lock(textures_.Mutex());
    TextureRecord* r = textures_.FindLocked(tex);
    if (!r)
        return 0;
    if (!r->glName)
    {
        gl_->GenTextures(1, &r->glName);
        gl_->BindTexture(GL_TEXTURE_2D, r->glName);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r->texWidth, r->texHeight, 0, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, r->pixels.data());
        r->dirty = false;
    }
    else if (r->dirty)
    {
        gl_->BindTexture(GL_TEXTURE_2D, r->glName);
        gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r->texWidth, r->texHeight, GL_BGRA,
                           GL_UNSIGNED_INT_8_8_8_8_REV, r->pixels.data());
        r->dirty = false;
    }
    return r->glName;
}

void GlRenderer::Prepare(Primitive prim, HTEXTURE tex, int blend, int vertices)
{
    if (prim != prim_ || tex != batchTex_ || blend != batchBlend_)
    {
        Flush();
        if (tex != batchTex_ || prim_ == kNone)
            batchGlName_ = ResolveTexture(tex);
        prim_ = prim;
        batchTex_ = tex;
        batchBlend_ = blend;
    }
    else if (used_ + vertices > kMaxVertices)
        Flush();
}

void GlRenderer::Flush()
{
    if (!ready_ || used_ == 0)
        return;
    ApplyBlend(batchBlend_);
    int mode = 0;
    if (batchGlName_)
    {
        gl_->BindTexture(GL_TEXTURE_2D, batchGlName_);
        mode |= 1;
    }
    if (batchBlend_ & BLEND_COLORADD)
        mode |= 2;
    gl_->Uniform1i(uMode_, mode);
    gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizeiptr bytes = GLsizeiptr(sizeof(hgeVertex)) * used_;
    gl_->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(hgeVertex) * kMaxVertices), nullptr, GL_STREAM_DRAW);
    gl_->BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    switch (prim_)
    {
    case kQuads:
        gl_->DrawElements(GL_TRIANGLES, used_ / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        break;
    case kTriples:
        gl_->DrawArrays(GL_TRIANGLES, 0, used_);
        break;
    case kLines:
        gl_->DrawArrays(GL_LINES, 0, used_);
        break;
    case kNone:
        break;
    }
    ++drawCalls_;
    used_ = 0;
#ifndef NDEBUG
    CheckErrors("Flush");
#endif
}

void GlRenderer::Present(int viewX, int viewY, int viewW, int viewH, int drawableW, int drawableH)
{
    if (!ready_)
        return;
    Flush();
    prim_ = kNone;
    gl_->Disable(GL_SCISSOR_TEST);
    gl_->BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl_->Viewport(0, 0, drawableW, drawableH);
    gl_->ClearColor(0, 0, 0, 1);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    const int y0 = drawableH - viewY - viewH;
    const bool exact = viewW == width_ && viewH == height_;
    gl_->BlitFramebuffer(0, 0, width_, height_, viewX, y0, viewX + viewW, y0 + viewH, GL_COLOR_BUFFER_BIT,
                         exact ? GL_NEAREST : GL_LINEAR);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_->Viewport(0, 0, width_, height_);
    DeleteQueuedTextures();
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
        gl_->DepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
        appliedBlend_ = -1;
    }
    gl_->Clear(bits);
}

void GlRenderer::RenderQuad(const hgeQuad& quad)
{
    if (prim_ != kQuads || quad.tex != batchTex_ || quad.blend != batchBlend_ || used_ + 4 > kMaxVertices)
        Prepare(kQuads, quad.tex, quad.blend, 4);
    std::memcpy(&vertices_[size_t(used_)], quad.v, sizeof quad.v);
    used_ += 4;
}

void GlRenderer::RenderTriple(const hgeTriple& triple)
{
    if (prim_ != kTriples || triple.tex != batchTex_ || triple.blend != batchBlend_ ||
        used_ + 3 > kMaxVertices)
        Prepare(kTriples, triple.tex, triple.blend, 3);
    std::memcpy(&vertices_[size_t(used_)], triple.v, sizeof triple.v);
    used_ += 3;
}

void GlRenderer::RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z)
{
    if (prim_ != kLines || batchTex_ != 0 || batchBlend_ != BLEND_DEFAULT || used_ + 2 > kMaxVertices)
        Prepare(kLines, 0, BLEND_DEFAULT, 2);
    hgeVertex* v = &vertices_[size_t(used_)];
    v[0] = hgeVertex{x1, y1, z, color, 0, 0, 0, 0};
    v[1] = hgeVertex{x2, y2, z, color, 0, 0, 0, 0};
    used_ += 2;
}

void GlRenderer::SetClipping(int x, int y, int w, int h)
{
    if (!ready_)
        return;
    Flush();
    if (x == 0 && y == 0 && w == 0 && h == 0)
    {
        gl_->Disable(GL_SCISSOR_TEST);
        return;
    }
    // Keep the rectangle on the screen.
    if (x < 0)
    {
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
    w = std::max(0, std::min(w, width_ - x));
    h = std::max(0, std::min(h, height_ - y));
    gl_->Enable(GL_SCISSOR_TEST);
    gl_->Scissor(x, height_ - y - h, w, h);
}

void GlRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    if (ready_)
        Flush();
    if (vscale == 0.0f)
    {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(view_, identity, sizeof view_);
    }
    else
    {
        // p' = R(-rot) * S * (p - (x, y)) + (x + dx, y + dy), with screen y pointing down.
        const float c = std::cos(rot), s = std::sin(rot);
        const float a = hscale * c, b = vscale * s;
        const float cc = -hscale * s, d = vscale * c;
        const float tx = x + dx - a * x - b * y;
        const float ty = y + dy - cc * x - d * y;
        const float m[9] = {a, cc, 0, b, d, 0, tx, ty, 1}; // column-major
        std::memcpy(view_, m, sizeof view_);
    }
    if (ready_)
        ApplyView();
}

bool GlRenderer::ReadPixels(int x, int y, int w, int h, DWORD* out)
{
    if (!ready_ || !out || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
        return false;
    Flush();
    readBuffer_.resize(size_t(w) * size_t(h));
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_->ReadPixels(x, height_ - y - h, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBuffer_.data());
    for (int row = 0; row < h; ++row)
    {
        const uint32_t* src = readBuffer_.data() + size_t(h - 1 - row) * size_t(w);
        DWORD* dst = out + size_t(row) * size_t(w);
        for (int c = 0; c < w; ++c)
            dst[c] = src[c] | 0xFF000000u;
    }
    CheckErrors("ReadPixels");
    return true;
}

void GlRenderer::TextureFreed(HTEXTURE tex, unsigned glName)
{
    if (prim_ != kNone && batchTex_ == tex)
    {
        Flush();
        prim_ = kNone;
    }
    if (glName && ready_)
        gl_->DeleteTextures(1, &glName);
}

void GlRenderer::TextureWritten(HTEXTURE tex)
{
    if (prim_ != kNone && batchTex_ == tex)
    {
        Flush();
        prim_ = kNone;
    }
    // Re-upload now when the texture is on the card already; a new one uploads when first drawn.
    bool uploaded = false;
    {
        std::lock_guard<std::mutex> lock(textures_.Mutex());
        const TextureRecord* r = textures_.FindLocked(tex);
        uploaded = r && r->glName;
    }
    if (uploaded && ready_)
        ResolveTexture(tex);
}

void GlRenderer::DeleteQueuedTextures()
{
    deletions_.clear();
    textures_.TakeDeletions(deletions_);
    if (deletions_.empty() || !ready_)
        return;
    Flush();
    prim_ = kNone;
    gl_->DeleteTextures(GLsizei(deletions_.size()), deletions_.data());
}

} // namespace platform::gfx
