#pragma once
// Publishes to an MQTT broker from a thread of its own, so whoever hands it messages never waits
// for the network. Periods and events (durable messages, QoS 1) go out in the order they were
// handed over; each is noted in the folder's acknowledgement files when the broker acknowledges
// it, and what was not acknowledged when a connection ends is sent again, first, on the next one.
// Live levels (QoS 0) are sent while connected and dropped otherwise. Retained states (the
// discovery, the meter's availability, the spells, the last day) are kept and sent again, their
// latest payload, on every connection.
//
// A connection that fails (a host that does not resolve, a broker that is down or refuses the
// login, a TLS failure with what failed) is reported once per reason and tried again after a
// delay that doubles up to a minute. Each connection is a fresh client, so the library never
// resends on its own what this queue resends.
#include "mqtt/MqttOutbox.h"
#include "mqtt/MqttSettings.h"

#include <functional>
#include <memory>

class MqttPublisher {
public:
    struct Options {
        QByteArray clientId;
        // The node's status (retained "online", "offline" as the last will and on a clean stop)
        // and its Home Assistant discovery, on every connection.
        bool announce = true;
        // false: the first failed or lost connection ends the publishing (for a one-off upload).
        bool keepTrying = true;
        // Who publishes under the prefix: retained on this topic, which is watched, so that a
        // second monitor publishing there (or sharing the client id) is reported. Empty: none.
        QByteArray ownerTopic, ownerPayload;
    };
    using Report = std::function<void(const QString &)>;

    // report is called from the publishing thread.
    MqttPublisher(const MqttSettings &settings, const QString &dir, Options options, Report report);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher &) = delete;
    MqttPublisher &operator=(const MqttPublisher &) = delete;

    void add(MqttMessage m);
    // A retained state, QoS 1: sent now when connected and on every connection. An empty payload
    // removes the topic's retained message at the broker.
    void setRetained(const QByteArray &topic, const QByteArray &payload);
    void start();
    // Durable messages handed over and not yet acknowledged.
    int unacknowledged() const;
    // Waits until every durable message is acknowledged (true), or the publishing has ended
    // without that (false: the connection failed without keepTrying).
    bool waitDelivered();
    // Stops: while connected, waits up to waitMs for the outstanding acknowledgements, then says
    // offline and disconnects. Returns the durable messages not acknowledged.
    int finish(int waitMs);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
