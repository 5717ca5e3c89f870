// The first save of a session that fails is told to the player, once, in
// plain words: what could not be saved and where. Every failure is logged
// where it happens; the player is not told again for later ones. The
// application hands over its way of telling the player (its message path);
// until it does, a failure is only logged.
#pragma once

#include <functional>
#include <string>

namespace Corvane
{

class CSaveFailureNotice
{
public:
    // Shows a text to the player.
    using Teller = std::function<void(const std::string& text)>;

    static CSaveFailureNotice& GetInstance();

    // An empty teller leaves the player untold (the application is gone).
    void SetTeller(Teller teller);

    // A save failed: `what` says in plain words what was lost ("your profiles
    // and progress"), `file` is the file that could not be written. The
    // first report of a session is told; later ones are not.
    void Report(const std::string& what, const std::string& file);

    // The player has been told already that nothing can be saved (a save
    // folder that cannot be written, said at start): no second message.
    void MarkTold() { told_ = true; }
    bool WasTold() const { return told_; }

    // A session of its own (for tests).
    void Reset() { told_ = false; }

    // What the player reads.
    static std::string Text(const std::string& what, const std::string& file);

private:
    Teller teller_;
    bool told_ = false;
};

} // namespace Corvane
