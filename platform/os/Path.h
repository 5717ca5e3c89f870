// The one way from a file name given by data or scripts to a file on disk.
//
// Names made on Windows use backslashes and may differ in letter case from the
// files they mean; on a case-sensitive file system ResolvePath finds them.
#pragma once

#include <string>
#include <vector>

namespace platform::os
{

// Backslashes become slashes, and a run of separators becomes one.
std::string ToNativeSeparators(const std::string& name);

// The native form of `name`. When no file of exactly that name exists, each
// component is looked up without regard to ASCII case, left to right: a
// component that exists as spelt is taken as it is; otherwise its other
// spellings are tried in sorted order, and the first under which the whole
// name exists wins (so "PICS/a.png" is found in "pics/" even beside a folder
// "Pics" that lacks it). A name with no
// existing match keeps the real spelling of the folders that do exist and the
// rest as given, so it can still be created (beside the files of that folder,
// not in a new one).
std::string ResolvePath(const std::string& name);

bool FileExists(const std::string& name);      // a regular file, after ResolvePath
bool DirectoryExists(const std::string& name); // a directory, after ResolvePath

// Entries of a folder (names only, no "." or ".."), sorted byte-wise.
// `filesOnly` leaves out folders. An unreadable folder gives an empty list.
std::vector<std::string> ListDirectory(const std::string& folder, bool filesOnly = false);

// Reads a whole file; false when it cannot be opened or read.
[[nodiscard]] bool ReadFile(const std::string& name, std::string& out);

// Writes `data` to a temporary file beside `name` ("<name>.tmp", cut to fit
// for the longest names a folder allows) and renames it into place, so
// `name` is either the old file or the new one, never half written.
[[nodiscard]] bool WriteFileAtomic(const std::string& name, const std::string& data);

// Writes `data` into the open file `fd` at `offset`, all of it or nothing: a
// write refused part way (a full disk, a file-size limit) cuts the file back
// to `offset`, so no piece of `data` stays behind; false then. For files that
// grow by whole records, such as logs.
[[nodiscard]] bool WriteWholeAt(int fd, long long offset, const std::string& data);
// The same at the end of the file.
[[nodiscard]] bool AppendWhole(int fd, const std::string& data);

// The absolute form of a folder name, for messages: a relative one is taken
// from the current folder ("." is the current folder itself); it ends in "/".
std::string AbsoluteFolder(const std::string& folder);

// Creates a folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::string& folder);

} // namespace platform::os
