// The game's one long-lived manager: the screen controller of the game, the
// player profiles with the current one, the profile list and one state file
// per profile (each with a checksum against damage), the player's options,
// and the global timer that the application ticks every frame.
//
// Files live under the save-data folder: the profile list "data\users.xml"
// and one "data\<name>_state.xml" per profile, where <name> is the profile
// name in its file-safe form (see ProfileFiles.h). Of two names whose files
// would be one where letter case is not told apart, the later one in the
// list keeps its progress in a file of its own, named by the `File`
// attribute of its `Player` element. A file that fails its check is moved
// aside (one copy per file), never deleted. Each file that was read or
// written sound is also kept as its last good copy ("users.xml.bak",
// "<name>_state.xml.bak"), which takes the file's place when the file is
// damaged or missing. A state file also names its profile, its place in the
// list and whether it was current, so that a list lost with its copy is made
// again from the state files that are sound.
//
// A save that fails returns false, is logged, and the first of a session is
// told to the player (see CSaveFailureNotice).
#pragma once

#include "Corvane/Core/Timer/Timer.h"
#include "Corvane/Saving/Player.h"
#include "Corvane/Saving/XMLDocument.h"
#include "Corvane/Screens/ScreenController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class CApplication;
}

class CGameManager : public Corvane::CScreenController
{
public:
    using Players = std::vector<Corvane::SPlayer*>;

    // The one instance, made on first use and destroyed at process exit
    // (without saving).
    static CGameManager& Instance();
    // Whether Instance has made the manager already.
    static bool Exists();

    // Publishes itself as the Lua global "GM", runs "data/Scripts/GameInit.lua"
    // and then publishes the game's constants. The save-data folder is the
    // engine's when there is an engine.
    CGameManager();
    ~CGameManager() override;

    // Where the "data" sub-folder lives; carries its trailing separator.
    void SetDataFolder(const std::string& folder) { dataFolder_ = folder; }
    const std::string& GetDataFolder() const { return dataFolder_; }

    // profile file := data folder + `relativePath` (the application passes
    // "data\users.xml").
    void SetProfilesFile(const std::string& relativePath);
    // Whether that profile file exists yet: without it LoadPlayers finds no
    // profile, and the game goes full screen.
    static bool HasProfilesFile(const std::string& dataFolder, const std::string& relativePath);
    const std::string& GetProfilesFile() const { return profilesFile_; }

    // Reads the profile list and each profile's state file. False when the
    // list or a profile was damaged (see last_players_load_result_); a missing
    // list is no failure when there is nothing to make one of. A damaged list,
    // or a damaged state file, is replaced by its last good copy when that is
    // sound (the message then stays empty: nothing was lost). When the list
    // and its copy are both lost, the list is made again from the sound state
    // files and written. Temporary files an interrupted save left behind are
    // removed first.
    [[nodiscard]] bool LoadPlayers();
    // Writes every state file, then the profile list, each followed by its
    // last good copy. False when a file could not be written; the files that
    // could not be written are left as they were.
    [[nodiscard]] bool SavePlayers();

    // A new profile unless one of exactly this name exists, one whose state
    // file would be the same file, or the name can never be saved (empty, a
    // NUL byte, too long for a file name): those give false and a log line.
    bool AddPlayer(const std::string& name);
    // Removes the profile of exactly this name. The profile list is saved
    // without it first, and its state file (with its copy) is deleted only
    // once the list no longer names it (kept when the list could not be
    // written: that failure is reported like any failed save). False only
    // when there is no such profile.
    bool DeletePlayer(const std::string& name);
    // The first profile whose name equals `name` ignoring ASCII case.
    Corvane::SPlayer* GetPlayer(const std::string& name) const;
    // Selects the profile of exactly this name and applies its options; an
    // empty name leaves none current, and a name of no profile is logged as
    // a warning and keeps the current profile (or none) as it was.
    void SetCurrentPlayer(const std::string& name, bool quiet);
    // The script form: SetCurrentPlayer (name, false); always false.
    bool SetCurrPlayer(const std::string& name);
    Corvane::SPlayer* GetCurrPlayer() const { return currentPlayer_; }
    Players& GetPlayers() { return players_; }
    int GetProfilesCount() const { return static_cast<int>(players_.size()); }

