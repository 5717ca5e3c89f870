/*
 * Parses resource scripts into named definitions and turns a definition into a live texture,
 * sprite, font or other object when it is first asked for. Load checks the values but keeps them
 * as text in a Resource; Create converts them again when it builds the object. Getters go through
 * Find or FindOrLoadFile and then Create, and a sprite or particle system pulls in what it depends
 * on the same way. Free undoes Create but keeps the definition, so the next getter call rebuilds
 * the object. The font factory and log listener are shared by every manager, so a font factory has
 * to be installed before fonts can be made.
 */
#include "platform/helpers/hgeResourceManager.h"

#include "platform/helpers/hgeAnimation.h"
#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/helpers/hgeStringTable.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <strings.h>

namespace
{

// The top script has depth 0 and an Include is followed while its own depth is at most 16, so this
// bounds the recursion even where the check for repeated paths finds nothing.
constexpr int kMaxIncludeDepth = 16;

hgeFontCreator g_fontCreate = nullptr;
hgeFontDestroyer g_fontDestroy = nullptr;
hgeResourceLogListener g_logListener = nullptr;

// The form a value's text must have. It serves to check a script line in Valid; the stored value
// stays text.
enum class Value
{
    String,
    Int,
    Float,
    Bool,
    Color,
    Rect,    // x, y, w, h
    Pair,    // x, y
    IntPair, // w, h / columns, rows
    Blend,
    Mode,
    Flip,
};

// A value that a kind accepts. The name must be written in lower case here, because Load lowers
// the script's key and then compares exactly.
struct Param
{
    const char* name;
    Value kind;
};

struct Kind
{
    const char* keyword;
    int type;
    std::vector<Param> params;
};

// The table is built on the first call and never changed afterwards, so the Kind pointers that
// FindKind and KindOf hand out stay valid.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = []
    {
        const std::vector<Param> spriteParams = {{"texture", Value::String}, {"rect", Value::Rect},
                                                 {"hotspot", Value::Pair},   {"blendmode", Value::Blend},
                                                 {"color", Value::Color},    {"z", Value::Float},
                                                 {"flip", Value::Flip},      {"resgroup", Value::Int}};
        // An animation takes everything a sprite takes, which matches Create, where both kinds
        // share one branch.
        std::vector<Param> animationParams = spriteParams;
        animationParams.insert(animationParams.end(),
                               {{"frames", Value::Int}, {"fps", Value::Float}, {"mode", Value::Mode}});
        const Param file{"filename", Value::String}, group{"resgroup", Value::Int};
        return std::vector<Kind>{
            {"Resource", RES_RESOURCE, {file, group}},
            {"Texture", RES_TEXTURE, {file, {"mipmap", Value::Bool}, group}},
            {"Sound", RES_EFFECT, {file, group}},
            {"Music", RES_MUSIC, {file, {"amplify", Value::Int}, group}},
            {"Stream", RES_STREAM, {file, group}},
            {"Target", RES_TARGET, {{"size", Value::IntPair}, {"zbuffer", Value::Bool}, group}},
            {"Sprite", RES_SPRITE, spriteParams},
            {"Animation", RES_ANIMATION, animationParams},
            {"Font",
             RES_FONT,
             {file,
              {"mipmap", Value::Bool},
              {"color", Value::Color},
              {"z", Value::Float},
              {"blendmode", Value::Blend},
              {"scale", Value::Float},
              {"proportion", Value::Float},
              {"tracking", Value::Float},
              {"spacing", Value::Float},
              {"rotation", Value::Float},
              group}},
            {"Particle", RES_PARTICLE, {file, {"sprite", Value::String}, {"fps", Value::Float}, group}},
            {"Distortion",
             RES_DISTORT,
             {{"texture", Value::String},
              {"rect", Value::Rect},
              {"mesh", Value::IntPair},
              {"hotspot", Value::Pair},
              {"color", Value::Color},
              {"z", Value::Float},
              {"blendmode", Value::Blend},
              group}},
            {"StringTable", RES_STRTABLE, {file, group}},
        };
    }();
    return kinds;
}

const Kind* FindKind(const std::string& word)
{
    for (const Kind& k : Kinds())
        if (strcasecmp(k.keyword, word.c_str()) == 0)
            return &k;
    return nullptr;
}

