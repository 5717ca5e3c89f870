#include "Corvane/Saving/XMLDocument.h"

#include "Corvane/Core/HtmlEscape.h"
#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <tinyxml.h>

namespace Corvane
{
namespace
{

const int ERROR_OPENING_FILE = 2; // TinyXML's number for a file that cannot be opened
const size_t LONGEST_UTF8_SEQUENCE = 4;

// Line ends as TinyXML reads files: CR LF and a lone CR become LF.
std::string NormaliseLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            out += text[i];
    }
    return out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The depth scan below follows the parser's own reading of tags closely
// enough that it never counts less than the parser nests.

bool StartsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

bool StartsWithIgnoringCase(const char* p, const char* prefix)
{
    return strncasecmp(p, prefix, std::strlen(prefix)) == 0;
}

// The parser's blanks, and the byte order marks it passes over as blanks.
const char* SkipBlanks(const char* p)
{
    for (;;)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c != 0 && std::isspace(c))
            ++p;
        else if (c == 0xEF && (StartsWith(p, "\xEF\xBB\xBF") || StartsWith(p, "\xEF\xBF\xBE") ||
                               StartsWith(p, "\xEF\xBF\xBF")))
            p += 3;
        else
            return p;
    }
}

// Bytes from 127 up count as letters for the parser.
bool IsNameStart(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) || c == '_';
}

bool IsNameChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
}

const char* After(const char* p, const char* end)
{
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : p + std::strlen(p);
}

// One attribute (name = value, the value quoted or not); null where the
// parser would stop with an error.
const char* SkipAttribute(const char* p)
{
    while (IsNameChar(*p))
        ++p;
    p = SkipBlanks(p);
    if (*p != '=')
        return nullptr;
    p = SkipBlanks(p + 1);
    if (*p == '"' || *p == '\'')
    {
        const char* end = std::strchr(p + 1, *p);
        return end ? end + 1 : nullptr;
    }
    while (*p && !std::isspace(static_cast<unsigned char>(*p)) && *p != '/' && *p != '>')
        ++p;
    return p;
}

// A declaration ends at the first '>' outside the values of its version,
// encoding and standalone attributes.
const char* SkipDeclaration(const char* p)
{
    p += 5; // "<?xml"
    while (*p)
    {
        if (*p == '>')
            return p + 1;
        p = SkipBlanks(p);
        if (StartsWithIgnoringCase(p, "version") || StartsWithIgnoringCase(p, "encoding") ||
            StartsWithIgnoringCase(p, "standalone"))
        {
            p = SkipAttribute(p);
            if (!p)
                return nullptr;
        }
        else
        {
            while (*p && *p != '>' && !std::isspace(static_cast<unsigned char>(*p)))
                ++p;
        }
    }
    return nullptr;
}

// A text read from `path` as far as it can be written again (see Printable),
// with a warning naming the file when it had to be cut.
std::string ReadBack(const std::string& text, const std::string& path, bool& warned)
{
    const size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return text;
    if (!warned)
        CHtmlLog::GetInstance().Warning("The file " + CHtmlLog::Escape(path) +
                                        " holds a NUL character; its texts are cut there");
    warned = true;
    return text.substr(0, nul);
}

void Copy(const TiXmlElement& source, XMLDocument::XMLElement& target, const std::string& path, bool& warned)
{
    const TiXmlNode* first = source.FirstChild();
    if (first && first->ToText())
    {
        std::string text = ReadBack(first->ValueStr(), path, warned);
        // Blanks are read as written. When elements follow the text, the
        // blanks at its end are the indentation of the first of them.
        if (source.FirstChildElement())
        {
            size_t end = text.size();
            while (end > 0 && IsBlank(text[end - 1]))
                --end;
            text.erase(end);
        }
        // The parser drops a text of blanks alone, unless it is a CDATA
        // section; such a section is no text either, as it would read back
        // once saved.
        if (std::all_of(text.begin(), text.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
            text.clear();
        target.SetValue(text);
    }
    for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next())
        target.AddAttribute(a->NameTStr(), ReadBack(a->ValueStr(), path, warned));
    for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        auto element = std::make_shared<XMLDocument::XMLElement>(child->ValueStr());
        Copy(*child, *element, path, warned);
        target.AddElement(element);
    }
}

} // namespace

std::string XMLDocument::Escape(const std::string& text)
{
    return EscapeXml(text);
}

std::string XMLDocument::Printable(const std::string& text, const std::string& what)
{
    const size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return text;
    CHtmlLog::GetInstance().Warning("A text holding a NUL byte was cut there: " + CHtmlLog::Escape(what));
    return text.substr(0, nul);
}

