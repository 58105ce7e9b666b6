#pragma once
// What a reader of an assessment's figures must know besides them (lines left out, a journal that
// could not be read, KI not computed, holidays without a state), kept as facts so that the command
// line, the window and a report each say it in their own language.
#include "monitor/Journal.h"

#include <QString>

namespace Assessment {

struct Note {
    enum class Kind {
        Journal,       // a journal with skipped lines, or one that could not be read: journal says which
        OtherSettings, // count lines of another weighting or response than A and FAST left out
        OutOfOrder,    // count lines out of time order left out
        NoKi,          // KI not computed for hours sampled at an interval over 5 s
        NoState,       // no state given: only the nationwide public holidays count
    };
    Kind kind = Kind::Journal;
    qint64 count = 0;
    JournalReport journal;
};

// The note in English, or in German when german is set.
QString noteText(const Note &note, bool german);

} // namespace Assessment
