#pragma once

#include "core/ContentRef.h"
#include "features/catalogue/detail/TitlePageServices.h"

class QWidget;

namespace catalogue {

// The sections of the title page around the tab bar. Those that other parts
// of the client own are reached through the page registry by their route;
// until one is registered a titled placeholder stands in.
QWidget* watchStatusSection(const ContentRef& content, const TitlePageServices& services, QWidget* parent);
QWidget* titleCommentsSection(qint64 contentId, const TitlePageServices& services, QWidget* parent);
QWidget* titleListsSection(qint64 contentId, QWidget* parent);
// The links tabs, made in `parent`.
QWidget* downloadLinksTab(const ContentRef& content, QWidget* parent);
QWidget* watchOnlineTab(const ContentRef& content, QWidget* parent);

}  // namespace catalogue
