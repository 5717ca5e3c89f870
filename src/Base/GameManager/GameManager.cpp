#include "src/Base/GameManager/GameManager.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/Application.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Saving/Checksum.h"
#include "Corvane/Screens/ScreenEx.h"
#include "platform/hge/hge.h"
#include "platform/os/Path.h"
#include "src/Base/GameManager/ProfileFiles.h"
#include "src/Base/GameScriptRows.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using Corvane::CHtmlLog;
using Corvane::SPlayer;
using Corvane::XMLDocument;
using Element = Corvane::XMLDocument::XMLElement;

namespace
{

const char* const PROFILES_CORRUPTED = "profiles list corrupted";
const char* const PROFILE_CORRUPTED = "profile corrupted:";
const int ERROR_OPENING_FILE = 2;
const float DEFAULT_VOLUME = 0.5f;

// The last child of `parent` called `name`; empty when there is none.
std::shared_ptr<Element> LastChild(const std::shared_ptr<Element>& parent, const std::string& name)
{
    std::shared_ptr<Element> found;
    if (parent)
        for (const auto& child : parent->GetElements())
            if (child && child->GetName() == name)
                found = child;
    return found;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

OrvexFramework::CAudioManager* AudioManager()
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetAudioManager() : nullptr;
}

std::unique_ptr<CGameManager>& InstanceHolder()
{
    static std::unique_ptr<CGameManager> instance;
    return instance;
}

// The manager whose constructor runs GameInit.lua right now.
CGameManager* managerBeingMade = nullptr;

} // namespace

const char* const CGameManager::DEFAULT_DEBUG_TASKS_CODE = "Tasks4Dbg";

CGameManager& CGameManager::Instance()
{
    // The script manager is made before the holder, so that it is destroyed
    // after the manager: the manager's destructor clears GM.
    (void)Corvane::CScriptManager::GetInstance();
    std::unique_ptr<CGameManager>& instance = InstanceHolder();
    // A script of GameInit.lua that asks for the manager (GetGameManager,
    // GTimerDoString, ...) gets the one being made, as GM is: making another
    // would run GameInit.lua again, over and over.
    if (!instance && managerBeingMade)
        return *managerBeingMade;
    if (!instance)
        instance = std::make_unique<CGameManager>();
    return *instance;
}

bool CGameManager::Exists()
{
    return InstanceHolder() != nullptr;
}

CGameManager::CGameManager()
{
    if (OrvexFramework::CEngine* engine = OrvexFramework::GetEngine())
        dataFolder_ = engine->GetDataFolder();
    AddGameScriptRows();
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.SetGlobal("GM", this);
    CGameManager* const outer = managerBeingMade;
    managerBeingMade = this;
    scripts.RunFile("data/Scripts/GameInit.lua");
    managerBeingMade = outer;
    scripts.SetGlobal("ACTIVE_TASKS_NUMBER", 12);
    scripts.SetGlobal("COLLECTORS_EDITION_OPENED", std::string("CollectorsEditionOpened"));
    scripts.SetGlobal("COLLECTORS_EDITION_COMPLETED", std::string("CollectorsEditionCompleted"));
    scripts.SetGlobal("COMPLETE_QUEST", std::string("CompleteMainQuest"));
    scripts.SetGlobal("PLAY_MODE", std::string("ChosedPlayMode"));
    scripts.SetGlobal("EXPERT_MODE", std::string("Expert"));
    scripts.SetGlobal("REGULAR_MODE", std::string("Regular"));
}

CGameManager::~CGameManager()
{
    globalTimer_.Clear();
    currentPlayer_ = nullptr;
    ClearPlayers();
    // A script that runs later (an entity's OnDestroy at teardown) finds GM nil
    // and gets a script error, not a manager that is gone.
    try
    {
        Corvane::CScriptManager::GetInstance().SetGlobal("GM", static_cast<CGameManager*>(nullptr));
    }
    catch (...)
    {
    }
}

