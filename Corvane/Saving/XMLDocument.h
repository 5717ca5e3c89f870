// A small in-memory XML tree for the saved files. Reading goes through
// TinyXML; writing prints our own text, which is also what the save-file
// checksums are taken over, so the printer's output is fixed to the byte:
// four blanks per level, empty elements self-closed, no declaration, no
// final line feed. `&`, `<`, `>` and `"` are printed as entities, and a
// carriage return as "&#13;" (read back as it was, not as a line feed).
// A NUL byte has no form that reads back, so texts are cut before it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class XMLDocument
{
public:
    class XMLAttribute
    {
    public:
        XMLAttribute(const std::string& name, const std::string& value) : name(name), value(value) {}
        // name="value", the value escaped.
        std::string GetString() const;

        std::string name;
        std::string value;
    };

    class XMLElement
    {
    public:
        using AttributeList = std::vector<std::shared_ptr<XMLAttribute>>;
        using ElementList = std::vector<std::shared_ptr<XMLElement>>;

        explicit XMLElement(const std::string& name) : name_(name) {}

        const std::string& GetName() const { return name_; }
        void SetName(const std::string& name) { name_ = name; }
        std::string GetValue() const { return value_; }
        // A value holding a NUL byte is cut there, with a warning (see
        // Printable).
        void SetValue(const std::string& value);
        void SetValue(const char* value) { value_ = value ? value : ""; }

        void AddElement(const std::shared_ptr<XMLElement>& element);
        // Appends; an attribute of the same name already present stays. The
        // value is cut at a NUL byte, with a warning.
        void AddAttribute(const std::string& name, const std::string& value);

        AttributeList& GetAttributes() { return attributes_; }
        const AttributeList& GetAttributes() const { return attributes_; }
        ElementList& GetElements() { return elements_; }
        const ElementList& GetElements() const { return elements_; }

        // The first attribute of that name (case-sensitive); empty when none.
        std::shared_ptr<XMLAttribute> GetAttribute(const std::string& name) const;
        bool HasAttribute(const std::string& name) const { return GetAttribute(name) != nullptr; }
        // The first matching attribute's value; int is read as a leading
        // decimal number. A missing attribute or a text that does not begin
        // with a number gives 0 (or the empty text).
        template <typename T>
        T GetAttributeValue(const std::string& name) const;

        // The printed text of this element and everything below it.
        std::string GetString(const std::string& indent) const;
        // The same without entities, as files were printed before escaping
        // existed; only for checking the checksums of such files.
        std::string GetUnescapedString(const std::string& indent) const;

    private:
        void Print(std::string& out, const std::string& indent, bool escape) const;

        std::string name_;
        std::string value_;
        AttributeList attributes_;
        ElementList elements_;
    };

    // The deepest nesting a file may have; no file of ours comes near it.
    static constexpr int MAX_DEPTH = 128;

    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument();

    std::shared_ptr<XMLElement> GetRootElement() const { return root_; }
    const std::shared_ptr<XMLElement>& GetRootElementRef() const { return root_; }

    // Parses the file and replaces the tree; on failure the tree stays and
    // the error id tells why (2: the file cannot be opened). A file nested
    // deeper than MAX_DEPTH is refused before it is parsed (logged). The file
    // ends at its first NUL byte; a value read with a NUL in it (from "&#0;")
    // is cut there, with a warning. A text of blanks alone (a CDATA section)
    // reads as no text, as it would once saved.
    [[nodiscard]] bool Load(const std::string& path);
    // Prints the tree into the file through a temporary file renamed into
    // place, creating missing folders; false (and a log line) when the file
    // could not be written, in which case an earlier file is left as it was.
    [[nodiscard]] bool Save(const std::string& path) const;

    int GetErrorId() const { return errorId_; }

    // The file name both Load and Save use for `path`.
    static std::string FilePath(const std::string& path);

    // Entity escaping of the printer.
    static std::string Escape(const std::string& text);

    // `text` as far as the printer can write it so that it reads back the
    // same: cut before its first NUL byte (the parser stops there). A text
    // that had to be cut is logged as a warning naming `what`.
    static std::string Printable(const std::string& text, const std::string& what);

    // The deepest element nesting the parser would reach on `text` (at
    // least; constructs it would refuse may count deeper), without recursion.
    static int NestingDepth(const std::string& text);

private:
    std::shared_ptr<XMLElement> root_;
    int errorId_ = 0;
};

template <>
int XMLDocument::XMLElement::GetAttributeValue<int>(const std::string& name) const;
template <>
std::string XMLDocument::XMLElement::GetAttributeValue<std::string>(const std::string& name) const;

} // namespace Corvane