// Goes from the stored type back to the table entry; Create uses it to name the kind in its log
// lines.
const Kind* KindOf(int type)
{
    for (const Kind& k : Kinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

// Carriage returns count as space, so scripts with Windows line ends read the same as others. Text
// of nothing but space gives "".
std::string Trim(const std::string& s)
{
    const char* space = " \t\r\n";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Space outside the quotes goes and space inside them stays: ` " a " ` becomes ` a `. A lone quote
// mark is left as it is, since both ends must have one.
std::string Unquote(const std::string& s)
{
    const std::string t = Trim(s);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return t.substr(1, t.size() - 2);
    return t;
}

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, so a char above 127 has to
    // pass through unsigned char first.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Commas inside quotes don't split. Empty places are kept, so "1,,3" gives three items and ""
// gives one empty item; the converters depend on this to reject lists with holes.
std::vector<std::string> SplitList(const std::string& s)
{
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    for (char c : s)
    {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            items.push_back(Unquote(item));
            item.clear();
        }
        else
            item += c;
    }
    items.push_back(Unquote(item));
    return items;
}

// The whole text must be a number: "1.5" passes and "1.5x" doesn't. In the second case out has
// already been set to 1.5, so a caller must look at the result before using out.
bool ToFloat(const std::string& text, float& out)
{
    std::string t = Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

bool ToInt(const std::string& text, int& out)
{
    std::string t = Trim(text);
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // A number too large for int sets ec, so it is refused and not cut down.
    return ec == std::errc() && end == t.data() + t.size();
}

bool ToBool(const std::string& text, bool& out)
{
    const std::string t = Lower(Trim(text));
    if (t == "true" || t == "1" || t == "yes" || t == "on")
        out = true;
    else if (t == "false" || t == "0" || t == "no" || t == "off")
        out = false;
    else
        return false;
    return true;
}

// Reads up to eight hex digits, with or without 0x. Fewer digits fill the low end: "FF8000" gives
// 0x00FF8000, with a top byte of zero. out is written on success alone.
bool ToColor(const std::string& text, DWORD& out)
{
    std::string t = Trim(text);
    // The prefix is removed by hand because std::from_chars in base 16 does not take one.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t.erase(0, 2);
    if (t.empty() || t.size() > 8)
        return false;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (ec != std::errc() || end != t.data() + t.size())
        return false;
    out = v;
    return true;
}

// The list must have exactly count items. When a later item is bad, the earlier ones have already
// been written to out.
bool ToFloats(const std::string& text, size_t count, float* out)
{
    const std::vector<std::string> items = SplitList(text);
    if (items.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!ToFloat(items[i], out[i]))
            return false;
    return true;
}

// Starts from BLEND_DEFAULT and lets each word set or clear one flag, so flags not named keep
// their default and the later of two opposing words wins. An unknown or empty word refuses the
// whole list and leaves out untouched.
bool ToBlend(const std::string& text, int& out)
{
    int blend = BLEND_DEFAULT;
    for (const std::string& word : SplitList(text))
    {
        const std::string w = Lower(word);
        if (w == "colormul")
            blend &= ~BLEND_COLORADD;
        else if (w == "coloradd")
            blend |= BLEND_COLORADD;
        else if (w == "alphablend")
            blend |= BLEND_ALPHABLEND;
        else if (w == "alphaadd")
            blend &= ~BLEND_ALPHABLEND;
        else if (w == "zwrite")
            blend |= BLEND_ZWRITE;
        else if (w == "nozwrite")
            blend &= ~BLEND_ZWRITE;
        else
            return false;
    }
    out = blend;
    return true;
}

// Works like ToBlend, starting from a forward loop: "reverse,noloop" sets HGEANIM_REV, clears
// HGEANIM_LOOP and leaves HGEANIM_PINGPONG off.
bool ToMode(const std::string& text, int& out)
{
    int mode = HGEANIM_FWD | HGEANIM_LOOP;
    for (const std::string& word : SplitList(text))
    {
        const std::string w = Lower(word);
        if (w == "forward")
            mode &= ~HGEANIM_REV;
        else if (w == "reverse")
            mode |= HGEANIM_REV;
        else if (w == "pingpong")
            mode |= HGEANIM_PINGPONG;
        else if (w == "nopingpong")
            mode &= ~HGEANIM_PINGPONG;
        else if (w == "loop")
            mode |= HGEANIM_LOOP;
        else if (w == "noloop")
            mode &= ~HGEANIM_LOOP;
        else
            return false;
    }
    out = mode;
    return true;
}

bool ToFlip(const std::string& text, bool out[3])
{
    const std::vector<std::string> items = SplitList(text);
    if (items.size() < 2 || items.size() > 3)
        return false;
    // The third flag may be left out and then counts as false: "true,false" gives true, false,
    // false.
    out[2] = false;
    for (size_t i = 0; i < items.size(); ++i)
        if (!ToBool(items[i], out[i]))
            return false;
    return true;
}

// Runs the converters that Create uses later and throws the results away. A bad value is thus
// reported with its script line, and what gets stored is known to convert.
bool Valid(Value kind, const std::string& text)
{
    float f[4];
    int i;
    bool b[3];
    DWORD c;
    switch (kind)
    {
    case Value::String:
        // An empty string is refused, even a quoted one, so `texture=""` cannot be used to clear a
        // value taken from a base.
        return !Unquote(text).empty();
    case Value::Int:
        return ToInt(text, i);
    case Value::Float:
        return ToFloat(text, f[0]);
    case Value::Bool:
        return ToBool(text, b[0]);
    case Value::Color:
        return ToColor(text, c);
    case Value::Rect:
        return ToFloats(text, 4, f);
    case Value::Pair:
        return ToFloats(text, 2, f);
    case Value::IntPair:
    {
        const std::vector<std::string> items = SplitList(text);
        return items.size() == 2 && ToInt(items[0], i) && ToInt(items[1], i);
    }
    case Value::Blend:
        return ToBlend(text, i);
    case Value::Mode:
        return ToMode(text, i);
    case Value::Flip:
        return ToFlip(text, b);
    }
    return false;
}

// Splits a line (comment already removed) at braces outside quotes; each brace is an item of its own.
std::vector<std::string> SplitAtBraces(const std::string& line)
{
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    // `Sprite a { z=1 }` gives "Sprite a", "{", "z=1" and "}", so a block may be written on one
    // line or over several. Quotes are tracked within the line and don't carry over to the next.
    for (char c : line)
    {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '{' || c == '}'))
        {
            if (!Trim(item).empty())
                items.push_back(Trim(item));
            items.emplace_back(1, c);
            item.clear();
        }
        else
            item += c;
    }
    if (!Trim(item).empty())
        items.push_back(Trim(item));
    return items;
}

// A semicolon inside quotes is part of the value: `filename="a;b" ; note` keeps `filename="a;b" `.
std::string StripComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

} // namespace

