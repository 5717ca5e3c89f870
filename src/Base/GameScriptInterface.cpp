/*
 * Gives Lua scripts their view of the game: list and vector types, sound and music, files,
 * logging, input, timers and focus. Most of it is small free functions that adapt script arguments
 * to an engine call, and RegisterGameScriptInterface at the end binds them to Lua names. Audio,
 * CurrentMusicTrack and Entities look the engine up on each call and may return null, so their
 * callers test the pointer and fall back to doing nothing or to an empty or zero value. Mouse,
 * keyboard and random number functions instead borrow the HGE interface for one call and release
 * it.
 */
#include "src/Base/GameScriptInterface.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/MusicTrack.h"
#include "Corvane/Audio/SoundTrack.h"
#include "Corvane/Core/Constants.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Core/ToolInfo.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/AnimationEffector.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/ResourceScriptTexture.h"
#include "Corvane/Graphics/SplineKeys.h"
#include "Corvane/Graphics/SpriteEntity.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Engine.h"
#include "Corvane/Saving/Player.h"
#include "Corvane/Screens/ScreenEx.h"
#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeRect.h"
#include "platform/helpers/hgeVector.h"
#include "platform/hge/hge.h"
#include "platform/os/Path.h"
#include "src/Base/GameManager/GameManager.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using PlayerList = std::vector<Corvane::SPlayer*>;
using ToolList = std::vector<Corvane::SToolInfo>;
using StringList = std::vector<std::string>;

