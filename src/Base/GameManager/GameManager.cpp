/*
 * Owns the profiles and keeps them on disk as one checksummed list plus a state file for each
 * profile, both with a last good copy beside them. Loading tries the list, then its copy, then
 * rebuilds the list from the state files; saving writes the state files before the list. players_
 * owns the profiles, while currentPlayer_ and stems_ only point at them and must change along with
 * it. Settings go to the engine and to the current profile together. The free functions at the end
 * put script calls on timers.
 */
#include "src/Base/GameManager/GameManager.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/Application.h"
#include "Corvane/Saving/Checksum.h"
#include "Corvane/Saving/SaveFailureNotice.h"
#include "Corvane/Screens/ScreenEx.h"
#include "platform/hge/hge.h"
#include "platform/os/Path.h"
#include "src/Base/GameManager/ProfileFiles.h"
#include "src/Base/GameScriptRows.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>

using Corvane::CHtmlLog;
using Corvane::SPlayer;
using Corvane::XMLDocument;
using Element = Corvane::XMLDocument::XMLElement;

namespace
{

const char* const PROFILES_CORRUPTED = "profiles list corrupted";
// The profile's name is appended to this in the load result.
const char* const PROFILE_CORRUPTED = "profile corrupted:";
// Tells a file that could not be opened from one that was opened but is damaged; the two are
// handled differently throughout the loading.
const int ERROR_OPENING_FILE = 2;
const float DEFAULT_VOLUME = 0.5f;

// The last child of `parent` called `name`; empty when there is none.
std::shared_ptr<Element> LastChild(const std::shared_ptr<Element>& parent, const std::string& name)
{
    // Accepts a null parent, so calls can be nested without a check between them.
    std::shared_ptr<Element> found;
    if (parent)
        for (const auto& child : parent->GetElements())
            if (child && child->GetName() == name)
                found = child;
    return found;
}

// Folds only A to Z: "Anna" equals "ANNA", but accented letters in another case remain different
// because their bytes are compared as they are.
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

// A static inside a function is made on first use, and the holder starts empty. That lets Exists
// look without making a manager.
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

// GM and managerBeingMade are both set before GameInit.lua runs, so its scripts reach this object
// by either way while the holder is still empty.
CGameManager::CGameManager()
{
    if (OrvexFramework::CEngine* engine = OrvexFramework::GetEngine())
        dataFolder_ = engine->GetDataFolder();
    AddGameScriptRows();
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    scripts.SetGlobal("GM", this);
    // The earlier value is put back afterwards rather than null, which keeps nested construction
    // right.
    CGameManager* const outer = managerBeingMade;
    managerBeingMade = this;
    scripts.RunFile("data/Scripts/GameInit.lua");
    managerBeingMade = outer;
    // These are set after GameInit.lua has run: its top-level code does not see them yet, and
    // values it gave to the same names are replaced.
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
    // Drops the delayed work first, so that none of it is left waiting while the profiles are
    // deleted.
    globalTimer_.Clear();
    currentPlayer_ = nullptr;
    ClearPlayers();
    // A script that runs later (an entity's OnDestroy at teardown) finds GM nil
    // and gets a script error, not a manager that is gone.
    try
    {
        // An exception leaving a destructor would end the program, so one raised here is
        // swallowed.
        Corvane::CScriptManager::GetInstance().SetGlobal("GM", static_cast<CGameManager*>(nullptr));
    }
    catch (...)
    {
    }
}

void CGameManager::SetProfilesFile(const std::string& relativePath)
{
    // Uses the data folder as it is at this moment, so the folder has to be set first.
    profilesFile_ = dataFolder_ + relativePath;
}

// Needs no manager, so the application can ask before one exists and before GameInit.lua has run.
bool CGameManager::HasProfilesFile(const std::string& dataFolder, const std::string& relativePath)
{
    return platform::os::FileExists(dataFolder + relativePath);
}

// Gives the file that belongs to the name by rule. A profile that had to take another stem keeps
// its progress elsewhere; StateFileStem knows that one.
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
    // The stem recorded for the profile wins. One that is not recorded gets the stem made from its
    // name, and null gives an empty text.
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

// Tries "Anna~2", "Anna~3" and so on for "Anna" until neither a loaded profile, a state file nor a
// last good copy uses the stem. Checking the disk as well keeps a new profile from overwriting
// progress that belongs to a profile not loaded.
std::string CGameManager::FreeStem(const std::string& natural) const
{
    for (int n = 2;; ++n)
    {
        const std::string suffix = "~" + std::to_string(n);
        // The name part is shortened, not the suffix, so the number survives and the whole stays
        // within the length limit.
        std::string stem = natural.substr(0, MAX_FILE_STEM_LENGTH - suffix.size()) + suffix;
        const std::string copy = LastGoodCopy(PathOfStem(stem));
        if (!StemTaken(stem) && !platform::os::FileExists(PathOfStem(stem)) &&
            (copy.empty() || !platform::os::FileExists(copy)))
            return stem;
    }
}

Corvane::CApplication* CGameManager::Application() const
{
    return dynamic_cast<Corvane::CApplication*>(OrvexFramework::GetEngine());
}

// Compares exactly, unlike GetPlayer, so names that differ only in case are different profiles
// here.
SPlayer* CGameManager::FindExact(const std::string& name) const
{
    for (SPlayer* player : players_)
        if (player->name == name)
            return player;
    return nullptr;
}

// The three members are emptied together. stems_ is keyed by address, and a later profile could be
// given the address of a deleted one and inherit its stem.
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
    // VerifyChecksum returns true when something is wrong, so a true result rejects the list.
    if (Corvane::VerifyChecksum(list, "Profiles"))
        return nullptr;
    return LastChild(list.GetRootElement(), "Profiles");
}

