#include "reports/pdfheap.h"

// Any C library header tells whether it is glibc.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
#ifdef __GLIBC__
constexpr int kMiB = 1024 * 1024;
// Blocks below this size come from the heap, not from a mapping of their
// own: the writer's two page buffers fit.
constexpr int kMmapThresholdBytes = 16 * kMiB;
// The heap's top is given back only past this much free memory: more than
// the two buffers and the compressor's state together.
constexpr int kTrimThresholdBytes = 48 * kMiB;
#endif
} // namespace

void PdfHeap::KeepPageBuffers()
{
#ifdef __GLIBC__
    // Set once; a failure leaves glibc's own thresholds, which only cost
    // time.
    [[maybe_unused]] static const bool kept = mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1 &&
                                              mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
#endif
}
