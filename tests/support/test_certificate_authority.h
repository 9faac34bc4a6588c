#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace testing_support {

// A server certificate with its key, and the authority that signed it.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
};

// Creates (once per process) a certificate authority and a certificate for
// 127.0.0.1 and localhost signed by it. A client trusts the server only after
// adding `authority` to its CA certificates.
const TestCertificates &testCertificates();

// A second, unrelated authority and server certificate: a client that trusts
// only `testCertificates().authority` must refuse this server.
const TestCertificates &untrustedTestCertificates();

// Writes the authority's PEM to `path`.
bool writePem(const QSslCertificate &certificate, const QString &path);

} // namespace testing_support
