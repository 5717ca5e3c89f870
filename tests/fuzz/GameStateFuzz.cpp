// The game-state file: what a file loads as saves to a file that loads as
// the same states.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Saving/GameState.h"

#include <map>
#include <string>
#include <vector>

namespace
{

using Flat = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Copies tags, record names and values into ordered maps, so two states compare with == by content
// and not by the order GetTags yields. A tag without records leaves no entry, so it counts as
// equal to a missing tag.
Flat Flatten(const Corvane::CGameState& state)
{
    Flat flat;
    for (const auto& [tag, states] : state.GetTags())
        for (const auto& [name, record] : states)
            flat[tag][name] = record.Values();
    return flat;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "state.xml");
    Corvane::CGameState state(path, Corvane::CGameState::EOwner::Profile);
    (void)state.HasState("Level");
    (void)state.GetState("Level").Get(0);
    const std::string saved = fuzz::Folder() + "/saved.xml";
    fuzz::Require(state.Save(saved), "a loaded state can be saved");
    Corvane::CGameState again(saved, Corvane::CGameState::EOwner::Profile);
    // The comparison is with what was loaded, not with the input bytes, so a damaged file passes
    // as long as what was taken from it survives the trip.
    fuzz::Require(Flatten(again) == Flatten(state), "a saved state reads back as the same states");
    return 0;
}
