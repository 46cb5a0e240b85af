#pragma once

// The memory the program has freed: the C library keeps freed heap blocks for later allocations instead
// of giving them back to the system. After work that needed much memory for a moment (the field
// transfer's page cache) that would leave the process that large for the rest of its run.

// Gives the freed heap memory back to the system, where the C library can (glibc); elsewhere nothing.
void releaseFreedMemory();
