#pragma once

#include "core/UserErrorText.h"
#include "core/WhenSettled.h"

#include <QString>

namespace account {

// The error text after its last ":", trimmed; the whole text when it holds none.
// "ApiException(-): خطا در آپلود" gives "خطا در آپلود".
QString textAfterLastColon(const QString& errorText);

}  // namespace account