void CGameManager::SetProfilesFile(const std::string& relativePath)
{
    profilesFile_ = dataFolder_ + relativePath;
}

bool CGameManager::HasProfilesFile(const std::string& dataFolder, const std::string& relativePath)
{
    return platform::os::FileExists(platform::os::ResolvePath(dataFolder + relativePath));
}

std::string CGameManager::StateFilePath(const std::string& name) const
{
    return PathOfStem(ProfileFileStem(name));
}

std::string CGameManager::PathOfStem(const std::string& stem) const
{
    return dataFolder_ + "data\\" + stem + STATE_FILE_ENDING;
}

std::string CGameManager::StateFileStem(const SPlayer* player) const
{
    const auto found = stems_.find(player);
    return found != stems_.end() ? found->second : (player ? ProfileFileStem(player->name) : std::string());
}

bool CGameManager::StemTaken(const std::string& stem) const
{
    for (const SPlayer* other : players_)
        if (SameProfileFile(StateFileStem(other), stem))
            return true;
    return false;
}

std::string CGameManager::FreeStem(const std::string& natural) const
{
    for (int n = 2;; ++n)
    {
        const std::string suffix = "~" + std::to_string(n);
        const std::string stem = natural.substr(0, MAX_FILE_STEM_LENGTH - suffix.size()) + suffix;
        if (!StemTaken(stem) && !platform::os::FileExists(PathOfStem(stem)))
            return stem;
    }
}

Corvane::CApplication* CGameManager::Application() const
{
    return dynamic_cast<Corvane::CApplication*>(OrvexFramework::GetEngine());
}

SPlayer* CGameManager::FindExact(const std::string& name) const
{
    for (SPlayer* player : players_)
        if (player->name == name)
            return player;
    return nullptr;
}

void CGameManager::ClearPlayers()
{
    currentPlayer_ = nullptr;
    for (SPlayer* player : players_)
        delete player;
    players_.clear();
    stems_.clear();
}