// A state file that loads and whose checksum holds.
bool SoundState(XMLDocument& state, const std::string& path)
{
    // The document keeps its error after this returns; ReadStateFile reads it to tell a missing
    // file from a damaged one.
    const bool opened = state.Load(path);
    const bool missing = !opened && state.GetErrorId() == ERROR_OPENING_FILE;
    return !missing && !Corvane::VerifyChecksum(state, "Data");
}

// Makes the last good copy beside a file that was just read sound the same
// as the file (nothing is written when it is already).
void KeepLastGoodCopy(const std::string& file, const std::string& copy)
{
    // Compares the whole texts, and a copy that cannot be read counts as different. Call it only
    // after the file passed its checksum, or damage would be copied over the good text.
    std::string text, kept;
    if (!copy.empty() && platform::os::ReadFile(file, text) &&
        (!platform::os::ReadFile(copy, kept) || kept != text))
        (void)platform::os::WriteFileAtomic(copy, text);
}

// The `Profile` element a state file keeps about its profile (inside `Data`,
// so the checksum holds it too); empty for files written before it existed.
std::shared_ptr<Element> ProfileRecord(const XMLDocument& state)
{
    return LastChild(LastChild(state.GetRootElement(), "Data"), "Profile");
}

// The entries of `folder` that are state files or their last good copies, as stems.
std::set<std::string> StateFileStems(const std::string& folder)
{
    // A file and its copy give the same stem and the set holds it once. A profile whose state file
    // is gone is therefore still found through its copy.
    const std::string ending = STATE_FILE_ENDING;
    const std::string copyEnding = ending + LAST_GOOD_ENDING;
    std::set<std::string> stems;
    for (const std::string& entry : platform::os::ListDirectory(folder, true))
    {
        for (const std::string& end : {ending, copyEnding})
        {
            // Requiring a longer entry keeps the subtraction from wrapping round and leaves out
            // names that are nothing but the ending.
            if (entry.size() > end.size() && entry.compare(entry.size() - end.size(), end.size(), end) == 0)
            {
                // Only names in the form the game gives its files (longer ones
                // made elsewhere included).
                const std::string stem = entry.substr(0, entry.size() - end.size());
                // A stem the game made comes out of ProfileFileStem unchanged; a name that would
                // be altered is not one of its files.
                if (!stem.empty() && ProfileFileStem(stem) == stem)
                    stems.insert(stem);
            }
        }
    }
    return stems;
}

} // namespace

