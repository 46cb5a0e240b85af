#pragma once

// The species targets of the harvest planning.

// stub: harvest planning part 1
void FnZielAnteilSet();
