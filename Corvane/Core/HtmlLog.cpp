#include "Corvane/Core/HtmlLog.h"

#include "Corvane/Core/HtmlEscape.h"

#include "Corvane/Core/SystemInformation.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Corvane
{
namespace
{

// Built on first use, so that logging from static initialisers finds them ready.
struct STexts
{
    // Members are initialised in the order they are declared, so this and the other shared pieces
    // must stay above the texts built from them.
    const std::string DASHES = std::string(224, '-');

    const std::string PREAMBLE =
        "<html>\n<head>\n<title>Game log</title></head>\n<body>\n"
        "\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
        "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n"
        "\t\t\t\t<TBODY>\n";

    // Holds no line feed on purpose of the reader: WriteHeaderLocked drops whatever follows the
    // last line feed, which removes exactly this text. A line feed in here would leave part of an
    // old footer in the middle of the new file.
    const std::string FOOTER = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

    const std::string SEPARATOR_ROW =
        "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" "
        "size=\"2\">" +
        DASHES + "</FONT>\n\t\t\t</TD></TR>\n";

    const std::string CELL_OPEN = "\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
                                  "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";

    const std::string RUN_PART_1 = SEPARATOR_ROW +
                                   "\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
                                   "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">";
    const std::string RUN_PART_2 =
        "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n" + SEPARATOR_ROW + CELL_OPEN + "Computername: ";
    const std::string RUN_PART_3 = "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n" + CELL_OPEN + "OS: ";
    const std::string RUN_PART_4 = "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n" + CELL_OPEN + "Language: ";
    const std::string RUN_PART_5 = "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n" + CELL_OPEN + "Processor: ";
    const std::string RUN_PART_6 = "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n" + CELL_OPEN + "Video: ";
    const std::string RUN_PART_7 = "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n"
                                   "\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
                                   "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: ";
    const std::string RUN_PART_8 =
        "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n"
        "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" +
        DASHES + "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";

    const std::string ROW_PART_1 =
        "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
    const std::string ROW_PART_2 = "\t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT "
                                   "size=\"2\">\n\t<FONT color=\"black\" size=\"2\">\n";
    const std::string ROW_PART_3 = "\t</FONT></TD>\n</TR>\n";

    // The last closing FONT of each prefix ends the black FONT opened by ROW_PART_2; ROW_PART_3
    // then closes the outer one after the message.
    const std::string INFO_PREFIX = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
    const std::string DEBUG_PREFIX = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
    const std::string ERROR_PREFIX = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
    const std::string WARNING_PREFIX =
        "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";
};

// Never destroyed: rows may still come from destructors that run at exit.
const STexts& Texts()
{
    static const STexts* texts = new STexts;
    return *texts;
}

// Must match the label at the end of RUN_PART_2, or old runs are no longer recognised and get
// dropped.
const char COMPUTER_NAME_MARK[] = "Computername:";
// The number of line feeds in PREAMBLE; change both together.
const int PREAMBLE_LINES = 7;
const int KEPT_RUNS = 5;

// Guards the folder source, which all instances share, so an instance's own mutex would not do.
// AddRow takes it while holding the instance mutex; never take the two the other way round.
std::mutex& FolderMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

CHtmlLog::FolderSource& FolderSourceRef()
{
    static CHtmlLog::FolderSource* source = new CHtmlLog::FolderSource;
    return *source;
}

std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", n);
    return text;
}

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The start of a row's HTML as plain text, for the row that counts its
// repeats: tags left out, at most `limit` bytes, never cut inside a
// character or an entity.
std::string PlainStart(const std::string& html, size_t limit)
{
    std::string text;
    bool inTag = false;
    for (char c : html)
    {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c == '\n' ? ' ' : c;
    }
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    const size_t amp = text.rfind('&', cut);
    if (amp != std::string::npos && text.find(';', amp) >= cut)
        cut = amp;
    return text.substr(0, cut) + "...";
}

std::string LeftOutRow(const std::string& message, unsigned long count, double seconds)
{
    char counted[128];
    std::snprintf(counted, sizeof counted, "%lu more rows like this in %.0f s, not written: ", count,
                  seconds);
    return counted + PlainStart(message, 200);
}

// Puts the row and the footer in place of the old footer at `offset`. A row
// the disk has room for only in part is dropped whole and the footer put
// back, so the file never ends inside a row.
void WriteRowAt(std::FILE* f, long offset, const std::string& row, const std::string& footer)
{
    const int fd = ::fileno(f);
    if (!platform::os::WriteWholeAt(fd, offset, row + footer))
        (void)platform::os::WriteWholeAt(fd, offset, footer);
}

} // namespace

