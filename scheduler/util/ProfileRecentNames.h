#pragma once

// The names a reader asked for last, each with its folded form and the section it named in a parse.
//
// The loader asks for the same few names over and over (the event list, one event's section, its six
// keys), mostly through the very same strings; folding a name and finding its section cost more than
// the rest of a read. A string is known again by its text's address and length first: a remembered name
// keeps its own copy of the string, which shares the text, and text that is shared is never changed in
// place (a change gives the changed string new text), so the same address and length is the same text.
// A new string with a known text is found by comparing texts.

#include "ProfileLastingText.h"
#include "ProfileParse.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace profile {

class RecentNames
{
public:
    struct Entry
    {
        QString text;
        Name name{QStringView()};
        // The section `name` names in the parse numbered `parse` (see sectionIn), -1 for none.
        std::uint64_t parse = 0;
        int section = -1;

        // The text of a value read under this name. The text read last comes back again when the bytes
        // are the same: a schedule's events mostly share their program, frequency and times. Once it has
        // come back, it is handed out as a lasting text (no reference counts). `ascii`: the bytes are known
        // to be ASCII.
        QString valueText(QByteArrayView bytes, bool ascii = false)
        {
            // (Nothing is kept while lastValue is null: a kept value, even an empty one, is never null.)
            if (!lastValue.isNull() && qsizetype(lastBytes.size()) == bytes.size() &&
                std::memcmp(lastBytes.constData(), bytes.data(), size_t(bytes.size())) == 0) {
                misses = 0;
                if (!lastValueLasting) {
                    lastValue = lasting(lastValue);
                    lastValueLasting = true;
                }
                return lastValue;
            }
            QString value = ascii ? QString::fromLatin1(bytes) : profile::text(bytes);
            // Under a name whose values keep changing (a description), keeping each one costs more than it
            // saves: only now and then is one kept, to see whether they have begun to repeat.
            if (misses < 2 || misses % 16 == 0) {
                lastValue = value;
                lastValueLasting = false;
                lastBytes.resize(bytes.size());
                std::memcpy(lastBytes.data(), bytes.data(), size_t(bytes.size()));
            }
            ++misses;
            return value;
        }

    private:
        QString lastValue;
        QVarLengthArray<char, 48> lastBytes; // the file's bytes of lastValue
        bool lastValueLasting = false;
        std::uint32_t misses = 0; // values in a row that were not lastValue
    };

    // The entry of `text`, made now if it is not remembered (in place of the one used longest ago).
    Entry& of(const QString& text)
    {
        // The entry this address led to last, then the addresses alone: two cache lines.
        const QChar* address = text.constData();
        const qsizetype length = text.size();
        std::uint8_t& hint = hints_[hintSlot(address)];
        if (addresses_[hint] == address && lengths_[hint] == length && used_[hint] != 0) {
            return use(hint);
        }
        return find(text, hint);
    }

    // The section `entry` names in `parse`, whose number `parseNumber` (never 0) changes whenever its
    // sections may have moved.
    static int sectionIn(Entry& entry, const Parse& parse, std::uint64_t parseNumber)
    {
        if (entry.parse != parseNumber) {
            entry.section = parse.findSection(entry.name);
            entry.parse = parseNumber;
        }
        return entry.section;
    }

    void clear()
    {
        entries_ = {};
        addresses_ = {};
        lengths_ = {};
        summaries_ = {};
        used_ = {};
        hints_ = {};
    }

private:
    static constexpr int size = 16;

    // of() past the entry the address led to last; out of line, as most reads stop at that entry.
    [[gnu::noinline]] Entry& find(const QString& text, std::uint8_t& hint)
    {
        const QChar* address = text.constData();
        const qsizetype length = text.size();
        const std::uint32_t summary = summaryOf(address, length);
        // Only entries whose text has the same length and last letter may hold it (names that differ mostly
        // differ at the end); each is known by its address, else by its text. No two entries hold the same
        // text, so whichever way an entry is found, it is the one.
        for (std::uint32_t bits = withSummary(summary); bits != 0; bits &= bits - 1) {
            const int at = std::countr_zero(bits);
            if (used_[at] == 0 || lengths_[at] != length) {
                continue;
            }
            if (addresses_[at] == address) {
                hint = static_cast<std::uint8_t>(at);
                return use(at);
            }
            // Read through a const string: a non-const look would give the entry a copy of its own, and the
            // address it is known by could then go to another text.
            const QString& known = entries_[at].text;
            if (std::memcmp(known.constData(), address, size_t(length) * sizeof(QChar)) == 0) {
                entries_[at].text = text; // the string asked with now is the one asked with next
                addresses_[at] = address;
                hint = static_cast<std::uint8_t>(at);
                return use(at);
            }
        }
        int oldest = 0;
        for (int at = 1; at < size; ++at) {
            oldest = used_[at] < used_[oldest] ? at : oldest;
        }
        Entry& e = entries_[oldest];
        e.text = text;
        e.name = Name(text);
        e.parse = 0;
        e.section = -1;
        addresses_[oldest] = address;
        lengths_[oldest] = length;
        summaries_[oldest] = summary;
        hint = static_cast<std::uint8_t>(oldest);
        return use(oldest);
    }

    // A text's length and last letter in one number.
    static std::uint32_t summaryOf(const QChar* address, qsizetype length)
    {
        const std::uint32_t last = length == 0 ? 0 : address[length - 1].unicode();
        return static_cast<std::uint32_t>(std::min<qsizetype>(length, 0xFFFF)) << 16 | last;
    }

    // The entries with that summary, one bit each (free ones among them, perhaps).
    std::uint32_t withSummary(std::uint32_t summary) const
    {
        std::uint32_t bits = 0;
#ifdef __SSE2__
        const __m128i wanted = _mm_set1_epi32(static_cast<int>(summary));
        for (int at = 0; at < size; at += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(summaries_.data() + at));
            bits |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)))) << at;
        }
#else
        for (int at = 0; at < size; ++at) {
            bits |= static_cast<std::uint32_t>(summaries_[at] == summary) << at;
        }
#endif
        return bits;
    }

    // Texts are allocated on 8-byte or wider boundaries.
    static std::size_t hintSlot(const QChar* address)
    {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        return ((a >> 4) ^ (a >> 10)) & (hintCount - 1);
    }

    Entry& use(int at)
    {
        used_[at] = ++clock_;
        return entries_[at];
    }

    std::array<Entry, size> entries_;
    std::array<const QChar*, size> addresses_{};
    std::array<qsizetype, size> lengths_{};
    std::array<std::uint32_t, size> summaries_{}; // summaryOf each entry's text
    std::array<std::uint64_t, size> used_{};      // when each entry was used last, 0: free
    std::uint64_t clock_ = 0;
    // A guess only: the entry found last for a text at an address with this slot; checked like any entry.
    static constexpr std::size_t hintCount = 64;
    std::array<std::uint8_t, hintCount> hints_{};
};

} // namespace profile
