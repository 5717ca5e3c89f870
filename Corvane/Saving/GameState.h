// The saved progress of one profile: tag -> state name -> values, all texts.
// Both levels are ordered byte-wise. A state, once present, holds at least
// one value.
#pragma once

#include "Corvane/Core/Constants.h"
#include "Corvane/Core/HandleTarget.h"
#include "Corvane/Saving/XMLDocument.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class CGameState : public CHandleTarget
{
public:
    // The values live in a block that a script's handle to the record can
    // share (see `Share`): the handle sees every change while the record is
    // part of the state, and an empty, detached record once it is gone.
    // Copying a record copies its values.
    class CGameStateRecord
    {
    public:
        using ValueList = std::vector<std::string>;

        CGameStateRecord() : values_(std::make_shared<ValueList>()) {}
        CGameStateRecord(const CGameStateRecord& other) : values_(std::make_shared<ValueList>(*other.values_))
        {
        }
        CGameStateRecord& operator=(const CGameStateRecord& other)
        {
            *values_ = *other.values_;
            return *this;
        }
        // What still shares the values is left with none.
        ~CGameStateRecord() { values_->clear(); }

        void AddValue(const std::string& value) { values_->push_back(value); }
        bool HasValue(const std::string& value) const;
        unsigned int GetSize() const { return static_cast<unsigned int>(values_->size()); }
        // The value at `index`; the empty text past the end.
        std::string Get(unsigned int index) const;

        ValueList& Values() { return *values_; }
        const ValueList& Values() const { return *values_; }

        // The values themselves, for a handle that may outlive the record.
        const std::shared_ptr<ValueList>& Share() const { return values_; }

    private:
        std::shared_ptr<ValueList> values_; // never null
    };

    using States = std::map<std::string, CGameStateRecord>;
    using Tags = std::map<std::string, States>;

    // Who writes the file back.
    enum class EOwner
    {
        // The state writes its file itself when destroyed (a state a script opened).
        Self,
        // A profile owns it: only the profile save writes it, with its
        // preferences and checksum; the destructor leaves the file alone.
        Profile,
    };

    // Loads the file at `path`; a missing or unreadable file leaves it empty.
    explicit CGameState(const std::string& path, EOwner owner = EOwner::Self);
    // Copies take the content and the path; the copy writes itself back on
    // destruction only when it is its own owner.
    CGameState(const CGameState& other);
    // Takes the content and the path; the owner stays as it was.
    CGameState& operator=(const CGameState& other);
    ~CGameState();

    void AddState(const std::string& name, const std::string& value,
                  const std::string& tag = DEFAULT_TAG_NAME);
    void SetState(const std::string& name, const std::string& value,
                  const std::string& tag = DEFAULT_TAG_NAME);
    bool HasState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME) const;
    // The record itself. A missing state is logged and gives an empty
    // scratch record that is not part of the state.
    CGameStateRecord& GetState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    void RemoveState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Removes every equal value; a state left empty is removed.
    void RemoveStateValue(const std::string& name, const std::string& value,
                          const std::string& tag = DEFAULT_TAG_NAME);
    // An empty tag clears everything, otherwise the states of that tag.
    void Clear(const std::string& tag);

    const std::string& GetPath() const { return path_; }
    EOwner GetOwner() const { return owner_; }
    const Tags& GetTags() const { return tags_; }

    // Replaces the whole content with the file's; false (content kept) when
    // it cannot be read. The stored path does not change.
    [[nodiscard]] bool Load(const std::string& path);
    // Writes a `GameState` document to the stored or the given path; false
    // (logged, and told to the player when it is the first failed save of
    // the session) when the file could not be written.
    [[nodiscard]] bool Save() const;
    [[nodiscard]] bool Save(const std::string& path) const;
    // Appends the `Data` element (with `Tags`) to `parent`.
    void SaveToElement(const std::shared_ptr<XMLDocument::XMLElement>& parent) const;

private:
    Tags tags_;
    std::string path_;
    EOwner owner_;
    CGameStateRecord missing_;
};

// Script classes "CGameStateRecord" and "CGameState" and the global
// DEFAULT_TAG_NAME. The forms without a tag use "Default".
bool RegisterGameStateScript();

} // namespace Corvane
