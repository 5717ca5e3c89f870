/*
 * Loads a picture file as a texture, tries other endings when the named file is absent, and gives
 * rgb.jpg pictures their transparency from a second picture. TextureLoad settles the path, with
 * FindTextureFile as the fallback, and LoadPicture decodes it. For the rgb.jpg ending,
 * MergeAlphaPicture then writes the second picture's red channel into the alpha of the first. A
 * picture that is not found or not decoded gets an Error row in the HTML log, where file names are
 * escaped first.
 */
#include "Corvane/Graphics/TextureLoad.h"

#include "Corvane/Core/HtmlEscape.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Graphics/ScopedHge.h"
#include "platform/os/Path.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace Corvane
{
namespace
{

const char* const kFallbackEndings[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};

bool Exists(const std::string& path)
{
    return IsFileExists(path);
}

void LogError(const std::string& text)
{
    CHtmlLog::GetInstance().Error(text);
}

void LogInfo(const std::string& text)
{
    CHtmlLog::GetInstance().Info(text);
}

void ReportMissing(HGE* hge, const std::string& fileName, const std::string& ending, const std::string& stem,
                   const std::string& folder)
{
    hge->System_Log("TextureLoad: Specified wrong texture file name \"%s\"", fileName.c_str());
    LogError("TextureLoad: Specified wrong texture file name \"" + EscapeHtml(fileName) + "\" \n" +
             "fileExists: false\n" + "fileExt:\t \"" + EscapeHtml(ending) + "\"\n" + "fileName:\t \"" +
             EscapeHtml(stem) + "\"\n" + "filePath:\t \"" + EscapeHtml(folder) + "\"\n");

    const std::string resolved = platform::os::ResolvePath(folder.empty() ? "." : folder);
    // Opened only to learn whether the folder can be read and, if not, the error code; the entries
    // come from ListDirectory.
    DIR* dir = ::opendir(resolved.c_str());
    if (!dir)
    {
        LogError("FindFirstFile failed. ErrorCode : " + std::to_string(errno) + "\n");
        return;
    }
    ::closedir(dir);
    LogInfo("Folder contents :\n");
    LogInfo(".");
    LogInfo("..");
    for (const std::string& entry : platform::os::ListDirectory(resolved))
        LogInfo(EscapeHtml(entry));
}

// A picture that is there but cannot be made a texture (damaged, or larger
// than the renderer holds): an Error row naming the file as the caller spelt
// it, with the platform's reason; the platform log has its line already.
HTEXTURE LoadPicture(HGE* hge, const std::string& path, const std::string& spelt)
{
    // Size 0 tells the platform that the first argument is a file name and not a block of memory.
    const HTEXTURE texture = hge->Texture_Load(platform::os::ResolvePath(path).c_str(), 0, false);
    if (!texture)
    {
        // The reason may be null or empty; the row then ends without one.
        const char* why = hge->System_GetErrorMessage();
        LogError("TextureLoad: the picture \"" + EscapeHtml(spelt) + "\" cannot be loaded" +
                 (why && *why ? ": " + EscapeHtml(why) : std::string()));
    }
    return texture;
}

} // namespace

bool FindTextureFile(const std::string& folder, const std::string& stem, std::string& path,
                     std::string& ending)
{
    bool found = false;
    for (const char* candidateEnding : kFallbackEndings)
    {
        const std::string candidate = folder + "/" + stem + "." + candidateEnding;
        if (Exists(candidate))
        {
            // There is no break, so a later match overwrites this one. Without a match, `path` and
            // `ending` keep the caller's values.
            path = candidate;
            ending = candidateEnding;
            found = true;
        }
    }
    return found;
}

void MergeAlphaPicture(HGE* hge, HTEXTURE colour, HTEXTURE alpha)
{
    if (!hge || !colour || !alpha)
        return;
    // The allocated sizes are used, not the original picture sizes, because they are also the row
    // lengths of the locked texels that the pointer arithmetic below steps by.
    const int w = hge->Texture_GetWidth(colour, false);
    const int h = hge->Texture_GetHeight(colour, false);
    const int aw = hge->Texture_GetWidth(alpha, false);
    const int ah = hge->Texture_GetHeight(alpha, false);
    if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0)
        return;

    DWORD* dst = hge->Texture_Lock(colour, false, 0, 0, 0, 0);
    if (!dst)
        return;
    const DWORD* src = hge->Texture_Lock(alpha, true, 0, 0, 0, 0);
    if (!src)
    {
        // The colour texture is already locked at this point and would stay so without this.
        hge->Texture_Unlock(colour);
        return;
    }

    // Sums rather than products: the accumulated error decides the edge texels.
    const float du = 1.0f / float(w);
    const float dv = 1.0f / float(h);
    float v = 0.0f;
    for (int r = 0; r < h; ++r)
    {
        // Picks the nearest source row at or above the position: 4 rows from a picture of 2 take
        // rows 0, 0, 1, 1. The clamp keeps a sum that rounding has pushed up to 1 inside the
        // picture; columns work the same way.
        int sourceRow = int(float(ah) * v);
        if (sourceRow >= ah)
            sourceRow = ah - 1;
        const DWORD* srcRow = src + size_t(sourceRow) * size_t(aw);
        DWORD* dstRow = dst + size_t(r) * size_t(w);
        float u = 0.0f;
        for (int c = 0; c < w; ++c)
        {
            int sourceColumn = int(float(aw) * u);
            if (sourceColumn >= aw)
                sourceColumn = aw - 1;
            const DWORD red = (srcRow[sourceColumn] >> 16) & 0xFF;
            // Colour bits stay and only alpha is replaced: red 0x80 over 0xFF112233 gives
            // 0x80112233.
            dstRow[c] = (dstRow[c] & 0x00FFFFFF) | (red << 24);
            u += du;
        }
        v += dv;
    }

    hge->Texture_Unlock(colour);
    hge->Texture_Unlock(alpha);
}

