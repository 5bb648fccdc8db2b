#include "core/LineCounter.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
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
    // Each block also looks at the byte after it, so it must lie inside the text.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; p + 16 <= to && p + 16 < size; p += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p + 1));
        const auto lfBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, lf)));
        const auto crBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, cr)));
        if (crBits == 0) {
            breaks += std::popcount(lfBits);
            continue;
        }
        const auto lfAfter = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(after, lf)));
        breaks += std::popcount(lfBits) + std::popcount(crBits & ~lfAfter);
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
