#pragma once
// The state of the live link as the meter reports it: looking for the meter, connected, lost (the
// watchdog heard nothing, or the port went away), or paused while a command holds the port (a
// download, a recall, a set-up exchange, the calibration), with the command as the reason.
#include <QMetaType>
#include <QString>

struct LinkStatus {
    enum class State { Searching, Connected, Lost, Paused };
    State state = State::Searching;
    QString reason; // the command holding the port while paused; empty otherwise

    bool operator==(const LinkStatus &) const = default;
};
