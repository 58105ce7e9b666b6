#pragma once
// What a measurement report is asked for: the monitoring folder, the assessment's options (the
// same as `k352-cli assess` takes), the report's language and the words on its title: title,
// site and who measured.
#include "assess/AssessmentOptions.h"

#include <QString>

namespace Report {

enum class Language : quint8 { German, English };

struct Request {
    QString dir;
    Assessment::Options options;
    Language language = Language::German;
    QString title; // empty: the standard's own title
    QString site;  // empty: the folder's name
    QString operatorName;
};

} // namespace Report
