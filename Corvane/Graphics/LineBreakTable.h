// Where a line of wrapped text may end: after a blank in Western text and
// between two CJK characters, but never after an opening mark nor before a
// closing mark, a small kana or an iteration or length mark.
#pragma once

#include <string>
#include <vector>

namespace Corvane
{

bool IsCjkCharacter(unsigned code);
bool IsNoBreakAfter(unsigned code);
bool IsNoBreakBefore(unsigned code);

// One flag per character of `text`: true where a line may end after it.
void BuildLineBreakTable(const std::wstring& text, std::vector<bool>& table);

} // namespace Corvane
