// THE YARDSTICK, NOT PART OF THE PROGRAM.
//
// A plain OpenGL 3.3 program that draws the same sprites as bench/quads.cpp
// (32x32, textured, rotated, coloured, alpha-blended, on a 1024x768 window) the
// simplest fast way: vertices computed on the CPU into one array, uploaded into
// one buffer made at start, and drawn with one draw call per frame (in the
// many-texture case, one upload, then a texture bind and a draw call for every
// run of sprites of one texture, the draws bench/quads.cpp's renderer makes). The
// renderer's frame cost is judged against this program, run side by side on
// the same machine (bench/reference/compare.sh). It is the only GL code outside
// platform/ and links nothing of the program but the heap counter.
#include "bench/support/SpriteRuns.h"

#include <SDL.h>

#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{

// Opens a window, loads the GL functions by name, sets up all GL state once and then times frames
// that only clear, upload vertices, draw and swap. Start must succeed before any frame runs,
// because the frames rely on the program, buffers, vertex array and blending it leaves in place.
// The index buffer is filled once for the largest sprite count, and frames rewrite only vertices.
// The empty frame's median is taken before the benchmarks run, as the sprite runs receive it as
// their baseline.
#define PLAIN_GL_FUNCTIONS(X)                                                                                \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                         \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                 \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)

// The list is expanded twice, here to declare a pointer for each entry and in Start to load it:
// the entry for Clear becomes "PFNGLCLEARPROC glClear = nullptr;". A function added to the list
// therefore gets both.
#define PLAIN_GL_MEMBER(type, name) type gl##name = nullptr;
PLAIN_GL_FUNCTIONS(PLAIN_GL_MEMBER)
#undef PLAIN_GL_MEMBER

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main()
{
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// uTex is not set from the program, so it keeps its initial value 0 and samples texture unit 0,
// the unit that is active by default and that the glBindTexture calls act on.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main()
{
    outColor = texture(uTex, vUv) * vColor;
}
)";

// Five 4-byte members, 20 bytes in all, copied to the GL buffer as they lie in memory. The
// attribute pointers in Start describe this layout and must change with it.
struct Vertex
{
    float x, y, u, v;
    uint32_t color; // 0xAARRGGBB
};

using bench_support::Sprite;
constexpr int kWidth = bench_support::kSpriteScreenWidth, kHeight = bench_support::kSpriteScreenHeight;
// Sets the size of the vertex array, the vertex buffer and the index buffer. Upload does not check
// the count, so a frame must not be given more sprites than this.
constexpr int kMaxSprites = 50000;

SDL_Window* g_window = nullptr;
std::vector<Vertex> g_vertices;
GLuint g_texture = 0;
std::vector<GLuint> g_textures; // of the many-texture case
double g_emptyFrameUs = 0;

// The vertices of the sprites into the buffer.
void Upload(const std::vector<Sprite>& sprites)
{
    // Corners run top left, top right, bottom right, bottom left, with y pointing down. The
    // texture coordinates and the index pattern in Start depend on this order.
    const float cx[4] = {-16, 16, 16, -16}, cy[4] = {-16, -16, 16, 16};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    Vertex* out = g_vertices.data();
    for (const Sprite& s : sprites)
    {
        // The scale is folded into the sine and cosine, so each corner needs a single rotation. At
        // (100, 100) with size 1 and angle 0, the first corner lands on (84, 84); after a quarter
        // turn it lands on (116, 84).
        const float c = std::cos(s.angle) * s.size, sn = std::sin(s.angle) * s.size;
        for (int k = 0; k < 4; ++k)
            *out++ = Vertex{s.x + cx[k] * c - cy[k] * sn, s.y + cx[k] * sn + cy[k] * c, u[k], v[k], s.color};
    }
    // Writes to the vertex buffer Start left bound, from its beginning and only as far as this
    // frame's sprites reach.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Vertex) * sprites.size() * 4), g_vertices.data());
}

