// The profile list ("users.xml") as the game manager reads it at start-up.
// The first byte picks the form: the bytes as they are (mostly stopped by the
// checksum), or the list as it parses with a correct checksum and a sound
// state file for each profile it names, so the reading behind the check is
// reached too. A list that loads saves and loads again as the same profiles.
// With the first byte's second bit set, both list files are then lost, and
// the list made again from the state files the save wrote must hold every
// profile, in order (files left beside them may add more), and the current one.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Saving/Checksum.h"
#include "Corvane/Saving/XMLDocument.h"
#include "platform/os/Path.h"
#include "src/Base/GameManager/GameManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

using Element = Corvane::XMLDocument::XMLElement;

CGameManager* manager = nullptr;
std::string stateTemplate; // a sound state file of a profile

std::string SaveFolder()
{
    return fuzz::Folder() + "/save/";
}

std::string ListFile()
{
    return SaveFolder() + "data/users.xml";
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const Corvane::SPlayer* player : manager->GetPlayers())
        names.push_back(player->name);
    return names;
}

std::string CurrentName()
{
    return manager->GetCurrPlayer() ? manager->GetCurrPlayer()->name : std::string("(none)");
}

// The parsed list with its checksum put right; false when it does not parse.
bool WriteWithChecksum(const std::string& raw)
{
    Corvane::XMLDocument list("");
    if (!list.Load(raw))
        return false;
    const auto& root = list.GetRootElementRef();
    std::shared_ptr<Element> profiles, checksum;
    for (const auto& child : root->GetElements())
    {
        if (child->GetName() == "Profiles")
            profiles = child; // the last one counts
        if (!checksum && child->GetName() == "Checksum")
            checksum = child;
    }
    if (!profiles)
        return false;
    if (!checksum)
    {
        checksum = std::make_shared<Element>("Checksum");
        root->AddElement(checksum);
    }
    auto& attributes = checksum->GetAttributes();
    attributes.clear();
    checksum->AddAttribute("Value", std::to_string(Corvane::ElementChecksum(profiles)));
    if (!list.Save(ListFile()))
        return false;
    const std::string data = std::filesystem::weakly_canonical(SaveFolder() + "data").string() + "/";
    for (const auto& player : profiles->GetElements())
    {
        if (player->GetName() != "Player" || !player->HasAttribute("Name"))
            continue;
        const std::string path =
            platform::os::ResolvePath(manager->StateFilePath(player->GetAttributeValue<std::string>("Name")));
        // Only inside the save folder, whatever the names say; a name the file
        // system refuses simply has no state file.
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
        if (error || canonical.string().rfind(data, 0) != 0)
            continue;
        std::ofstream(canonical, std::ios::binary) << stateTemplate;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    std::filesystem::create_directories(SaveFolder() + "data");
    manager = new CGameManager(); // lives for the whole run, as the game's does
    manager->SetDataFolder(SaveFolder());
    manager->SetProfilesFile("data\\users.xml");
    fuzz::Require(manager->AddPlayer("Template") && manager->SavePlayers(), "a profile can be saved");
    fuzz::Require(platform::os::ReadFile(manager->StateFilePath("Template"), stateTemplate),
                  "the saved state file can be read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::filesystem::remove_all(SaveFolder() + "data");
    std::filesystem::create_directories(SaveFolder() + "data");
    if (data[0] & 1)
    {
        const std::string raw = fuzz::WriteInput(data + 1, size - 1, "raw.xml");
        if (!WriteWithChecksum(raw))
            return 0;
    }
    else
    {
        fuzz::WriteInput(data + 1, size - 1, "save/data/users.xml");
    }
    if (!manager->LoadPlayers() || !manager->last_players_load_result_.empty())
        return 0;
    const std::vector<std::string> names = Names();
    const std::string current = CurrentName();
    fuzz::Require(manager->SavePlayers(), "a profile list that loaded can be saved");
    fuzz::Require(manager->LoadPlayers() && manager->last_players_load_result_.empty(),
                  "a saved profile list loads again");
    fuzz::Require(Names() == names && CurrentName() == current,
                  "a saved profile list reads back as the same profiles");
    if (data[0] & 2)
    {
        std::ofstream(ListFile(), std::ios::binary) << "<Players><Profiles";
        std::ofstream(ListFile() + ".bak", std::ios::binary) << "<Players/";
        (void)manager->LoadPlayers();
        const std::vector<std::string> rebuilt = Names();
        size_t next = 0;
        for (const std::string& name : rebuilt)
            if (next < names.size() && name == names[next])
                ++next;
        // (A list of no profiles leaves nothing to make it again from.)
        fuzz::Require(names.empty() || (manager->last_players_load_result_.empty() && next == names.size() &&
                                        CurrentName() == current),
                      "a lost profile list is made again with every profile of the sound state files");
    }
    return 0;
}