// Reads a state file or, failing that, its last good copy. Sound and Restored leave usable content
// in state and its place in readFrom; Missing and Damaged mean that the copy did not help either.
// With mayReplace the copy is also put back as the file. A sound read refreshes the copy.
CGameManager::EStateFile CGameManager::ReadStateFile(const std::string& file, bool mayReplace,
                                                     std::string& readFrom, XMLDocument& state) const
{
    readFrom = file;
    const std::string copy = LastGoodCopy(file);
    if (SoundState(state, file))
    {
        KeepLastGoodCopy(file, copy);
        return EStateFile::Sound;
    }
    const bool missing = state.GetErrorId() == ERROR_OPENING_FILE;
    XMLDocument kept("");
    if (copy.empty() || !SoundState(kept, copy))
        return missing ? EStateFile::Missing : EStateFile::Damaged;
    std::string text;
    // The order of the conditions protects the damaged file: it is moved aside before the copy is
    // written in its place. If any step fails, the profile is read straight from the copy and
    // nothing is lost.
    if (mayReplace && (missing || MoveFileAside(file, "damaged")) && platform::os::ReadFile(copy, text) &&
        platform::os::WriteFileAtomic(file, text))
        readFrom = file;
    else
        readFrom = copy;
    CHtmlLog::GetInstance().Warning("The state file " + CHtmlLog::Escape(file) +
                                    (missing ? " is missing" : " is damaged") + "; its last good copy " +
                                    CHtmlLog::Escape(copy) + " takes its place");
    (void)state.Load(readFrom); // the copy's text, wherever it is now
    return EStateFile::Restored;
}

bool CGameManager::HasStateFiles() const
{
    // Counts last good copies too, so LoadPlayers does not take a lost list for a first start.
    return !StateFileStems(StateFolder()).empty();
}

std::string CGameManager::StateFolder() const
{
    // Any stem would do here, since only the folder part of the path is kept.
    return FolderOf(PathOfStem("x"));
}

// Works down a ladder: a sound list is read; otherwise its backup is read and saved as the list;
// otherwise the list is made from the state files. Only when all of these fail does the result say
// that the list is corrupted. Returns true only when nothing was damaged or missing, so a full
// recovery still gives false.
bool CGameManager::LoadPlayers()
{
    RemoveStaleTemporaryFiles(FolderOf(profilesFile_), false);
    RemoveStaleTemporaryFiles(dataFolder_, true);

    XMLDocument list("");
    const bool opened = list.Load(profilesFile_);
    const bool missing = !opened && list.GetErrorId() == ERROR_OPENING_FILE;
    last_players_load_result_.clear();
    bool sound = true;

    // A missing list means a first start only if no backup and no state files exist either. If one
    // of them does, the list was lost and the recovery below runs.
    if (missing && !platform::os::FileExists(BackupFile()) && !HasStateFiles())
    {
        // No profile list yet: the players keep what they had.
    }
    else if (const std::shared_ptr<Element> profiles = missing ? nullptr : SoundProfiles(list))
    {
        // The result is about the profiles' own files. The list has already passed its checksum,
        // so its copy is refreshed even if a profile could not be read.
        sound = ReadProfiles(profiles);
        // The copy to fall back on follows the last list read sound.
        KeepLastGoodCopy(profilesFile_, BackupFile());
    }
    else
    {
        sound = false;
        // Separates a failed checksum from a list that verifies but has no Profiles element; they
        // are logged and set aside at different points.
        const bool damaged = !missing && Corvane::VerifyChecksum(list, "Profiles");
        CHtmlLog::GetInstance().Error("The profile list " + CHtmlLog::Escape(profilesFile_) +
                                      (missing   ? " is missing"
                                       : damaged ? " is damaged"
                                                 : " has no profiles"));
        XMLDocument backup("");
        std::shared_ptr<Element> kept;
        if (backup.Load(BackupFile()))
            kept = SoundProfiles(backup);
        // Moved before the backup is saved under the same name, which would overwrite it.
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
            // The copy is damaged too: it is kept aside as well, and the list
            // is made again from the state files that are sound.
            if (platform::os::FileExists(BackupFile()))
                (void)MoveFileAside(BackupFile(), "damaged");
            if (RebuildFromStateFiles())
            {
                if (!missing && !damaged) // a list without profiles: kept aside all the same
                    (void)MoveFileAside(profilesFile_, "damaged");
                std::string failed;
                // Written at once, so the next start finds a sound list and need not rebuild it
                // again.
                if (!WriteList(failed))
                    Corvane::CSaveFailureNotice::GetInstance().Report("the list of profiles", failed);
            }
            else
            {
                last_players_load_result_ = PROFILES_CORRUPTED;
                if (!damaged)
                    ClearPlayers();
            }
        }
    }

    // With no profile selected these setters reach only the engine; there are no preferences to
    // write to.
    if (!currentPlayer_)
    {
        SetMusicVolume(DEFAULT_VOLUME);
        SetSoundVolume(DEFAULT_VOLUME);
        if (Corvane::CApplication* app = Application())
            app->SetFullScreen(true, false);
    }
    return sound;
}

