#include "Corvane/Saving/XMLDocument.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"

#include <sstream>
#include <tinyxml.h>

namespace Corvane
{
namespace
{

const int ERROR_OPENING_FILE = 2; // TinyXML's number for a file that cannot be opened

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

void Copy(const TiXmlElement& source, XMLDocument::XMLElement& target)
{
    const TiXmlNode* first = source.FirstChild();
    if (first && first->ToText())
    {
        std::string text = first->ValueStr();
        // Blanks are read as written. When elements follow the text, the
        // blanks at its end are the indentation of the first of them.
        if (source.FirstChildElement())
        {
            size_t end = text.size();
            while (end > 0 && IsBlank(text[end - 1]))
                --end;
            text.erase(end);
        }
        target.SetValue(text);
    }
    for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next())
        target.AddAttribute(a->NameTStr(), a->ValueStr());
    for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        auto element = std::make_shared<XMLDocument::XMLElement>(child->ValueStr());
        Copy(*child, *element);
        target.AddElement(element);
    }
}

} // namespace

std::string XMLDocument::Escape(const std::string& text)
{
    if (text.find_first_of("&<>\"\r") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // A bare carriage return would read back as a line feed.
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string XMLDocument::XMLAttribute::GetString() const
{
    return name + "=\"" + Escape(value) + "\"";
}

void XMLDocument::XMLElement::AddElement(const std::shared_ptr<XMLElement>& element)
{
    elements_.push_back(element);
}

void XMLDocument::XMLElement::AddAttribute(const std::string& name, const std::string& value)
{
    attributes_.push_back(std::make_shared<XMLAttribute>(name, value));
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
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(NormaliseLineEnds(text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    errorId_ = document.Error() ? document.ErrorId() : 0;
    if (document.Error())
        return false;
    if (const TiXmlElement* source = document.FirstChildElement())
    {
        auto root = std::make_shared<XMLElement>(source->ValueStr());
        Copy(*source, *root);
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