namespace
{

// The folder part of a file name, with its separator; empty when it has none.
std::string FolderOf(const std::string& file)
{
    const std::string native = platform::os::ToNativeSeparators(file);
    const size_t slash = native.rfind('/');
    return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

// A profile list that loads and whose checksum holds, with its `Profiles`.
std::shared_ptr<Element> SoundProfiles(XMLDocument& list)
{
    if (Corvane::VerifyChecksum(list, "Profiles"))
        return nullptr;
    return LastChild(list.GetRootElement(), "Profiles");
}

} // namespace

bool CGameManager::LoadPlayers()
{
    RemoveStaleTemporaryFiles(FolderOf(profilesFile_), false);
    RemoveStaleTemporaryFiles(dataFolder_, true);

    XMLDocument list("");
    const bool opened = list.Load(profilesFile_);
    last_players_load_result_.clear();
    bool sound = true;

    if (!opened && list.GetErrorId() == ERROR_OPENING_FILE)
    {
        // No profile list yet: the players keep what they had.
    }
    else if (const std::shared_ptr<Element> profiles = SoundProfiles(list))
    {
        sound = ReadProfiles(profiles);
        // The copy to fall back on follows the last list read sound.
        std::string text, kept;
        if (platform::os::ReadFile(profilesFile_, text) &&
            (!platform::os::ReadFile(BackupFile(), kept) || kept != text))
            (void)platform::os::WriteFileAtomic(BackupFile(), text);
    }
    else
    {
        sound = false;
        const bool damaged = Corvane::VerifyChecksum(list, "Profiles");
        CHtmlLog::GetInstance().Error("The profile list " + CHtmlLog::Escape(profilesFile_) +
                                      (damaged ? " is damaged" : " has no profiles"));
        XMLDocument backup("");
        std::shared_ptr<Element> kept;
        if (backup.Load(BackupFile()))
            kept = SoundProfiles(backup);
        if (damaged)
            (void)MoveFileAside(profilesFile_, "damaged");
        if (kept)
        {
            CHtmlLog::GetInstance().Warning("The profile list was restored from " +
                                            CHtmlLog::Escape(BackupFile()));
            (void)backup.Save(profilesFile_);
            (void)ReadProfiles(kept);
        }
        else
        {
            last_players_load_result_ = PROFILES_CORRUPTED;
            if (!damaged)
                ClearPlayers();
        }
    }

    if (!currentPlayer_)
    {
        SetMusicVolume(DEFAULT_VOLUME);
        SetSoundVolume(DEFAULT_VOLUME);
        if (Corvane::CApplication* app = Application())
            app->SetFullScreen(true, false);
    }
    return sound;
}

bool CGameManager::ReadProfiles(const std::shared_ptr<Element>& profiles)
{
    ClearPlayers();
    bool sound = true;
    std::string currentName = profiles->GetAttributeValue<std::string>("CurrentPlayer");
    for (const auto& child : profiles->GetElements())
    {
        if (!child || child->GetName() != "Player")
            continue;
        if (!child->HasAttribute("Name"))
        {
            CHtmlLog::GetInstance().Warning("A profile without a name was skipped");
            continue;
        }
        const std::string name = child->GetAttributeValue<std::string>("Name");
        const std::string natural = ProfileFileStem(name);
        std::string stem = natural;
        const std::string file = child->GetAttributeValue<std::string>("File");
        if (IsUsableFileStem(file) && !StemTaken(file))
            stem = file;
        // The progress is read from `source`: the profile's own file, or, for
        // a profile that gets a file of its own only now, the file its name
        // found until then.
        std::string source = PathOfStem(stem);
        if (StemTaken(stem))
        {
            stem = FreeStem(natural);
            CHtmlLog::GetInstance().Warning(
                "The profile " + CHtmlLog::Escape(name) +
                " would share its state file with another; it keeps its progress in " +
                CHtmlLog::Escape(PathOfStem(stem)) + " from now on");
        }
        const std::string path = PathOfStem(stem);
        XMLDocument state("");
        const bool stateOpened = state.Load(source);
        const bool missing = !stateOpened && state.GetErrorId() == ERROR_OPENING_FILE;
        if (missing || Corvane::VerifyChecksum(state, "Data"))
        {
            if (currentName == name)
                currentName.clear();
            last_players_load_result_ = PROFILE_CORRUPTED + name;
            CHtmlLog::GetInstance().Error("The profile " + CHtmlLog::Escape(name) +
                                          (missing ? " has no state file" : " is damaged"));
            if (!missing && source == path)
                (void)MoveFileAside(path, "damaged");
            sound = false;
            continue;
        }
        SPlayer* player = new SPlayer(name, path);
        if (source != path)
            (void)player->gameState.Load(source);
        player->preferences.Load(source);
        players_.push_back(player);
        stems_[player] = stem;
    }
    if (!currentName.empty())
        SetCurrentPlayer(currentName, true);
    return sound;
}

bool CGameManager::SavePlayers()
{
    const bool states = WriteStateFiles();
    const bool list = WriteList();
    return states && list;
}

bool CGameManager::WriteStateFiles()
{
    bool written = true;
    for (const SPlayer* player : players_)
    {
        XMLDocument state("GameState");
        const std::shared_ptr<Element> stateRoot = state.GetRootElement();
        player->gameState.SaveToElement(stateRoot);
        player->preferences.SaveToElement(stateRoot);
        const auto stateChecksum = std::make_shared<Element>("Checksum");
        for (const auto& child : stateRoot->GetElements())
            if (child && child->GetName() == "Data")
                stateChecksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(child)));
        stateRoot->AddElement(stateChecksum);
        if (!state.Save(player->gameState.GetPath()))
            written = false;
    }
    return written;
}

