/*
 * Holds a profile's progress in nested maps, reads it from and writes it to an XML file, and
 * offers it to Lua scripts. Changes enter through AddState and SetState, which first cut the texts
 * to what the file can hold; Load feeds its elements through AddState too, and SaveToElement
 * writes the maps back in the layout Load expects. Scripts never get a reference into the maps:
 * they hold a CRecordHandle that shares a record's value list, so the list outlives the record
 * while its contents do not.
 */
#include "Corvane/Saving/GameState.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Saving/SaveFailureNotice.h"

#include <algorithm>

namespace Corvane
{
namespace
{

// A name, value or tag as far as the state's file can hold it (cut before a
// NUL byte, with a warning).
std::string Saveable(const std::string& text, const char* what)
{
    return XMLDocument::Printable(text, std::string("a game state ") + what);
}

bool Holds(const CGameState::CGameStateRecord::ValueList& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// With two values, index 1 gives the second and index 2 the empty text, so a caller that must tell
// an empty value from a missing one has to compare with the size.
std::string At(const CGameState::CGameStateRecord::ValueList& values, unsigned int index)
{
    return index < values.size() ? values[index] : std::string();
}

} // namespace

bool CGameState::CGameStateRecord::HasValue(const std::string& value) const
{
    return Holds(*values_, value);
}

std::string CGameState::CGameStateRecord::Get(unsigned int index) const
{
    return At(*values_, index);
}

CGameState::CGameState(const std::string& path, EOwner owner) : path_(path), owner_(owner)
{
    // The result may be dropped: a failed load leaves the maps empty but keeps the path, so a
    // later save goes to that file. An empty path means a state that lives in memory only.
    if (!path_.empty())
        (void)Load(path_);
}

// A copy is another state, with handles of its own.
CGameState::CGameState(const CGameState& other)
    : CHandleTarget(), tags_(other.tags_), path_(other.path_), owner_(other.owner_)
{
}

// Because the path comes along and the owner does not, a target that owns itself will write the
// taken content to the other state's path when it is destroyed.
CGameState& CGameState::operator=(const CGameState& other)
{
    tags_ = other.tags_;
    path_ = other.path_;
    return *this;
}

CGameState::~CGameState()
{
    // Comes first, while the content and the path are still whole; the members are destroyed only
    // after this body ends.
    EndHandles();
    if (owner_ == EOwner::Self && !path_.empty())
        (void)Save();
}

void CGameState::AddState(const std::string& name, const std::string& value, const std::string& tag)
{
    // Both lookups create what is absent, so the first value makes the tag and the record. Equal
    // values are not merged: adding "a" twice gives a record of two values.
    tags_[Saveable(tag, "tag")][Saveable(name, "name")].AddValue(Saveable(value, "value"));
}

void CGameState::SetState(const std::string& rawName, const std::string& rawValue, const std::string& rawTag)
{
    // The cut comes before the lookup because AddState stores under the cut name. Searching with
    // the raw name would miss that entry, and each call would append a value instead of replacing
    // one.
    const std::string name = Saveable(rawName, "name");
    const std::string value = Saveable(rawValue, "value");
    const std::string tag = Saveable(rawTag, "tag");
    if (!HasState(name, tag))
    {
        AddState(name, value, tag);
        return;
    }
    CGameStateRecord& rec = tags_[tag][name];
    // More than one value is logged but does not stop the call: setting "c" on "a", "b" leaves
    // "c", "b".
    if (rec.GetSize() != 1)
        CHtmlLog::GetInstance().Error(
            std::string("Assertion failed: (rec.GetSize() == 1)<br>Corvane/Saving/GameState(86) ") +
            __PRETTY_FUNCTION__ + ": ");
    // Index 0 exists because a present state has at least one value. Writing into the list in
    // place lets script handles see the new value.
    rec.Values()[0] = value;
}

bool CGameState::HasState(const std::string& name, const std::string& tag) const
{
    // Uses find, not the index operator, so that asking about an unknown tag does not create it.
    const auto t = tags_.find(tag);
    return t != tags_.end() && t->second.count(name) != 0;
}

CGameState::CGameStateRecord& CGameState::GetState(const std::string& name, const std::string& tag)
{
    const auto t = tags_.find(tag);
    if (t != tags_.end())
    {
        const auto s = t->second.find(name);
        if (s != t->second.end())
            return s->second;
    }
    CHtmlLog::GetInstance().Warning("Game state not found: " + XMLDocument::Escape(tag) + "/" +
                                    XMLDocument::Escape(name));
    // Emptied on each miss, so that values an earlier caller put into the scratch record do not
    // turn up in this one.
    missing_ = CGameStateRecord();
    return missing_;
}

void CGameState::RemoveState(const std::string& name, const std::string& tag)
{
    // Erasing destroys the record, whose destructor empties the shared list, so a script still
    // holding a handle sees no values. An unknown name is ignored.
    tags_[tag].erase(name);
}

void CGameState::RemoveStateValue(const std::string& name, const std::string& value, const std::string& tag)
{
    const auto t = tags_.find(tag);
    if (t == tags_.end())
        return;
    const auto s = t->second.find(name);
    if (s == t->second.end())
        return;
    std::vector<std::string>& values = s->second.Values();
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
    // Keeps the rule that a present state has a value. It must be the last step, since erasing
    // ends both the iterator and the reference to the list.
    if (values.empty())
        t->second.erase(s);
}

void CGameState::Clear(const std::string& tag)
{
    if (tag.empty())
        tags_.clear();
    else
        tags_[tag].clear();
}

bool CGameState::Load(const std::string& path)
{
    XMLDocument document("");
    if (!document.Load(path))
        return false;
    // Cleared only after the file has been read, which is what keeps the old content on failure.
    tags_.clear();
    const auto& root = document.GetRootElementRef();
    std::shared_ptr<XMLDocument::XMLElement> data;
    for (const auto& child : root->GetElements())
    {
        if (child->GetName() == "Data")
        {
            data = child;
            break;
        }
    }
    // A readable file without a `Data` element counts as a success and leaves the state empty.
    if (!data)
        return true;
    for (const auto& tags : data->GetElements())
    {
        if (tags->GetName() != "Tags")
            continue;
        for (const auto& tag : tags->GetElements())
        {
            if (!tag->HasAttribute("Name"))
                continue;
            const std::string tagName = tag->GetAttributeValue<std::string>("Name");
            for (const auto& state : tag->GetElements())
            {
                // An incomplete element is skipped and the rest still loads. Elements repeating a
                // name add up in file order: "x" with "1", then "x" with "2", gives one record
                // holding "1", "2".
                if (!state->HasAttribute("Name") || !state->HasAttribute("Value"))
                    continue;
                AddState(state->GetAttributeValue<std::string>("Name"),
                         state->GetAttributeValue<std::string>("Value"), tagName);
            }
        }
    }
    return true;
}

bool CGameState::Save() const
{
    return Save(path_);
}

bool CGameState::Save(const std::string& path) const
{
    XMLDocument document("GameState");
    SaveToElement(document.GetRootElement());
    if (document.Save(path))
        return true;
    CSaveFailureNotice::GetInstance().Report("your progress", XMLDocument::FilePath(path));
    return false;
}

// The nesting is Data, Tags, Tag, State, and must change together with Load. A record with several
// values becomes several `State` elements of the same name.
void CGameState::SaveToElement(const std::shared_ptr<XMLDocument::XMLElement>& parent) const
{
    auto data = std::make_shared<XMLDocument::XMLElement>("Data");
    parent->AddElement(data);
    auto tags = std::make_shared<XMLDocument::XMLElement>("Tags");
    data->AddElement(tags);
    for (const auto& [tagName, states] : tags_)
    {
        auto tag = std::make_shared<XMLDocument::XMLElement>("Tag");
        tag->AddAttribute("Name", tagName);
        tags->AddElement(tag);
        for (const auto& [stateName, record] : states)
        {
            for (const std::string& value : record.Values())
            {
                auto state = std::make_shared<XMLDocument::XMLElement>("State");
                state->AddAttribute("Name", stateName);
                state->AddAttribute("Value", value);
                tag->AddElement(state);
            }
        }
    }
}

} // namespace Corvane

#include "Corvane/Core/ScriptManager.h"

#include <luabind/dependency_policy.hpp>

namespace Corvane
{
namespace
{

using Record = CGameState::CGameStateRecord;

// What a script holds as a "CGameStateRecord": the values of a record of the
// state, shared, so that changes either way are seen by both while the
// record is part of the state. Once its state is removed (or cleared,
// reloaded, replaced) the handle is an empty record of its own; it never
// points into the state's dictionary. A script's own CGameStateRecord() has
// values of its own.
class CRecordHandle
{
public:
    CRecordHandle() : values(std::make_shared<Record::ValueList>()) {}
    // Copies the pointer, not the values, which keeps the list alive after the record is gone.
    explicit CRecordHandle(const Record& record) : values(record.Share()) {}

