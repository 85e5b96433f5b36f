#pragma once

// Qt's PDF writer compresses every page through two buffers of 10 MiB
// that it takes from the heap and frees again. glibc serves such blocks
// from the top of the heap and gives the top back to the system as soon
// as more than its trim threshold lies free there; a report of a full
// logger then made some 4 brk calls and 50 page faults a page, and took
// twice as long or not depending on what the heap held before it.
namespace PdfHeap {

// Lets freed blocks of up to a page's buffers stay in the heap for the
// next page. The setting holds for the rest of the process: glibc's own
// thresholds grow to such values after the first large block anyway, and
// only touched memory stays resident. Without glibc it does nothing.
void KeepPageBuffers();

} // namespace PdfHeap