// Replaces the loaded profiles with those the list names. A profile whose state file and copy are
// both unusable is logged and left out while the others still load. Returns false if any profile
// was left out or restored from a copy.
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
        // The stem comes from the File attribute if it is usable and free, otherwise from the
        // name.
        std::string stem = natural;
        const std::string file = child->GetAttributeValue<std::string>("File");
        if (IsUsableFileStem(file) && !StemTaken(file))
            stem = file;
        // The progress is read from `source`: the profile's own file, or, for
        // a profile that gets a file of its own only now, the file its name
        // found until then.
        std::string source = PathOfStem(stem);
        // Happens when two names lead to one file. The second profile reads the shared file
        // through source but gets a stem such as "Anna~2" for itself, so later saves no longer
        // overwrite the first one's progress.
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
        std::string readFrom;
        // The file may be replaced only when it is this profile's own; a shared one belongs to the
        // profile loaded earlier.
        const EStateFile found = ReadStateFile(source, source == path, readFrom, state);
        if (found == EStateFile::Missing || found == EStateFile::Damaged)
        {
            const bool missing = found == EStateFile::Missing;
            // A profile that was left out cannot be selected, so the wish to select it is dropped
            // with it.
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
        if (found == EStateFile::Restored)
            sound = false; // damaged, but nothing was lost
        // The profile is bound to its own path even when its progress was found elsewhere; the
        // load below then brings that progress in.
        SPlayer* player = new SPlayer(name, path);
        if (readFrom != path)
            (void)player->gameState.Load(readFrom);
        player->preferences.Load(readFrom);
        players_.push_back(player);
        // Recorded before the next entry is read, because StemTaken checks that entry against the
        // profiles loaded so far.
        stems_[player] = stem;
    }
    // Selected only after the loop, when the profile is sure to be in the list if it could be
    // loaded.
    if (!currentName.empty())
        SetCurrentPlayer(currentName, true);
    return sound;
}