    // Cuts the value itself, because this path goes straight to the list and bypasses AddState.
    void AddValue(const std::string& value) { values->push_back(Saveable(value, "value")); }
    bool HasValue(const std::string& value) const { return Holds(*values, value); }
    unsigned int GetSize() const { return static_cast<unsigned int>(values->size()); }
    std::string Get(unsigned int index) const { return At(*values, index); }

private:
    std::shared_ptr<Record::ValueList> values; // never null
};

CRecordHandle GetTagged(CGameState& s, const std::string& name, const std::string& tag)
{
    return CRecordHandle(s.GetState(name, tag));
}

// Default arguments are not part of a member function's type, so luabind cannot offer the shorter
// call by itself; this and the similar functions below supply the forms without a tag.
void AddDefault(CGameState& s, const std::string& name, const std::string& value)
{
    s.AddState(name, value);
}
void SetDefault(CGameState& s, const std::string& name, const std::string& value)
{
    s.SetState(name, value);
}
bool HasDefault(const CGameState& s, const std::string& name)
{
    return s.HasState(name);
}
CRecordHandle GetDefault(CGameState& s, const std::string& name)
{
    return CRecordHandle(s.GetState(name));
}
void RemoveDefault(CGameState& s, const std::string& name)
{
    s.RemoveState(name);
}
void RemoveValueDefault(CGameState& s, const std::string& name, const std::string& value)
{
    s.RemoveStateValue(name, value);
}
void ClearAll(CGameState& s)
{
    s.Clear("");
}
void ClearTag(CGameState& s, const std::string& tag)
{
    s.Clear(tag);
}
// Save has two overloads, so a plain pointer to it would be ambiguous; this picks the one with a
// path.
bool SaveTo(const CGameState& s, const std::string& path)
{
    return s.Save(path);
}
bool LoadFrom(CGameState& s, const std::string& path)
{
    return s.Load(path);
}

} // namespace

bool RegisterGameStateScript()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // Overloads are told apart by their arguments. The dependency policy on GetState keeps the
    // state alive as long as the returned handle. A state made by a script owns itself, so its
    // file is written when Lua collects it, which a held handle can delay.
    module(L)[class_<CRecordHandle>("CGameStateRecord")
                  .def(constructor<>())
                  .def("AddValue", &CRecordHandle::AddValue)
                  .def("HasValue", &CRecordHandle::HasValue)
                  .def("GetSize", &CRecordHandle::GetSize)
                  .def("Get", &CRecordHandle::Get),
              class_<CGameState>("CGameState")
                  .def(constructor<const std::string&>())
                  .def("AddState", &CGameState::AddState)
                  .def("AddState", &AddDefault)
                  .def("SetState", &CGameState::SetState)
                  .def("SetState", &SetDefault)
                  .def("HasState", &CGameState::HasState)
                  .def("HasState", &HasDefault)
                  .def("GetState", &GetTagged, dependency(result, _1))
                  .def("GetState", &GetDefault, dependency(result, _1))
                  .def("RemoveState", &CGameState::RemoveState)
                  .def("RemoveState", &RemoveDefault)
                  .def("RemoveStateValue", &CGameState::RemoveStateValue)
                  .def("RemoveStateValue", &RemoveValueDefault)
                  .def("Clear", &ClearTag)
                  .def("Clear", &ClearAll)
                  .def("GetPath", &CGameState::GetPath)
                  .def("Save", &SaveTo)
                  .def("Load", &LoadFrom)];
    globals(L)["DEFAULT_TAG_NAME"] = DEFAULT_TAG_NAME;
    return true;
}

} // namespace Corvane
