/*
 * Builds the sections of the title page that sit around its tab bar. The watch status and the
 * comments are constructed directly over the page's services, while the user lists and both links
 * tabs are asked for by route from the page registry, with a titled card as the fallback.
 */
#include "features/catalogue/detail/TitleSections.h"

#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/detail/TitleDetailViews.h"
#include "features/catalogue/watch/WatchStatusSection.h"
#include "ui/foundation/ResponsiveLayout.h"

#include "ui/navigation/PageRegistry.h"
#include <QVBoxLayout>

namespace catalogue {

namespace {
// The placeholder covers two cases: no page under the route, and a registered page whose creation
// returns null.
QWidget* registeredOr(const QString& route, const PageArgs& args, const QString& title, const QString& name,
                      QWidget* parent = nullptr) {
    if (hasPage(route))
        if (QWidget* w = createPage(route, args)) return w;
    return titleSectionPlaceholder(title, name, parent);
}

// Carries the title both as decimal text in the id and as the whole reference.
PageArgs titleArgs(const ContentRef& content, QWidget* parent) {
    PageArgs args;
    args.id = QString::number(content.contentId());
    args.content = content;
    args.parent = parent;
    return args;
}
}  // namespace

QWidget* watchStatusSection(const ContentRef& content, const TitlePageServices& services, QWidget* parent) {
    return new WatchStatusSection(content, services, parent);
}

QWidget* titleCommentsSection(qint64 contentId, const TitlePageServices& services, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    // Read once, when the section is built, and cut to whole pixels.
    const int pad = int(horizontalPaddingFor(parent));
    layout->setContentsMargins(pad, 0, pad, 0);
    layout->addWidget(new TitleCommentsSection(contentId, services, holder));
    return holder;
}

QWidget* titleListsSection(qint64 contentId, QWidget* parent) {
    PageArgs args;
    args.id = QString::number(contentId);
    // No parent is passed on here, so the setParent below places the registered page and the
    // placeholder alike.
    QWidget* w = registeredOr(routes::titleLists, args, QStringLiteral("لیست‌های کاربران"),
                              QStringLiteral("title-lists"));
    w->setParent(parent);
    return w;
}

QWidget* downloadLinksTab(const ContentRef& content, QWidget* parent) {
    return registeredOr(routes::downloadLinksTab, titleArgs(content, parent), QStringLiteral("لینک دانلود"),
                        QStringLiteral("download-links"), parent);
}

QWidget* watchOnlineTab(const ContentRef& content, QWidget* parent) {
    return registeredOr(routes::watchOnlineTab, titleArgs(content, parent), QStringLiteral("تماشای آنلاین"),
                        QStringLiteral("watch-online"), parent);
}

}  // namespace catalogue