// Collects the profiles first and replaces the loaded ones only when at least one was found, so a
// false result leaves them as they were.
bool CGameManager::RebuildFromStateFiles()
{
    struct SFound
    {
        SPlayer* player;
        std::string stem;
        int position; // as the file says; INT_MAX when it cannot tell
        bool current;
    };
    std::vector<SFound> found;
    // The set yields stems in sorted order, which settles the order of profiles with no recorded
    // position.
    for (const std::string& stem : StateFileStems(StateFolder()))
    {
        const std::string path = PathOfStem(stem);
        XMLDocument state("");
        std::string readFrom;
        const EStateFile kind = ReadStateFile(path, true, readFrom, state);
        if (kind == EStateFile::Missing || kind == EStateFile::Damaged)
            continue; // nothing sound to make a profile of; the file stays as it is
        // The file names its profile, its place in the list and whether it was
        // current; a file without that (or naming a profile whose file it
        // cannot be) gives the name its stem was made from, and goes last.
        const std::shared_ptr<Element> record = ProfileRecord(state);
        const std::string recorded = record ? record->GetAttributeValue<std::string>("Name") : std::string();
        // The recorded name counts only if this stem could have come from it. A state file copied
        // under another name thus does not bring in the same profile twice.
        const bool fits = record && record->HasAttribute("Name") && StemFitsName(stem, recorded);
        const std::string name = fits ? recorded : ProfileNameOfStem(stem);
        if (name.empty() || name.find('\0') != std::string::npos)
            continue; // no name the list can hold (the file is there: its length is no problem)
        SPlayer* player = new SPlayer(name, path);
        if (readFrom != path)
            (void)player->gameState.Load(readFrom);
        player->preferences.Load(readFrom);
        const int position =
            fits && record->HasAttribute("Position") ? record->GetAttributeValue<int>("Position") : INT_MAX;
        found.push_back({player, stem, position, fits && record->GetAttributeValue<int>("Current") == 1});
    }
    if (found.empty())
        return false;
    // Recorded positions 2, none and 0 come out as 0, 2, none. The sort is stable, so profiles
    // without a position keep their order by stem.
    std::stable_sort(found.begin(), found.end(),
                     [](const SFound& a, const SFound& b) { return a.position < b.position; });

    ClearPlayers();
    std::string names, current;
    for (const SFound& f : found)
    {
        players_.push_back(f.player);
        stems_[f.player] = f.stem;
        names += (names.empty() ? "" : ", ") + f.player->name;
        // If several files say they were current, the first in list order wins.
        if (f.current && current.empty())
            current = f.player->name;
    }
    CHtmlLog::GetInstance().Warning(
        "The profile list and its copy were damaged or missing: the list was made "
        "again from the state files that are sound (" +
        CHtmlLog::Escape(names) + ")");
    if (!current.empty())
        SetCurrentPlayer(current, true);
    return true;
}

// Both writes are tried even if the first fails, so as much as possible is kept, and the player
// gets one report. The path in it is the first that failed.
bool CGameManager::SavePlayers()
{
    std::string failed;
    const bool states = WriteStateFiles(failed);
    const bool list = WriteList(failed);
    if (!states || !list)
        Corvane::CSaveFailureNotice::GetInstance().Report("your profiles and progress", failed);
    return states && list;
}

// Builds each document in memory, then saves it to the file and its copy. A profile that cannot be
// written does not stop the ones after it.
bool CGameManager::WriteStateFiles(std::string& failed)
{
    bool written = true;
    for (size_t i = 0; i < players_.size(); ++i)
    {
        const SPlayer* player = players_[i];
        XMLDocument state("GameState");
        const std::shared_ptr<Element> stateRoot = state.GetRootElement();
        player->gameState.SaveToElement(stateRoot);
        player->preferences.SaveToElement(stateRoot);
        // Whose file it is, for a profile list that has to be made again.
        for (const auto& child : stateRoot->GetElements())
        {
            if (!child || child->GetName() != "Data")
                continue;
            // Added to Data before the checksum is computed; added later, it would make the file
            // fail its check when next read.
            const auto record = std::make_shared<Element>("Profile");
            record->AddAttribute("Name", player->name);
            record->AddAttribute("Position", std::to_string(i));
            if (player == currentPlayer_)
                record->AddAttribute("Current", "1");
            child->AddElement(record);
        }
        // Stands beside Data and not inside it, since a checksum cannot cover its own value.
        const auto stateChecksum = std::make_shared<Element>("Checksum");
        for (const auto& child : stateRoot->GetElements())
            if (child && child->GetName() == "Data")
                stateChecksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(child)));
        stateRoot->AddElement(stateChecksum);
        // The last good copy follows the file, once the file is in place.
        const std::string& path = player->gameState.GetPath();
        const std::string copy = LastGoodCopy(path);
        // The copy is tried only after the file was saved, so a failed save leaves the earlier
        // good copy untouched. A copy that fails counts as a failure too.
        const bool saved = state.Save(path) && (copy.empty() || state.Save(copy));
        if (!saved && written)
            failed = XMLDocument::FilePath(path);
        written = written && saved;
    }
    return written;
}

