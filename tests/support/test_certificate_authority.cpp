/*
 * Makes certificate chains in memory with OpenSSL and hands them over as Qt objects. create()
 * issues a self-signed authority first, then a server certificate signed with the authority's key,
 * and toQt() carries certificates and keys across as PEM text. A step that fails in check() throws
 * std::runtime_error, and the unique_ptr aliases free the keys, certificates and buffers on the
 * way out. The two public getters each hold their chain in a function-local static, so the
 * references they return stay valid for later calls.
 */
#include "support/test_certificate_authority.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct BioDeleter {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

void check(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    check(X509_add_ext(cert, extension, -1) == 1, "add extension");
    // X509_add_ext() put a copy into the certificate, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// Issues a certificate for `key`; self-signed when `issuer` is null.
Cert issue(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, long serial, bool authority) {
    Cert cert(X509_new());
    check(cert != nullptr, "allocation");
    // The field counts from zero: 2 means X.509 version 3, the version that may carry extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // The start lies an hour back, so the certificate is valid at once even if clocks differ a
    // little; it ends 7 * 24 * 3600 = 604800 seconds from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    // Must follow the CN entry: a self-signed certificate copies its own subject as the issuer,
    // and the copy would otherwise be empty.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509 *signer = issuer ? issuer : cert.get();
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers the fields and extensions set above. The
    // call returns the signature's size, hence the test for more than zero.
    check(X509_sign(cert.get(), issuer ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

QByteArray bioBytes(BIO *bio) {
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // `data` points into the buffer's own memory; QByteArray copies it, so the bytes outlive the
    // BIO.
    return QByteArray(data, static_cast<qsizetype>(length));
}

QSslCertificate toQt(X509 *cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return QSslCertificate(bioBytes(bio.get()), QSsl::Pem);
}

QSslKey toQt(EVP_PKEY *key) {
    Bio bio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so QSslKey can read it with no passphrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return QSslKey(bioBytes(bio.get()), QSsl::Ec, QSsl::Pem);
}

TestCertificates create(const char *authorityName, long serial) {
    Key authorityKey = newKey();
    Cert authority = issue(authorityKey.get(), authorityName, nullptr, nullptr, serial, true);
    Key serverKey = newKey();
    // The server takes the next serial, 1001 after an authority with 1000, so the two certificates
    // of one chain differ in it.
    Cert server = issue(serverKey.get(), "127.0.0.1", authority.get(), authorityKey.get(), serial + 1, false);
    TestCertificates result{toQt(authority.get()), toQt(server.get()), toQt(serverKey.get())};
    // The Qt constructors do not throw on PEM they cannot read but give null objects, so that
    // failure is caught here.
    check(!result.authority.isNull() && !result.serverCertificate.isNull() && !result.serverKey.isNull(), "conversion");
    return result;
}

} // namespace

const TestCertificates &testCertificates() {
    static const TestCertificates certificates = create("Trellune Test CA", 1000);
    return certificates;
}

const TestCertificates &untrustedTestCertificates() {
    static const TestCertificates certificates = create("Untrusted Test CA", 2000);
    return certificates;
}

bool writePem(const QSslCertificate &certificate, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(certificate.toPem()) > 0;
}

} // namespace testing_support
