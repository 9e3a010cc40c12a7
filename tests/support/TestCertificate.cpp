/*
 * Creates two key pairs, a self-signed authority certificate and a server certificate signed by
 * it, and writes both certificates and the server's key as PEM files. The authority has to exist
 * first, because the server certificate takes its issuer name and signature from it. The
 * authority's key is freed without being written, so no further certificates can be signed later.
 * The object counts as valid only when both keys were made and all three files were written.
 */
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

EVP_PKEY* MakeKey() {
    return EVP_EC_gen("P-256");
}

// A null issuer makes the certificate self-signed: the issuer name, the extension context and the
// signing key all fall back to its own. The caller frees the result.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                      const std::string& altNames, long serial) {
    X509* certificate = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Starting an hour in the past tolerates small clock differences; the end is 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    auto add = [&](int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (extension != nullptr) {
            // X509_add_ext stores a copy, so the extension made here is still ours to free.
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    };
    if (authority) {
        add(NID_basic_constraints, "critical,CA:TRUE");
        add(NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add(NID_basic_constraints, "critical,CA:FALSE");
        add(NID_subject_alt_name, altNames.c_str());
    }
    // Signing comes last because the signature covers every field set above.
    X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return certificate;
}

bool WriteCertificate(const std::string& path, X509* certificate) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = PEM_write_X509(file, certificate) == 1;
    std::fclose(file);
    return ok;
}

}  // namespace

TestCertificate::TestCertificate(const std::vector<std::string>& names) {
    mCAFile = mDir.File("ca.pem");
    mCertificateFile = mDir.File("server.pem");
    mKeyFile = mDir.File("server.key");
    std::string altNames;
    for (const std::string& name : names) {
        const bool address = !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
        altNames += (altNames.empty() ? "" : ",") + std::string(address ? "IP:" : "DNS:") + name;
    }
    EVP_PKEY* caKey = MakeKey();
    EVP_PKEY* serverKey = MakeKey();
    if (caKey == nullptr || serverKey == nullptr) {
        // Either key may be null here, which EVP_PKEY_free accepts.
        EVP_PKEY_free(caKey);
        EVP_PKEY_free(serverKey);
        return;
    }
    X509* ca = MakeCertificate(caKey, "Loopback Test CA", nullptr, nullptr, true, "", 1);
    // Two certificates of one issuer need different serial numbers, hence 1 and 2.
    X509* server = MakeCertificate(serverKey, names.empty() ? "none" : names[0].c_str(), ca, caKey, false, altNames, 2);
    bool ok = WriteCertificate(mCAFile, ca) && WriteCertificate(mCertificateFile, server);
    FILE* file = std::fopen(mKeyFile.c_str(), "wb");
    // With no cipher given the key is written unencrypted, so a server can load it without a
    // passphrase.
    ok = ok && file != nullptr && PEM_write_PrivateKey(file, serverKey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (file != nullptr) {
        std::fclose(file);
    }
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    mValid = ok;
}
