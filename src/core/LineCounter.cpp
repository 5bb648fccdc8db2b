// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LineCounter.h"

#if !defined(TALVIK_NO_SIMD) && (defined(__x86_64__) || defined(_M_X64))
#define TALVIK_COUNTER_SSE2 1
#include <emmintrin.h>
#endif

qint64 LineCounter::lineAt(qsizetype pos)
{
    if (pos > m_pos) {
        m_line += countBreaks(m_data, m_size, m_pos, pos);
        m_pos = pos;
    }
    return m_line;
}

qint64 LineCounter::countBreaks(const char *data, qsizetype size, qsizetype from, qsizetype to)
{
    qint64 breaks = 0;
    qsizetype p = from;
#ifdef TALVIK_COUNTER_SSE2
    // Each block also looks at the byte after it, so it must lie inside the
    // text. A line end counts 1 in its byte of an accumulator, which is
    // summed before any byte can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    while (p + 16 <= to && p + 16 < size) {
        __m128i counts = zero;
        for (int round = 0; round < 255 && p + 16 <= to && p + 16 < size; ++round, p += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p + 1));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                              _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr)));
            counts = _mm_sub_epi8(counts, ends);
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        breaks += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; p < to; ++p) {
        if (data[p] == '\n')
            ++breaks;
        else if (data[p] == '\r' && !(p + 1 < size && data[p + 1] == '\n'))
            ++breaks;
    }
    return breaks;
}