    // The state file of a profile name, as a new profile of that name gets it.
    std::string StateFilePath(const std::string& name) const;
    // The file-name stem of a profile's state file.
    std::string StateFileStem(const Corvane::SPlayer* player) const;

    // Player options: applied at once, and kept in the current profile.
    // Without a current profile the getters answer the defaults.
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    float GetSoundVolume() const;
    void SetSoundVolume(float volume);
    bool GetFullScreen() const;
    void SetFullScreen(bool fullScreen);
    bool GetShowCustomCursor() const;
    void SetShowCustomCursor(bool show);

    // True when the current profile's name is the debug-tasks access code
    // (byte for byte).
    bool IsDebugTasksMode() const;
    // The access code is a setting; the application may replace the
    // default (nine letters and digits) from its ini file.
    static const char* const DEFAULT_DEBUG_TASKS_CODE;
    void SetDebugTasksCode(const std::string& code) { debugTasksCode_ = code; }

    Corvane::Timer& GetGlobalTimer() { return globalTimer_; }

    // "", "profiles list corrupted" or "profile corrupted:" + name.
    std::string last_players_load_result_;

private:
    Corvane::CApplication* Application() const;
    Corvane::SPlayer* FindExact(const std::string& name) const;
    void ClearPlayers();
    std::string PathOfStem(const std::string& stem) const;
    std::string BackupFile() const { return profilesFile_ + ".bak"; }
    // Whether a profile keeps its state under `stem` (letter case not told
    // apart).
    bool StemTaken(const std::string& stem) const;
    // A stem for a profile whose own would be another's: "<stem>~2", "~3"...
    std::string FreeStem(const std::string& natural) const;
    // Replaces the players by the `Player` elements of `profiles`; false when
    // a profile was damaged or missing.
    bool ReadProfiles(const std::shared_ptr<Corvane::XMLDocument::XMLElement>& profiles);
    // Replaces the players by a profile for each sound state file (or last
    // good copy) in the folder, in the order the files tell, the current one
    // selected; false, with the players as they were, when there is none.
    bool RebuildFromStateFiles();

    enum class EStateFile
    {
        Sound,    // the file itself
        Restored, // its last good copy, put in its place (when `mayReplace`)
        Missing,  // neither
        Damaged,  // neither; the file is there
    };
    // Reads a state file into `state`, or its last good copy when the file is
    // damaged or missing; `readFrom` names the file that was read. A sound
    // file's copy is brought up to date.
    EStateFile ReadStateFile(const std::string& file, bool mayReplace, std::string& readFrom,
                             Corvane::XMLDocument& state) const;
    // The folder of the state files, and whether it holds any (or copies).
    std::string StateFolder() const;
    bool HasStateFiles() const;

    // Every profile's state file; false when one could not be written, whose
    // name then goes to `failed` (unless it names one already).
    bool WriteStateFiles(std::string& failed);
    // The profile list and the copy of it kept beside it; false when either
    // could not be written, likewise.
    bool WriteList(std::string& failed);

    Players players_;
    std::map<const Corvane::SPlayer*, std::string> stems_; // state file stem per profile
    Corvane::SPlayer* currentPlayer_ = nullptr;
    std::string dataFolder_;
    std::string profilesFile_;
    std::string debugTasksCode_ = DEFAULT_DEBUG_TASKS_CODE;
    Corvane::Timer globalTimer_;
};

// Delayed script calls: a one-shot action on `timer` (the current screen's
// timer when null) that calls the global function, or runs the text, once
// the delay has run out. Nothing is scheduled when there is no timer.
void DelayScriptFunctionCall(const std::string& name, float delay, Corvane::Timer* timer);
void DelayScriptDoString(const std::string& code, float delay, Corvane::Timer* timer);
void DelayGlobalScriptDoString(const std::string& code, float delay);

// Script class "CGameManager" (no constructor; the instance is the global GM).
bool RegisterGameManagerScript();
