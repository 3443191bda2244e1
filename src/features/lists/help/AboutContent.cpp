/*
 * Supplies the About page's built-in Persian texts and puts its contact links together from the
 * client settings. The paragraphs and features are built on the first call and handed out by
 * reference; the links are read from the settings anew at each call. A link's url comes back
 * through openContactLink when its card is tapped, and only an address that passes the check there
 * reaches a launcher.
 */
#include "features/lists/help/AboutContent.h"

#include "core/ClientSettings.h"
#include "core/WebAddress.h"
#include "features/account/common/UrlLauncher.h"
#include "ui/foundation/Theme.h"

#include <QUrl>

namespace lists {

const QStringList& aboutParagraphs() {
    // A function-local static: the returned reference stays valid while the program runs, so a
    // caller may loop over it without a copy.
    static const QStringList paragraphs = {
        QStringLiteral(
            "کاورو جایی است که جادوی سینما زنده می‌شود. سینما برای ما چیزی فراتر از ۲۴ فریم در ثانیه است؛ "
            "پنجره‌ای به دنیاهای نادیده، سفری به عمق احساسات و پناهگاهی برای فرار از روزمرگی."),
        QStringLiteral(
            "کاورو از دل عشق به هنر هفتم متولد شد، با یک هدف: ساختن بهترین لحظه‌های اوقات فراغت شما. "
            "می‌خواهیم مرجعی امن، کامل و دوست‌داشتنی برای سینمادوستان باشیم؛ چه به دنبال یک اثر کلاسیک "
            "باشید، چه تازه‌ترین فیلم‌ها و مینی‌سریال‌های هالیوود، و چه یک انیمه آرامش‌بخش."),
        QStringLiteral("افتخار ما استقلال ماست: کاورو به هیچ نهاد و سازمانی وابسته نیست و تنها به تیم خود و کاربرانش "
                       "تکیه دارد. تنها سرمایه ما رضایت و اعتماد شماست."),
        QStringLiteral(
            "از همراهی شما در تمام این سال‌ها سپاسگزاریم و به خانواده کاورو خوش آمدید. چراغ‌ها را خاموش "
            "کنید، پاپ‌کورن را آماده کنید؛ داستان بعدی در حال شروع است."),
    };
    return paragraphs;
}

const QList<AboutFeature>& aboutFeatures() {
    static const QList<AboutFeature> features = {
        {QStringLiteral("assets/icons/hd.svg"), QStringLiteral("کیفیت بی‌حد و مرز"),
         QStringLiteral(
             "برای چشمان و زمان شما ارزش قائلیم؛ همیشه بهترین کیفیت‌ها و سریع‌ترین دسترسی را فراهم می‌کنیم.")},
        {QStringLiteral("assets/icons/film-star.svg"),
         QStringLiteral("آرشیوی برای تمام سلیقه‌ها"),
         QStringLiteral(
             "از عاشقان هیجان و وحشت تا طرفداران درام‌های فلسفی و انیمیشن‌های نوستالژیک، برای همه پیشنهادی "
             "داریم.")},
        {QStringLiteral("assets/icons/bolt.svg"), QStringLiteral("به‌روز و بی‌وقفه"),
         QStringLiteral(
             "دنیای تصویر هرگز متوقف نمی‌شود و ما نیز پابه‌پای آن، ثانیه‌ای از جریان سینمای جهان عقب "
             "نمی‌مانیم.")},
    };
    return features;
}

namespace {
// The handle goes after the slash as it is, so the settings must hold it without an @; at() adds
// that sign for display only.
QString chatLink(const QString& handle) {
    return QStringLiteral("https://") + ClientSettings::chatBotHost() + QLatin1Char('/') + handle;
}
QString at(const QString& handle) { return QLatin1Char('@') + handle; }
}  // namespace

QList<ContactLink> contactLinks() {
    const QString site = ClientSettings::websiteUrl();
    const QString bot = ClientSettings::contactBotHandle();
    const QString support = ClientSettings::contactSupportHandle();
    const QString dmca = ClientSettings::contactDmcaHandle();
    const QString designer = ClientSettings::contactDesignerHandle();
    const QString developer = ClientSettings::contactDeveloperHandle();
    // The values go by position into ContactLink: title, shown handle, url, icon, colour. The
    // first four are all strings, so two of them swapped would still compile. The website shows
    // only its host but opens the whole address; QUrl finds no host in a text without a scheme,
    // which would leave that handle empty.
    return {
        {QStringLiteral("وب‌سایت رسمی"), QUrl(site).host(), site, QStringLiteral("assets/icons/globe.svg"),
         theme::kAccent},
        {QStringLiteral("ربات تلگرام"), at(bot), chatLink(bot), QStringLiteral("assets/icons/robot.svg"),
         theme::kLinkBlue},
        {QStringLiteral("پشتیبانی"), at(support), chatLink(support), QStringLiteral("assets/icons/support-agent.svg"),
         theme::kLinkBlue},
        {QStringLiteral("بیانیه کپی‌رایت (DMCA)"), at(dmca), chatLink(dmca),
         QStringLiteral("assets/icons/gavel.svg"), theme::kDangerWarm},
        {QStringLiteral("طراح UI/UX"),
         ClientSettings::contactDesignerName() + QStringLiteral(" (") + at(designer) + QLatin1Char(')'),
         chatLink(designer), QStringLiteral("assets/icons/palette.svg"), theme::kLinkViolet},
        {QStringLiteral("توسعه‌دهنده برنامه"),
         ClientSettings::contactDeveloperName() + QStringLiteral(" (") + at(developer) + QLatin1Char(')'),
         chatLink(developer), QStringLiteral("assets/icons/code.svg"), theme::kGold},
    };
}

QString aboutQuote() {
    return QStringLiteral(
        "اگه ریسک‌ها رو نپذیری، هرگز نمی‌تونی آینده رو بسازی.");
}

QString aboutQuoteAuthor() { return ClientSettings::aboutQuoteAuthor(); }

void openContactLink(const QString& url, account::UrlLauncher& launcher) {
    // An address that isHttpAddress refuses ends here without a message, before a QUrl is made or
    // the launcher is called.
    if (!isHttpAddress(url)) return;
    launcher.openExternally(QUrl(url));
}

// Goes through the two-argument form so that the address check also covers the desktop's launcher.
void openContactLink(const QString& url) { openContactLink(url, account::desktopUrlLauncher()); }

}  // namespace lists
