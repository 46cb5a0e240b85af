/*
 * Gives the object behind the header's inline references its storage.
 */
#include "foundation/OpenField.h"

OpenField gOpenField;
