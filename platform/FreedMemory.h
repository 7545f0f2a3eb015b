#pragma once

namespace platform {

// Makes the memory of large blocks (a loaded table's columns, a grid's sort buffers) go back to
// the system as soon as they are freed, whichever thread frees them, so that reloading a large
// result holds no more than the rows shown and the rows coming in.
//
// glibc's allocator maps blocks of 128 KiB and more on their own, but raises that size to the
// largest block freed so far (up to 32 MiB): after the first large table is freed, the next
// ones come from the heap, whose freed middle it keeps. Measured on the payroll statement
// (194,000 rows x 57 columns): the high-water mark after three loads falls from 244 to 210 MiB.
// Windows gives blocks of 512 KiB and more back at free by itself: nothing to do there.
//
// Call once at start, before the first large allocation.
void returnLargeFreedBlocks();

} // namespace platform
