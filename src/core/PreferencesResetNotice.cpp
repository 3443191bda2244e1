/*
 * Builds the notice about a damaged preference file from what its loading lost. Each lost key
 * becomes a kind of setting by its prefix, repeated kinds are merged, and a broken frame adds a
 * phrase for what followed the break.
 */
#include "core/PreferencesResetNotice.h"

namespace {

QString kindOfKey(const QString& key) {
    struct Kind {
        const char* prefix;
        const char16_t* label;
    };
    static constexpr Kind kinds[] = {
        {"auth_", u"ورود به حساب"},
        {"session_", u"ورود به حساب"},
        {"api_url", u"نشانی سرور"},
        {"dl_url", u"نشانی سرور"},
        {"download_", u"فهرست دانلودها"},
        {"sub_", u"تنظیمات زیرنویس"},
        {"play_rate", u"سرعت پخش"},
        {"pref_", u"تنظیمات دانلود و پخش‌کننده"},
        {"ai_chat", u"گفتگوی دستیار هوشمند"},
        {"watch_history", u"تاریخچه تماشا"},
        {"category_", u"اطلاعات ذخیره‌شده دسته‌بندی‌ها"},
        {"filter_", u"اطلاعات ذخیره‌شده دسته‌بندی‌ها"},
    };
    // The first matching prefix decides. Several prefixes may share a label, so losing an auth_
    // and a session_ key names that kind once.
    for (const Kind& kind : kinds)
        if (key.startsWith(QLatin1String(kind.prefix))) return QString::fromUtf16(kind.label);
    // An unreadable key, listed as an empty text, matches no prefix and ends here.
    return QStringLiteral("سایر تنظیمات");
}

}  // namespace

QString preferencesResetNotice(const PreferencesDamage& damage) {
    // With no key to name, a total loss gets its own sentence.
    if (damage.nothingRecovered && damage.lostKeys.isEmpty())
        return QStringLiteral("فایل تنظیمات برنامه آسیب دیده بود و همه تنظیمات به حالت اولیه برگشت.");
    QStringList labels;
    for (const QString& key : damage.lostKeys) {
        const QString label = kindOfKey(key);
        if (!labels.contains(label)) labels.append(label);
    }
    if (damage.frameBroken)
        labels.append(QStringLiteral(
            "تنظیماتی که پس از بخش آسیب‌دیده فایل ذخیره شده بود"));
    if (labels.isEmpty()) return {};
    return QStringLiteral("فایل تنظیمات برنامه آسیب دیده بود و این موارد به حالت اولیه برگشت: ") +
        labels.join(QStringLiteral("، ")) + QStringLiteral(".");
}