// The first fields are the definition and last as long as the resource; those from created on
// describe the current object and are mostly reset by Free. Resources are held by unique_ptr, so
// their addresses don't change when the list grows, which source and the references used during
// Create rely on.
struct hgeResourceManager::Resource
{
    int type = 0;
    std::string name;
    int group = 0;
    std::map<std::string, std::string> params; // value names in lower case
    std::string where;                         // "file, line n" of its definition

    // Also set for kinds that produce no object here, such as sounds and targets, so they count as
    // done.
    bool created = false;
    bool failed = false; // not tried again until purged
    // Not reset by Free, so the notice about a missing font class or an unsupported kind is logged
    // once for this resource, however often it is purged.
    bool reported = false;
    // Free follows this link backwards to find what depends on a resource.
    Resource* source = nullptr; // the resource its object was made over

    HTEXTURE texture = 0;
    std::unique_ptr<hgeSprite> sprite; // also the animation
    hgeFont* font = nullptr;
    std::unique_ptr<hgeParticleSystem> particles;
    std::unique_ptr<hgeStringTable> strings;
    // The bytes of a RES_RESOURCE file; GetResource returns a pointer into them.
    std::string data;

    const std::string* Get(const char* key) const
    {
        const auto it = params.find(key);
        return it == params.end() ? nullptr : &it->second;
    }
    std::string Text(const char* key) const
    {
        const std::string* v = Get(key);
        return v ? Unquote(*v) : std::string();
    }
    float Number(const char* key, float fallback) const
    {
        float f = fallback;
        const std::string* v = Get(key);
        // The fallback is returned again on failure because ToFloat may already have changed f.
        return v && ToFloat(*v, f) ? f : fallback;
    }
};

hgeResourceManager::hgeResourceManager(const char* scriptname) : hge(hgeCreate(HGE_VERSION))
{
    ChangeScript(scriptname);
}

hgeResourceManager::~hgeResourceManager()
{
    // Texture handles and fonts have no destructor of their own in Resource, so they are given
    // back here, while hge is still held for Texture_Free.
    Purge(0);
    resources.clear();
    if (hge)
        hge->Release();
}

// Applies to every manager at once. Free calls whichever destroyer is installed at that moment, so
// the pair must fit the fonts already made. Fonts asked for before a factory was there can be
// created afterwards.
void hgeResourceManager::SetFontFactory(hgeFontCreator create, hgeFontDestroyer destroy)
{
    g_fontCreate = create;
    g_fontDestroy = destroy;
}

void hgeResourceManager::SetLogListener(hgeResourceLogListener listener)
{
    g_logListener = listener;
}

