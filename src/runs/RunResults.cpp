#include "runs/RunResults.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"

RunResultsUnit::~RunResultsUnit()
{
    discard();
}

bool RunResultsUnit::begin(Trap &trap)
{
    m_flags = gStatusFlags;
    m_curve = gOpenField.curveResult;
    m_plan = gOpenField.planResult;
    m_simulated = gOpenField.simulated;
    trap.step([&] { m_unit.emplace(DataEnv1.ConndbtZEF); });
    return m_unit.has_value();
}

bool RunResultsUnit::store(Trap &trap)
{
    if (!m_unit)
        return false;
    trap.step([&] { m_unit->commit(); });
    if (m_unit->committed())
        return true;
    discard();
    return false;
}

void RunResultsUnit::discard()
{
    if (!m_unit || m_unit->committed())
        return;
    // Destroying the uncommitted unit rolls it back, so that nothing this run stored stays; the status
    // flags go back to those the unit began with.
    m_unit.reset();
    gStatusFlags = m_flags;
    gOpenField.curveResult = m_curve;
    gOpenField.planResult = m_plan;
    gOpenField.simulated = std::move(m_simulated);
}
