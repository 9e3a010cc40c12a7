#pragma once

// A throw-away certificate authority and a server certificate it signed,
// written as PEM files in a TempDir: the server's names are 127.0.0.1 and
// localhost, or the names given.

#include <string>
#include <vector>

#include "support/TempDir.h"

class TestCertificate {
public:
    explicit TestCertificate(const std::vector<std::string>& names = {"127.0.0.1", "localhost"});

    bool IsValid() const { return mValid; }
    // The authority's certificate: the file a client trusts.
    const std::string& CAFile() const { return mCAFile; }
    const std::string& CertificateFile() const { return mCertificateFile; }
    const std::string& KeyFile() const { return mKeyFile; }

private:
    TempDir mDir;
    std::string mCAFile;
    std::string mCertificateFile;
    std::string mKeyFile;
    bool mValid = false;
};