void hgeResourceManager::Log(const std::string& line) const
{
    // The line goes in as an argument, so a percent sign in a name or path is not taken as a
    // format.
    if (hge)
        hge->System_Log("%s", line.c_str());
    if (g_logListener)
        g_logListener(line);
}

// Objects are freed before the definitions that hold their handles are dropped. Pointers obtained
// from the getters earlier are invalid after this call.
void hgeResourceManager::ChangeScript(const char* scriptname)
{
    Purge(0);
    resources.clear();
    misses.clear();
    loaded = false;
    scriptName = scriptname ? scriptname : "";
    if (!scriptname || !*scriptname)
        return;
    // Set in advance, because Load clears it only when the top script cannot be read; a missing
    // include or a bad line leaves it true.
    loaded = true;
    std::vector<std::string> including;
    Load(scriptname, 0, including);
}

// Reads one script line by line through a small state machine and calls itself for an Include. The
// state is local, so a block cannot begin in one file and end in another. including holds the
// resolved paths of the files now being read, outermost first.
void hgeResourceManager::Load(const std::string& scriptname, int depth, std::vector<std::string>& including)
{
    const std::string path = platform::os::ResolvePath(scriptname);
    std::string text;
    if (!platform::os::ReadFile(path, text))
    {
        Log("Resource script " + scriptname + ": cannot read the file");
        if (depth == 0)
            loaded = false;
        return;
    }
    // Added only after a successful read and removed at the end, so the list covers files still
    // open. A file included twice in a row is therefore read twice, and its second set of
    // definitions is logged as duplicates.
    including.push_back(path);

    // A good header leads from Top through ExpectBrace to InBlock; a bad one leads to SkipBlock,
    // so that its values aren't taken for new headers. The closing brace returns to Top.
    enum class State
    {
        Top,
        ExpectBrace,
        InBlock,
        SkipBlock,
    };
    State state = State::Top;
    bool skipping = false; // the pending header was bad: its block is skipped
    int skipDepth = 0;
    std::unique_ptr<Resource> pending;
    const Kind* pendingKind = nullptr;
    int lineNumber = 0;

    const auto where = [&]
    { return "Resource script " + scriptname + ", line " + std::to_string(lineNumber); };
    // Ends the pending definition and adds it to the list. With nothing pending it does nothing,
    // which the end of the file relies on after a bad header.
    const auto finish = [&]
    {
        if (!pending)
            return;
        int group = 0;
        // The group is read from the merged values, so a resgroup taken from a base counts as
        // well, unless the block gives its own.
        if (const std::string* g = pending->Get("resgroup"))
            ToInt(*g, group);
        pending->group = group;
        // Type and name together identify a resource, so a sprite and a texture may share a name.
        if (Find(pending->type, pending->name))
            Log(pending->where + ": " + pendingKind->keyword + " '" + pending->name +
                "' is defined already; the first definition stays");
        else
            resources.push_back(std::move(pending));
        pending.reset();
    };

    size_t pos = 0;
    // Equality lets a last line without a newline, or an empty file, through the loop once more.
    // For "ab\ncd" pos goes 0, 3, 6 and stops, as 6 is past the size of 5.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;

        // The comment goes first, so braces in it are not seen as block marks.
        for (const std::string& item : SplitAtBraces(StripComment(line)))
        {
            // Set when an item ended one state but still has to be read in the next, as with a
            // header that follows another header directly.
            bool again = true;
            while (again)
            {
                again = false;
                switch (state)
                {
                case State::Top:
                {
                    if (item == "{" || item == "}")
                    {
                        Log(where() + ": '" + item + "' outside a resource");
                        // A stray opening brace starts a block to skip up to its match; a stray
                        // closing one is just dropped.
                        if (item == "{")
                        {
                            state = State::SkipBlock;
                            skipDepth = 1;
                        }
                        break;
                    }
                    // "Sprite logoGlow : logoSprite" splits into the word "Sprite" and the rest
                    // "logoGlow : logoSprite".
                    const size_t split = item.find_first_of(" \t");
                    const std::string word = item.substr(0, split);
                    const std::string rest = split == std::string::npos ? "" : Trim(item.substr(split));
                    if (strcasecmp(word.c_str(), "Include") == 0)
                    {
                        const std::string file = Unquote(rest);
                        // Resolved paths are compared, so two spellings that resolve to the same
                        // path are recognised as one file.
                        if (file.empty())
                            Log(where() + ": Include without a file name");
                        else if (depth + 1 > kMaxIncludeDepth ||
                                 std::find(including.begin(), including.end(),
                                           platform::os::ResolvePath(file)) != including.end())
                            Log(where() + ": Include of " + file + " would include itself; skipped");
                        else
                            Load(file, depth + 1, including);
                        break;
                    }
                    // The header is assumed bad until its kind and name have been accepted;
                    // leaving early then makes ExpectBrace skip the block that follows.
                    state = State::ExpectBrace;
                    skipping = true;
                    pendingKind = FindKind(word);
                    if (!pendingKind)
                    {
                        Log(where() + ": unknown resource kind '" + word + "'; its block is skipped");
                        break;
                    }
                    std::string name = rest, base;
                    const size_t colon = rest.find(':');
                    if (colon != std::string::npos)
                    {
                        name = rest.substr(0, colon);
                        base = Unquote(rest.substr(colon + 1));
                    }
                    name = Unquote(name);
                    if (name.empty())
                    {
                        Log(where() + ": " + pendingKind->keyword + " without a name; its block is skipped");
                        break;
                    }
                    skipping = false;
                    pending = std::make_unique<Resource>();
                    pending->type = pendingKind->type;
                    pending->name = name;
                    pending->where = where();
                    if (!base.empty())
                    {
                        // The base must be of the same kind and already in the list, possibly from
                        // an include. Its values are copied, and lines in the block then overwrite
                        // them one by one. When the base is unknown, the block is still read, just
                        // without inherited values.
                        if (const Resource* parent = Find(pendingKind->type, base))
                            pending->params = parent->params;
                        else
                            Log(where() + ": " + pendingKind->keyword + " '" + name + "' is based on '" +
                                base + "', which is not defined before it");
                    }
                    break;
                }
                case State::ExpectBrace:
                    if (item == "{")
                    {
                        // The brace just read counts as the first level for SkipBlock.
                        state = skipping ? State::SkipBlock : State::InBlock;
                        skipDepth = 1;
                        break;
                    }
                    // A header without a block still defines its resource, with whatever it took
                    // from its base. After a bad header nothing more is logged, since the header
                    // itself already was.
                    if (!skipping)
                    {
                        Log(where() + ": expected '{' after " + pendingKind->keyword + " '" + pending->name +
                            "'");
                        finish();
                    }
                    state = State::Top;
                    // The item in hand is read again as a header: in "Sprite a" followed by
                    // "Sprite b", the second line ends a and then starts b. A closing brace is
                    // swallowed, as Top would log it a second time.
                    again = item != "}";
                    break;
                case State::InBlock:
                {
                    if (item == "}")
                    {
                        finish();
                        state = State::Top;
                        break;
                    }
                    // The first equals sign splits, so the value may contain more of them. An
                    // opening brace inside a block is logged but not counted, so the next closing
                    // brace still ends the block.
                    const size_t eq = item.find('=');
                    if (item == "{" || eq == std::string::npos)
                    {
                        Log(where() + ": expected name=value, found '" + item + "'");
                        break;
                    }
                    const std::string key = Lower(Trim(item.substr(0, eq)));
                    const std::string value = Trim(item.substr(eq + 1));
                    const auto param = std::find_if(pendingKind->params.begin(), pendingKind->params.end(),
                                                    [&](const Param& p) { return key == p.name; });
                    // A refused value leaves the earlier one in place, be it from the base or from
                    // a line above; among good values for one key the last wins. The text keeps
                    // its quotes, which Resource::Text removes on reading.
                    if (param == pendingKind->params.end())
                        Log(where() + ": " + pendingKind->keyword + " has no value '" + key + "'");
                    else if (!Valid(param->kind, value))
                        Log(where() + ": bad " + key + " '" + value + "'");
                    else
                        pending->params[key] = value;
                    break;
                }
                case State::SkipBlock:
                    // Nested braces are counted, so the skip ends at the brace that matches the
                    // first one.
                    if (item == "{")
                        ++skipDepth;
                    else if (item == "}" && --skipDepth == 0)
                        state = State::Top;
                    break;
                }
            }
        }
    }
    // A block cut off by the end of the file is reported and still kept with the values read so
    // far.
    if (state == State::InBlock)
        Log("Resource script " + scriptname + ": the block of '" + pending->name + "' has no closing '}'");
    if (state == State::InBlock || state == State::ExpectBrace)
        finish();
    including.pop_back();
}