int XMLDocument::NestingDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    const char* p = text.c_str(); // the parser, too, reads up to the first NUL
    while (*p)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (p[1] == '/' && depth > 0)
        {
            --depth;
            p = After(p, ">");
        }
        else if (StartsWithIgnoringCase(p, "<?xml"))
            p = SkipDeclaration(p);
        else if (StartsWith(p, "<!--"))
            p = After(p, "-->");
        else if (StartsWith(p, "<![CDATA["))
            p = After(p, "]]>");
        else if (IsNameStart(p[1]))
        {
            ++p;
            while (IsNameChar(*p))
                ++p;
            for (;;)
            {
                p = SkipBlanks(p);
                if (*p == '/')
                {
                    p = p[1] == '>' ? p + 2 : nullptr;
                    break;
                }
                if (*p == '>')
                {
                    deepest = std::max(deepest, ++depth);
                    ++p;
                    break;
                }
                if (!*p)
                    break;
                p = SkipAttribute(p);
                if (!p)
                    break;
            }
        }
        else
            p = After(p, ">"); // other "<!" and "<?" constructs
        if (!p)
            break; // the parser stops here with an error
    }
    return deepest;
}

std::string XMLDocument::XMLAttribute::GetString() const
{
    return name + "=\"" + Escape(value) + "\"";
}

void XMLDocument::XMLElement::AddElement(const std::shared_ptr<XMLElement>& element)
{
    elements_.push_back(element);
}

void XMLDocument::XMLElement::SetValue(const std::string& value)
{
    value_ = Printable(value, "the value of " + name_);
}

void XMLDocument::XMLElement::AddAttribute(const std::string& name, const std::string& value)
{
    attributes_.push_back(std::make_shared<XMLAttribute>(name, Printable(value, name_ + " " + name)));
}

std::shared_ptr<XMLDocument::XMLAttribute>
XMLDocument::XMLElement::GetAttribute(const std::string& name) const
{
    for (const auto& attribute : attributes_)
        if (attribute->name == name)
            return attribute;
    return nullptr;
}

template <>
int XMLDocument::XMLElement::GetAttributeValue<int>(const std::string& name) const
{
    const auto attribute = GetAttribute(name);
    if (!attribute)
        return 0;
    std::istringstream in(attribute->value);
    int value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

template <>
std::string XMLDocument::XMLElement::GetAttributeValue<std::string>(const std::string& name) const
{
    const auto attribute = GetAttribute(name);
    return attribute ? attribute->value : std::string();
}

void XMLDocument::XMLElement::Print(std::string& out, const std::string& indent, bool escape) const
{
    out += indent;
    out += '<';
    out += name_;
    for (const auto& attribute : attributes_)
    {
        out += ' ';
        out += attribute->name;
        out += "=\"";
        out += escape ? Escape(attribute->value) : attribute->value;
        out += '"';
    }
    if (value_.empty() && elements_.empty())
    {
        out += "/>";
        return;
    }
    out += '>';
    if (!value_.empty())
        out += escape ? Escape(value_) : value_;
    else
        out += '\n';
    const std::string inner = indent + "    ";
    for (const auto& element : elements_)
    {
        element->Print(out, inner, escape);
        out += '\n';
    }
    if (value_.empty())
        out += indent;
    out += "</";
    out += name_;
    out += '>';
}

std::string XMLDocument::XMLElement::GetString(const std::string& indent) const
{
    std::string out;
    Print(out, indent, true);
    return out;
}

std::string XMLDocument::XMLElement::GetUnescapedString(const std::string& indent) const
{
    std::string out;
    Print(out, indent, false);
    return out;
}

XMLDocument::XMLDocument(const std::string& rootName) : root_(std::make_shared<XMLElement>(rootName)) {}

XMLDocument::~XMLDocument() = default;

std::string XMLDocument::FilePath(const std::string& path)
{
    return platform::os::ResolvePath(path);
}

bool XMLDocument::Load(const std::string& path)
{
    std::string text;
    if (!platform::os::ReadFile(FilePath(path), text))
    {
        errorId_ = ERROR_OPENING_FILE;
        return false;
    }
    text = NormaliseLineEnds(text);
    // The parser reads up to the first NUL, but takes the first byte of a
    // UTF-8 sequence and the bytes after it as one character, whatever they
    // are: after such a byte it would step over a NUL and read on. The text
    // ends at its first NUL, followed by as many more as a sequence is long.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.erase(nul);
    text.append(LONGEST_UTF8_SEQUENCE, '\0');
    // The parser recurses once per level; a deeper file would exhaust the stack.
    if (NestingDepth(text) > MAX_DEPTH)
    {
        errorId_ = TiXmlBase::TIXML_ERROR;
        CHtmlLog::GetInstance().Warning("The file " + CHtmlLog::Escape(path) + " is nested more than " +
                                        std::to_string(MAX_DEPTH) + " levels deep and was not read");
        return false;
    }
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    errorId_ = document.Error() ? document.ErrorId() : 0;
    if (document.Error())
        return false;
    if (const TiXmlElement* source = document.FirstChildElement())
    {
        auto root = std::make_shared<XMLElement>(source->ValueStr());
        bool warned = false;
        Copy(*source, *root, path, warned);
        root_ = root;
    }
    return true;
}

bool XMLDocument::Save(const std::string& path) const
{
    const std::string file = FilePath(path);
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::os::CreateDirectories(file.substr(0, slash));
    if (!platform::os::WriteFileAtomic(file, root_->GetString("")))
    {
        CHtmlLog::GetInstance().Error("Unable to save file: " + Escape(file));
        return false;
    }
    return true;
}

} // namespace Corvane
