/*
 * Decides whether a file carries a signature that the operating system trusts and that names the
 * expected publisher. On Windows the trust check comes first, and the signer's name is read from
 * its state and compared only if it succeeds; a file is accepted only after both. Elsewhere the
 * verifier refuses every file and says so in advance through canAcceptFiles. The choice between
 * the two is made at compile time.
 */
#include "app/CodeSignatureVerifier.h"

#ifdef _WIN32
#include <softpub.h>
#include <wincrypt.h>
#include <windows.h>
#include <wintrust.h>
#ifdef _MSC_VER
#pragma comment(lib, "wintrust.lib")
#pragma comment(lib, "crypt32.lib")
#endif
#endif

namespace {

#ifdef _WIN32

// Authenticode through the platform's trust provider, then the signer's name
// taken from the verified chain.
class WindowsCodeSignatureVerifier final : public CodeSignatureVerifier {
public:
    Result verify(const QString& filePath, const QString& trustedPublisher) const override {
        if (trustedPublisher.trimmed().isEmpty()) return {false, QStringLiteral("no trusted publisher configured")};
        const std::wstring path = filePath.toStdWString();

        WINTRUST_FILE_INFO fileInfo{};
        fileInfo.cbStruct = sizeof(fileInfo);
        // Points into the local string, which therefore has to outlive both WinVerifyTrust calls.
        fileInfo.pcwszFilePath = path.c_str();

        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        WINTRUST_DATA data{};
        data.cbStruct = sizeof(data);
        data.dwUIChoice = WTD_UI_NONE;
        data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &fileInfo;
        // Keeps the provider's state open after the call, so that the signer can be read from
        // hWVTStateData.
        data.dwStateAction = WTD_STATEACTION_VERIFY;
        data.dwProvFlags = WTD_SAFER_FLAG;

        const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        Result result;
        if (status != ERROR_SUCCESS) {
            // The cast to unsigned keeps a negative status readable: TRUST_E_NOSIGNATURE prints as
            // 0x800b0100.
            result.reason = QStringLiteral("signature not trusted (0x%1)")
                                .arg(static_cast<quint32>(status), 8, 16, QLatin1Char('0'));
        } else {
            const QString signer = signerName(data.hWVTStateData);
            if (signer.isEmpty()) {
                result.reason = QStringLiteral("signer unknown");
            } else if (signer.compare(trustedPublisher.trimmed(), Qt::CaseSensitive) != 0) {
                result.reason = QStringLiteral("signed by another publisher: ") + signer;
            } else {
                result.accepted = true;
            }
        }
        // Runs after success and failure alike to release the state; the signer's name was copied
        // into a QString before this.
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        return result;
    }

private:
    static QString signerName(HANDLE state) {
        CRYPT_PROVIDER_DATA* prov = WTHelperProvDataFromStateData(state);
        if (!prov) return {};
        CRYPT_PROVIDER_SGNR* sgnr = WTHelperGetProvSignerFromChain(prov, 0, FALSE, 0);
        if (!sgnr) return {};
        // Index 0 is the signer's own certificate; higher indexes lead towards the root.
        CRYPT_PROVIDER_CERT* cert = WTHelperGetProvCertFromChain(sgnr, 0);
        if (!cert || !cert->pCert) return {};
        wchar_t name[512] = {};
        const DWORD n = CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
        // The returned length counts the terminating null, so 1 means an empty name.
        if (n <= 1) return {};
        return QString::fromWCharArray(name);
    }
};

#else

// This platform has no code-signature check the client can rely on.
class RefusingCodeSignatureVerifier final : public CodeSignatureVerifier {
public:
    Result verify(const QString&, const QString&) const override {
        return {false, QStringLiteral("no code-signature check on this platform")};
    }
    bool canAcceptFiles() const override { return false; }
};

#endif

}  // namespace

std::unique_ptr<CodeSignatureVerifier> createPlatformCodeSignatureVerifier() {
#ifdef _WIN32
    return std::make_unique<WindowsCodeSignatureVerifier>();
#else
    return std::make_unique<RefusingCodeSignatureVerifier>();
#endif
}