// Compares names exactly, with their case. The list keeps ownership; the pointer holds until
// ChangeScript or the destructor clears the list.
hgeResourceManager::Resource* hgeResourceManager::Find(int type, const std::string& name) const
{
    for (const auto& r : resources)
        if (r->type == type && r->name == name)
            return r.get();
    return nullptr;
}

// Creates nothing. It is also true for a file that FindOrLoadFile has added to the list.
bool hgeResourceManager::Has(int type, const char* name) const
{
    return name && Find(type, name);
}

bool hgeResourceManager::FirstMiss(int type, const char* name)
{
    if (!name || !*name || Find(type, name))
        return false;
    // A texture name that is a file: the file's failure to load was logged.
    if (type == RES_TEXTURE && platform::os::FileExists(name))
        return false;
    std::set<std::string, std::less<>>& told = misses[type];
    if (told.find(std::string_view(name)) != told.end())
        return false;
    // The name is recorded before true is returned, so the same kind and name give false from then
    // on until ChangeScript clears the record.
    told.emplace(name);
    return true;
}

// Gives the name as the script spells it, without resolving it or creating the resource.
std::string hgeResourceManager::GetFileName(int type, const char* name) const
{
    const Resource* r = name ? Find(type, name) : nullptr;
    return r ? r->Text("filename") : std::string();
}