bool CGameManager::WriteList()
{
    XMLDocument list("Players");
    const std::shared_ptr<Element> root = list.GetRootElement();
    const auto profiles = std::make_shared<Element>("Profiles");
    const auto checksum = std::make_shared<Element>("Checksum");
    root->AddElement(profiles);
    root->AddElement(checksum);
    if (currentPlayer_)
        profiles->AddAttribute("CurrentPlayer", currentPlayer_->name);
    for (const SPlayer* player : players_)
    {
        const auto entry = std::make_shared<Element>("Player");
        entry->AddAttribute("Name", player->name);
        const std::string stem = StateFileStem(player);
        if (stem != ProfileFileStem(player->name))
            entry->AddAttribute("File", stem);
        profiles->AddElement(entry);
    }
    checksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(profiles)));
    // The copy beside it is the last list known to be sound: written only after the list.
    return list.Save(profilesFile_) && list.Save(BackupFile());
}

bool CGameManager::AddPlayer(const std::string& name)
{
    if (FindExact(name))
        return false;
    const std::string problem = ProfileNameProblem(name);
    if (!problem.empty())
    {
        CHtmlLog::GetInstance().Warning("No profile " + CHtmlLog::Escape(name.substr(0, name.find('\0'))) +
                                        " was made: " + problem);
        return false;
    }
    const std::string stem = ProfileFileStem(name);
    for (const SPlayer* other : players_)
    {
        if (SameProfileFile(StateFileStem(other), stem))
        {
            CHtmlLog::GetInstance().Warning("The profile " + CHtmlLog::Escape(name) +
                                            " would share its state file with " +
                                            CHtmlLog::Escape(other->name));
            return false;
        }
    }
    const std::string path = PathOfStem(stem);
    // A state file left by an earlier profile of this name is kept aside.
    (void)MoveFileAside(path, "old");

    SPlayer* player = new SPlayer(name, path);
    Corvane::CApplication* app = Application();
    player->preferences.fullscreen = app ? app->IsFullScreen() : true;
    player->preferences.musicVolume = GetMusicVolume();
    player->preferences.soundVolume = GetSoundVolume();
    player->preferences.customCursor = GetShowCustomCursor();
    players_.push_back(player);
    stems_[player] = stem;
    return true;
}

bool CGameManager::DeletePlayer(const std::string& name)
{
    SPlayer* player = FindExact(name);
    if (!player)
        return false;
    const bool wasCurrent = player == currentPlayer_;
    const std::string path = player->gameState.GetPath();
    players_.erase(std::find(players_.begin(), players_.end(), player));
    stems_.erase(player);
    if (wasCurrent)
        currentPlayer_ = nullptr;
    delete player;
    if (wasCurrent)
        SetCurrentPlayer(players_.empty() ? std::string() : players_.front()->name, false);

    // The list must stop naming the profile before its file goes, or an
    // interruption in between brings it back as damaged.
    if (!WriteList())
    {
        CHtmlLog::GetInstance().Warning(
            "The state file " + CHtmlLog::Escape(path) +
            " of the deleted profile was kept: the profile list could not be written");
        return true;
    }
    const std::string file = platform::os::ResolvePath(path);
    if (platform::os::FileExists(file))
        std::remove(file.c_str());
    return true;
}

SPlayer* CGameManager::GetPlayer(const std::string& name) const
{
    for (SPlayer* player : players_)
        if (EqualIgnoringAsciiCase(player->name, name))
            return player;
    return nullptr;
}

void CGameManager::SetCurrentPlayer(const std::string& name, bool quiet)
{
    if (name.empty())
    {
        currentPlayer_ = nullptr;
        return;
    }
    SPlayer* player = FindExact(name);
    if (!player)
    {
        CHtmlLog::GetInstance().Warning("No profile " + CHtmlLog::Escape(name) + " to select");
        return;
    }
    currentPlayer_ = player;
    SetMusicVolume(player->preferences.musicVolume);
    SetSoundVolume(player->preferences.soundVolume);
    Corvane::CApplication* app = Application();
    if (app)
        app->SetFullScreen(player->preferences.fullscreen, quiet);
    SetShowCustomCursor(player->preferences.customCursor);
    if (app)
        player->preferences.fullscreen = app->IsFullScreen();
}