// Never destroyed: objects destroyed at exit (script objects collected when
// the script state closes, singletons made before the log) still log, and
// would otherwise find the log already gone.
CHtmlLog& CHtmlLog::GetInstance()
{
    static CHtmlLog* log = new CHtmlLog;
    return *log;
}

CHtmlLog::CHtmlLog() : clock_(LocalNow), machine_(DescribeMachine) {}

const std::string& CHtmlLog::Preamble()
{
    return Texts().PREAMBLE;
}
const std::string& CHtmlLog::Footer()
{
    return Texts().FOOTER;
}

void CHtmlLog::SetDataFolderSource(FolderSource source)
{
    std::lock_guard<std::mutex> lock(FolderMutex());
    FolderSourceRef() = std::move(source);
}

void CHtmlLog::SetClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

void CHtmlLog::SetMachineSource(MachineSource source)
{
    std::lock_guard<std::mutex> lock(mutex_);
    machine_ = std::move(source);
}

void CHtmlLog::SetRepeatClock(platform::hge::RepeatFilter::Clock clock)
{
    std::lock_guard<std::mutex> lock(mutex_);
    repeats_.SetClock(std::move(clock));
}

CHtmlLog::SMachine CHtmlLog::DescribeMachine()
{
    SMachine m;
    m.computerName = GetComputerNameText();
    m.os = GetOSDescription();
    m.language = GetSystemLanguageName();
    m.processor = GetProcessorDescription();
    m.video = GetVideoDescription();
    m.memory = GetMemoryStatusText();
    return m;
}

std::string CHtmlLog::Escape(const std::string& text)
{
    return EscapeHtml(text);
}

void CHtmlLog::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    WriteHeaderLocked();
}

std::string CHtmlLog::GetPath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void CHtmlLog::WriteHeader()
{
    std::lock_guard<std::mutex> lock(mutex_);
    WriteHeaderLocked();
}

// The caller holds the mutex. The calendar fields are offsets: tm_mon 0 prints as "01" and tm_year
// 100 as 2000.
std::string CHtmlLog::RunBlock() const
{
    const std::tm t = clock_();
    const std::string date = TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
                             std::to_string(t.tm_year + 1900) + ", " + TwoDigits(t.tm_hour) + ":" +
                             TwoDigits(t.tm_min);
    // The machine's texts come from the host; they are shown as plain text.
    SMachine m = machine_();
    for (std::string* text : {&m.computerName, &m.os, &m.language, &m.processor, &m.video, &m.memory})
        *text = Escape(*text);
    return Texts().RUN_PART_1 + date + Texts().RUN_PART_2 + m.computerName + Texts().RUN_PART_3 + m.os +
           Texts().RUN_PART_4 + m.language + Texts().RUN_PART_5 + m.processor + Texts().RUN_PART_6 + m.video +
           Texts().RUN_PART_7 + m.memory + Texts().RUN_PART_8;
}