// A groupid of 0 means every resource, so those left in the default group 0 cannot be picked out
// by themselves.
bool hgeResourceManager::Precache(int groupid)
{
    // Every resource of the group is tried, so each failure is reported; one is enough for false.
    bool all = true;
    // By index: creating a sprite may add the texture file it names.
    for (size_t i = 0; i < resources.size(); ++i)
    {
        // The reference outlives growth of the list, because the vector holds pointers. A texture
        // added on the way is visited later too, where Create finds it already made.
        Resource& r = *resources[i];
        if (groupid != 0 && r.group != groupid)
            continue;
        // Handled before Create, which would return false: a program without a font class should
        // not have its whole group count as failed.
        if (r.type == RES_FONT && !g_fontCreate)
        {
            if (!r.reported)
                Log("Font '" + r.name + "': no font class is installed; not created");
            r.reported = true;
            continue;
        }
        if (!Create(r))
            all = false;
    }
    return all;
}

// Definitions stay. Objects of other groups may go too, when they were made over something in this
// group. Failed resources get another chance, since Free clears that mark.
void hgeResourceManager::Purge(int groupid)
{
    for (const auto& r : resources)
        if (groupid == 0 || r->group == groupid)
            Free(*r);
}

// Frees dependants before the resource itself: for a texture used by a sprite that a particle
// system uses, the particle system goes first, then the sprite, then the texture.
void hgeResourceManager::Free(Resource& r)
{
    if (!r.created && !r.failed)
        return;
    // Cleared before the recursion, so a resource reached again returns at the check above.
    r.created = false;
    r.failed = false;
    // What was made over this resource goes first: it would point at freed things.
    for (const auto& other : resources)
        if (other->source == &r)
            Free(*other);
    if (r.texture && hge)
        hge->Texture_Free(r.texture);
    r.texture = 0;
    r.particles.reset();
    r.sprite.reset();
    r.strings.reset();
    if (r.font && g_fontDestroy)
        g_fontDestroy(r.font);
    r.font = nullptr;
    r.data.clear();
    // clear alone may keep the buffer, so the string is also asked to give up its memory.
    r.data.shrink_to_fit();
    r.source = nullptr;
}

