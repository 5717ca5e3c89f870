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

// Whether two stems name the same file where letter case is not told apart
// (the path helper finds files without regard to ASCII case).
bool SameProfileFile(const std::string& stemA, const std::string& stemB);

// Renames the file to "<path>.<tag>" (or "<path>.<tag>.2", ".3" ... when
// that is taken) beside it, so the player and a bug report can still read it.
// True when the file was moved or there was no file; false (with a log line)
// when it could not be moved.
[[nodiscard]] bool MoveFileAside(const std::string& path, const std::string& tag);
