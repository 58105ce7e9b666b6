#pragma once
// The options that choose an assessment, shared by `k352-cli assess` and `k352-cli report`:
// --standard, --from, --to, --area, --state, --holiday and --bands, and the folder's remembered
// choice (assessment-settings.csv) under them.
#include "assess/AssessmentOptions.h"

#include <QStringList>
#include <functional>
#include <optional>

// The value after an option, or none (and i is left at the option) when it is missing.
inline std::optional<QString> optionValue(const QStringList &args, int &i)
{
    if (i + 1 >= args.size())
        return std::nullopt;
    return args[++i];
}

class AssessmentArgs {
public:
    enum class Take { Taken, NotMine, Bad };
    // Takes args[i] (and its value, moving i on) when it is one of the assessment's options; Bad
    // and why when its value is not one.
    Take take(const QStringList &args, int &i, QString &why);
    using Other = std::function<Take(const QStringList &args, int &i, QString &why)>;
    // Goes through a command's arguments: the assessment's options, those other takes (it moves i
    // past a value), and the folder, the one argument that is no option. 0, or the exit code after
    // the message (me: the command's name).
    int parse(const char *me, const QStringList &args, QString &dir, const Other &other);
    // The options for dir: the folder's remembered choice with the given ones over it, checked.
    // 0, or the exit code after the message (me: the command's name). hours: --hours was given.
    int resolve(const char *me, const QString &dir, Assessment::Options &out, bool hours = false) const;

private:
    Assessment::Options m_o;
    std::optional<Assessment::Standard> m_standard;
    std::optional<TaLaerm::Area> m_area;
    std::optional<GermanHolidays::State> m_state;
    std::vector<qint64> m_holidays;
};
