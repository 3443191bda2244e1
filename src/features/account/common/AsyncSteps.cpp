/*
 * Cuts an error text down to the part after its last colon.
 */
#include "features/account/common/AsyncSteps.h"

namespace account {

QString textAfterLastColon(const QString& errorText) {
    const qsizetype at = errorText.lastIndexOf(QLatin1Char(':'));
    // A text ending in ":" gives an empty string.
    if (at < 0) return errorText;
    return errorText.mid(at + 1).trimmed();
}

}  // namespace account
