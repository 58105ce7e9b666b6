#pragma once
// The options of a monitoring run kept in a file (`--config FILE`, /etc/k352/NAME.conf for the
// service): one option a line as on the command line, `--interval 1`, the value being the rest of
// the line; lines that start with # and empty lines are skipped. Unlike the command line, which
// every user of the computer can read in the process list, the file may hold the MQTT login
// (--mqtt-user, --mqtt-password); a file that holds the password must not be readable by others.
#include "mqtt/MqttSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct OptionsFile {
    QStringList args; // the options and their values, in the file's order
    QString port;     // --port, which the command line gives before the command
    QByteArray mqttUser, mqttPassword;

    // Reads path; an empty result, or the one-line reason it is refused.
    QString read(const QString &path);
    // The file's login, when it gives one, replaces that of the environment.
    QString applyLogin(MqttSettings &settings) const;
};

// Takes `--config FILE` out of args and reads FILE. Its options go before the remaining ones, so
// the command line overrides the file. An empty result, or the reason it is refused.
QString expandOptionsFile(QStringList &args, OptionsFile &file);