bool CGameManager::SetCurrPlayer(const std::string& name)
{
    SetCurrentPlayer(name, false);
    return false;
}

float CGameManager::GetMusicVolume() const
{
    return currentPlayer_ ? currentPlayer_->preferences.musicVolume : DEFAULT_VOLUME;
}

void CGameManager::SetMusicVolume(float volume)
{
    if (OrvexFramework::CAudioManager* audio = AudioManager())
        audio->SetMusicVolume(volume);
    if (currentPlayer_)
        currentPlayer_->preferences.musicVolume = volume;
}

float CGameManager::GetSoundVolume() const
{
    return currentPlayer_ ? currentPlayer_->preferences.soundVolume : DEFAULT_VOLUME;
}

void CGameManager::SetSoundVolume(float volume)
{
    if (OrvexFramework::CAudioManager* audio = AudioManager())
        audio->SetSoundVolume(volume);
    if (currentPlayer_)
        currentPlayer_->preferences.soundVolume = volume;
}

bool CGameManager::GetFullScreen() const
{
    return currentPlayer_ ? currentPlayer_->preferences.fullscreen : true;
}

void CGameManager::SetFullScreen(bool fullScreen)
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    if (engine && engine->GetHge())
        engine->GetHge()->Ini_SetInt("SYSTEM", "Windowed", fullScreen ? 0 : 1);
    if (Corvane::CApplication* app = Application())
        app->SetFullScreen(fullScreen, false);
    if (currentPlayer_)
        currentPlayer_->preferences.fullscreen = fullScreen;
}

bool CGameManager::GetShowCustomCursor() const
{
    return currentPlayer_ ? currentPlayer_->preferences.customCursor : true;
}

void CGameManager::SetShowCustomCursor(bool show)
{
    if (Corvane::CApplication* app = Application())
        app->SetCursorMode(show ? Corvane::CURSOR_SPRITE : Corvane::CURSOR_WINDOWS);
    if (currentPlayer_)
        currentPlayer_->preferences.customCursor = show;
}

bool CGameManager::IsDebugTasksMode() const
{
    return currentPlayer_ && !debugTasksCode_.empty() && currentPlayer_->name == debugTasksCode_;
}

// Delayed script calls. The work is looked up or compiled only when the
// action fires; an error then is reported like every script error.

namespace
{

std::string Label(const char* file, int line, const char* function)
{
    return std::string(file) + ":" + std::to_string(line) + " " + function;
}

Corvane::Timer* CurrentScreenTimer()
{
    Corvane::CScreenEx* screen = CGameManager::Instance().GetCurrentScreen();
    return screen ? &screen->GetTimer() : nullptr;
}

void Schedule(Corvane::Timer* timer, std::function<void()> work, float delay, const std::string& label)
{
    if (!timer)
    {
        CHtmlLog::GetInstance().Warning("No timer to schedule " + CHtmlLog::Escape(label) + " on");
        return;
    }
    timer->Add(std::move(work), delay, label, false, 0.0f, -1.0f, false);
}

} // namespace

void DelayScriptFunctionCall(const std::string& name, float delay, Corvane::Timer* timer)
{
    Schedule(
        timer ? timer : CurrentScreenTimer(),
        [name] { Corvane::CScriptManager::GetInstance().CallFunction(name.c_str()); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}

void DelayScriptDoString(const std::string& code, float delay, Corvane::Timer* timer)
{
    Schedule(
        timer ? timer : CurrentScreenTimer(),
        [code] { Corvane::CScriptManager::GetInstance().RunString(code); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}

void DelayGlobalScriptDoString(const std::string& code, float delay)
{
    Schedule(
        &CGameManager::Instance().GetGlobalTimer(),
        [code] { Corvane::CScriptManager::GetInstance().RunString(code); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}
