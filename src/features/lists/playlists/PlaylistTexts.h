#pragma once

#include <QString>

namespace lists {

// Texts the playlist pages and their controllers share.
namespace playlisttexts {
inline const QString kLoginFirst = QStringLiteral("لطفاً ابتدا وارد حساب کاربری شوید.");
inline const QString kUnfollowed = QStringLiteral("لیست از دنبال شده‌ها حذف شد.");
inline const QString kAdded = QStringLiteral("فیلم با موفقیت به لیست پخش اضافه شد!");
inline const QString kFollowNeedsLogin =
    QStringLiteral("برای دنبال کردن لیست‌ها ابتدا وارد حساب کاربری شوید.");
inline const QString kFollowedSnack = QStringLiteral("لیست دنبال شد");
inline const QString kUnfollowedSnack = QStringLiteral("لیست از دنبال‌شده‌ها حذف شد");
// The follow toggle's answers.
inline const QString kStateFollowed = QStringLiteral("followed");
inline const QString kStateUnfollowed = QStringLiteral("unfollowed");
}  // namespace playlisttexts

}  // namespace lists
