/*
 * Hashes an element's printed text and compares it with the number stored in the document, trying
 * the escaped form first and the unescaped one only when that differs.
 */
#include "Corvane/Saving/Checksum.h"

namespace Corvane
{

uint32_t HashText(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Sign extension makes byte 0xE9 count as 0xFFFFFFE9 even where plain char is unsigned, so
        // hashes agree across platforms.
        const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        h ^= byte + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

int ElementChecksum(const std::shared_ptr<XMLDocument::XMLElement>& element)
{
    if (!element)
        return -1;
    return static_cast<int32_t>(HashText(element->GetString("")));
}

bool VerifyChecksum(const XMLDocument& document, const std::string& name)
{
    const int error = document.GetErrorId();
    if (error != 0 && error != 2)
        return true;
    const auto& root = document.GetRootElementRef();
    // Equal to what ElementChecksum gives for an empty pointer, so a missing target and a missing
    // checksum match at the first comparison.
    int stored = -1;
    for (const auto& child : root->GetElements())
    {
        if (child->GetName() == "Checksum" && child->HasAttribute("Value"))
        {
            stored = child->GetAttributeValue<int>("Value");
            break;
        }
    }
    std::shared_ptr<XMLDocument::XMLElement> target;
    for (const auto& child : root->GetElements())
        if (child->GetName() == name)
            target = child;
    if (ElementChecksum(target) == stored)
        return false;
    // A file written before escaping existed was hashed over its raw text.
    return !target || static_cast<int32_t>(HashText(target->GetUnescapedString(""))) != stored;
}

} // namespace Corvane
