#include "core/UserErrorText.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

namespace {
// A message a user can read: Persian words, no address. The client's own
// English texts ("Request to ... failed", "Malformed answer: ...") and codes
// ("vip_required") are not.
bool isReadableMessage(const QString& message) {
    if (message.trimmed().isEmpty()) return false;
    if (message.contains(QLatin1String("://"))) return false;
    return textDirectionFor(message) == Qt::RightToLeft;
}
}  // namespace

QString userErrorText(const std::exception_ptr& error, const QString& fallback) {
    if (!error) return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return isReadableMessage(e.message()) ? e.message().trimmed() : fallback;
    } catch (...) {
        return fallback;
    }
}

QString userErrorText(const std::exception& error, const QString& fallback) {
    const auto* api = dynamic_cast<const ApiException*>(&error);
    return api && isReadableMessage(api->message()) ? api->message().trimmed() : fallback;
}
