#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace account {
class UrlLauncher;
}  // namespace account

namespace lists {

// The built-in texts and links of the About page.

// The four paragraphs of the service's mission.
const QStringList& aboutParagraphs();

struct AboutFeature {
    QString icon;  // asset path
    QString title;
    QString text;
};
const QList<AboutFeature>& aboutFeatures();

struct ContactLink {
    QString title;
    QString handle;  // shown under the title, always left to right
    QString url;  // opened on a tap
    QString icon;  // asset path
    unsigned int colour;
};
// The six contact links, from the client settings.
QList<ContactLink> contactLinks();

QString aboutQuote();
QString aboutQuoteAuthor();

// Opens a contact link in the browser or the chat application. Only an http(s)
// address is handed on; the outcome is not looked at and nothing is shown.
void openContactLink(const QString& url, account::UrlLauncher& launcher);
void openContactLink(const QString& url);  // the desktop's launcher

}  // namespace lists