// A draw call for every run of sprites that share a texture.
void ManyTextureFrame(const std::vector<Sprite>& sprites)
{
    glClear(GL_COLOR_BUFFER_BIT);
    Upload(sprites);
    // Only neighbours are joined, which keeps the drawing order that blending depends on. With
    // textures 0 0 0 0 1 1 1 1 the runs are 0 to 4 and 4 to 8, the end being exclusive; a texture
    // that returns later starts a new run.
    for (size_t first = 0; first < sprites.size();)
    {
        size_t end = first + 1;
        while (end < sprites.size() && sprites[end].texture == sprites[first].texture)
            ++end;
        glBindTexture(GL_TEXTURE_2D, g_textures[size_t(sprites[first].texture)]);
        // The last argument is a byte offset into the bound index buffer: a run starting at sprite
        // 4 begins at 4 * 6 * 4 = 96. The indices there already point at vertex 16 onward, so no
        // base vertex is needed.
        glDrawElements(GL_TRIANGLES, GLsizei((end - first) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        first = end;
    }
    // Frame binds no texture itself, so without this it would draw with the last run's texture.
    glBindTexture(GL_TEXTURE_2D, g_texture);
    SDL_GL_SwapWindow(g_window);
}

void Frame(const std::vector<Sprite>& sprites)
{
    glClear(GL_COLOR_BUFFER_BIT);
    if (!sprites.empty())
    {
        Upload(sprites);
        // With an index buffer bound, the null pointer means offset 0 in that buffer.
        glDrawElements(GL_TRIANGLES, GLsizei(sprites.size() * 6), GL_UNSIGNED_INT, nullptr);
    }
    SDL_GL_SwapWindow(g_window);
}

void BM_EmptyFrame(benchmark::State& state)
{
    bench_support::RunEmptyFrames(state, Frame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sprites(benchmark::State& state)
{
    bench_support::RunSprites(state, g_emptyFrameUs, Frame);
}
BENCHMARK(BM_Sprites)->Apply(bench_support::SpriteRunArguments);

void BM_ManyTextures(benchmark::State& state)
{
    bench_support::RunManyTextures(state, g_emptyFrameUs, ManyTextureFrame);
    // The sprites are made again after the timing, only to count draws. The last texture number
    // plus one equals the number of runs as long as the numbers rise from 0 without gaps: a last
    // number of 249 means 250 draws. back() needs at least one sprite.
    const std::vector<Sprite> sprites =
        bench_support::MakeSprites(int(state.range(0)), bench_support::kOnScreen, int(state.range(1)));
    state.counters["draws/frame"] = double(sprites.back().texture + 1);
}
BENCHMARK(BM_ManyTextures)->Apply(bench_support::ManyTextureArguments);

bool Start()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    // These attributes take effect only if set before the window and its context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    g_window = SDL_CreateWindow("plain GL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL);
    // Creating the context also makes it current, which the function loading and every GL call
    // below need.
    if (!g_window || !SDL_GL_CreateContext(g_window))
        return false;
    // Swaps must not wait for the display's refresh, or the frame times would show the refresh
    // rate instead of the work.
    SDL_GL_SetSwapInterval(0);
// Stores the address of one function and leaves Start with false at the first one that cannot be
// found, so no null pointer is called later.
#define PLAIN_GL_LOAD(type, name)                                                                            \
    gl##name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                    \
    if (!gl##name)                                                                                           \
        return false;
    PLAIN_GL_FUNCTIONS(PLAIN_GL_LOAD)
#undef PLAIN_GL_LOAD

    const GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GLenum(GL_VERTEX_SHADER), kVertexShader}, {GL_FRAGMENT_SHADER, kFragmentShader}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    // Sets the uniform of the program in use, hence after glUseProgram. The vertex shader divides
    // by it to turn pixels into clip space: x = 0 becomes -1, x = 1024 becomes 1, and y = 0
    // becomes 1, the top edge.
    glUniform2f(glGetUniformLocation(program, "uScreen"), float(kWidth), float(kHeight));

    std::vector<uint32_t> texels(32 * 32);
    for (int i = 0; i < 32 * 32; ++i)
        texels[size_t(i)] = ((i / 32 + i % 32) % 2) ? 0xFFFFFFFF : 0x80FFFFFF;
    // Uploads whatever texels holds at the moment of the call, so the array is filled first each
    // time. The new texture stays bound afterwards.
    auto makeTexture = [&]
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture
        // would be incomplete without this line.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // This format and type pair reads each 32-bit texel as 0xAARRGGBB.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     texels.data());
        return texture;
    };
    g_texture = makeTexture();
    // The position in g_textures is the texture number a sprite carries, so the textures must be
    // added in this order.
    for (int t = 0; t < bench_support::kMaxTextures; ++t)
    {
        for (int i = 0; i < 32 * 32; ++i)
            texels[size_t(i)] = bench_support::ManyTextureTexel(t, i);
        g_textures.push_back(makeTexture());
    }
    glBindTexture(GL_TEXTURE_2D, g_texture);

    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    // A core profile draws only with a vertex array bound. It records the attribute set-up and the
    // index buffer binding below, so it has to be bound before them.
    glBindVertexArray(vao);
    g_vertices.resize(size_t(kMaxSprites) * 4);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Reserves 50,000 * 4 * 20 = 4,000,000 bytes without filling them. The size comes from
    // g_vertices, which must be resized first.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Vertex) * g_vertices.size()), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // Each attribute pointer remembers the buffer bound to GL_ARRAY_BUFFER at this call, so vbo
    // must be bound already.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_BGRA as the size swaps the bytes so that the shader receives red first, and normalizing
    // maps 255 to 1.0.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), // 0xAARRGGBB
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    std::vector<uint32_t> indices(size_t(kMaxSprites) * 6);
    for (uint32_t q = 0; q < uint32_t(kMaxSprites); ++q)
    {
        // Two triangles share the diagonal from corner 0 to corner 2: sprite 1 gets 4, 5, 6 and 6,
        // 7, 4.
        const uint32_t quad[6] = {q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 2, q * 4 + 3, q * 4};
        std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(q) * 6);
    }
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    // Colours are not premultiplied, so the source is weighted by its own alpha: 0x80 covers the
    // background about half.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "plain_gl: no window or GL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    g_emptyFrameUs = bench_support::MedianEmptyFrameUs(Frame);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