// Builds the object on first use and remembers the outcome either way. A failure is logged once
// and then answered with false until Free resets it, so asking in every frame doesn't read the
// disk or fill the log.
bool hgeResourceManager::Create(Resource& r)
{
    if (r.created)
        return true;
    if (r.failed)
        return false;
    const Kind* kind = KindOf(r.type);
    const std::string label = std::string(kind ? kind->keyword : "Resource") + " '" + r.name + "'";
    // Returns false so that a branch can log, mark the failure and leave in one statement.
    const auto fail = [&](const std::string& why)
    {
        Log(label + ": " + why);
        r.failed = true;
        return false;
    };
    const std::string filename = r.Text("filename");

    switch (r.type)
    {
    case RES_TEXTURE:
    {
        if (filename.empty())
            return fail("no filename");
        bool mipmap = false;
        if (const std::string* m = r.Get("mipmap"))
            ToBool(*m, mipmap);
        r.texture = hge ? hge->Texture_Load(platform::os::ResolvePath(filename).c_str(), 0, mipmap) : 0;
        if (!r.texture)
            return fail("cannot load " + filename);
        break;
    }
    case RES_SPRITE:
    case RES_ANIMATION:
    {
        // A sprite without a texture name is allowed and is made with texture 0; one that names a
        // texture fails if that texture cannot be had.
        HTEXTURE tex = 0;
        const std::string texName = r.Text("texture");
        if (!texName.empty())
        {
            // The name may be a script texture or a plain file. A file loaded this way joins the
            // sprite's group, so purging that group frees both.
            tex = GetTexture(texName.c_str(), r.group);
            if (!tex)
            {
                // The texture's file, as the script spells it, when the texture is a resource of it.
                const Resource* texture = Find(RES_TEXTURE, texName);
                const std::string file = texture ? texture->Text("filename") : std::string();
                return fail("texture '" + texName + "'" + (file.empty() ? "" : " (" + file + ")") +
                            " is not available");
            }
            // Looked up after GetTexture, which may just have added the resource. The link makes
            // Free drop this sprite before its texture.
            r.source = Find(RES_TEXTURE, texName);
        }
        // Without a rect the whole image is used; HGE's true argument asks for the original image
        // size and not that of the texture surface. For an animation the rect is that of one
        // frame, so a strip of several frames needs it given.
        float rect[4] = {0, 0, 0, 0};
        if (const std::string* v = r.Get("rect"))
            ToFloats(*v, 4, rect);
        else if (tex && hge)
        {
            rect[2] = float(hge->Texture_GetWidth(tex, true));
            rect[3] = float(hge->Texture_GetHeight(tex, true));
        }
        if (r.type == RES_ANIMATION)
        {
            int frames = 1, mode = HGEANIM_FWD | HGEANIM_LOOP;
            if (const std::string* v = r.Get("frames"))
                ToInt(*v, frames);
            if (const std::string* v = r.Get("mode"))
                ToMode(*v, mode);
            auto anim = std::make_unique<hgeAnimation>(tex, frames, r.Number("fps", 0), rect[0], rect[1],
                                                       rect[2], rect[3]);
            anim->SetMode(mode);
            r.sprite = std::move(anim);
        }
        else
            r.sprite = std::make_unique<hgeSprite>(tex, rect[0], rect[1], rect[2], rect[3]);
        // From here on sprites and animations are treated alike. A setting the script leaves out
        // is not touched, so the object's own default stands, and the uninitialised locals are
        // read only after a successful conversion.
        hgeSprite& s = *r.sprite;
        float hot[2];
        if (const std::string* v = r.Get("hotspot"); v && ToFloats(*v, 2, hot))
            s.SetHotSpot(hot[0], hot[1]);
        int blend;
        if (const std::string* v = r.Get("blendmode"); v && ToBlend(*v, blend))
            s.SetBlendMode(blend);
        DWORD color;
        if (const std::string* v = r.Get("color"); v && ToColor(*v, color))
            s.SetColor(color);
        if (r.Get("z"))
            s.SetZ(r.Number("z", 0.5f));
        bool flip[3];
        if (const std::string* v = r.Get("flip"); v && ToFlip(*v, flip))
            s.SetFlip(flip[0], flip[1], flip[2]);
        break;
    }
    case RES_FONT:
    {
        // Unlike the failures below, this does not set failed.
        if (!g_fontCreate)
        {
            if (!r.reported)
                Log(label + ": no font class is installed; not created");
            r.reported = true;
            return false; // asked again later, once a font class may be there
        }
        if (filename.empty())
            return fail("no filename");
        // Starts with the defaults of hgeFontResourceInfo; values missing from the script leave
        // them as they are.
        hgeFontResourceInfo info;
        info.name = r.name;
        info.filename = filename;
        if (const std::string* v = r.Get("mipmap"))
            ToBool(*v, info.mipmap);
        if (const std::string* v = r.Get("color"))
            ToColor(*v, info.color);
        if (const std::string* v = r.Get("blendmode"))
            ToBlend(*v, info.blend);
        info.z = r.Number("z", info.z);
        info.scale = r.Number("scale", info.scale);
        info.proportion = r.Number("proportion", info.proportion);
        info.tracking = r.Number("tracking", info.tracking);
        info.spacing = r.Number("spacing", info.spacing);
        info.rotation = r.Number("rotation", info.rotation);
        r.font = g_fontCreate(info);
        if (!r.font)
            return fail("cannot load " + filename);
        break;
    }
    case RES_PARTICLE:
    {
        if (filename.empty())
            return fail("no filename");
        const std::string spriteName = r.Text("sprite");
        // Unlike a texture, the sprite must be defined in the script, as GetSprite has no fallback
        // to a file. The call creates it, and its texture too, if needed.
        hgeSprite* sprite = spriteName.empty() ? nullptr : GetSprite(spriteName.c_str());
        if (!sprite)
            return fail("sprite '" + spriteName + "' is not available");
        // The particle system is built with a pointer to this sprite, so Free must remove it
        // before the sprite goes.
        r.source = Find(RES_SPRITE, spriteName);
        r.particles = std::make_unique<hgeParticleSystem>(filename.c_str(), sprite, r.Number("fps", 0));
        if (!r.particles->IsLoaded())
        {
            r.particles.reset();
            return fail("cannot load " + filename);
        }
        break;
    }
    case RES_STRTABLE:
        if (filename.empty())
            return fail("no filename");
        r.strings = std::make_unique<hgeStringTable>(filename.c_str());
        if (!r.strings->IsLoaded())
        {
            r.strings.reset();
            return fail("cannot load " + filename);
        }
        break;
    case RES_RESOURCE:
        if (filename.empty() || !platform::os::ReadFile(filename, r.data))
            return fail("cannot read " + filename);
        break;
    case RES_TARGET:
    case RES_DISTORT:
        // No render targets or distortion meshes here; the definition is kept.
        if (!r.reported)
            Log(label + ": this kind of resource is not made on this platform");
        // Goes on to be marked as created, so a group containing such a resource doesn't make
        // Precache return false.
        r.reported = true;
        break;
    default:
        // Sounds, music and streams belong to the audio layer, which reads the file itself.
        break;
    }
    r.created = true;
    return true;
}

