// How a profile name becomes a file name, and how a damaged save file is put
// out of the way without losing it.
#pragma once

#include <string>

// The stem of a profile's state file. A name that is already a plain file
// name comes back unchanged, so the files of existing profiles still match.
// Otherwise every byte that could leave the save folder or name something
// else (path separators, control bytes, the characters Windows refuses in
// file names, and the dots of a ".." run) becomes "%" and two upper-case
// hexadecimal digits.
std::string ProfileFileStem(const std::string& name);

// The profile name a stem was made from, as far as the stem tells it: the
// "%" escapes decoded. A stem that is no name's form (a name that holds "%"
// and two hexadecimal digits itself) is its own name.
std::string ProfileNameOfStem(const std::string& stem);

// Whether `stem` is the state file stem of a profile of that name: its own
// form, or that form made unique with "~2", "~3"... (see the game manager).
bool StemFitsName(const std::string& stem, const std::string& name);

// Whether two stems name the same file where letter case is not told apart
// (the path helper finds files without regard to ASCII case).
bool SameProfileFile(const std::string& stemA, const std::string& stemB);

// The ending of a profile's state file after its stem.
inline constexpr const char* STATE_FILE_ENDING = "_state.xml";
// The last good copy of a save file is kept beside it, under its name and
// this ending (written after every sound load and save of the file).
inline constexpr const char* LAST_GOOD_ENDING = ".bak";
// The longest file name a file system allows; a profile's longest file names
// are "<stem>_state.xml.damaged" and "<stem>_state.xml.bak.old", which bound
// the stem.
inline constexpr size_t MAX_FILE_NAME_LENGTH = 255;
inline constexpr size_t MAX_FILE_STEM_LENGTH = MAX_FILE_NAME_LENGTH - sizeof("_state.xml.damaged") + 1;

// The name of the last good copy of `file`; empty when the file's name is
// too long for a file system to take one with the ending (state files named
// elsewhere, longer than the game makes them: those have no copy).
std::string LastGoodCopy(const std::string& file);

// Why a profile of this name could never be saved, or the empty text when it
// can: an empty name, a NUL byte (the profile list cannot hold it), or a
// state file name (after escaping, with the longest ending a profile's file
// gets) longer than a file system allows.
std::string ProfileNameProblem(const std::string& name);

// Whether `stem` can name a state file as it is: not empty, already in its
// file-safe form, and short enough.
bool IsUsableFileStem(const std::string& stem);

// Renames the file to "<path>.<tag>" beside it, so the player and a bug
// report can still read it. At most one such copy of a file is kept: an
// earlier copy (under any tag, also the numbered ones older versions made)
// is replaced. True when the file was moved or there was no file; false
// (with a log line) when it could not be moved.
[[nodiscard]] bool MoveFileAside(const std::string& path, const std::string& tag);

// Removes the temporary files ("<file>.tmp") an interrupted save left
// directly in `folder` (the saved file itself is always whole: the old or the
// new one). With `besideTheirFile`, only those whose file exists beside them
// go, for a folder that may also hold files that are not the game's.
void RemoveStaleTemporaryFiles(const std::string& folder, bool besideTheirFile);
