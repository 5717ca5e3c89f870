// A folder of its own for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace testing_support
{

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/velmora-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Writes a file (folders below are made as needed); returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const
    {
        const std::string full = m_path + "/" + relative;
        for (size_t i = m_path.size() + 1; i < full.size(); ++i)
            if (full[i] == '/')
                ::mkdir(full.substr(0, i).c_str(), 0755);
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string m_path;
};

} // namespace testing_support
