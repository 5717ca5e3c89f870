#include "ScriptRegistrationTable.h"

#include "Corvane/Graphics/AnimExEntity.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Graphics/ParticleSystemEntity.h"
#include "Corvane/Graphics/RenderClipper.h"
#include "Corvane/Graphics/SpriteExEntity.h"
#include "Corvane/Resources/ResourcePreloadManager.h"
#include "Corvane/Saving/CGameState.h"
#include "Corvane/Saving/SPlayer.h"
#include "ScriptBindingQueue.h"

#include <algorithm>
#include <utility>

namespace Corvane
{

namespace
{

std::vector<CScriptRegistrationTable::SRow> FrameworkRows()
{
    return {
        {2, "spr, Animation, CAnimation and the free sprite functions", RegisterAnimationScript},
        {3, "CRenderClipper", RegisterRenderClipperScript},
        {5, "Sprite", RegisterSpriteScript},
        {13, "AnimEntity", RegisterAnimEntityScript},
        {25, "SPlayer", RegisterPlayerScript},
        {31, "CGameStateRecord, CGameState, DEFAULT_TAG_NAME", RegisterGameStateScript},
        {35, "CParticleSystemEntity", RegisterParticleSystemEntityScript},
        {39, "CResourcePreloadManager", RegisterResourcePreloadManagerScript},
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