bool CGameManager::WriteList(std::string& failed)
{
    XMLDocument list("Players");
    const std::shared_ptr<Element> root = list.GetRootElement();
    const auto profiles = std::make_shared<Element>("Profiles");
    const auto checksum = std::make_shared<Element>("Checksum");
    // The elements are shared, so what is added to them after this still ends up in the document.
    root->AddElement(profiles);
    root->AddElement(checksum);
    if (currentPlayer_)
        profiles->AddAttribute("CurrentPlayer", currentPlayer_->name);
    for (const SPlayer* player : players_)
    {
        const auto entry = std::make_shared<Element>("Player");
        entry->AddAttribute("Name", player->name);
        const std::string stem = StateFileStem(player);
        // Written only when the stem differs from the one the name gives; ReadProfiles works out
        // the others by itself.
        if (stem != ProfileFileStem(player->name))
            entry->AddAttribute("File", stem);
        profiles->AddElement(entry);
    }
    // Computed last, once every entry is in place.
    checksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(profiles)));
    // The copy beside it is the last list known to be sound: written only after the list.
    if (list.Save(profilesFile_) && list.Save(BackupFile()))
        return true;
    // Keeps a state file's path that SavePlayers already has from its first step.
    if (failed.empty())
        failed = XMLDocument::FilePath(profilesFile_);
    return false;
}

// Refuses a name already in use, a name with a problem, and one whose state file would be another
// profile's. The new profile exists only in memory until the next save, and it is not selected.
bool CGameManager::AddPlayer(const std::string& name)
{
    if (FindExact(name))
        return false;
    const std::string problem = ProfileNameProblem(name);
    if (!problem.empty())
    {
        // Cut at the first zero byte, so the log shows only the readable part of such a name.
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
    // A state file left by an earlier profile of this name is kept aside,
    // and so is its last good copy: neither is this profile's.
    (void)MoveFileAside(path, "old");
    if (const std::string copy = LastGoodCopy(path); !copy.empty())
        (void)MoveFileAside(copy, "old");

    SPlayer* player = new SPlayer(name, path);
    Corvane::CApplication* app = Application();
    // A new profile starts with the settings in force now: those of the current profile, or the
    // defaults when there is none.
    player->preferences.fullscreen = app ? app->IsFullScreen() : true;
    player->preferences.musicVolume = GetMusicVolume();
    player->preferences.soundVolume = GetSoundVolume();
    player->preferences.customCursor = GetShowCustomCursor();
    players_.push_back(player);
    stems_[player] = stem;
    return true;
}

// True means the profile is gone from memory, even when the list could not be written and the
// state file was therefore kept.
bool CGameManager::DeletePlayer(const std::string& name)
{
    SPlayer* player = FindExact(name);
    if (!player)
        return false;
    const bool wasCurrent = player == currentPlayer_;
    // Copied now, because the path belongs to the player that is deleted below.
    const std::string path = player->gameState.GetPath();
    players_.erase(std::find(players_.begin(), players_.end(), player));
    stems_.erase(player);
    // Cleared before the delete, so that the pointer does not outlive the profile.
    if (wasCurrent)
        currentPlayer_ = nullptr;
    delete player;
    // The first remaining profile takes over with its settings; an empty name selects none.
    if (wasCurrent)
        SetCurrentPlayer(players_.empty() ? std::string() : players_.front()->name, false);

    // The list must stop naming the profile before its file goes, or an
    // interruption in between brings it back as damaged.
    std::string failed;
    if (!WriteList(failed))
    {
        CHtmlLog::GetInstance().Warning(
            "The state file " + CHtmlLog::Escape(path) +
            " of the deleted profile was kept: the profile list could not be written");
        Corvane::CSaveFailureNotice::GetInstance().Report("the list of profiles", failed);
        return true;
    }
    for (const std::string& each : {path, LastGoodCopy(path)})
    {
        // std::remove gets the name as it stands, so the path is turned into the platform's form
        // first. An empty copy name is skipped.
        const std::string file = each.empty() ? each : platform::os::ResolvePath(each);
        if (!file.empty() && platform::os::FileExists(file))
            std::remove(file.c_str());
    }
    return true;
}

// Returns the first match in list order when several names differ only in case.
SPlayer* CGameManager::GetPlayer(const std::string& name) const
{
    for (SPlayer* player : players_)
        if (EqualIgnoringAsciiCase(player->name, name))
            return player;
    return nullptr;
}

// An empty name deselects; an unknown one is logged and leaves the current profile selected.
// Otherwise the profile's settings are applied to the engine.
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
    // Set before the settings are applied, because the setters write to the current profile. In
    // the other order they would put the new values into the previous one.
    currentPlayer_ = player;
    SetMusicVolume(player->preferences.musicVolume);
    SetSoundVolume(player->preferences.soundVolume);
    Corvane::CApplication* app = Application();
    if (app)
        app->SetFullScreen(player->preferences.fullscreen, quiet);
    SetShowCustomCursor(player->preferences.customCursor);
    // The switch may not have taken effect, so the preference is set to the mode the window is
    // really in.
    if (app)
        player->preferences.fullscreen = app->IsFullScreen();
}

