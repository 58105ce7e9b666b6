/*
 * Finds why a TLS connection to the broker fails by running one handshake of its own with OpenSSL.
 * The CA file is checked first. Then a TCP connection is opened and a verifying handshake is run,
 * with the broker's host name used for SNI and for the name check. The result maps to one short
 * reason: a name mismatch, an untrusted or otherwise failing certificate, or a port that does not
 * answer with TLS. Success or an unreachable broker gives an empty reason.
 */
#include "mqtt/TlsProbe.h"

#include <QFile>

#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

namespace {
constexpr int kTimeoutS = 5;

// A TCP connection to host:port with send and receive timeouts; -1 when there is none.
int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Each resolved address is tried in turn; the loop ends at the first socket that connects, or
    // with -1 after the last address.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // The timeouts bound each blocking read and write of the handshake, so a port that accepts
        // but never answers holds the probe for seconds, not forever.
        timeval tv{kTimeoutS, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}
} // namespace

namespace TlsProbe {

QString caFileProblem(const QString &caFile)
{
    QFile f(caFile);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    // Only the first MiB is searched for a PEM header; the certificates themselves are checked
    // when SSL_CTX_load_verify_locations loads them next.
    if (!f.read(1 << 20).contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("it holds no PEM certificate");
    return {};
}

QString diagnose(const QString &host, int port, const QString &caFile)
{
    if (const QString problem = caFileProblem(caFile); !problem.isEmpty())
        return QStringLiteral("the CA certificate file %1 cannot be used: %2").arg(caFile, problem);
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!ctx || SSL_CTX_load_verify_locations(ctx.get(), QFile::encodeName(caFile).constData(), nullptr) != 1)
        return QStringLiteral("the CA certificate file %1 cannot be used").arg(caFile);
    // Peer verification without a callback makes the handshake fail on a bad certificate, and
    // SSL_get_verify_result then tells why.
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    const int fd = connectTo(host, port);
    // Without a TCP connection the failure is not a TLS one, so no reason is given.
    if (fd < 0)
        return {};
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), SSL_free);
    const QByteArray name = host.toUtf8();
    SSL_set_fd(ssl.get(), fd);
    SSL_set_tlsext_host_name(ssl.get(), name.constData());
    // SNI lets a broker that serves several names pick its certificate; set1_host makes
    // verification compare the certificate with the name, which is what yields the mismatch errors
    // below.
    SSL_set1_host(ssl.get(), name.constData());
    // OpenSSL's error queue belongs to the thread; clearing it before and after keeps this probe's
    // errors apart from other TLS work on the same thread.
    ERR_clear_error();
    const int rc = SSL_connect(ssl.get());
    const long verify = SSL_get_verify_result(ssl.get());
    QString reason;
    // The name mismatch is tested first because it is a verify error too; a handshake that failed
    // while verification reported no error points at the port.
    if (rc != 1) {
        if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
            reason = QStringLiteral("the broker's certificate is not made out for the host name %1").arg(host);
        else if (verify != X509_V_OK)
            reason = QStringLiteral("the broker's certificate is not trusted by %1 (%2)")
                         .arg(caFile, QString::fromUtf8(X509_verify_cert_error_string(verify)));
        else
            reason = QStringLiteral("port %1 of %2 does not answer with TLS (a plain MQTT port? TLS is usually 8883)")
                         .arg(port)
                         .arg(host);
    } else {
        // A successful handshake is closed politely; the reason stays empty, because the failure
        // lies elsewhere.
        SSL_shutdown(ssl.get());
    }
    ::close(fd);
    ERR_clear_error();
    return reason;
}

} // namespace TlsProbe
