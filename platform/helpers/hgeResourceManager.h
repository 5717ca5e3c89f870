// Named resources described by a resource script, created on first use (or
// ahead of time for a whole group with Precache) and owned by the manager.
//
// A script is a text file of resource blocks; ";" starts a comment:
//
//   Include data\Resource\more.res
//
//   Texture logo
//   {
//    filename=data\Textures\logo.png
//    resgroup=1
//   }
//   Sprite logoSprite
//   {
//    texture=logo
//    rect=0,0,256,128
//    hotspot=128,64
//    blendmode=COLORMUL,ALPHABLEND,NOZWRITE
//    color=FFFFFFFF
//    z=0.5
//    flip=false,false
//   }
//   Sprite logoGlow : logoSprite      ; starts with every value of logoSprite
//   {
//    blendmode=COLORADD,ALPHAADD
//   }
//
// Kinds and their values: Resource, StringTable, Sound, Stream (filename);
// Texture (filename, mipmap); Music (filename, amplify); Target (size, zbuffer);
// Sprite (texture, rect, hotspot, blendmode, color, z, flip); Animation (the
// sprite's values and frames, fps, mode=FORWARD|REVERSE,PINGPONG|NOPINGPONG,
// LOOP|NOLOOP); Font (filename, mipmap, color, z, blendmode, scale, proportion,
// tracking, spacing, rotation); Particle (filename, sprite, fps); Distortion
// (texture, rect, mesh, hotspot, color, z, blendmode). Every kind takes
// resgroup (default 0). Kind and value names are read without regard to case;
// resource names are case-sensitive, and each kind has names of its own.
//
// File names go through the path helper. Bad lines are logged and skipped.
#pragma once

#include "platform/hge/hge.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class hgeSprite;
class hgeAnimation;
class hgeParticleSystem;
class hgeStringTable;
class hgeFont; // the program's own font class

#define RES_SCRIPT 0
#define RES_RESOURCE 1
#define RES_TEXTURE 2
#define RES_EFFECT 3
#define RES_MUSIC 4
#define RES_STREAM 5
#define RES_TARGET 6
#define RES_SPRITE 7
#define RES_ANIMATION 8
#define RES_FONT 9
#define RES_PARTICLE 10
#define RES_DISTORT 11
#define RES_STRTABLE 12

// What a Font resource asks for; the font class reads the file itself.
struct hgeFontResourceInfo
{
    std::string name;
    std::string filename;
    bool mipmap = false;
    DWORD color = 0xFFFFFFFF;
    float z = 0.5f;
    int blend = BLEND_DEFAULT;
    float scale = 1.0f;
    float proportion = 1.0f;
    float tracking = 0.0f;
    float spacing = 1.0f;
    float rotation = 0.0f;
};

// Fonts are made by the layer that owns the font class. Until one is
// installed, Font resources are parsed but GetFont gives nullptr.
using hgeFontCreator = hgeFont* (*)(const hgeFontResourceInfo& info);
using hgeFontDestroyer = void (*)(hgeFont* font);

// Hears every line the resource managers write to the platform log (the
// framework copies them into its own log).
using hgeResourceLogListener = void (*)(const std::string& line);

class hgeResourceManager
{
public:
    explicit hgeResourceManager(const char* scriptname = nullptr);
    ~hgeResourceManager();
    hgeResourceManager(const hgeResourceManager&) = delete;
    hgeResourceManager& operator=(const hgeResourceManager&) = delete;

    static void SetFontFactory(hgeFontCreator create, hgeFontDestroyer destroy);
    static void SetLogListener(hgeResourceLogListener listener);

    // Frees everything and reads another script (none: an empty manager).
    void ChangeScript(const char* scriptname = nullptr);
    // Whether the last script named was read.
    bool IsLoaded() const { return loaded; }

    // Creates every resource of the group (0: all) in script order; one that
    // fails is logged and the rest are still made. False when any failed.
    [[nodiscard]] bool Precache(int groupid = 0);
    // Frees what the group's resources (0: all) have created; they are made
    // again on their next use.
    void Purge(int groupid = 0);

    // Getters create on first use and return nullptr (0) when the resource
    // cannot be made. For GetTexture, GetResource and GetStringTable a name
    // that the script does not define is taken as a file name: when that file
    // loads it becomes a resource of group `resgroup`.
    HTEXTURE GetTexture(const char* name, int resgroup = 0);
    void* GetResource(const char* name, int resgroup = 0, DWORD* size = nullptr);
    hgeStringTable* GetStringTable(const char* name, int resgroup = 0);
    hgeSprite* GetSprite(const char* name);
    hgeAnimation* GetAnimation(const char* name);
    hgeFont* GetFont(const char* name);
    hgeParticleSystem* GetParticleSystem(const char* name);

    // Whether the script defines a resource of that kind and name.
    bool Has(int type, const char* name) const;
    // The script last named, as it was spelt ("" for none).
    const std::string& GetScriptName() const { return scriptName; }
    // For telling of a lookup by name that found nothing once: true the first
    // time it is asked for a kind and a name that the script does not define
    // (nor, for textures, a file has); false for an empty name, after that,
    // and for a name the script defines, whose failure was logged when it
    // failed. Reading another script starts afresh.
    bool FirstMiss(int type, const char* name);
    // The file a resource names (Sound, Music, Stream and the others), or "".
    std::string GetFileName(int type, const char* name) const;

    struct Resource; // one parsed block and what it created

private:
    void Load(const std::string& scriptname, int depth, std::vector<std::string>& including);
    Resource* Find(int type, const std::string& name) const;
    Resource* FindOrLoadFile(int type, const char* name, int resgroup);
    bool Create(Resource& r);
    void Free(Resource& r);
    void Log(const std::string& line) const;

    HGE* hge = nullptr;
    bool loaded = false;
    std::string scriptName;
    std::vector<std::unique_ptr<Resource>> resources; // script order
    // Told by FirstMiss, by kind; found without a copy of the name.
    std::map<int, std::set<std::string, std::less<>>> misses;
};
