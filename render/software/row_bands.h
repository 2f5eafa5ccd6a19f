// Runs work over horizontal bands of a target on every core. Bands are independent: each one
// owns its rows, so sprites drawn into a band keep their order there without locks.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

// Calls work(firstRow, endRow) for bands of at most `bandRows` rows covering [0, rows).
template <typename Work>
void forEachBand(unsigned rows, unsigned bandRows, Work&& work) {
    if (rows == 0) return;
    tbb::parallel_for(tbb::blocked_range<unsigned>(0, rows, bandRows),
                      [&](const tbb::blocked_range<unsigned>& band) { work(band.begin(), band.end()); },
                      tbb::simple_partitioner());
}