// A name already in the list keeps its own group and resgroup is ignored; it applies just to a
// file added here.
hgeResourceManager::Resource* hgeResourceManager::FindOrLoadFile(int type, const char* name, int resgroup)
{
    if (!name || !*name)
        return nullptr;
    if (Resource* r = Find(type, name))
        return r;
    // Not in the script: the name is a file. It becomes a resource when it loads.
    auto r = std::make_unique<Resource>();
    r->type = type;
    r->name = name;
    r->group = resgroup;
    r->params["filename"] = name;
    r->where = std::string("file ") + name;
    // Checked before Create, so a name that is neither defined nor a file gives nullptr without a
    // log line. Callers can use FirstMiss to report it once.
    if (!platform::os::FileExists(name))
        return nullptr;
    // Joins the list only once it has loaded. A file that fails leaves no definition behind and is
    // tried, and logged, again on the next request.
    if (!Create(*r))
        return nullptr;
    resources.push_back(std::move(r));
    return resources.back().get();
}

HTEXTURE hgeResourceManager::GetTexture(const char* name, int resgroup)
{
    Resource* r = FindOrLoadFile(RES_TEXTURE, name, resgroup);
    // For a file just added, this second Create returns at once; for a script resource it does the
    // actual loading.
    return r && Create(*r) ? r->texture : 0;
}

// The memory belongs to the manager and is valid until the resource is freed, so the caller must
// not release it. On failure size becomes 0; an empty file also gives size 0, but with a pointer
// that is not null.
void* hgeResourceManager::GetResource(const char* name, int resgroup, DWORD* size)
{
    Resource* r = FindOrLoadFile(RES_RESOURCE, name, resgroup);
    const bool ok = r && Create(*r);
    if (size)
        *size = ok ? DWORD(r->data.size()) : 0;
    return ok ? r->data.data() : nullptr;
}

hgeStringTable* hgeResourceManager::GetStringTable(const char* name, int resgroup)
{
    Resource* r = FindOrLoadFile(RES_STRTABLE, name, resgroup);
    return r && Create(*r) ? r->strings.get() : nullptr;
}

// Repeated calls return the same object, so a change made through one pointer is seen by every
// user of that name. Animations are not found here, since they are a separate kind.
hgeSprite* hgeResourceManager::GetSprite(const char* name)
{
    Resource* r = name ? Find(RES_SPRITE, name) : nullptr;
    return r && Create(*r) ? r->sprite.get() : nullptr;
}

hgeAnimation* hgeResourceManager::GetAnimation(const char* name)
{
    Resource* r = name ? Find(RES_ANIMATION, name) : nullptr;
    // The cast holds because Create puts an hgeAnimation into sprite for each RES_ANIMATION
    // resource.
    return r && Create(*r) ? static_cast<hgeAnimation*>(r->sprite.get()) : nullptr;
}

// Gives nullptr while no font factory is installed, and can succeed for the same name once there
// is one.
hgeFont* hgeResourceManager::GetFont(const char* name)
{
    Resource* r = name ? Find(RES_FONT, name) : nullptr;
    return r && Create(*r) ? r->font : nullptr;
}

// Every caller shares the one system held by the resource; the pointer ends when that resource or
// the sprite under it is freed.
hgeParticleSystem* hgeResourceManager::GetParticleSystem(const char* name)
{
    Resource* r = name ? Find(RES_PARTICLE, name) : nullptr;
    return r && Create(*r) ? r->particles.get() : nullptr;
}
