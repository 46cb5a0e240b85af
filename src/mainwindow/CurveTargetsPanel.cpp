// The targets of the equilibrium curve and the procedures that carry target values between the target
// boxes and the working copy of the plan parameters.
#include "mainwindow/MDIFormZEF.h"

void MDIFormZEF::PlwkZielvorgabeUpdate()
{
    // stub: the equilibrium-curve targets panel
}
