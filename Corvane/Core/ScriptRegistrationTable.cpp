/*
 * Gathers registration rows in one list until the first QueueAll sorts them by number and hands
 * their functions to CScriptBindingQueue; from then on AddRows passes each batch straight to the
 * queue.
 */
#include "Corvane/Core/ScriptRegistrationTable.h"

#include "Corvane/Core/ScriptBindingQueue.h"

#include <algorithm>
#include <utility>

namespace Corvane
{

namespace
{

std::vector<CScriptRegistrationTable::SRow>& AddedRows()
{
    // Being local to the function, the list is built on first use, so rows may be added during
    // static initialisation too.
    static std::vector<CScriptRegistrationTable::SRow> rows;
    return rows;
}

bool& Queued()
{
    static bool queued = false;
    return queued;
}

} // namespace

std::vector<CScriptRegistrationTable::SRow> CScriptRegistrationTable::Rows()
{
    std::vector<SRow> rows = AddedRows();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SRow& a, const SRow& b) { return a.number < b.number; });
    return rows;
}

void CScriptRegistrationTable::AddRows(std::vector<SRow> rows)
{
    if (Queued())
    {
        // Only this batch is sorted: rows 5 and 3 go in as 3, 5.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SRow& a, const SRow& b) { return a.number < b.number; });
        for (SRow& row : rows)
            CScriptBindingQueue::GetInstance().Add(std::move(row.registration));
        return;
    }
    for (SRow& row : rows)
        AddedRows().push_back(std::move(row));
}

void CScriptRegistrationTable::QueueAll()
{
    if (Queued())
        return;
    Queued() = true;
    // Rows() returns a copy, so moving functions out leaves the stored rows intact.
    for (SRow& row : Rows())
        CScriptBindingQueue::GetInstance().Add(std::move(row.registration));
}

} // namespace Corvane
