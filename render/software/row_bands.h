// Runs work over horizontal bands of a target on every core. Bands are independent: each one
// owns its rows, so sprites drawn into a band keep their order there without locks.
#pragma once

#include <tbb/parallel_for.h>

#include <algorithm>

namespace driftglow::render {

// Calls work(band, firstRow, endRow) for the bands of `bandRows` rows covering [0, rows), band k
// starting at row k * bandRows.
template <typename Work>
void forEachBand(unsigned rows, unsigned bandRows, Work&& work) {
    const unsigned bands = (rows + bandRows - 1) / bandRows;
    tbb::parallel_for(0u, bands,
                      [&](unsigned band) { work(band, band * bandRows, std::min(rows, (band + 1) * bandRows)); });
}

}  // namespace driftglow::render