bool CGameManager::SetCurrPlayer(const std::string& name)
{
    SetCurrentPlayer(name, false);
    // False in every case, so the result does not tell whether the profile was found.
    return false;
}

float CGameManager::GetMusicVolume() const
{
    return currentPlayer_ ? currentPlayer_->preferences.musicVolume : DEFAULT_VOLUME;
}

void CGameManager::SetMusicVolume(float volume)
{
    // Without an audio manager the volume is still kept in the profile and is applied when the
    // profile is next selected.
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
    // The ini key has the opposite sense: full screen is stored as 0.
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
    // The mode is turned on by naming the current profile exactly like the code; an empty code
    // turns it off altogether.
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
    // Null when no screen is current, which Schedule reports.
    Corvane::CScreenEx* screen = CGameManager::Instance().GetCurrentScreen();
    return screen ? &screen->GetTimer() : nullptr;
}

void Schedule(Corvane::Timer* timer, std::function<void()> work, float delay, const std::string& label)
{
    // Work without a timer is logged and dropped, not run at once.
    if (!timer)
    {
        CHtmlLog::GetInstance().Warning("No timer to schedule " + CHtmlLog::Escape(label) + " on");
        return;
    }
    timer->Add(std::move(work), delay, label, false, 0.0f, -1.0f, false);
}

} // namespace

// Without a given timer the call goes on the current screen's timer. The name is captured by
// value, so it is still there when the delay ends.
void DelayScriptFunctionCall(const std::string& name, float delay, Corvane::Timer* timer)
{
    Schedule(
        timer ? timer : CurrentScreenTimer(),
        [name] { Corvane::CScriptManager::GetInstance().CallFunction(name.c_str()); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}

// Like the call above, but runs a piece of code instead of a named function.
void DelayScriptDoString(const std::string& code, float delay, Corvane::Timer* timer)
{
    Schedule(
        timer ? timer : CurrentScreenTimer(),
        [code] { Corvane::CScriptManager::GetInstance().RunString(code); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}

// Uses the timer that the application ticks on each update, so the code does not depend on a
// screen being current.
void DelayGlobalScriptDoString(const std::string& code, float delay)
{
    Schedule(
        &CGameManager::Instance().GetGlobalTimer(),
        [code] { Corvane::CScriptManager::GetInstance().RunString(code); }, delay,
        Label(__FILE__, __LINE__, __PRETTY_FUNCTION__));
}
