/*
 * Keeps one flag for the session, so that the first reported failure is logged and passed to the
 * teller while later reports return at once.
 */
#include "Corvane/Saving/SaveFailureNotice.h"

#include "Corvane/Core/HtmlLog.h"

#include <cctype>

namespace Corvane
{

CSaveFailureNotice& CSaveFailureNotice::GetInstance()
{
    static CSaveFailureNotice notice;
    return notice;
}

void CSaveFailureNotice::SetTeller(Teller teller)
{
    teller_ = std::move(teller);
}

std::string CSaveFailureNotice::Text(const std::string& what, const std::string& file)
{
    std::string text = what;
    // The cast keeps bytes above 127 from reaching `toupper` as negative values, which is
    // undefined.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + " could not be saved: the file " + file +
           " could not be written (the disk may be full, or the folder may not be writable). The last "
           "good save is kept as it was.";
}

void CSaveFailureNotice::Report(const std::string& what, const std::string& file)
{
    if (told_)
        return;
    // Set before the teller runs, so a failure reported from inside it cannot start a second
    // message.
    told_ = true;
    const std::string text = Text(what, file);
    CHtmlLog::GetInstance().Warning("The player is told: " + CHtmlLog::Escape(text));
    if (teller_)
        teller_(text);
}

} // namespace Corvane
