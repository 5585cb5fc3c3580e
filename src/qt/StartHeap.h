#pragma once
// The start's memory in large pages where the system gives them on request.
//
// Everything the first frame needs is fresh memory: the background at screen size, the
// window's layers, the list and its copies, some 40 MB at 1920 x 1080. Touched a page of
// 4 KB at a time, that is some ten thousand page faults, and on a virtual machine each
// costs far more than on bare metal. The main thread therefore takes its memory from one
// stretch of the heap, reserved up front and marked for transparent huge pages (2 MB a
// fault); what is left of the stretch is handed back once the start is over.
#include <cstddef>

namespace lottery::qt {

// Call first thing in main, before any thread starts. Does nothing under the sanitizers,
// whose allocator is not the C library's.
void ReserveStartHeap(std::size_t bytes);

// Once the start is over: what the start freed goes back to the system; from then on the
// heap keeps what a frame frees for the next one rather than mapping it afresh.
void SettleHeap();

}  // namespace lottery::qt