// Indexes outside the list give nil (a null profile) instead of reading past it.
Corvane::SPlayer* PlayerAt(const PlayerList& list, int index)
{
    // Indexes count from zero, so in a list of three only 0 to 2 give a profile. A bad index is
    // not logged here, unlike in the tool and string lists.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

int PlayerCount(const PlayerList& list)
{
    return static_cast<int>(list.size());
}

// Indexes outside a list never touch memory outside it: `get` gives an empty
// value and `erase` does nothing; both log the bad index.
bool ValidIndex(size_t size, int index, const char* list)
{
    // The sign is tested before the cast to an unsigned size. With size 3, the indexes -1 and 3
    // both fail. The list name serves only the log line.
    if (index >= 0 && static_cast<size_t>(index) < size)
        return true;
    Corvane::CHtmlLog::GetInstance().Warning(std::string("Lua: index ") + std::to_string(index) +
                                             " outside " + list + " of size " + std::to_string(size));
    return false;
}

Corvane::SToolInfo ToolAt(const ToolList& list, int index)
{
    // The entry is returned as a copy, so what the script holds does not depend on the list
    // staying unchanged.
    return ValidIndex(list.size(), index, "vector_tool_info") ? list[static_cast<size_t>(index)]
                                                              : Corvane::SToolInfo();
}

int ToolCount(const ToolList& list)
{
    return static_cast<int>(list.size());
}

void StringPush(StringList& list, const std::string& text)
{
    list.push_back(text);
}

std::string StringAt(const StringList& list, int index)
{
    return ValidIndex(list.size(), index, "vector_string") ? list[static_cast<size_t>(index)] : std::string();
}

int StringCount(const StringList& list)
{
    return static_cast<int>(list.size());
}

void StringErase(StringList& list, int index)
{
    // Entries after the erased one move down by one, so a script that erases while walking the
    // list has to go backwards or keep its index.
    if (ValidIndex(list.size(), index, "vector_string"))
        list.erase(list.begin() + index);
}

// Vector: the script's own operations.
float VectorLength(const hgeVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

hgeVector& VectorRotate(hgeVector& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // The new x waits in a local because the next line still needs the old one. Rotating (1, 0) by
    // half pi gives (0, 1), up to rounding. The vector itself is changed, and the same one is
    // returned.
    const float x = v.x * c - v.y * s;
    v.y = v.x * s + v.y * c;
    v.x = x;
    return v;
}

float VectorAngle(const hgeVector& v, const hgeVector* other)
{
    // Without a second vector the angle is measured from the x axis.
    if (!other)
        return std::atan2(v.y, v.x);
    // The cross product and the dot product together give the signed angle from v to the other
    // vector, between -pi and pi, and neither needs unit length: (1, 0) to (0, 1) gives atan2(1,
    // 0), which is half pi.
    return std::atan2(v.x * other->y - v.y * other->x, v.x * other->x + v.y * other->y);
}

hgeVector VectorNegate(const hgeVector& v)
{
    return hgeVector(-v.x, -v.y);
}

// Sound and music.
OrvexFramework::CAudioManager* Audio()
{
    // The engine may be absent, so every script call asks again and no manager pointer is kept
    // between calls.
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetAudioManager() : nullptr;
}

void LoadSoundScript(const std::string& name, const std::string& file)
{
    OrvexFramework::CAudioManager* audio = Audio();
    // A name that is already loaded is left as it is, so scripts may repeat the call, but a
    // different file under the same name is not loaded. The result of the load is dropped.
    if (audio && !audio->HasSound(name))
        (void)audio->LoadSound(name, file, 1.0f);
}

void LoadMusicScript(const std::string& name, const std::string& file)
{
    OrvexFramework::CAudioManager* audio = Audio();
    if (audio && !audio->HasMusic(name))
        (void)audio->LoadMusic(name, file, 1.0f);
}

void LoadAmbientSoundScript(const std::string& name, const std::string& file)
{
    OrvexFramework::CAudioManager* audio = Audio();
    // Ambient sounds also need an audio device before they are loaded, a test that the sound and
    // music loaders do not make.
    if (audio && audio->HasDevice() && !audio->HasAmbientSound(name))
        (void)audio->LoadAmbientSound(name, file, 1.0f);
}

void PlaySoundScript(const std::string& name)
{
    if (OrvexFramework::CAudioManager* audio = Audio())
        audio->PlaySound(name, false);
}

void PlayMusicScript(const std::string& name, bool fade)
{
    if (OrvexFramework::CAudioManager* audio = Audio())
        audio->PlayMusic(name, fade);
}

void PlayAmbientSoundScript(const std::string& name, bool fade)
{
    if (OrvexFramework::CAudioManager* audio = Audio())
        audio->PlayAmbientSound(name, fade);
}

void StopMusicScript(const std::string& name, bool fade)
{
    OrvexFramework::CAudioManager* audio = Audio();
    if (!audio)
        return;
    // The manager has separate calls for the two ways of stopping, so the script's flag picks one
    // of them. StopAmbientSoundScript follows the same pattern.
    if (fade)
        audio->StopMusic(name, true);
    else
        audio->StopMusicImmediately(name);
}

void StopAmbientSoundScript(const std::string& name, bool fade)
{
    OrvexFramework::CAudioManager* audio = Audio();
    if (!audio)
        return;
    if (fade)
        audio->StopAmbientSound(name, true);
    else
        audio->StopAmbientSoundImmediately(name);
}

std::string GetCurrentMusicTrackNameScript()
{
    OrvexFramework::CAudioManager* audio = Audio();
    return audio ? audio->GetCurrentMusicTrackName() : std::string();
}

std::string GetCurrentAmbientSoundNameScript()
{
    OrvexFramework::CAudioManager* audio = Audio();
    return audio ? audio->GetCurrentAmbientSoundName() : std::string();
}

// Track times use each track's own sample rate (see CTrack).
float GetSoundDuration(const std::string& name)
{
    OrvexFramework::CAudioManager* audio = Audio();
    OrvexFramework::CSoundTrack* track = audio ? audio->GetSoundTrack(name) : nullptr;
    // A missing manager and a missing track both give a length of 0, which a script cannot tell
    // apart.
    return track ? track->GetLength() : 0.0f;
}

OrvexFramework::CMusicTrack* CurrentMusicTrack()
{
    OrvexFramework::CAudioManager* audio = Audio();
    if (!audio)
        return nullptr;
    // The manager gives the current music by name, so the track takes a second lookup. An empty
    // name counts as no current music and skips it.
    const std::string name = audio->GetCurrentMusicTrackName();
    return name.empty() ? nullptr : audio->GetMusicTrack(name);
}

float GetCurrentMusicTrackDuration()
{
    OrvexFramework::CMusicTrack* track = CurrentMusicTrack();
    return track ? track->GetLength() : 0.0f;
}

float GetCurrentMusicTrackPosition()
{
    OrvexFramework::CMusicTrack* track = CurrentMusicTrack();
    return track ? track->GetPosition() : 0.0f;
}

void SetCurrentMusicTrackPosition(float seconds)
{
    OrvexFramework::CMusicTrack* track = CurrentMusicTrack();
    // The stream position counts samples, so the seconds are multiplied by the track's own rate:
    // 2.5 seconds at 44100 give 110250. The cast drops any fraction. Without a stream or a
    // positive rate the call does nothing.
    if (track && track->GetStream() && track->GetSampleRate() > 0)
        track->GetStream()->SetPosition(
            static_cast<int>(seconds * static_cast<float>(track->GetSampleRate())));
}

// Files and texts.
StringList ParseDirectoryScript(const std::string& folder)
{
    return Corvane::ParseDirectory(folder);
}

StringList ParseCardsDirectory(const std::string& folder)
{
    // The list is built once and returned by later calls, whatever folder they name. An empty
    // result does not count as built, so the folder is read again next time.
    static StringList kept;
    if (!kept.empty())
        return kept;
    for (const std::string& name : platform::os::ListDirectory(folder, true))
    {
        std::string path = folder;
        // A separator is added only when the folder lacks one, so "cards" and "cards/" lead to the
        // same paths.
        if (!path.empty() && path.back() != '/' && path.back() != '\\')
            path += '\\';
        path += name;
        // Slashes inside the given folder are changed as well, so the paths come out in one form.
        for (char& c : path)
            if (c == '/')
                c = '\\';
        kept.push_back(path);
    }
    return kept;
}

// The two variants have separate C++ names so that the binding can take each address without a
// cast. Both carry the same Lua name, and the number of arguments decides which one runs.
const ToolList& ParseToolsDirectoryDefault(const std::string& folder)
{
    return Corvane::ParseToolsDirectory(folder);
}

const ToolList& ParseToolsDirectoryNamed(const std::string& folder, const std::string& inv,
                                         const std::string& wnd)
{
    return Corvane::ParseToolsDirectory(folder, inv, wnd);
}

bool IsFileExistsScript(const std::string& path)
{
    return Corvane::IsFileExists(path);
}

std::string ExtractFilePathScript(const std::string& path)
{
    return Corvane::ExtractFilePath(path);
}

std::string ExtractFileNameScript(const std::string& path)
{
    return Corvane::ExtractFileName(path);
}

std::string ExtractFileExtentionScript(const std::string& path)
{
    return Corvane::ExtractFileExtention(path);
}

StringList ExplodeStringScript(const std::string& text, const std::string& separators)
{
    return Corvane::ExplodeString(text, separators);
}

std::string GetStringScript(const std::string& key)
{
    return Corvane::CLocalization::GetInstance().GetString(key);
}

// Graphics, input and numbers.
Corvane::CAnimation* CreateAnimation(const std::string& texture, float x, float y, float w, float h,
                                     int frames, float fps)
{
    // The binding sets no adopt policy, so Lua's garbage collector does not delete the object made
    // here.
    return new Corvane::CAnimation(Corvane::CResourceManager::GetInstance().GetTexture(texture, false),
                                   frames, fps, x, y, w, h);
}

hgeAnimation* GetAnimationScript(const std::string& name)
{
    return Corvane::GetResourceScriptAnimation(name, "GetAnimation");
}

bool PreCacheTexture(const std::string& name)
{
    (void)Corvane::CResourceManager::GetInstance().GetTexture(name, true);
    // The answer is true whatever the lookup gave, so a script cannot use it to test whether a
    // texture exists.
    return true;
}

hgeVector GetMousePos()
{
    hgeVector position;
    // hgeCreate adds a reference to the shared HGE interface, so each successful call needs its
    // own Release. Without an interface the vector keeps its default value.
    if (HGE* hge = hgeCreate(HGE_VERSION))
    {
        hge->Input_GetMousePos(&position.x, &position.y);
        hge->Release();
    }
    return position;
}

bool InputGetKeyState(int key)
{
    // Without an interface this stays false, which a script reads as a key that is not pressed.
    bool down = false;
    if (HGE* hge = hgeCreate(HGE_VERSION))
    {
        down = hge->Input_GetKeyState(key);
        hge->Release();
    }
    return down;
}

float GetRandomFloat(float min, float max)
{
    // The lower bound is the answer when there is no interface, so the script still gets a number
    // from its range.
    float value = min;
    if (HGE* hge = hgeCreate(HGE_VERSION))
    {
        value = hge->Random_Float(min, max);
        hge->Release();
    }
    return value;
}

// Wraps the angle into [0, 2 pi); the script gets nothing back.
void FixAngle(float angle)
{
    const float twoPi = 6.2831855f;
    while (angle < 0.0f)
        angle += twoPi;
    while (angle >= twoPi)
        angle -= twoPi;
}

// Logging.
void LogScript(const std::string& text)
{
    // The prefix marks lines that come from scripts. LogInt and LogFloat go through here to get it
    // too.
    Corvane::CHtmlLog::GetInstance().Info("Lua: " + text);
}

void LogInt(int value)
{
    LogScript(std::to_string(value));
}

void LogFloat(float value)
{
    // A stream prints up to six significant digits without padding zeros, so 0.5 is logged as
    // "0.5", where std::to_string would give "0.500000".
    std::ostringstream out;
    out << value;
    LogScript(out.str());
}

// Objects and focus.
OrvexFramework::CEngine* GetEngineScript()
{
    return OrvexFramework::GetEngine();
}

// luabind accepts a free function as a method when its first parameter is the object, so this
// becomes engine:SetCursor(name) in Lua.
void SetCursorSprite(OrvexFramework::CEngine& engine, const std::string& name)
{
    engine.SetCursor(name);
}

std::string GetCursorSprite(const OrvexFramework::CEngine& engine)
{
    return engine.GetCursor();
}

OrvexFramework::CEntityManager* Entities()
{
    // Null without an engine, in which case the two focus functions below do nothing.
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetEntityManager() : nullptr;
}

void SetFocusTo(Corvane::CScreenEx* screen)
{
    if (OrvexFramework::CEntityManager* entities = Entities())
        entities->SetFocusTo(screen);
}

void ReleaseFocus(Corvane::CScreenEx* screen)
{
    if (OrvexFramework::CEntityManager* entities = Entities())
        entities->ReleaseFocus(screen);
}

CGameManager* GetGameManager()
{
    // Scripts get a pointer to the single instance, which they use but do not own.
    return &CGameManager::Instance();
}

// This function shares its name with the Corvane::Timer type, so the type is written with its
// namespace. The delay and the timer are passed on unchanged.
void Timer(const std::string& name, float delay, Corvane::Timer* timer)
{
    DelayScriptFunctionCall(name, delay, timer);
}

void TimerDoString(const std::string& code, float delay, Corvane::Timer* timer)
{
    // The text here is Lua code to run, whereas Timer takes the name of a function.
    DelayScriptDoString(code, delay, timer);
}

void GTimerDoString(const std::string& code, float delay)
{
    // No timer is taken from the script here, in contrast to TimerDoString.
    DelayGlobalScriptDoString(code, delay);
}

void GTimerPause()
{
    // The pause, continue, query and clear functions act on the one global timer held by the game
    // manager, so scripts share its state: a pause set by one is seen by the others.
    CGameManager::Instance().GetGlobalTimer().SetPaused(true);
}

void GTimerContinue()
{
    CGameManager::Instance().GetGlobalTimer().SetPaused(false);
}

bool GTimerPaused()
{
    return CGameManager::Instance().GetGlobalTimer().IsPaused();
}

void GTimerClear()
{
    CGameManager::Instance().GetGlobalTimer().Clear();
}

bool IsDebugMode()
{
    // This and the two functions below return constants, so script branches that test them go the
    // same way in each run. The answer is separate from the game manager's IsDebugTasksMode, which
    // scripts can ask as well.
    return false;
}

bool IsBuldForCustomer()
{
    return true;
}

bool UnicodeFontsUsed()
{
    return true;
}

} // namespace

bool RegisterGameScriptInterface()
{
    // The bindings go into the shared Lua state, the same one that RegisterGameManagerScript
    // fetches for itself.
    lua_State* L = Corvane::CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // None of these three types has a constructor bound, so scripts handle only objects that C++
    // gives them. The tool fields are read-only, while a particle system's info can be changed,
    // for example to turn its direction.
    module(L)[class_<Corvane::SToolInfo>("ToolInfo")
                  .def_readonly("toolName", &Corvane::SToolInfo::toolName)
                  .def_readonly("toolInvPath", &Corvane::SToolInfo::toolInvPath)
                  .def_readonly("toolWindowPath", &Corvane::SToolInfo::toolWindowPath),
              class_<hgeParticleSystemInfo>("hgeParticleSystemInfo")
                  .def_readwrite("fDirection", &hgeParticleSystemInfo::fDirection),
              class_<hgeParticleSystem>("hgeParticleSystem")
                  .def("Fire", &hgeParticleSystem::Fire)
                  .def("Stop", &hgeParticleSystem::Stop)
                  .def_readwrite("info", &hgeParticleSystem::info)];
    // luabind looks up argument and result types when a call is made, so GetPlayers can be bound
    // here before vector_players is. Base classes are the exception and have to be registered
    // first.
    RegisterGameManagerScript();
    // SpriteEntity has no members bound, so scripts can hold such an object and pass it on but not
    // call anything on it. The list and vector methods are the free functions above, taking the
    // object as their first parameter. Scripts can create vector_players and vector_string lists
    // themselves, but a vector_tool_info comes only from ParseToolsDirectory. Lua calls "__unm"
    // for a unary minus, which is why VectorNegate is bound under that name. A function added
    // above stays invisible to scripts until it gets a def here.
    module(L)[class_<OrvexFramework::CSpriteEntity>("SpriteEntity"),
              class_<hgeRect>("Rect")
                  .def(constructor<>())
                  .def(constructor<float, float, float, float>())
                  .def_readwrite("x1", &hgeRect::x1)
                  .def_readwrite("y1", &hgeRect::y1)
                  .def_readwrite("x2", &hgeRect::x2)
                  .def_readwrite("y2", &hgeRect::y2),
              class_<hgeVector>("Vector")
                  .def(constructor<>())
                  .def(constructor<float, float>())
                  .def_readwrite("x", &hgeVector::x)
                  .def_readwrite("y", &hgeVector::y)
                  .def("Length", &VectorLength)
                  .def("Rotate", &VectorRotate)
                  .def("Angle", &VectorAngle)
                  .def("__unm", &VectorNegate)
                  .def(const_self + const_self)
                  .def(const_self - const_self)
                  .def(const_self / float())
                  .def(const_self * float())
                  .def(const_self == const_self),
              class_<OrvexFramework::CEngine>("Engine")
                  .def("SetCursor", &SetCursorSprite)
                  .def("GetCursor", &GetCursorSprite),
              class_<PlayerList>("vector_players")
                  .def(constructor<>())
                  .def("get", &PlayerAt)
                  .def("size", &PlayerCount),
              class_<ToolList>("vector_tool_info").def("get", &ToolAt).def("size", &ToolCount),
              class_<StringList>("vector_string")
                  .def(constructor<>())
                  .def("push_back", &StringPush)
                  .def("get", &StringAt)
                  .def("size", &StringCount)
                  .def("erase", &StringErase),
              def("LoadSound", &LoadSoundScript), def("LoadMusic", &LoadMusicScript),
              def("LoadAmbientSound", &LoadAmbientSoundScript), def("PlaySound", &PlaySoundScript),
              def("PlayMusic", &PlayMusicScript), def("PlayAmbientSound", &PlayAmbientSoundScript),
              def("StopMusic", &StopMusicScript), def("StopAmbientSound", &StopAmbientSoundScript),
              def("GetCurrentMusicTrackName", &GetCurrentMusicTrackNameScript),
              def("GetCurrentAmbientSoundName", &GetCurrentAmbientSoundNameScript),
              def("GetSoundDuration", &GetSoundDuration),
              def("GetCurrentMusicTrackDuration", &GetCurrentMusicTrackDuration),
              def("GetCurrentMusicTrackPosition", &GetCurrentMusicTrackPosition),
              def("SetCurrentMusicTrackPosition", &SetCurrentMusicTrackPosition),
              def("ParseDirectory", &ParseDirectoryScript), def("ParseCardsDirectory", &ParseCardsDirectory),
              def("ParseToolsDirectory", &ParseToolsDirectoryDefault),
              def("ParseToolsDirectory", &ParseToolsDirectoryNamed), def("IsFileExists", &IsFileExistsScript),
              def("ExtractFilePath", &ExtractFilePathScript), def("ExtractFileName", &ExtractFileNameScript),
              def("ExtractFileExtention", &ExtractFileExtentionScript),
              def("ExplodeString", &ExplodeStringScript), def("GetString", &GetStringScript),
              def("CreateAnimation", &CreateAnimation), def("GetAnimation", &GetAnimationScript),
              def("PreCacheTexture", &PreCacheTexture),
              def("MakePositionKeysBySpline", &Corvane::MakePositionKeysBySpline),
              def("GetMousePos", &GetMousePos), def("Input_GetKeyState", &InputGetKeyState),
              def("GetRandomFloat", &GetRandomFloat), def("fix_angle", &FixAngle), def("Log", &LogScript),
              def("LogInt", &LogInt), def("LogFloat", &LogFloat), def("GetGameManager", &GetGameManager),
              def("GetEngine", &GetEngineScript), def("SetFocusTo", &SetFocusTo),
              def("ReleaseFocus", &ReleaseFocus), def("Timer", &Timer), def("TimerDoString", &TimerDoString),
              def("GTimerDoString", &GTimerDoString), def("GTimerPause", &GTimerPause),
              def("GTimerContinue", &GTimerContinue), def("GTimerPaused", &GTimerPaused),
              def("GTimerClear", &GTimerClear), def("IsDebugMode", &IsDebugMode),
              def("IsBuldForCustomer", &IsBuldForCustomer), def("UnicodeFontsUsed", &UnicodeFontsUsed)];
    return true;
}
