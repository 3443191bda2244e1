#pragma once

#include <memory>
#include <QString>

// Checks a downloaded program's code signature before it may be opened.
class CodeSignatureVerifier {
public:
    struct Result {
        bool accepted = false;
        QString reason;  // why the file was refused, for the log
    };

    virtual ~CodeSignatureVerifier() = default;

    // Accepts only a file whose signature the platform trusts and whose signer
    // is `trustedPublisher`.
    virtual Result verify(const QString& filePath, const QString& trustedPublisher) const = 0;
    // False for a verifier that refuses every file (no check on this platform):
    // an announced release could then never be installed.
    virtual bool canAcceptFiles() const { return true; }
};

// The check of the platform the client runs on. Where the platform offers no
// check, the verifier refuses every file, so downloaded code is never run unchecked.
std::unique_ptr<CodeSignatureVerifier> createPlatformCodeSignatureVerifier();
