// The checks of the settings panels before a run and their follow-ups, which clear the working copy's
// flags of results that a changed setting makes stale.
#include "mainwindow/MDIFormZEF.h"

void MDIFormZEF::GenParameterCheck(std::int16_t &ErrIn)
{
    // stub: the parameter checks
    ErrIn = 0;
}

void MDIFormZEF::GenParameterFolge()
{
    // stub: the parameter checks
}

void MDIFormZEF::BSAParameterCheck(std::int16_t &ErrIn)
{
    // stub: the parameter checks
    ErrIn = 0;
}

void MDIFormZEF::PlwParameterCheck(std::int16_t &ErrIn)
{
    // stub: the target checks
    Q_UNUSED(ErrIn);
}

void MDIFormZEF::PLWParameterFolge()
{
    // stub: the target checks
}

void MDIFormZEF::NTZParameterCheck(std::int16_t &ErrIn)
{
    // stub: the target checks
    Q_UNUSED(ErrIn);
}

void MDIFormZEF::NTZParameterFolge()
{
    // stub: the target checks
}
