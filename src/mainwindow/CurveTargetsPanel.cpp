// The targets of the equilibrium curve and the procedures that carry target values between the target
// boxes and the working copy of the plan parameters.
#include "mainwindow/MDIFormZEF.h"

void MDIFormZEF::PlwkZielvorgabeUpdate()
{
    // stub: the equilibrium-curve targets panel
}

std::int16_t MDIFormZEF::sBArtGet(const QString &sBArt) const
{
    // Unlike the index lookups of the foundation, the keys compare in lower case.
    const QString wanted = sBArt.toLower();
    for (int i = 1; i <= gBestand.nBArt; ++i)
        if (gBestand.KeyBArt(i).toLower() == wanted)
            return static_cast<std::int16_t>(i);
    return 0;
}