HTEXTURE TextureLoad(HGE* hge, const std::string& fileName, const std::string& alphaFileName)
{
    if (!hge)
        return 0;
    const bool exists = Exists(fileName);
    const std::string ending = ExtractFileExtention(fileName);
    const std::string stem = ExtractFileName(fileName);
    const std::string folder = ExtractFilePath(fileName);

    std::string path = fileName;
    std::string usedEnding = ending;
    if (!exists)
    {
        // The search needs both a stem and a folder, so a bare file name that does not exist is
        // reported at once.
        if (stem.empty() || folder.empty() || !FindTextureFile(folder, stem, path, usedEnding))
        {
            ReportMissing(hge, fileName, ending, stem, folder);
            return 0;
        }
    }

    const HTEXTURE texture = LoadPicture(hge, path, fileName);
    // Tests the ending actually loaded, not the one asked for: if a.png is absent and a.rgb.jpg is
    // found in its place, a.alpha.jpg from the same folder is merged.
    if (texture && usedEnding == "rgb.jpg")
    {
        const std::string alphaPath =
            alphaFileName.empty() ? folder + "/" + stem + ".alpha.jpg" : alphaFileName;
        // An absent alpha picture is no error and is not logged; the colour texture is returned as
        // loaded. One that exists but cannot be decoded is logged by LoadPicture, and the merge
        // then returns at once on the 0 handle.
        if (Exists(alphaPath))
        {
            const HTEXTURE alphaTexture = LoadPicture(hge, alphaPath, alphaPath);
            MergeAlphaPicture(hge, texture, alphaTexture);
            // The alpha texture is needed only for the merge, so it is freed here.
            if (alphaTexture)
                hge->Texture_Free(alphaTexture);
        }
    }
    return texture;
}

HTEXTURE TextureLoad(const std::string& fileName, const std::string& alphaFileName)
{
    CScopedHge hge;
    // A null interface is passed on and gives 0.
    return TextureLoad(hge.get(), fileName, alphaFileName);
}

} // namespace Corvane
