// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextFinder.h"

#include <bit>
#include <cstring>

#if !defined(TALVIK_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64))
#define TALVIK_FINDER_SSE2 1
#include <emmintrin.h>
#endif

unsigned char TextFinder::foldMask(unsigned char c)
{
    const unsigned char lower = c | 0x20;
    if (lower >= 'a' && lower <= 'z')
        return 0x20;
    // Latin-1 À..Þ pair with à..þ; × and ÷ are not letters, and ß and ÿ
    // have no partner in Latin-1 although their codes differ by 0x20.
    if (lower >= 0xE0 && lower <= 0xFE && lower != 0xF7)
        return 0x20;
    return 0;
}

TextFinder::TextFinder(const QString &text, bool caseSensitive)
{
    for (QChar ch : text) {
        if (ch.unicode() > 0xFF) {
            m_pattern.clear();
            m_masks.clear();
            break;
        }
        const auto c = static_cast<unsigned char>(ch.unicode());
        const unsigned char mask = caseSensitive ? 0 : foldMask(c);
        m_pattern.append(static_cast<char>(c | mask));
        m_masks.append(static_cast<char>(mask));
    }
}

bool TextFinder::matchesAt(const char *at) const
{
    const qsizetype n = m_pattern.size();
    const auto *text = reinterpret_cast<const unsigned char *>(at);
    const auto *pattern = reinterpret_cast<const unsigned char *>(m_pattern.constData());
    const auto *masks = reinterpret_cast<const unsigned char *>(m_masks.constData());
    for (qsizetype j = 0; j < n; ++j) {
        if ((text[j] | masks[j]) != pattern[j])
            return false;
    }
    return true;
}

qsizetype TextFinder::findScalar(const char *data, qsizetype from, qsizetype last) const
{
    const auto *text = reinterpret_cast<const unsigned char *>(data);
    const auto first = static_cast<unsigned char>(m_pattern.at(0));
    const auto firstMask = static_cast<unsigned char>(m_masks.at(0));
    for (qsizetype i = from; i <= last; ++i) {
        if ((text[i] | firstMask) == first && matchesAt(data + i))
            return i;
    }
    return -1;
}

// The block scanner tests the first and the last byte of the text at 16
// positions at once and checks the rest only where both agree. It returns
// the first occurrence within whole blocks, or -1 with *next set to where
// the scalar tail has to go on. (A 32-byte variant measured no faster: the
// reading of the files dominates.)
qsizetype TextFinder::findBlocks(const char *data, qsizetype from, qsizetype last, qsizetype *next) const
{
    *next = from;
#ifdef TALVIK_FINDER_SSE2
    const qsizetype n = m_pattern.size();
    const __m128i first = _mm_set1_epi8(m_pattern.at(0));
    const __m128i firstMask = _mm_set1_epi8(m_masks.at(0));
    const __m128i lastByte = _mm_set1_epi8(m_pattern.at(n - 1));
    const __m128i lastMask = _mm_set1_epi8(m_masks.at(n - 1));
    qsizetype i = from;
    for (; i + 15 <= last; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + n - 1));
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), first),
                                         _mm_cmpeq_epi8(_mm_or_si128(b, lastMask), lastByte));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(eq));
        while (bits) {
            const qsizetype at = i + std::countr_zero(bits);
            if (n <= 2 || matchesAt(data + at))
                return at;
            bits &= bits - 1;
        }
    }
    *next = i;
#else
    Q_UNUSED(data);
    Q_UNUSED(last);
#endif
    return -1;
}

qsizetype TextFinder::find(const char *data, qsizetype size, qsizetype from) const
{
    const qsizetype n = m_pattern.size();
    if (n == 0 || from < 0 || size - from < n)
        return -1;
    const qsizetype last = size - n; // the last offset where the text still fits
    qsizetype next = from;
    const qsizetype at = findBlocks(data, from, last, &next);
    return at >= 0 ? at : findScalar(data, next, last);
}
