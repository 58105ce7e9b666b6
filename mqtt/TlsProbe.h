#pragma once
// What failed when TLS with a broker fails: the MQTT library reports only that it did, so one TLS
// handshake of our own, with the same CA file and host name check, finds the reason: a
// certificate that the CA file does not vouch for (or that has expired), a certificate made out
// for another host name, a CA file that holds no certificate, a port that does not speak TLS.
#include <QString>

namespace TlsProbe {
// The reason in a few words; empty when the broker cannot be reached at all or the handshake
// succeeds (the failure lies elsewhere). Waits at most a few seconds.
QString diagnose(const QString &host, int port, const QString &caFile);
// Why caFile cannot serve as the CA certificates: unreadable, or no certificate in it; empty
// when it can.
QString caFileProblem(const QString &caFile);
} // namespace TlsProbe
