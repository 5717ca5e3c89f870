// A fresh folder under /tmp for one test, removed afterwards, and whole-file
// text helpers.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace testsupport
{

// The constructor creates the directory and the destructor deletes it with its contents, so paths
// built with operator/ are usable only while the object lives. Copying is deleted, as two owners
// would remove the same tree.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& tag = "test")
    {
        // mkdtemp replaces the six X characters in place, so the template has to be writable.
        std::string tmpl = "/tmp/velmora-" + tag + "-XXXXXX";
        path_ = mkdtemp(&tmpl[0]);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace testsupport