void CHtmlLog::WriteHeaderLocked()
{
    const std::string file = platform::os::ResolvePath(path_);

    // The old file, split after every line feed; the last entry is what
    // follows the final line feed (the old footer in a file of ours).
    std::string old;
    std::vector<std::string> lines(1);
    if (platform::os::ReadFile(file, old))
    {
        for (char c : old)
        {
            lines.back() += c;
            if (c == '\n')
                lines.emplace_back();
        }
    }
    else
        old.clear();

    header_ = Texts().PREAMBLE;
    if (old.find(COMPUTER_NAME_MARK) != std::string::npos)
    {
        // Keep the old runs from the fifth-newest computer-name row on. A file
        // with fewer lines than our preamble (written by something else) has
        // nothing to keep.
        const int last = static_cast<int>(lines.size()) - 2;
        int start = PREAMBLE_LINES;
        int found = 0;
        for (int i = last; i >= PREAMBLE_LINES; --i)
        {
            if (lines[i].find(COMPUTER_NAME_MARK) == std::string::npos)
                continue;
            if (++found == KEPT_RUNS)
            {
                start = std::max(i - 2, 0);
                break;
            }
        }
        for (int i = start; i <= last; ++i)
            header_ += lines[i];
    }
    header_ += RunBlock();
    footer_ = Texts().FOOTER;
    repeats_.Clear();
    budget_.Reset();

    // Written beside the old file and renamed into place: on a full disk the
    // old file stays as it was, whole, and the rows of this run follow it.
    (void)platform::os::WriteFileAtomic(file, header_ + footer_);
}

void CHtmlLog::AddRow(const std::string& html)
{
    std::lock_guard<std::mutex> lock(mutex_);
    AddRowLocked(html);
}

void CHtmlLog::AddRowLocked(const std::string& html)
{
    if (path_.empty())
    {
        std::string folder;
        {
            std::lock_guard<std::mutex> folderLock(FolderMutex());
            if (FolderSourceRef())
                folder = FolderSourceRef()();
        }
        path_ = folder + FILE_NAME;
        WriteHeaderLocked();
    }

    const std::tm t = clock_();
    const std::string time = Texts().ROW_PART_1 + TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min) + ":" +
                             TwoDigits(t.tm_sec) + ":  " + Texts().ROW_PART_2;
    std::string row = time + html + Texts().ROW_PART_3;
    switch (budget_.Spend(row.size()))
    {
    case platform::hge::LogBudget::Fit::Write:
        break;
    case platform::hge::LogBudget::Fit::WriteNotice:
        row = time + Texts().WARNING_PREFIX + "This run has written " +
              std::to_string(budget_.Limit() >> 20) +
              " MiB of rows, as much as one run may: its later rows are left out." + Texts().ROW_PART_3;
        break;
    case platform::hge::LogBudget::Fit::Drop:
        return;
    }

    std::FILE* f = std::fopen(platform::os::ResolvePath(path_).c_str(), "r+b");
    if (!f)
        return;
    // The row takes the old footer's place. A file shorter than the footer
    // (not one of ours) is appended to rather than overwritten from its start.
    long offset = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(f);
        const long footerSize = static_cast<long>(footer_.size());
        offset = size >= footerSize ? size - footerSize : size;
    }
    WriteRowAt(f, offset, row, footer_);
    std::fclose(f);
}

void CHtmlLog::Info(const std::string& message)
{
    AddRow(Texts().INFO_PREFIX + message);
}
void CHtmlLog::Debug(const std::string& message)
{
    AddRow(Texts().DEBUG_PREFIX + message);
}
void CHtmlLog::Error(const std::string& message, Repeats repeats)
{
    AddLevelRow(Texts().ERROR_PREFIX, message, repeats);
}
void CHtmlLog::Warning(const std::string& message, Repeats repeats)
{
    AddLevelRow(Texts().WARNING_PREFIX, message, repeats);
}

void CHtmlLog::AddLevelRow(const std::string& prefix, const std::string& message, Repeats repeats)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (repeats == Repeats::Counted)
    {
        const platform::hge::RepeatFilter::Verdict verdict = repeats_.Admit(prefix + message);
        if (verdict.leftOut > 0)
            AddRowLocked(prefix + LeftOutRow(message, verdict.leftOut, verdict.seconds));
        if (!verdict.write)
            return;
    }
    AddRowLocked(prefix + message);
}

void CHtmlLog::WriteLeftOutCounts()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& left : repeats_.TakeLeftOut())
        for (const std::string* prefix : {&Texts().ERROR_PREFIX, &Texts().WARNING_PREFIX})
            if (left.place.compare(0, prefix->size(), *prefix) == 0)
                AddRowLocked(*prefix +
                             LeftOutRow(left.place.substr(prefix->size()), left.count, left.seconds));
}

} // namespace Corvane
