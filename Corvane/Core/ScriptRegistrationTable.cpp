#include "ScriptRegistrationTable.h"

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/Timer/Timer.h"
#include "ScriptBindingQueue.h"

#include <algorithm>
#include <utility>

namespace Corvane
{

namespace
{

// The framework's rows; the numbers leave room for the rows of classes still
// to come, each added here by the change that builds its class.
std::vector<CScriptRegistrationTable::SRow> FrameworkRows()
{
    return {
        {1, "Timer", &Timer::RegisterScriptClass},
        {4, "CAutoRegisterEntity, CEntity, CreateAutoRegisterEntity",
         &OrvexFramework::CEntity::RegisterScriptClass},
    };
}

std::vector<CScriptRegistrationTable::SRow>& AddedRows()
{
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
    std::vector<SRow> rows = FrameworkRows();
    rows.insert(rows.end(), AddedRows().begin(), AddedRows().end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SRow& a, const SRow& b) { return a.number < b.number; });
    return rows;
}

void CScriptRegistrationTable::AddRows(std::vector<SRow> rows)
{
    if (Queued())
    {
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
    for (SRow& row : Rows())
        CScriptBindingQueue::GetInstance().Add(std::move(row.registration));
}

} // namespace Corvane
