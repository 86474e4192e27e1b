// How the C library's allocator keeps memory, set once at the start of the
// program (and of the benchmarks that measure it).
#pragma once

namespace qv::platform {

// A sign-in reads tens of megabytes of replies, rows and the offline copy,
// partly on the request worker and partly on the window's thread, and frees
// them when the teacher signs out or the set changes. By default glibc gives
// each thread's allocations their own arena, maps blocks above a few hundred
// kilobytes afresh and returns freed pages at once, so the next sign-in takes
// every page from the kernel again (a page fault each). This keeps one arena
// for every thread, and keeps what was freed (up to 256 MB at the top of the
// heap, blocks of every size from the heap) for the next use. The cost is the
// memory the process holds after its largest piece of work.
void SetMemoryPolicy();

} // namespace qv::platform
